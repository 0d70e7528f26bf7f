// The dispatch of the view library's functions.

#include "ScriptTqView.h"

#include "ScriptTqViewRows.h"
#include "ScriptTqTable.h"
#include "ScriptTracer.h"
#include "ScriptViewHandles.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QCoreApplication>
#include <QPointer>

using namespace ScriptTqViewRows;

namespace
{

// Gives an empty text, never null, when the argument is not a string or holds none. Count is not
// checked, so the argument must be present. The pointer still belongs to the argument.
const char* textArg(VarArgs* arguments, int i)
{
    const VarTypeValue* v = arguments->Items[i].Ptr;
    return v->Type == VAR_TYPE_STRING && v->Str ? v->Str : "";
}

// An optional integer argument; absent is 0.
int64_t optionalInt(VarArgs* arguments, int i, int line)
{
    // Indexes start at 0, so an argument is present only when Count is greater than its index:
    // select with a handler and two rows has Count 3, and its colour at index 3 becomes 0.
    return arguments->Count > i ? ScriptTracer::ArgInt(i, arguments, line) : 0;
}

} // namespace

// Handles the functions that take no tab handler and passes the others to RunOnTab. The result is
// 1 for a function that ran and 0 for an unknown row.
int ScriptTqView::RunFunction(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments)
{
    switch (row)
    {
        case TQV_OPEN:
            ScriptViewHandle::Make(result, OpenTable(textArg(arguments, 0)));
            return 1;
        case TQV_PRINT:
            PrintFunc(textArg(arguments, 0), true);
            return 1;
        case TQV_GET_CUR_TABLE:
            ScriptViewHandle::Make(result, GetCurrentTable());
            return 1;
        case TQV_GET_TABLE:
            ScriptViewHandle::Make(result, GetTableByName(textArg(arguments, 0)));
            return 1;
        case TQV_GET_CUR_TABLE_LL:
        case TQV_GET_TABLE_LL:
        {
            TabTable* tab =
                row == TQV_GET_CUR_TABLE_LL ? GetCurrentTable() : GetTableByName(textArg(arguments, 0));
            // MakeHandler also sets library to the data library's index, because this handler
            // belongs there and not to the view library. The handler takes its own reference on
            // the table.
            ScriptTqTable::MakeHandler(result, library, tab->RecordTable());
            return 1;
        }
        case TQV_SET_IMMEDIATE_REFRESH:
            SetImmediateRefresh(ScriptTracer::ArgInt(0, arguments, line) != 0);
            return 1;
        default:
            // TabOf raises the script error before RunOnTab starts, so every case there can use
            // the tab without a check.
            return RunOnTab(result, row, TabOf(arguments, line), line, arguments);
    }
}

// Scripts give rows from 1, while the tab and table count from 0. RowOf converts on the way in,
// but positions returned through result.Int stay counted from 0. Functions that only act leave
// result as they received it.
int ScriptTqView::RunOnTab(VarTypeValue& result, int row, TabTable* tab, int line, VarArgs* arguments)
{
    TqTable& table = *tab->RecordTable();
    switch (row)
    {
        case TQV_SIZE:
            result.Int = table.Size;
            break;
        case TQV_NAME:
            result.Str = const_cast<char*>(table.Title());
            break;
        case TQV_SELECT:
        {
            // Both ends are converted before anything is selected, so a bad second row leaves the
            // selection as it was. Rows 3 and 7 become view rows 2 and 6.
            const int from = RowOf(table, ScriptTracer::ArgInt(1, arguments, line));
            const int to = RowOf(table, ScriptTracer::ArgInt(2, arguments, line));
            SelectFunc(tab, from, to, static_cast<unsigned>(optionalInt(arguments, 3, line)));
            break;
        }
        case TQV_FILTER:
            result.Int = FilterFunc(tab);
            break;
        case TQV_CLEAR_FILTER:
            ClearFilter(tab);
            break;
        case TQV_CLEAR_BOOKMARK:
            result.Int = ClearBookmark(tab);
            break;
        case TQV_CLEAR_SELECT:
            ClearSelect(tab);
            break;
        case TQV_BOOKMARK:
            result.Int = Bookmark(tab);
            break;
        case TQV_SELECTED_COUNT:
            result.Int = table.NumSelected;
            break;
        case TQV_FILTERED_COUNT:
            // Size counts the rows in view, so with a filter that lets 40 of 1000 rows through
            // this gives 40; without a filter it gives 0, not the full size.
            result.Int = table.FilterOn ? table.Size : 0;
            break;
        case TQV_SET_EXPRESSION:
            // Flag 1 matches case, 2 asks for a simple search and 4 for an expression; 4 wins over
            // 2, and neither means automatic. Flags 5 is thus an expression that matches case. A
            // refused text raises an error, so the 1 below means success.
            SetSearchExp(tab, textArg(arguments, 1), static_cast<int>(optionalInt(arguments, 2, line)));
            result.Int = 1;
            break;
        case TQV_FIND_NEXT:
        case TQV_FIND_PREV:
            if (row == TQV_FIND_NEXT)
                tab->FindNext();
            else
                tab->FindBack();
            // The position after the search, whether or not it moved.
            result.Int = table.Prefs.CurPossition;
            break;
        case TQV_CURRENT_ROW:
            result.Int = table.Prefs.CurPossition;
            break;
        case TQV_SET_CURRENT_REC:
            // For a script's row 5, RowOf gives 4; the result is the position the tab holds
            // afterwards.
            result.Int = GoTo(tab, RowOf(table, ScriptTracer::ArgInt(1, arguments, line)));
            break;
        case TQV_GET_CUR_RECORD:
            // GetRecord takes -999 as the current row, which must be in view or the call ends in
            // the row error. The record's own row number counts from 1.
            ScriptTqTable::GetRecord(result, &table, -999, line);
            break;
        case TQV_GET_RECORD:
            ScriptTqTable::GetRecord(result, &table, ScriptTracer::ArgInt(1, arguments, line), line);
            break;
        case TQV_JUMP_NEXT:
        case TQV_JUMP_PREV:
            if (row == TQV_JUMP_NEXT)
                tab->MakeNextStopPos(-1);
            else
                tab->MakePrevStopPos(-1);
            result.Int = table.Prefs.CurPossition;
            break;
        case TQV_JUMP_NEXT_SELECTION:
        case TQV_JUMP_PREV_SELECTION:
        case TQV_JUMP_NEXT_BOOKMARK:
        case TQV_JUMP_PREV_BOOKMARK:
        case TQV_JUMP_NEXT_D_ERROR:
        case TQV_JUMP_PREV_D_ERROR:
        case TQV_JUMP_NEXT_P_ERROR:
        case TQV_JUMP_PREV_P_ERROR:
            // The tab may be gone when RunJump returns, so only the returned number is used here.
            result.Int = RunJump(row, tab);
            break;
        case TQV_SET_OUTLINE_FILTER:
            result.Int = SetFilterByOutline(tab);
            break;
        case TQV_PIN_PHRASE:
            result.Int = PinPhrase(tab, static_cast<unsigned>(optionalInt(arguments, 1, line)));
            break;
        case TQV_UNPIN_PHRASE:
            result.Int = UnPinPhrase(tab, static_cast<int>(ScriptTracer::ArgInt(1, arguments, line)));
            break;
        case TQV_SET_OUTLINE_CONDITIONS:
        case TQV_SET_JUMP_CONDITIONS:
        {
            bool on[JUMP_Nums];
            // Argument 0 is the handler, so kind 0 reads argument 1 and so on. Values of 1 or more
            // switch a kind on; 0 and negative values switch it off.
            for (int kind = 0; kind < JUMP_Nums; ++kind)
                on[kind] = ScriptTracer::ArgInt(kind + 1, arguments, line) >= 1;
            if (row == TQV_SET_OUTLINE_CONDITIONS)
                SetOutLineConditions(tab, on);
            else
                SetJumpConditions(tab, on);
            break;
        }
        case TQV_SHOW_IN_TABLE:
            ShowInTable(tab);
            break;
        case TQV_COPY:
            tab->RowsCopy();
            result.Int = 1;
            break;
        case TQV_COPY_ALL:
            tab->RowsCopyAll();
            result.Int = 1;
            break;
        case TQV_PASTE:
            Paste(tab);
            result.Int = 1;
            break;
        case TQV_PASTE_TO_ROW:
            Paste_to_row(tab, ScriptTracer::ArgInt(1, arguments, line));
            result.Int = 1;
            break;
        case TQV_OPEN_GRAPH:
            OpenGraph(tab);
            break;
        case TQV_SET_ACTIVE:
            SetActive(tab);
            break;
        case TQV_SHOW_INFO_PANEL:
        case TQV_SHOW_OUTLINE_PANEL:
            ShowPanel(tab, row == TQV_SHOW_OUTLINE_PANEL);
            break;
        case TQV_PIN_EXPRESSION_SET:
            // Colour 0 makes PinExpr use the tab's highlight colour. Flags left out are 0.
            PinExpr(tab, static_cast<unsigned>(ScriptTracer::ArgInt(1, arguments, line)),
                    textArg(arguments, 2), static_cast<int>(optionalInt(arguments, 3, line)));
            break;
        case TQV_PIN_EXPRESSION_SHOW_ALL:
            PinExprShowAll(tab);
            break;
        default:
            return 0;
    }
    return 1;
}

// The row is found as at data level; the events run before the tab follows,
// and the user may close the tab meanwhile.
int ScriptTqView::RunJump(int row, TabTable* tab)
{
    TqTable& table = *tab->RecordTable();
    int found = -1;
    switch (row)
    {
        case TQV_JUMP_NEXT_SELECTION:
            found = table.SelRangeGetNextBoundary();
            break;
        case TQV_JUMP_PREV_SELECTION:
            found = table.SelRangeGetPrevBoundary();
            break;
        case TQV_JUMP_NEXT_BOOKMARK:
        case TQV_JUMP_PREV_BOOKMARK:
            // Gives -1 when there is no bookmark in that direction.
            found = BookmarkJump(table, row == TQV_JUMP_NEXT_BOOKMARK);
            break;
        case TQV_JUMP_NEXT_D_ERROR:
            found = ScriptTqTable::JumpNext_error_d(&table);
            break;
        case TQV_JUMP_PREV_D_ERROR:
            found = ScriptTqTable::JumpBack_error_d(&table);
            break;
        case TQV_JUMP_NEXT_P_ERROR:
            found = ScriptTqTable::JumpNext_error_p(&table);
            break;
        // RunOnTab passes only the eight jump rows, so this is the jump back to a p error.
        default:
            found = ScriptTqTable::JumpBack_error_p(&table);
            break;
    }
    // a stale current row in an empty or shrunk table finds no row
    if (found >= table.Size) found = -1;
    // Set before the events run, so that their handlers already see the new row. With no row found
    // the current one stays.
    if (found >= 0) table.Prefs.CurPossition = found;
    // QPointer turns null when the tab is destroyed, where a plain pointer would dangle. The table
    // reference must not be used after the events either.
    QPointer<TabTable> alive(tab);
    QCoreApplication::processEvents();
    // Also called with -1, to report that there was no jump; view row 4 is reported as row 5. If
    // the tab has closed, the script still gets the row found.
    if (alive) JumpUpdateTable(alive, found);
    return found;
}
