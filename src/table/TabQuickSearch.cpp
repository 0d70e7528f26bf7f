/*
 * Drives the find box of one tab: it compiles the text, keeps the search history, finds rows
 * forward and back, and selects or highlights the matches. Texts go through TestingFindString,
 * which sets the table's expression and switches the find buttons; AddStringToSearchHistory adds
 * recording and refreshes the boxes of the other tabs. The history and the memory of the last text
 * that gave up are shared by all tabs, while mode and case belong to the tab. The box's items must
 * stay in the order of the history, because an index into one is used for the other. An expression
 * that gave up stays set, so code that relies on it has to ask GivenUp as well.
 */
#include "TabQuickSearch.h"

#include "ActionCheck.h"
#include "ComActionId.h"
#include "Fields.h"
#include "LineEdit.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TabBase.h"
#include "TabPins.h"
#include "TableGuard.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "TqdRecord.h"
#include "UserDialogs.h"
#include "ValueExpression.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace
{
// The box's items become the history's texts, in order.
void fillFromHistory(QComboBox* box)
{
    // Clearing also drops the items' background colours, so a box that shows pins needs
    // PinnedPhrasesListCheck afterwards.
    box->clear();
    for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
        box->addItem(entry.Text);
}

// The find-box text that gave up last, with its case and reason.
struct GiveUpMemory
{
    QString Text;
    bool MatchCase = true;
    // Holds its own copy of the message, so it does not depend on the search object that produced
    // it.
    QByteArray Reason;
};

// One object for the whole program, created on first use; this is how a tab knows of a text that
// gave up in another.
GiveUpMemory& givenUp()
{
    static GiveUpMemory memory;
    return memory;
}

// Compares the text alone, so entries are told apart neither by mode nor by case setting.
int historyIndexOf(const QString& text)
{
    for (int i = 0; i < PrefGlobal::SearchHistory.size(); ++i)
        if (PrefGlobal::SearchHistory[i].Text == text) return i;
    return -1;
}
} // namespace

TabQuickSearch::TabQuickSearch(TabBase& tab) : Tab(tab) {}

bool TabQuickSearch::HighlightMatchesOn() const
{
    const QAction* action = Tab.Action(HighlightMatchesCommand);
    return action && action->isChecked();
}

// Null while the tab has no record table; callers test for it before they use the search.
TqTableSearch* TabQuickSearch::TableSearch() const
{
    return Tab.RecordTable() ? &TableSearchOf(*Tab.RecordTable()) : nullptr;
}

bool TabQuickSearch::ShiftHeld() const
{
    return UserDialogs::Current().KeyboardModifiers() & Qt::ShiftModifier;
}

QString TabQuickSearch::QuickSearchText() const
{
    return Tab.ToolBars().FindBox() ? Tab.ToolBars().FindBox()->currentText() : QString();
}

void TabQuickSearch::SetFindCursorMoved(bool moved)
{
    if (Tab.ToolBars().FindLineEdit()) Tab.ToolBars().FindLineEdit()->Editing = moved;
}

// Returns whether the text compiled. A text known to give up still returns true, so callers that
// need a working expression must also ask GivenUp. The mode goes by reference, so that the one the
// table picks for an automatic search reaches the caller.
bool TabQuickSearch::TestingFindString(const QString& text, bool matchCase, int& mode)
{
    TqTableSearch* search = TableSearch();
    if (!search) return false;
    // one encoding for every search text, typed or recorded
    const bool valid =
        search->SearchSetExpression(*Tab.RecordTable(), text.toUtf8().constData(), matchCase, mode) == 1;
    // Remembered even when the text is refused, because ReportGiveUp and NoteGiveUpAt need to know
    // which text the expression stands for.
    SetText = text;
    SetCase = matchCase;
    // a text that gave up, in this tab or another, is spent at once: it
    // would only give up again, at the same cost
    const GiveUpMemory& memory = givenUp();
    // The case has to agree as well: a text that gave up with match case on is tried afresh with
    // it off.
    if (valid && !memory.Text.isEmpty() && memory.Text == text && memory.MatchCase == matchCase)
        search->NoteGaveUp(ViewIndex::None(), memory.Reason.constData());
    // A text that does not compile or has given up counts as no text here, which disables the
    // find, pin and mark commands.
    CheckFindButtons(valid && !search->GivenUp() ? text : QString());
    if (valid && HighlightMatchesOn()) Tab.UpdateBase();
    return valid;
}

void TabQuickSearch::CheckFindButtons(const QString& text)
{
    const bool any = !text.isEmpty();
    for (int command : {FindNextCommand, FindBackCommand, PinPhraseCommand, MarkMatchingRowsCommand})
        if (QAction* action = Tab.Action(command)) action->setEnabled(any);
    // The position is set to its own value, for the refresh that comes with it.
    if (Tab.RecordTable()) Tab.SetCurrentPosition(Tab.RecordTable()->Prefs.CurPossition);
}

// Runs while the user types: the text is compiled and the buttons follow, but nothing is recorded
// until AddStringToSearchHistory is called.
void TabQuickSearch::FindTextEdited(const QString& text)
{
    if (text.isEmpty()) setChecked(Tab.Action(MatchCaseCommand), Tab.ViewPrefs().SearchMatchCase);
    // The mode of an earlier text must not carry over, so a new text starts as automatic.
    QuickSearchMode = TqTableSearch::SEARCH_AUTO;
    ForgetGiveUp(text);
    // a newly typed text is no longer the pinned phrase last chosen
    Tab.Pins().SetCurrent(Tab.Pins().Phrases().IndexOf(text));
    TestingFindString(text, QuickSearchFlag, QuickSearchMode);
    if (QComboBox* box = Tab.ToolBars().FindBox())
        if (QLineEdit* edit = box->lineEdit()) edit->setModified(false);
}

void TabQuickSearch::EditingFindFinished()
{
    AddStringToSearchHistory(QuickSearchText(), QuickSearchFlag, QuickSearchMode);
}

// Compiles first, so a text that is refused never enters the history and leaves the box as it was.
// The text is trimmed, so "  abc " and "abc" are recorded alike.
bool TabQuickSearch::AddStringToSearchHistory(const QString& text, bool matchCase, int mode)
{
    const QString trimmed = text.trimmed();
    if (!TestingFindString(trimmed, matchCase, mode)) return false;
    QComboBox* box = Tab.ToolBars().FindBox();
    // Refilling clears the box and moves its current index; with signals blocked, these steps do
    // not pass for choices of the user. The earlier blocking state is kept and put back, which
    // lets the call be nested.
    const bool blocked = box && box->blockSignals(true);
    PrefGlobal::RecordSearchText({mode, matchCase, trimmed});
    if (box)
    {
        fillFromHistory(box);
        // The text just recorded is the front entry, so item 0 is the one to show.
        box->setCurrentIndex(0);
    }
    // Has to follow the refill, since the new items carry no colours and the current pin depends
    // on the current item.
    Tab.Pins().PinnedPhrasesListCheck();
    // Mode and case are read back from the entry, so the tab's state agrees with what the history
    // holds.
    const SearchHistStruct& front = PrefGlobal::SearchHistory.front();
    QuickSearchMode = front.Mode;
    QuickSearchFlag = front.MatchCase;
    setChecked(Tab.Action(MatchCaseCommand), QuickSearchFlag);
    if (box) box->blockSignals(blocked);
    SearchHistoryListCheck();
    SetFindCursorMoved(false);
    return true;
}

// Brings the other tabs' boxes in line with the shared history without changing the text each
// shows. This tab is skipped, as its own box is handled by the callers.
void TabQuickSearch::SearchHistoryListCheck()
{
    if (!TearOffMain::Me) return;
    for (TearOffTabDock* dock : TearOffMain::Me->TabDockList)
    {
        TabBase* tab = qobject_cast<TabBase*>(dock);
        QComboBox* box = tab && tab != &Tab ? tab->ToolBars().FindBox() : nullptr;
        if (!box) continue;
        const QString current = box->currentText();
        const bool blocked = box->blockSignals(true);
        fillFromHistory(box);
        // With the history "c", "a", "b", a box that showed "a" gets index 1. A text no longer in
        // the history is put back as plain edit text.
        const int index = historyIndexOf(current);
        if (index >= 0)
            box->setCurrentIndex(index);
        else
            box->setEditText(current);
        box->blockSignals(blocked);
    }
}

// The choice is compiled but not recorded, so browsing the list does not reorder the history under
// the index. An index outside the history falls back to the box's text, with the mode and case of
// an equal entry if there is one, else automatic mode and the preferred case.
void TabQuickSearch::SearchHistoryCurIndexChanged(int index)
{
    SetFindCursorMoved(false);
    QComboBox* box = Tab.ToolBars().FindBox();
    QString text;
    if (index >= 0 && index < PrefGlobal::SearchHistory.size())
    {
        const SearchHistStruct& entry = PrefGlobal::SearchHistory[index];
        QuickSearchMode = entry.Mode;
        QuickSearchFlag = entry.MatchCase;
        text = box ? box->itemText(index) : entry.Text;
    }
    else
    {
        text = QuickSearchText();
        const int found = text.isEmpty() ? -1 : historyIndexOf(text);
        QuickSearchMode =
            found >= 0 ? PrefGlobal::SearchHistory[found].Mode : int(TqTableSearch::SEARCH_AUTO);
        QuickSearchFlag =
            found >= 0 ? PrefGlobal::SearchHistory[found].MatchCase : Tab.ViewPrefs().SearchMatchCase;
    }
    // Choosing another text clears the memory, so the one that gave up gets a new try later;
    // choosing the same text keeps it spent.
    ForgetGiveUp(text);
    setChecked(Tab.Action(MatchCaseCommand), QuickSearchFlag);
    TestingFindString(text, QuickSearchFlag, QuickSearchMode);
    Tab.Pins().PinnedPhrasesListCheck();
}

void TabQuickSearch::MatchCaseToggled()
{
    const QAction* action = Tab.Action(MatchCaseCommand);
    const bool checked = action && action->isChecked();
    // The preference changes even when the box is empty; with a text, the search is also compiled
    // again under the new setting and recorded.
    Tab.ChangeablePrefs().SearchMatchCase = checked;
    const QString text = QuickSearchText();
    if (text.isEmpty()) return;
    QuickSearchFlag = checked;
    AddStringToSearchHistory(text, checked, QuickSearchMode);
}

// The search starts from the table's current position, and ReportFound turns its result into a
// move or a message.
void TabQuickSearch::SearchForwardBase()
{
    const TqTableSearch* search = TableSearch();
    if (!search) return;
    const TqTable& table = *Tab.RecordTable();
    const ViewIndex row = search->SearchForward(table, ViewIndex(table.Prefs.CurPossition));
    ReportFound(row);
}

void TabQuickSearch::SearchBackwardBase()
{
    const TqTableSearch* search = TableSearch();
    if (!search) return;
    const TqTable& table = *Tab.RecordTable();
    const ViewIndex row = search->SearchBackward(table, ViewIndex(table.Prefs.CurPossition));
    ReportFound(row);
}

void TabQuickSearch::ReportFound(ViewIndex row)
{
    if (!row.IsNone())
    {
        // rows shown to the user count from 1
        ShellMessages::Current().PrintToStatusBar(QStringLiteral("Found row #%1").arg(row.get() + 1), false);
        Tab.SetCurrentPosition(row.get());
        return;
    }
    // The search stopped without an answer, so "Not found" would be untrue.
    if (row.get() == TqTableSearch::GAVE_UP)
    {
        ReportGiveUp();
        return;
    }
    ShellMessages::Current().PrintToStatusBar(QStringLiteral("Not found"), true);
}

bool TabQuickSearch::GivenUp() const
{
    const TqTableSearch* search = TableSearch();
    return search && search->GivenUp();
}

// Can be called again for the same expression: a reason already noted is kept, and the memory, the
// buttons and the messages are simply renewed.
void TabQuickSearch::ReportGiveUp()
{
    TqTableSearch* search = TableSearch();
    if (!search) return;
    // a give-up found by a command marks the expression as one found by
    // painting does
    if (!search->GivenUp() || !search->LastError()[0]) search->NoteGaveUp(ViewIndex::None());
    RememberGiveUp(SetText, SetCase, search->LastError());
    // Converted to its own string before the buttons are refreshed, so the message does not depend
    // on what that refresh does to the search.
    const QString reason = QString::fromUtf8(search->LastError());
    // the buttons first: their refresh must not speak after the reason
    CheckFindButtons(QString());
    ShellServices::PrintToSystemLog(reason);
    ShellMessages::Current().PrintToStatusBar(reason, true);
}

void TabQuickSearch::NoteGiveUpAt(int row)
{
    TqTableSearch* search = TableSearch();
    if (!search || !search->SearchExpr) return;
    search->NoteGaveUp(ViewIndex(row));
    RememberGiveUp(SetText, SetCase, search->LastError());
    // found while painting: the buttons change once the paint is over
    if (ButtonsPending) return;
    ButtonsPending = true;
    // The tab is the timer's context object, so the call is dropped if the tab is destroyed first.
    QTimer::singleShot(0, &Tab,
                       [this]
                       {
                           ButtonsPending = false;
                           // Asked again because a new text may have been set in the meantime,
                           // whose buttons must stay on.
                           if (GivenUp()) CheckFindButtons(QString());
                       });
}

// There is room for one text: a later give-up replaces the earlier one.
void TabQuickSearch::RememberGiveUp(const QString& text, bool matchCase, const char* reason)
{
    GiveUpMemory& memory = givenUp();
    memory.Text = text;
    memory.MatchCase = matchCase;
    memory.Reason = reason ? QByteArray(reason) : QByteArray();
}

// Compares the text but not the case; TestingFindString checks the case when it consults the
// memory.
void TabQuickSearch::ForgetGiveUp(const QString& unlessText)
{
    GiveUpMemory& memory = givenUp();
    if (memory.Text != unlessText) memory = GiveUpMemory();
}

// Commits a text that the line edit still reports as modified, so that the search that follows
// uses it; otherwise the expression already set is used.
void TabQuickSearch::RecordIfModified()
{
    QComboBox* box = Tab.ToolBars().FindBox();
    const QLineEdit* edit = box ? box->lineEdit() : nullptr;
    if (edit && edit->isModified()) AddStringToSearchHistory(edit->text(), QuickSearchFlag, QuickSearchMode);
}

void TabQuickSearch::FindNext()
{
    TqTable* table = Tab.RecordTable();
    if (!table) return;
    const int start = table->Prefs.CurPossition;
    RecordIfModified();
    SearchForwardBase();
    const int now = table->Prefs.CurPossition;
    // The found row is left out of the range: from row 10 to a match on row 15, rows 10 to 14 are
    // handled. The next search with Shift held starts at 15, so no row is covered twice. Without a
    // match the position stays and nothing is selected.
    if (ShiftHeld() && now != start) Tab.Marks().AddOrRemoveRowSelection(start, now - 1, true, 0);
}

void TabQuickSearch::FindBack(bool bySignal)
{
    TqTable* table = Tab.RecordTable();
    if (!table) return;
    const int start = table->Prefs.CurPossition;
    RecordIfModified();
    SearchBackwardBase();
    const int now = table->Prefs.CurPossition;
    // The mirror image of FindNext: from row 15 back to row 10, the range runs from 15 to 11.
    // Callers that pass false for bySignal move without selecting, whatever keys are held.
    if (bySignal && ShiftHeld() && now != start) Tab.Marks().AddOrRemoveRowSelection(start, now + 1, true, 0);
}

// The button's check mark picks the direction: checked selects the rows that match the expression,
// unchecked clears the table's selections and records that in the history.
void TabQuickSearch::SelectByCond()
{
    QAction* action = Tab.Action(SelectCommand);
    const bool checked = action && action->isChecked();
    TqTable* table = Tab.RecordTable();
    if (!table) return;
    if (checked)
    {
        RecordIfModified();
        // no expression, or one that gave up: the selections stay, and so
        // does the button
        if (Tab.Marks().SelectByExpression(Tab.ViewPrefs().ColorSelect) < 0) setChecked(action, false);
        return;
    }
    TableGuard(Tab, "SelectByCond", [&] { table->ClearSelections(); });
    Tab.History().SaveOpearation(OP_CLEAR_SELECTIONS, nullptr, nullptr, 0, 0, 0);
    Tab.Marks().AfterSelect(0);
}

void TabQuickSearch::HighlightMatchesToggled()
{
    QAction* action = Tab.Action(HighlightMatchesCommand);
    if (!action) return;
    if (action->isChecked())
    {
        // the HIGHLIGHT jump kind returns to what it was before switching off
        Tab.SetJumpsCheck(JUMP_HIGHLIGHT, action->data().toInt() & 1);
    }
    else
    {
        // Saved before the jump kind is switched off on the next line, otherwise the stored value
        // would be 0 each time. An action that carries no data reads as 0 when switched on, which
        // leaves the jump kind off.
        action->setData(Tab.ViewPrefs().Jumps[JUMP_HIGHLIGHT] ? 1 : 0);
        Tab.SetJumpsCheck(JUMP_HIGHLIGHT, false);
    }
    if (Tab.RecordTable()) Tab.SetCurrentPosition(Tab.RecordTable()->Prefs.CurPossition);
    Tab.RecalculatePressedButtons();
}

// The position is relative to origin when there is one, and already global when it is null. The
// menu only borrows the action, which outlives it.
void TabQuickSearch::FindListBoxMenu(const QWidget* origin, const QPoint& pos)
{
    QAction* erase = Tab.Action(DeleteInQuickSearchCommand);
    if (!erase) return;
    QMenu menu;
    menu.addAction(erase);
    UserDialogs::Current().ExecMenu(&menu, origin ? origin->mapToGlobal(pos) : pos);
}

void TabQuickSearch::DeleteInQuickSearch()
{
    QComboBox* box = Tab.ToolBars().FindBox();
    if (!box) return;
    const QAbstractItemView* list = box->view();
    // While the drop-down list is open, the entry highlighted there is meant, which need not be
    // the box's current item; with the list closed or no row in it, the current item is taken.
    int index = list && list->isVisible() ? list->currentIndex().row() : -1;
    if (index < 0) index = box->currentIndex();
    if (index < 0) return;
    // The same index serves the history and the box. The bound covers a box that holds more items
    // than the history.
    if (index < PrefGlobal::SearchHistory.size()) PrefGlobal::SearchHistory.removeAt(index);
    const bool blocked = box->blockSignals(true);
    box->removeItem(index);
    box->blockSignals(blocked);
    // another tab's box must not keep an index that now names another entry
    SearchHistoryListCheck();
}

// Terms are whole or left out, and the expression stops before the term
// that would pass the engine's string limit.
QString TabQuickSearch::MakeFieldsStringFromeRec(TqdRecord& record)
{
    const QByteArray joiner =
        UserDialogs::Current().FindDialogAndChecked() ? QByteArrayLiteral(" && ") : QByteArrayLiteral(" || ");
    QByteArray expression;
    const PrefTableFields& columns = Tab.ViewPrefs().Fields;
    // Bounded by the number of columns in use and by the size of the field table, so a larger
    // count in the preferences cannot run past it.
    for (int column = 0; column < columns.Count && column < FIELD_Nums; ++column)
    {
        const int field = columns.Field[column];
        // A column holds the number of the field it shows; one that names no valid field is passed
        // over.
        if (!fieldIsValid(field)) continue;
        const QByteArray value(record.DisplayString(field));
        const QByteArray term =
            ValueExpression::Term(field, Tab.RecordTable()->Prefs.Fields.format[field], value);
        // A value that yields no term adds neither text nor joiner.
        if (term.isEmpty()) continue;
        // Stops at the first term that does not fit, without trying later, shorter ones, so the
        // expression covers an unbroken run of the leading usable columns.
        if (!ValueExpression::Append(expression, term, joiner)) break;
    }
    return QString::fromUtf8(expression);
}

// A text the table refused (it did not compile, or was too long) is told
// apart from no text at all.
bool TabQuickSearch::AskEmptySearchExpression()
{
    if (!Tab.RecordTable()) return false;
    const TqTableSearch& search = TableSearchOf(*Tab.RecordTable());
    // Has to come first: an expression that gave up is still set and could pass the next test as
    // usable.
    if (search.GivenUp())
    {
        ReportGiveUp();
        return false;
    }
    // True is returned here alone, when an expression is set and the search state is at least
    // STATE_SIMPLE; the other ways out tell the user why not, except when there is no table.
    if (search.SearchExpr && search.SearchState >= TqTableSearch::STATE_SIMPLE) return true;
    const bool refused = search.LastError() && search.LastError()[0] != 0;
    ShellServices::Information(refused ? QStringLiteral("Incorrect search expression")
                                       : QStringLiteral("Search expression is empty"),
                               true);
    return false;
}
