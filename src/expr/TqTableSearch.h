#pragma once
// The search expression of one table and the searches over its rows: set an
// expression, find the next or previous matching row, and visit every
// matching row (the pass that selecting, bookmarking and filtering by the
// expression are built on).

#include "ScriptLogicalExpParser.h"
#include "TableIndex.h"

#include <cstdint>
#include <vector>

class TqTable;

class TqTableSearch
{
public:
    // How SearchSetExpression reads the text.
    enum SearchMode : int
    {
        SEARCH_SIMPLE = 0, // plain text
        SEARCH_EXPRESSION = 1,
        SEARCH_AUTO = 3, // an expression when it parses as one, else plain text
    };

    // Search states: no expression (also after a parse error), a blank one,
    // plain text in force, an expression in force.
    static constexpr int32_t STATE_NONE = -2;
    static constexpr int32_t STATE_BLANK = -1;
    static constexpr int32_t STATE_SIMPLE = 0;
    static constexpr int32_t STATE_EXPRESSION = 1;

    // What every search operation returns when a regular expression of the
    // expression gave up on a row: the operation stopped and applied
    // nothing; LastError names the row. Once it gave up, the expression is
    // spent: every later operation returns GAVE_UP at once, with the same
    // message, until an expression is set again.
    static constexpr int GAVE_UP = -6;

    TqTableSearch() = default;
    TqTableSearch(const TqTableSearch&) = delete;
    TqTableSearch& operator=(const TqTableSearch&) = delete;
    ~TqTableSearch() { ReleaseExpr(); }

    // 1 when set; 0 for a blank text (which stays set and matches nothing),
    // for a parse error or plain text in expression mode, and for a text
    // that is refused (over-long). mode is updated to the mode in force.
    int SearchSetExpression(const TqTable& table, const char* text, bool matchCase, int& mode);
    // Whether an expression is set; warns when not.
    bool CheckSearchExpr() const;
    // The first matching view row after current (before it, nearest first):
    // the row, or a negative one: -1 when none, -2 without an expression,
    // GAVE_UP.
    ViewIndex SearchForward(const TqTable& table, ViewIndex current) const;
    ViewIndex SearchBackward(const TqTable& table, ViewIndex current) const;
    // The view rows that match, in order; -2 without an expression, GAVE_UP
    // (rows then empty), else their count. One pass over the rows.
    int SearchAll(const TqTable& table, std::vector<ViewIndex>& rows) const;

    // Selects every matching row with kind (reselecting rows of another
    // kind): NumSelected after it, -2, or GAVE_UP with nothing selected.
    // matched (when given) receives the number of rows that matched, which
    // the count after it does not tell: selections made before stay in it.
    int SearchSelectionOn(TqTable& table, unsigned kind, int* matched = nullptr) const;
    // Bookmarks every matching row that has none: the number of visible
    // bookmarks after it, -2, or GAVE_UP with nothing bookmarked; matched
    // as above.
    int SearchBookmarksOn(TqTable& table, int* matched = nullptr) const;
    // Narrows the view to the matching rows: their number (a filter of 0
    // rows is on as well, its current row -1); -2 without an expression, -5
    // when a filter is on, -3 when rows are selected, GAVE_UP with no filter.
    // clearSelections clears the selections once every row is decided (so
    // that a search that gives up leaves them), instead of refusing.
    int SearchFilterOn(TqTable& table, bool clearSelections = false) const;
    // As SearchFilterOn, but a filter that would hide no row or every row is
    // no filter: it leaves the table as it was, its selections included, and
    // only returns the count (0, or the rows in view).
    int SearchFilterNarrowing(TqTable& table, bool clearSelections) const;
    // Decides every record of the table (every one, whatever filter is on)
    // and, only when the expression matched some but not all of them,
    // replaces the filter in force with the matching rows: the new filter's
    // row count. A count of 0 or of every record, -2 and GAVE_UP leave the
    // table as it was, its filter, selections and bookmarks included; a
    // give-up names the record by its unfiltered row. Selections go with the
    // replacement.
    int SearchFilterReplace(TqTable& table) const;

    // Whether the expression in force gave up on a row (here, while a row
    // was painted, or as a text that gave up before, marked by the caller).
    bool GivenUp() const { return SearchExpr && SearchExpr->Spent(); }
    // Marks the expression in force as given up on view row row (None: not
    // known), unless a reason is given already; reason, when given, is the
    // message of a give-up found before (an equal text in another table).
    void NoteGaveUp(ViewIndex row, const char* reason = nullptr);

    ScriptLogicalExpParser* SearchExpr = nullptr; // shared by reference count
    int32_t SearchState = STATE_NONE;
    // The reason of the last refusal or of the last operation that gave up,
    // for the caller's message.
    const char* LastError() const { return Error; }

private:
    int FilterOnMatches(TqTable& table, bool clearSelections, bool narrowingOnly) const;
    void ReleaseExpr();
    // 1 when view row row matches, 0 when not, GAVE_UP (reported) when the
    // expression could not decide.
    int Test(const TqdMsg& record, ViewIndex row) const;
    // GAVE_UP with the message of the give-up, for a spent expression.
    int Spent() const;
    // Calls visit(row) for each matching view row in order; false when the
    // expression gave up on a row, the visits made before it stand. The
    // expression must be set; visit may mark rows but not add or remove any.
    template <class Visit> bool ForEachMatch(const TqTable& table, Visit visit) const;
    // The same over every record in the order of the blocks, whatever
    // filter is on: visit(original index).
    template <class Visit> bool ForEachRecordMatch(const TqTable& table, Visit visit) const;

    // written by the const searches as well: the message of a search that
    // gave up
    mutable char Error[200] = {};
};

// The one search object of a table, made on first use and deleted with the
// table: every tab over the table, the find dialog and scripts see the same
// expression and state.
TqTableSearch& TableSearchOf(TqTable& table);
