// The tab's side panes: the parts that hold them, and the tab's commands on
// them, which forward to the part concerned.
#include "CurrentTabs.h"
#include "TabBase.h"
#include "ComActionId.h"

#include "PaneDocks.h"
#include "ShellMessages.h"
#include "ShellWindow.h"
#include "TabInfoPane.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "TabTable.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QLineEdit>

TabSidePanes& TabBase::SidePanes()
{
    return *SidePanesPart;
}

TabInfoPane& TabBase::InfoPane()
{
    return *InfoPanePart;
}

TabOutlinePane& TabBase::OutlinePane()
{
    return *OutlinePanePart;
}

const TabOutlinePane& TabBase::OutlinePane() const
{
    return *OutlinePanePart;
}

void TabBase::showEvent(QShowEvent* event)
{
    TearOffTabDock::showEvent(event);
    SidePanes().FitOnFirstShow();
}

void TabBase::SidePanelsOnOff()
{
    SidePanes().SwitchOnOff();
}

void TabBase::OnChangedPosition()
{
    const int row = DocTable ? DocTable->Prefs.CurPossition : -1;
    if (auto* go = qobject_cast<QLineEdit*>(GoToLineEdit())) go->setText(QString::number(row + 1));
    OutlinePane().FollowCurrentRow(row);
    if (CurrentTab() == this) UpdateGraph();
}

// The idle step's call while SyncToCurRow is on and the current row moved.
void TabTable::SetPanesPosition()
{
    SidePanes().SyncToRow(RecordTable()->Prefs.CurPossition);
}

// --- relative time, presentation errors, the info pane ---

// After a change of the TIME field's format.
void TabTable::UpdateCreationTimeInfo()
{
    if (InfoPane().Table()) InfoPane().Fill();
}

// A graph keeps the times it was built with: the graph tab never switches,
// and a table tab closes its graph first.
void TabBase::SwitchRelativeTime()
{
    if (GraphRoleValue == 1 ||
        !Clipboard().CloseGraphFirst(
            QStringLiteral("You can't switch relative time while the graph is open.\nClose the graph?")))
    {
        ShowRelativeTimeState();
        return;
    }
    if (DocTable->Prefs.NormalizeTime)
        DocTable->NormalizeTimeOff();
    else
        DocTable->NormalizeTimeOn(ViewIndex(0));
    UpdateTimeColumnWidth();
    UpdateBase();
}

void TabBase::PrefRelativeTime()
{
    SwitchRelativeTime();
    ShowRelativeTimeState();
}

void TabBase::ShowRelativeTimeState()
{
    InfoPane().ShowRelativeTime();
}

void TabBase::PrefShowPresenErrors()
{
    QAction* show = Actions[ShowPresentationErrorsCommand];
    DocPrefs.ShowPresErrors = show ? show->isChecked() : DocPrefs.ShowPresErrors;
    const bool on = DocPrefs.ShowPresErrors;
    InfoPane().ShowPresenErrors(on);
    SetJumpsCheck(JUMP_VIEW_ERRORS, on ? PrefGlobal::ParamsTabTable.Jumps[JUMP_VIEW_ERRORS] : false);
    SetOutlinesCheck(JUMP_VIEW_ERRORS, on ? PrefGlobal::ParamsTabTable.Outline[JUMP_VIEW_ERRORS] : false);
    if (QAction* outline = OutlinePane().KindAction(JUMP_VIEW_ERRORS)) outline->setEnabled(on);
    if (GraphRoleValue == 1)
        RepaintGraph();
    else
    {
        UpdateBase();
        if (GraphRoleValue == 2) RepaintGraph();
    }
    OutlinePane().RefreshInSlices();
}

// --- the outline pane's commands ---

void TabBase::delete_outline()
{
    OutlinePane().Clear();
}

void TabBase::SetFilterByOutline()
{
    OutlinePane().SetFilter();
}

// --- the aux-tree pane's commands ---

void TabBase::PrefChooseAuxTreeLevels()
{
    PrefTqTableAuxTree& levels = DocTable->Prefs.AuxTree;
    if (UserDialogs::Current().RunAuxTreeDialog(this, &levels, DocTable) != 1) return;
    Halvo::TQ::Print(tqGui, 0, 1, "PrefChooseAuxTreeLevels",
                     "Document \"%s\": Auxiliary tree fields chosen (%d,%d)", DocTable->Title(),
                     levels.TreeLevel1Field, levels.TreeLevel2Field);
    DocTable->AuxTreeRebuild();
    SidePanes().Update();
}
