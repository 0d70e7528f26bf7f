#pragma once
// The tab's quick search: the find box's text becomes the table's search
// expression, Find Next and Back step through its matches, "&Select"
// selects them all, and the texts used are kept in the program's history,
// which every tab's find box shares.

#include "TableIndex.h"

#include <QString>

class QPoint;
class QWidget;
class TabBase;
class TqTableSearch;
class TqdRecord;

class TabQuickSearch
{
public:
    explicit TabQuickSearch(TabBase& tab);
    TabQuickSearch(const TabQuickSearch&) = delete;
    TabQuickSearch& operator=(const TabQuickSearch&) = delete;

    // --- The find box's text and how it is searched ---
    // The find box's current text.
    QString QuickSearchText() const;
    // The search mode and match case of the find box's text.
    int Mode() const { return QuickSearchMode; }
    bool MatchCase() const { return QuickSearchFlag; }
    // The mode the next pin or search of the box's text starts from.
    void SetMode(int mode) { QuickSearchMode = mode; }
    // The table's one search object; null without a table.
    TqTableSearch* TableSearch() const;
    // "&Highlight Matches" is checked.
    bool HighlightMatchesOn() const;
    // Whether Shift is held (through the program's replaceable interface).
    bool ShiftHeld() const;

    // --- Setting the search expression and the shared history ---
    // Sets the table's search expression from text (UTF-8, whole); true
    // when it is usable. mode is updated to the mode in force.
    bool TestingFindString(const QString& text, bool matchCase, int& mode);
    // Records a valid text at the front of the program's search history;
    // false (nothing recorded) for a blank or invalid text.
    bool AddStringToSearchHistory(const QString& text, bool matchCase, int mode);
    // Refills every other tab's find box from the history.
    void SearchHistoryListCheck();
    // The find buttons follow whether there is a text to search for.
    void CheckFindButtons(const QString& text);
    // False, after telling the user, when the table has no usable search
    // expression.
    bool AskEmptySearchExpression();
    // Records the find box's text when the user changed it.
    void RecordIfModified();

    // --- A search that gave up ---
    // Whether the table's search expression gave up on a row: it is then
    // applied to nothing more until the find box's text changes.
    bool GivenUp() const;
    // Ends a command whose search gave up: the reason on the status bar and
    // in the System Log, the find box showing it as it shows a parse error,
    // and the text remembered, so that no tab applies it again until the
    // text changes.
    void ReportGiveUp();
    // A row painted or exported gave up on the table's search expression:
    // it is spent from now on, as after a command.
    void NoteGiveUpAt(int row);
    // A search expression matching the record's non-empty visible fields,
    // joined as the find dialog's AND/OR choice says; empty when no term
    // could be written.
    QString MakeFieldsStringFromeRec(TqdRecord& record);

    // --- The find box's signals, forwarded by the tab ---
    void SearchHistoryCurIndexChanged(int index);
    void EditingFindFinished();
    void FindTextEdited(const QString& text);
    // The find box's cursor-moved flag: while set, the box paints no
    // pinned-phrase colour.
    void SetFindCursorMoved(bool moved);
    // The drop-down list's menu at pos of origin (null: pos is global).
    void FindListBoxMenu(const QWidget* origin, const QPoint& pos);

    // --- The search commands ---
    void SearchForwardBase();
    void SearchBackwardBase();
    // bySignal: run by a command or button, which selects on Shift.
    void FindNext();
    void FindBack(bool bySignal);
    // "&Select" checked selects every match, unchecked clears selections.
    void SelectByCond();
    // "&Match Case" applies to the find box's text.
    void MatchCaseToggled();
    // "&Highlight Matches": the highlight jump kind follows it.
    void HighlightMatchesToggled();
    // Deletes the history entry under the drop-down's cursor (else the
    // current one).
    void DeleteInQuickSearch();

private:
    void ReportFound(ViewIndex row);
    // The text that gave up, for every tab: forgotten when a box's text
    // becomes another one.
    static void RememberGiveUp(const QString& text, bool matchCase, const char* reason);
    static void ForgetGiveUp(const QString& unlessText);

    TabBase& Tab;
    int QuickSearchMode = 3;
    bool QuickSearchFlag = true;
    // the text and case last set as the table's expression from this tab
    QString SetText;
    bool SetCase = true;
    bool ButtonsPending = false;
};
