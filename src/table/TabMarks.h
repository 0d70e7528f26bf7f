#pragma once
// The marks of a document tab: its selections, bookmarks and filter, each
// change recorded in the tab's history and reported on the status bar. They
// work whether or not the tab's widgets are shown: the find dialog, the
// graph tab, the side panes and scripts mark rows through them.

#include "Fields.h"
#include "OperationHistory.h"

#include <QString>

class QWidget;
class TabBase;
class TqdRecord;

class TabMarks
{
public:
    explicit TabMarks(TabBase& tab);

    // What a Select, Bookmark or filter by an expression that matched no row
    // says, in place of a count.
    static constexpr const char* NoMatchText = "No matched rows found";

    // --- Rows in view ---
    // The rows in view of the tab's table.
    int ViewRows() const;
    // The position of a field among the visible columns, or -1.
    int FieldVisual(FIELD field) const;

    // --- Selections ---
    // Selects (on) or deselects the rows from..to in either order, both
    // bounds clamped into the rows in view; colour 0 is the tab's selection
    // colour. Nothing on a table without rows.
    void AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour);
    // The same for the record at one row of the view.
    void AddOrRemoveRecordSelection(int row, TqdRecord& record, bool on);
    // The report and refresh after a selection of count rows.
    void AfterSelect(int count);
    // Selects every row that matches the table's search expression in
    // colour (0: the tab's selection colour): the one road of "&Select", the
    // find dialog's Select, the outline's quick selection and their replay.
    // The number of rows selected; negative when the command ended without
    // a change: no usable expression (said), or the search gave up
    // (TqTableSearch::GAVE_UP, said, nothing recorded).
    int SelectByExpression(unsigned colour);
    // A new colour for the selections made from now on, asked of the user.
    void ChooseSelectionColour();

    // --- Bookmarks ---
    // Sets or clears one bookmark with its report and history entry; a row
    // outside the view or already in the asked state changes nothing.
    void SetBookmark(int row, bool on);
    // Toggles the bookmark at the current row.
    void ToggleCurrentBookmark();
    // Bookmarks the rows that match the table's search expression: the one
    // road of "&Mark matching rows", the find dialog's Bookmark and their
    // replay. The number of bookmarks after it, or negative as
    // SelectByExpression.
    int BookmarkByExpression();
    void ClearBookmarks();
    void ChooseBookmarkColour();

    // --- The filter ---
    // The steps every filter takes, in this order: AskPreFilter, the
    // table's filter, AskPostFilter, the tab's AfterFilter (which ends in
    // RefreshAfterFilter). AskPreFilter(false) asks about the selections;
    // ApplyFilterByExpression clears them once its search decided every row.
    bool AskPreFilter(bool keepSelections);
    // A negative count is a filter the table refused.
    void AskPostFilter(int count, int total);
    void RefreshAfterFilter();
    // Sets (on) the filter by the table's search expression, or clears it.
    void FilterByExpression(bool on);
    // The filter by the table's search expression once AskPreFilter (or a
    // script's own checks) let it be set: the one road of "A&pply Filter",
    // the find dialog's Filter, the outline's quick filter, their replay and
    // the scripts. quiet reports a filter of no or all rows without a box
    // (scripts); back takes the focus afterwards. The number of rows
    // filtered, or negative as SelectByExpression (-5, -3: refused by the
    // table). replace puts the new filter in place of the one in force (the
    // find dialog's Filter): that one stays on until every record is
    // decided, and stays on when the text gives up or would filter no row
    // or every row.
    int ApplyFilterByExpression(bool quiet, QWidget* back = nullptr, bool replace = false);

    // --- The main window's updates during a filter ---
    // Main-window updates stay suspended from a filter's report until its
    // refresh; ending the suspension is safe at any time.
    void ResumeMainWindowUpdates();
    bool MainWindowUpdatesSuspended() const { return UpdatesSuspended; }
    // Held by every filter command: whatever it meets (a declined question,
    // a refusal, an exception), the main window's updates run again when it
    // ends.
    struct FilterUpdatesGuard
    {
        TabMarks& Marks;
        ~FilterUpdatesGuard() { Marks.ResumeMainWindowUpdates(); }
    };

private:
    void SuspendMainWindowUpdates();
    // The status of a Select or Bookmark that matched no row: it changed
    // nothing, and records nothing.
    void ReportNoMatch();
    // Records operation code with the table's search expression.
    void RecordExpressionOperation(SaveOperation code, unsigned colour);

    TabBase& Tab;
    bool UpdatesSuspended = false;
};
