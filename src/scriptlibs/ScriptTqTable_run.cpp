// The "tqtable." functions on a table, after the handler check.
#include "ScriptTqTable.h"

#include "ScriptTracer.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <algorithm>

namespace
{

// Returns a reference, so assigning to the result moves the table's current row.
int& current(TqTable* table)
{
    return table->Prefs.CurPossition;
}

bool argGiven(const VarArgs* arguments, int index)
{
    return arguments->Count > index;
}

// Filters the table by its current search expression and returns the number of matches. The three
// refusals come before anything is changed, so a failed call leaves the selections and the rows as
// they were.
int filterFunc(TqTable* table)
{
    TqTableSearch& search = TableSearchOf(*table);
    if (table->FilterOn) ScriptTracer::ThrowError("Filter is already set", nullptr, -999);
    if (search.SearchState == TqTableSearch::STATE_NONE || search.SearchState == TqTableSearch::STATE_BLANK)
        ScriptTracer::ThrowError("Search expression in not ready", nullptr, -999);
    if (ScriptTqTable::GraphOpen(table))
        ScriptTracer::ThrowError("Can't set filter while graph is open", nullptr, -999);
    // The selections are not brought back, even when the filter turns out to be useless and is
    // removed again.
    if (table->NumSelected > 0) table->ClearSelections();
    // No filter is on at this point, so this is the full row count. With 100 rows, a result of 0
    // or 100 removes the filter again, yet that number is still returned.
    const int before = table->Size;
    const int n = search.SearchFilterOn(*table);
    // A filter that hides nothing, or everything, is no filter.
    if ((n == 0 || n == before) && table->FilterOn) table->ClearFilter();
    return n;
}

int clearFilter(TqTable* table)
{
    // Without a filter there is nothing to do, so an open graph is no error in that case.
    if (!table->FilterOn) return 0;
    if (ScriptTqTable::GraphOpen(table))
        ScriptTracer::ThrowError("Can't set filter while graph is open", nullptr, -999);
    table->ClearFilter();
    return 0;
}

// Sets (on) or clears the bookmark of the current row: 1 when it changed.
int bookmarkCurrent(TqTable* table, bool on, int line)
{
    // Ends the run with an error when the current row is not in view, so the index used below is
    // valid.
    const int row = ScriptTqTable::CurrentRow(table, line);
    // Already in the wanted state: setting a bookmark twice returns 1 and then 0.
    if (((*table)[row].Bkmark != nullptr) == on) return 0;
    table->BookmarkSet(row, on);
    return 1;
}

int setExpression(TqTable* table, VarArgs* arguments, int line)
{
    const char* text = arguments->Items[1].Ptr->Str;
    // Only a positive number turns match case on; 0, a negative number or an absent argument
    // leaves it off.
    const bool matchCase = argGiven(arguments, 2) && ScriptTracer::ArgInt(2, arguments, line) > 0;
    // Checked before the expression is set, so a bad mode leaves the previous expression in place.
    int mode = ScriptTqTable::SearchModeOf(arguments, 3);
    if (!TableSearchOf(*table).SearchSetExpression(*table, text ? text : "", matchCase, mode))
        ScriptTracer::ThrowError("Search expression error: ", text ? text : "", -999);
    return 1;
}

// A search or jump result r: a row found becomes the current row.
int moveTo(TqTable* table, int r)
{
    // -1 means nothing was found: it is passed on to the script, and the current row stays.
    if (r >= 0) current(table) = r;
    return r;
}

int jumpBookmark(TqTable* table, bool forward)
{
    const TqTableBkmark* found = table->BookmarkGetHelper(current(table), forward);
    // A bookmark whose index lies outside the present rows counts as not found, since moving there
    // would leave the current row out of view.
    if (!found || found->Index < 0 || found->Index >= table->Size) return -1;
    return moveTo(table, found->Index);
}

int selectFunc(TqTable* table, VarArgs* arguments, int line)
{
    // Both ends are checked before the selection is touched, so one bad row number selects
    // nothing.
    const int from = ScriptTqTable::CheckRow(table, ScriptTracer::ArgInt(1, arguments, line), line);
    const int to = ScriptTqTable::CheckRow(table, ScriptTracer::ArgInt(2, arguments, line), line);
    const unsigned kind =
        argGiven(arguments, 3) ? static_cast<unsigned>(ScriptTracer::ArgInt(3, arguments, line)) : 0u;
    // The ends may come in either order: row numbers 8 and 3 become indexes 7 and 2, and the range
    // set is 2 to 7.
    table->SelRangeSet(std::min(from, to), std::max(from, to), true, kind);
    return 0;
}

} // namespace

// Runs one function on a table that Run has already resolved, with DataRow's values as case
// numbers. Most cases leave a number in r, which is stored at the end; those that fill result
// themselves return directly, because storing r would overwrite their value.
int ScriptTqTable::DataRun(VarTypeValue& result, int row, TqTable* table, int line, VarArgs* arguments)
{
    int64_t r = 0;
    switch (row)
    {
        case 1:
            r = table->Size;
            break;
        case 2:
            // The result points at the table's own title, with no copy made here; the cast only
            // fits the field's type and gives no leave to write to it.
            result.Str = const_cast<char*>(table->Title() ? table->Title() : "");
            return 1;
        case 3:
            r = selectFunc(table, arguments, line);
            break;
        case 4:
            r = filterFunc(table);
            break;
        case 5:
            r = clearFilter(table);
            break;
        case 6:
            r = bookmarkCurrent(table, false, line);
            break;
        case 7:
            table->ClearSelections();
            break;
        case 8:
            r = bookmarkCurrent(table, true, line);
            break;
        case 9:
            r = table->NumSelected;
            break;
        case 10:
            // While a filter is on, Size counts the rows it shows; without one the answer is 0,
            // not the full size.
            r = table->FilterOn ? table->Size : 0;
            break;
        case 11:
            r = setExpression(table, arguments, line);
            break;
        case 12:
            // The search starts from the current row, and its result goes through moveTo, so
            // repeated calls step from match to match.
            r = moveTo(table, TableSearchOf(*table).SearchForward(*table, ViewIndex(current(table))).get());
            break;
        case 13:
            r = moveTo(table, TableSearchOf(*table).SearchBackward(*table, ViewIndex(current(table))).get());
            break;
        case 14:
            r = current(table);
            break;
        case 15:
            // Takes a row number from 1 but returns the index from 0, as "tqtable.get_cur_row"
            // does: setting 5 returns 4. A bad number throws before the assignment.
            r = current(table) = CheckRow(table, ScriptTracer::ArgInt(1, arguments, line), line);
            break;
        case 16:
            GetRecord(result, table, -999, line);
            return 1;
        case 17:
            GetRecord(result, table, ScriptTracer::ArgInt(1, arguments, line), line);
            return 1;
        case 18:
        case 19:
            break; // the view level's jumps: the table holds no jump kinds
        case 20:
            r = moveTo(table, table->SelRangeGetNextBoundary());
            break;
        case 21:
            r = moveTo(table, table->SelRangeGetPrevBoundary());
            break;
        case 22:
            r = jumpBookmark(table, true);
            break;
        case 23:
            r = jumpBookmark(table, false);
            break;
        case 24:
            r = JumpNext_error_d(table);
            break;
        case 25:
            r = JumpBack_error_d(table);
            break;
        case 26:
            r = JumpNext_error_p(table);
            break;
        case 27:
            r = JumpBack_error_p(table);
            break;
        default:
            // Reached by rows 0, 28 and 29 only if Run did not answer them beforehand.
            return 0;
    }
    result.Int = r;
    return 1;
}
