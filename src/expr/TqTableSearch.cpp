/*
 * Holds one search expression and applies it to a table: to step to the next or previous match, or
 * to select, bookmark or filter all matches. SearchSetExpression has to come first, since without
 * an expression the searches return -2. Each record is judged by Test, which tells a match, no
 * match and a give-up apart. Operations on all matches collect them in full before they change the
 * table, so a give-up leaves it unchanged.
 */
#include "TqTableSearch.h"

#include "ScriptLibs.h"
#include "ScriptTracer.h"
#include "TqTable.h"
#include "TqTblock.h"

#include <cstdio>

void TqTableSearch::ReleaseExpr()
{
    if (SearchExpr) SearchExpr->Release();
    SearchExpr = nullptr;
}

// Returns 1 once a search is set, and 0 for a blank or refused text. mode is also an output:
// SEARCH_AUTO becomes the kind actually chosen, and a refused text sets it to SEARCH_SIMPLE. A
// blank text leaves mode alone and keeps its expression object.
int TqTableSearch::SearchSetExpression(const TqTable& table, const char* text, bool matchCase, int& mode)
{
    Halvo::TQ::Print(TqTable::Tq, 0, 1, "SearchSetExpression",
                     "SearchSetExpression: matchcase = %d, mode = %d", matchCase ? 1 : 0, mode);
    ScriptCreateLibraryLists();
    // The old expression goes first, so a refused text leaves no search at all instead of the
    // previous one.
    ReleaseExpr();
    Error[0] = 0;
    SearchExpr = new ScriptLogicalExpParser();
    SearchExpr->SetFormats(table.Prefs.Fields.format);
    const int constructed = SearchExpr->Construct(text, matchCase, mode == SEARCH_SIMPLE);
    if (constructed == 0)
    {
        SearchState = STATE_BLANK;
        return 0;
    }
    if (constructed < 0)
    {
        // An over-long text is refused, not searched for in part.
        snprintf(Error, sizeof(Error), "%s", SearchExpr->ErrorText());
        // Released only after its error text has been copied into Error.
        ReleaseExpr();
        SearchState = STATE_NONE;
        mode = SEARCH_SIMPLE;
        return 0;
    }
    // A text can parse and still be simple; it then does not count as an expression. In
    // SEARCH_SIMPLE mode neither result changes the outcome.
    const bool parsed = SearchExpr->Parse() == 0;
    const bool expression = parsed && !SearchExpr->IsSimple();
    if (mode == SEARCH_AUTO)
    {
        if (!expression)
        {
            // Not an expression: searched as the plain text it is.
            SearchExpr->Release();
            SearchExpr = new ScriptLogicalExpParser();
            SearchExpr->SetFormats(table.Prefs.Fields.format);
            SearchExpr->Construct(text, matchCase, true);
        }
        mode = expression ? SEARCH_EXPRESSION : SEARCH_SIMPLE;
    }
    else if (mode == SEARCH_EXPRESSION && !expression)
    {
        // The parser has an error text to offer only when parsing failed; a text that parsed but
        // is simple gets a fixed message.
        snprintf(Error, sizeof(Error), "%s",
                 parsed ? "Search expression parse error" : SearchExpr->ErrorText());
        Halvo::TQ::Warning(TqTable::Tq, 0, TQ_FILE_NAME, __LINE__, "SearchSetExpression",
                           "Search expression parse error");
        ReleaseExpr();
        SearchState = STATE_NONE;
        mode = SEARCH_SIMPLE;
        return 0;
    }
    SearchState = mode == SEARCH_EXPRESSION ? STATE_EXPRESSION : STATE_SIMPLE;
    Halvo::TQ::Print(TqTable::Tq, 0, 1, "SearchSetExpression",
                     "Set search expression: \"%s\", IsSimple() = %d", text, SearchExpr->IsSimple() ? 1 : 0);
    return 1;
}

bool TqTableSearch::CheckSearchExpr() const
{
    if (SearchExpr) return true;
    Halvo::TQ::Warning(TqTable::Tq, 0, TQ_FILE_NAME, __LINE__, "CheckSearchExpr",
                       "Search expresion is not set!");
    return false;
}

// Match returns false both for no match and for a give-up, so GaveUp has to be asked before the
// row is passed over. The caller must have checked that SearchExpr is set.
int TqTableSearch::Test(const TqdMsg& record, ViewIndex row) const
{
    if (SearchExpr->Match(record)) return 1;
    if (!SearchExpr->GaveUp()) return 0;
    // rows shown to the user count from 1
    snprintf(Error, sizeof(Error), "Regular expression is too complex (row %d)", row.get() + 1);
    Halvo::TQ::Warning(TqTable::Tq, 0, TQ_FILE_NAME, __LINE__, "Search", "%s", Error);
    return GAVE_UP;
}

// Marks the expression as spent and makes sure Error has a text: the caller's reason if there is
// one, else the row, else a general message.
void TqTableSearch::NoteGaveUp(ViewIndex row, const char* reason)
{
    if (!SearchExpr) return;
    SearchExpr->MarkSpent();
    // the first row it gave up on stays named
    if (Error[0]) return;
    if (reason && reason[0])
        snprintf(Error, sizeof(Error), "%s", reason);
    else if (!row.IsNone())
        snprintf(Error, sizeof(Error), "Regular expression is too complex (row %d)", row.get() + 1);
    else
        snprintf(Error, sizeof(Error), "Regular expression is too complex");
}

int TqTableSearch::Spent() const
{
    // a spent expression is not walked again: its answer would be the same
    // give-up, paid for in full once more
    if (!Error[0]) snprintf(Error, sizeof(Error), "Regular expression is too complex");
    return GAVE_UP;
}

// Starts at the row after current, or at row 0 when current is none, and does not wrap round: from
// the last row the answer is none. The returned index can also be -2 or GAVE_UP, so callers must
// test for these before using it as a row.
ViewIndex TqTableSearch::SearchForward(const TqTable& table, ViewIndex current) const
{
    if (!CheckSearchExpr()) return ViewIndex(-2);
    if (GivenUp()) return ViewIndex(Spent());
    const ViewIndex end(table.Size);
    for (ViewIndex row = current.IsNone() ? ViewIndex(0) : current + 1; row < end; ++row)
    {
        const int found = Test(table[row], row);
        if (found != 0) return found == GAVE_UP ? ViewIndex(GAVE_UP) : row;
    }
    return ViewIndex::None();
}

ViewIndex TqTableSearch::SearchBackward(const TqTable& table, ViewIndex current) const
{
    if (!CheckSearchExpr()) return ViewIndex(-2);
    if (GivenUp()) return ViewIndex(Spent());
    const ViewIndex end(table.Size);
    // A current row past the end is pulled back first: with 10 rows and current at 25, the search
    // starts at row 9. Stepping back from row 0 gives none, which ends the loop.
    for (ViewIndex row = (current > end ? end : current) - 1; !row.IsNone(); --row)
    {
        const int found = Test(table[row], row);
        if (found != 0) return found == GAVE_UP ? ViewIndex(GAVE_UP) : row;
    }
    return ViewIndex::None();
}

// Visits matching rows in ascending order. False means the search gave up, possibly after some
// visits, so callers must discard what they gathered.
template <class Visit> bool TqTableSearch::ForEachMatch(const TqTable& table, Visit visit) const
{
    if (table.FilterOn || table.BlockCount() == 0)
    {
        const ViewIndex end(table.Size);
        for (ViewIndex row(0); row < end; ++row)
        {
            const int found = Test(table[row], row);
            if (found == GAVE_UP) return false;
            if (found) visit(row);
        }
        return true;
    }
    // Without a filter the rows are the records in block order.
    return ForEachRecordMatch(table, [&visit](OriginalIndex j) { visit(TqTable::UnfilteredView(j)); });
}

// Walks the records themselves and ignores any filter, so it also finds records the filter hides.
// SearchFilterReplace depends on this.
template <class Visit> bool TqTableSearch::ForEachRecordMatch(const TqTable& table, Visit visit) const
{
    if (table.BlockCount() == 0) return true;
    // Matching is bound by memory, so the records a few places ahead are
    // fetched early.
    constexpr int AHEAD = 4;
    for (const TqTblock* b = table.FirstBlock(); b; b = b->Next)
    {
        const TqdRecord* records = b->Records;
        for (int k = 0; k < b->Count; ++k)
        {
            // Looks ahead only within the block: with 10 records, k = 5 fetches record 9 and later
            // steps fetch nothing.
            if (k + AHEAD < b->Count)
            {
                const char* next = reinterpret_cast<const char*>(records + k + AHEAD);
                for (size_t at = 0; at < sizeof(TqdRecord); at += 128)
                    __builtin_prefetch(next + at);
            }
            const OriginalIndex j = b->IndexAt(k);
            // the row the record has once no filter is on
            const int found = Test(records[k], TqTable::UnfilteredView(j));
            if (found == GAVE_UP) return false;
            if (found) visit(j);
        }
    }
    return true;
}

// Returns the number of matches, or a negative code with rows left empty.
int TqTableSearch::SearchAll(const TqTable& table, std::vector<ViewIndex>& rows) const
{
    rows.clear();
    if (!CheckSearchExpr()) return -2;
    if (GivenUp()) return Spent();
    if (!ForEachMatch(table, [&rows](ViewIndex row) { rows.push_back(row); }))
    {
        rows.clear();
        return GAVE_UP;
    }
    return static_cast<int>(rows.size());
}

// Returns the table's whole selection count, which can include rows selected earlier; matched
// receives the hits of this search alone, or 0 on failure.
int TqTableSearch::SearchSelectionOn(TqTable& table, unsigned kind, int* matched) const
{
    // Every row is decided before the first is marked: a search that gives
    // up half way must leave the table as it was.
    std::vector<ViewIndex> rows;
    const int found = SearchAll(table, rows);
    if (matched) *matched = found < 0 ? 0 : found;
    if (found < 0) return found;
    // Rows come in ascending order, so each joins the range of the one
    // before it: one step per row.
    for (ViewIndex row : rows)
        table.RecordSelectOrReselectHelper(row.get(), table[row], kind);
    Halvo::TQ::Print(TqTable::Tq, table.TraceKey, 1, "SearchSelectionOn",
                     "SearchSelectionOn(%X): NumSelected = %d", kind, table.NumSelected);
    return table.NumSelected;
}

int TqTableSearch::SearchBookmarksOn(TqTable& table, int* matched) const
{
    // decided in full before the first bookmark, as selecting is
    std::vector<ViewIndex> rows;
    const int found = SearchAll(table, rows);
    if (matched) *matched = found < 0 ? 0 : found;
    if (found < 0) return found;
    // Ascending rows: each new bookmark goes after the last, one step each.
    for (ViewIndex row : rows)
    {
        TqdRecord& rec = table[row];
        // A row that already has a bookmark is not entered again, though it still counts in
        // matched. The return value is the number of all bookmarks in the table.
        if (!rec.Bkmark) table.BookmarkSetHelper(rec, row.get());
    }
    const int shown = table.Bkmarks.Length();
    Halvo::TQ::Print(TqTable::Tq, table.TraceKey, 1, "SearchBookmarksOn", "SearchBookmarksOn: returns %d",
                     shown);
    return shown;
}

int TqTableSearch::SearchFilterOn(TqTable& table, bool clearSelections) const
{
    return FilterOnMatches(table, clearSelections, false);
}

int TqTableSearch::SearchFilterNarrowing(TqTable& table, bool clearSelections) const
{
    return FilterOnMatches(table, clearSelections, true);
}

// The refusals come before any row is tested: -2 without an expression, -5 when a filter is
// already on, -3 when rows are selected and clearSelections is false. With narrowingOnly, a filter
// that would hide nothing or everything is not set: of 100 rows, 0 or 100 matches only return
// their count, while 40 set the filter.
int TqTableSearch::FilterOnMatches(TqTable& table, bool clearSelections, bool narrowingOnly) const
{
    Halvo::TQ::Funcs(TqTable::Tq, table.TraceKey, 3, "SearchFilterOn", nullptr);
    int result;
    if (!CheckSearchExpr())
        result = -2;
    else if (table.FilterOn)
        result = -5;
    else if (table.NumSelected > 0 && !clearSelections)
        result = -3;
    else
    {
        // the filter keeps the records of the matching rows
        std::vector<OriginalIndex> records;
        if (GivenUp())
            result = Spent();
        else if (!ForEachMatch(table, [&](ViewIndex row) { records.push_back(table.ViewToOriginal(row)); }))
            result = GAVE_UP;
        else if (narrowingOnly && (records.empty() || static_cast<int>(records.size()) == table.Size))
            result = static_cast<int>(records.size());
        else
        {
            // Reached only after a complete search, so a give-up does not cost the user the
            // selection. Selected rows here mean clearSelections was true.
            if (table.NumSelected > 0) table.ClearSelections();
            result = table.FilterOnRows(records);
            Halvo::TQ::Print(TqTable::Tq, table.TraceKey, 1, "SearchFilterOn", "SearchFilterOn: return %d",
                             result);
        }
    }
    Halvo::TQ::Funce(TqTable::Tq, table.TraceKey, 3, "SearchFilterOn");
    return result;
}

// Matches against all records, not just the visible rows, so the new filter can show what the old
// one hid. The match count is therefore compared with RecordCount, as Size covers only the rows in
// view. Unlike SearchFilterOn, it drops a selection without being asked.
int TqTableSearch::SearchFilterReplace(TqTable& table) const
{
    Halvo::TQ::Funcs(TqTable::Tq, table.TraceKey, 3, "SearchFilterReplace", nullptr);
    int result;
    std::vector<OriginalIndex> records;
    if (!CheckSearchExpr())
        result = -2;
    else if (GivenUp())
        result = Spent();
    else if (!ForEachRecordMatch(table, [&](OriginalIndex j) { records.push_back(j); }))
        result = GAVE_UP;
    else if (records.empty() || static_cast<int>(records.size()) == table.RecordCount)
        // no filter would be set: the one in force stays
        result = static_cast<int>(records.size());
    else
    {
        // The old filter is lifted only once the new matches are known. They are held as record
        // indexes, not view rows, so they still hold after the view changes.
        if (table.FilterOn) table.ClearFilter();
        if (table.NumSelected > 0) table.ClearSelections();
        result = table.FilterOnRows(records);
        Halvo::TQ::Print(TqTable::Tq, table.TraceKey, 1, "SearchFilterReplace",
                         "SearchFilterReplace: return %d", result);
    }
    // All outcomes meet here, which keeps the entry and exit traces paired.
    Halvo::TQ::Funce(TqTable::Tq, table.TraceKey, 3, "SearchFilterReplace");
    return result;
}
