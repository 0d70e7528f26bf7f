// Rows, selections, the filter, bookmarks, the search expression and the
// jump report of the view library: each as the user's command does it on the
// tab, with the refusals checked before anything changes.

#include "ScriptTqView.h"

#include "ScriptTqTable.h"
#include "ScriptTracer.h"
#include "ShellServices.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableSearch.h"

// The data library's checks, so that both libraries refuse a row alike.
int ScriptTqView::RowOf(const TqTable& table, int64_t given)
{
    return ScriptTqTable::CheckRow(&table, given, -999);
}

int ScriptTqView::CurrentRowOf(const TqTable& table)
{
    return ScriptTqTable::CurrentRow(&table, -999);
}

bool ScriptTqView::GraphOpen(const TabTable* tab)
{
    return tab->GraphRole() == 2 || ScriptTqTable::GraphOpen(tab->RecordTable());
}

void ScriptTqView::SelectFunc(TabTable* tab, int from, int to, unsigned colour)
{
    tab->Marks().AddOrRemoveRowSelection(from, to, true, colour);
}

int ScriptTqView::FilterFunc(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    if (table.FilterOn) Refuse("Filter is already set");
    TqTableSearch& search = TableSearchOf(table);
    if (search.SearchState == TqTableSearch::STATE_NONE || search.SearchState == TqTableSearch::STATE_BLANK)
        Refuse("Search expression in not ready");
    if (GraphOpen(tab)) Refuse("Can't set filter while graph is open");
    // the tab's own road, which clears the selections once its search
    // decided every row, without its boxes; a search that gives up returns
    // its code and changes nothing
    return tab->Marks().ApplyFilterByExpression(true);
}

void ScriptTqView::ClearFilter(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    if (!table.FilterOn) return;
    if (GraphOpen(tab)) Refuse("Can't set filter while graph is open");
    table.ClearFilter();
    tab->AfterFilter();
}

int ScriptTqView::GoTo(TabTable* tab, int row)
{
    tab->SetCurrentPosition(row);
    return tab->RecordTable()->Prefs.CurPossition;
}

void ScriptTqView::SetSearchExp(TabTable* tab, const char* text, int flags)
{
    const int mode = (flags & 4) ? TqTableSearch::SEARCH_EXPRESSION
                                 : ((flags & 2) ? TqTableSearch::SEARCH_SIMPLE : TqTableSearch::SEARCH_AUTO);
    if (!tab->QuickSearch().AddStringToSearchHistory(QString::fromUtf8(text), (flags & 1) != 0, mode))
        ScriptTracer::ThrowError("Search expression error", text, -999);
}

int ScriptTqView::ClearBookmark(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    if (!table[CurrentRowOf(table)].Bkmark) return 0;
    tab->BookmarkCurrentOnOff();
    return 1;
}

int ScriptTqView::Bookmark(TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    if (table[CurrentRowOf(table)].Bkmark) return 0;
    tab->BookmarkCurrentOnOff();
    return 1;
}

void ScriptTqView::ClearSelect(TabTable* tab)
{
    tab->RecordTable()->ClearSelections();
    tab->Marks().AfterSelect(0);
}

void ScriptTqView::JumpUpdateTable(TabTable* tab, int row)
{
    QString text = QStringLiteral("No jump");
    if (row >= 0)
    {
        tab->SetCurrentPosition(row);
        text = QStringLiteral(" at row %1").arg(row + 1);
    }
    tab->UpdateBase();
    ShellServices::PrintToStatusBar(text, false);
}

int ScriptTqView::BookmarkJump(TqTable& table, bool forward)
{
    const TqTableBkmark* found = table.BookmarkGetHelper(table.Prefs.CurPossition, forward);
    return found && found->Index >= 0 ? found->Index : -1;
}
