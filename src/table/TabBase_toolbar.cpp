// The one place that sets the enabled and checked state of the tab's
// commands from its table, and the tab's events of its toolbars' boxes.

#include "TabBase.h"
#include "ComActionId.h"
#include "TabInfoPane.h"
#include "TabSidePanes.h"

#include "TearOffMain.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>

// Reads counts only: it runs after every change of marks and must not walk
// rows or ranges.
void TabBase::RecalculatePressedButtons()
{
    // Without a table each count below reads as zero, so the commands that depend on rows, marks
    // or the filter all end up disabled instead of keeping the state of an earlier table.
    const bool table = DocTable != nullptr;
    const int rows = table ? DocTable->Size : 0;
    const bool selected = table && DocTable->NumSelected > 0;
    Action(SelectCommand)->setChecked(selected);
    Action(ClearSelectionCommand)->setEnabled(selected);
    // Both bookmark lists count, so the command stays enabled when just one of them has entries.
    Action(ClearBookmarksCommand)
        ->setEnabled(table && DocTable->Bkmarks.Length() + DocTable->BkmarksHiden.Length() > 0);
    Action(ClearHighlightsCommand)->setEnabled(Action(HighlightMatchesCommand)->isChecked());
    // a table without a filter may still get one: only a missing table
    // disables the filter command
    ToolBars().SetCheckFilterAction(table && DocTable->FilterOn);
    Action(ApplyFilterCommand)->setEnabled(table);
    Action(CopyCommand)->setEnabled(rows > 0);
    const bool editable = table && DocTable->IsEditable();
    // Only a source and an editable table are checked here. That the source may be this very table
    // is left to AcceptsPaste, which tells the user when the paste is tried.
    Action(PasteCommand)->setEnabled(VtlGlobals::CopyInfo.Source != nullptr && editable);
    Action(EraseCommand)->setEnabled(rows > 0 && editable);
    Action(DocumentGraphCommand)->setEnabled(rows > 0);
    // Without a tab widget the docking commands keep the state they had.
    if (TabWidget)
    {
        const bool several = TabWidget->count() >= 2;
        for (int command : {DockHorizontallyCommand, DockVerticallyCommand, DetachFromPanelCommand})
            Action(command)->setEnabled(several);
        // Attaching makes sense only for a dock whose top-level window is not the main window;
        // without a dock or a main window the command is disabled.
        const QWidget* dock = DockWidget();
        Action(AttachToMainPanelCommand)
            ->setEnabled(dock && TearOffMain::Me && dock->window() != TearOffMain::Me);
    }
    // This has to follow the row-count rule above, which would otherwise enable the graph command
    // again for a graph or functions document.
    if (GraphRoleValue != 0 || FunctionsDoc) Action(DocumentGraphCommand)->setEnabled(false);
    if (FunctionsDoc) Action(FunctionChainsCommand)->setEnabled(false);
}

// The Info pane's "Editable" box and its label.
void TabBase::SetEditableBox(bool enabled)
{
    InfoPane().ApplyEditableBox(enabled);
}

void TabBase::RecalculateLocalInformer()
{
    TabToolBars& bars = ToolBars();
    // Rows shows RecordCount whether or not a filter is on, while Filtered shows Size and drops to
    // 0 without a filter. With 1000 records and a filter that leaves 40, the informer shows 1000
    // and 40.
    bars.AddDataToLocalInformer(QStringLiteral("Rows"), DocTable ? DocTable->RecordCount : 0);
    bars.AddDataToLocalInformer(QStringLiteral("Filtered"),
                                DocTable && DocTable->FilterOn ? DocTable->Size : 0);
    bars.AddDataToLocalInformer(QStringLiteral("Selected"), DocTable ? DocTable->NumSelected : 0);
    RecalculatePressedButtons();
    if (GraphRoleValue == 2) RecalculateGraphInformer();
}

void TabBase::PrefInsertFunc()
{
    // The action's checked state is the source and the preference follows it, so it is stored
    // before the view is updated.
    DocPrefs.InsertFunc = Action(InsertFunctionCommand)->isChecked();
    UpdateBase();
}

void TabBase::PrefIndentText()
{
    DocPrefs.IndentText = Action(IndentTextCommand)->isChecked();
    UpdateBase();
}

bool TabBase::eventFilter(QObject* watched, QEvent* event)
{
    // The width is only noted here; the event still goes on to the base class.
    if (event->type() == QEvent::Resize)
        if (auto* dock = qobject_cast<QDockWidget*>(watched)) SidePanes().RememberPanelWidth(dock);
    // Escape in the go-to box gives the focus back to the tab. Returning true ends the event, so
    // the box does not handle the key as well.
    if (watched == ToolBars().GoToBox() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    {
        SetTabDockFocus();
        return true;
    }
    const QComboBox* find = ToolBars().FindBox();
    // Both the list view and its viewport are compared, because a Qt item view gets its keys
    // itself but its mouse events through the viewport.
    const bool list = find && (watched == find->view() || watched == find->view()->viewport());
    // The right-button release is consumed so that the popup does not take it as a click on an
    // entry.
    if (list && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    // Delete acts on the key's release and, unlike the right button, is passed on afterwards.
    if (list && event->type() == QEvent::KeyRelease &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        QuickSearch().DeleteInQuickSearch();
    return TearOffTabDock::eventFilter(watched, event);
}
