// The tab's commands on its marks and its operation history: bound by name
// in the command table, they hand over to the tab's marks and history.
#include "TabBase.h"
#include "ComActionId.h"
#include "TabQuickSearch.h"

#include "TqTable.h"

#include <QAction>

void TabBase::Go1StepBack()
{
    const int current = DocTable->Prefs.CurPossition;
    if (current >= 1 && current < Marks().ViewRows()) SetCurrentPosition(current - 1);
}

void TabBase::Go1StepForward()
{
    const int current = DocTable->Prefs.CurPossition;
    if (current >= 0 && current + 1 < Marks().ViewRows()) SetCurrentPosition(current + 1);
}

void TabBase::BookmarkCurrentOnOff()
{
    Marks().ToggleCurrentBookmark();
}

void TabBase::BookmarkByCond()
{
    Marks().BookmarkByExpression();
}

void TabBase::ClearBookmarks()
{
    Marks().ClearBookmarks();
}

void TabBase::PrefChooseColor4Selection()
{
    Marks().ChooseSelectionColour();
}

void TabBase::AfterFilter()
{
    Marks().RefreshAfterFilter();
}

void TabBase::FilterByCond()
{
    const QAction* filter = Action(ApplyFilterCommand);
    const bool on = filter && filter->isChecked();
    // an edited find-box text joins the history first, which also makes it
    // the table's search expression
    if (on) QuickSearch().RecordIfModified();
    Marks().FilterByExpression(on);
}

void TabBase::ClearFilter()
{
    QAction* filter = Action(ApplyFilterCommand);
    if (!filter || !filter->isChecked()) return;
    RecalculatePressedButtons();
    filter->setChecked(false);
    FilterByCond();
}

void TabBase::CollapseAllHistory()
{
    History().Model().SetAllExpanded(false);
}

void TabBase::ExpandAllHistory()
{
    History().Model().SetAllExpanded(true);
}
