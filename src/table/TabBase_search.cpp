// The quick search: the find box's text becomes the table's search
// expression, Find Next and Back step through the matches, "&Select"
// selects them all, and the texts used are kept in the program's history,
// shared by every tab's find box.
#include "TabBase.h"

#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "LineEdit.h"
#include "ShellMessages.h"
#include "TableGuard.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace
{
constexpr int MatchCaseCommand = 37;
constexpr int FindNextCommand = 63;
constexpr int FindBackCommand = 64;
constexpr int SelectCommand = 71;
constexpr int HighlightMatchesCommand = 75;
constexpr int BookmarkByCondCommand = 81;
constexpr int PinPhraseCommand = 83;
constexpr int DeleteCommand = 105;

// The box's items become the history's texts, in order.
void fillFromHistory(QComboBox* box)
{
    box->clear();
    for (const SearchHistStruct& entry : PrefGlobal::SearchHistory)
        box->addItem(entry.Text);
}

void setChecked(QAction* action, bool on)
{
    if (action) action->setChecked(on);
}

int historyIndexOf(const QString& text)
{
    for (int i = 0; i < PrefGlobal::SearchHistory.size(); ++i)
        if (PrefGlobal::SearchHistory[i].Text == text) return i;
    return -1;
}
} // namespace

bool TabBase::HighlightMatchesOn() const
{
    const QAction* action = Action(HighlightMatchesCommand);
    return action && action->isChecked();
}

TqTableSearch* TabBase::QuickSearch() const
{
    return Table ? &TableSearchOf(*Table) : nullptr;
}

bool TabBase::ShiftHeld() const
{
    return UserDialogs::Current().KeyboardModifiers() & Qt::ShiftModifier;
}

QString TabBase::QuickSearchText() const
{
    const QComboBox* box = ToolBars().FindBox();
    return box ? box->currentText() : QString();
}

void TabBase::SetFindCursorMoved(bool moved)
{
    if (LineEdit* edit = ToolBars().FindLineEdit()) edit->Editing = moved;
}

bool TabBase::TestingFindString(const QString& text, bool matchCase, int& mode)
{
    TqTableSearch* search = QuickSearch();
    if (!search) return false;
    // one encoding for every search text, typed or recorded
    const bool valid = search->SearchSetExpression(*Table, text.toUtf8().constData(), matchCase, mode) == 1;
    CheckFindButtons(valid ? text : QString());
    if (valid && HighlightMatchesOn()) UpdateBase();
    return valid;
}

void TabBase::CheckFindButtons(const QString& text)
{
    const bool any = !text.isEmpty();
    for (int command : {FindNextCommand, FindBackCommand, PinPhraseCommand, BookmarkByCondCommand})
        if (QAction* action = Action(command)) action->setEnabled(any);
    if (Table) SetCurrentPosition(Table->Prefs.CurPossition);
}

void TabBase::FindTextEdited(const QString& text)
{
    if (text.isEmpty()) setChecked(Action(MatchCaseCommand), Prefs.SearchMatchCase);
    QuickSearchMode = TqTableSearch::SEARCH_AUTO;
    // a newly typed text is no longer the pinned phrase last chosen
    CurrentPinned = PinnedPhrases.IndexOf(text);
    TestingFindString(text, QuickSearchFlag, QuickSearchMode);
    if (QComboBox* box = ToolBars().FindBox())
        if (QLineEdit* edit = box->lineEdit()) edit->setModified(false);
}

void TabBase::EditingFindFinished()
{
    AddStringToSearchHistory(QuickSearchText(), QuickSearchFlag, QuickSearchMode);
}

void TabBase::FindCursorPositionChanged(int, int)
{
    SetFindCursorMoved(true);
}

bool TabBase::AddStringToSearchHistory(const QString& text, bool matchCase, int mode)
{
    const QString trimmed = text.trimmed();
    if (!TestingFindString(trimmed, matchCase, mode)) return false;
    QComboBox* box = ToolBars().FindBox();
    const bool blocked = box && box->blockSignals(true);
    PrefGlobal::RecordSearchText({mode, matchCase, trimmed});
    if (box)
    {
        fillFromHistory(box);
        box->setCurrentIndex(0);
    }
    PinnedPhrasesListCheck();
    const SearchHistStruct& front = PrefGlobal::SearchHistory.front();
    QuickSearchMode = front.Mode;
    QuickSearchFlag = front.MatchCase;
    setChecked(Action(MatchCaseCommand), QuickSearchFlag);
    if (box) box->blockSignals(blocked);
    SearchHistoryListCheck();
    SetFindCursorMoved(false);
    return true;
}

void TabBase::SearchHistoryListCheck()
{
    if (!TearOffMain::Me) return;
    for (TearOffTabDock* dock : TearOffMain::Me->TabDockList)
    {
        TabBase* tab = qobject_cast<TabBase*>(dock);
        QComboBox* box = tab && tab != this ? tab->ToolBars().FindBox() : nullptr;
        if (!box) continue;
        const QString current = box->currentText();
        const bool blocked = box->blockSignals(true);
        fillFromHistory(box);
        const int index = historyIndexOf(current);
        if (index >= 0)
            box->setCurrentIndex(index);
        else
            box->setEditText(current);
        box->blockSignals(blocked);
    }
}

void TabBase::SearchHistoryCurIndexChanged(int index)
{
    SetFindCursorMoved(false);
    QComboBox* box = ToolBars().FindBox();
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
        QuickSearchFlag = found >= 0 ? PrefGlobal::SearchHistory[found].MatchCase : Prefs.SearchMatchCase;
    }
    setChecked(Action(MatchCaseCommand), QuickSearchFlag);
    TestingFindString(text, QuickSearchFlag, QuickSearchMode);
    PinnedPhrasesListCheck();
}

void TabBase::PrefMatchCase()
{
    const QAction* action = Action(MatchCaseCommand);
    const bool checked = action && action->isChecked();
    Prefs.SearchMatchCase = checked;
    const QString text = QuickSearchText();
    if (text.isEmpty()) return;
    QuickSearchFlag = checked;
    AddStringToSearchHistory(text, checked, QuickSearchMode);
}

void TabBase::SearchForwardBase()
{
    const TqTableSearch* search = QuickSearch();
    if (!search) return;
    const int row = search->SearchForward(*Table, Table->Prefs.CurPossition);
    ReportFound(row);
}

void TabBase::SearchBackwardBase()
{
    const TqTableSearch* search = QuickSearch();
    if (!search) return;
    const int row = search->SearchBackward(*Table, Table->Prefs.CurPossition);
    ReportFound(row);
}

void TabBase::ReportFound(int row)
{
    if (row >= 0)
    {
        // rows shown to the user count from 1
        ShellMessages::Current().PrintToStatusBar(QStringLiteral("Found row #%1").arg(row + 1), false);
        SetCurrentPosition(row);
        return;
    }
    const TqTableSearch* search = QuickSearch();
    const bool gaveUp = row == TqTableSearch::GAVE_UP && search && search->LastError()[0];
    ShellMessages::Current().PrintToStatusBar(
        gaveUp ? QString::fromUtf8(search->LastError()) : QStringLiteral("Not found"), true);
}

void TabBase::RecordIfModified()
{
    QComboBox* box = ToolBars().FindBox();
    const QLineEdit* edit = box ? box->lineEdit() : nullptr;
    if (edit && edit->isModified()) AddStringToSearchHistory(edit->text(), QuickSearchFlag, QuickSearchMode);
}

void TabBase::FindNext()
{
    if (!Table) return;
    const int start = Table->Prefs.CurPossition;
    RecordIfModified();
    SearchForwardBase();
    const int now = Table->Prefs.CurPossition;
    if (ShiftHeld() && now != start) AddOrRemoveRowSelection(start, now - 1, true, 0);
}

void TabBase::FindBack()
{
    if (!Table) return;
    const int start = Table->Prefs.CurPossition;
    const bool bySignal = sender() != nullptr;
    RecordIfModified();
    SearchBackwardBase();
    const int now = Table->Prefs.CurPossition;
    if (bySignal && ShiftHeld() && now != start) AddOrRemoveRowSelection(start, now + 1, true, 0);
}

void TabBase::SelectByCond()
{
    QAction* action = Action(SelectCommand);
    const bool checked = action && action->isChecked();
    TqTableSearch* search = QuickSearch();
    if (!search) return;
    int selected = 0;
    if (checked)
    {
        RecordIfModified();
        if (!AskEmptySearchExpression())
        {
            setChecked(action, false);
            return;
        }
        TableGuard(*this, "SelectByCond",
                   [&] { selected = search->SearchSelectionOn(*Table, Prefs.ColorSelect); });
        if (selected == TqTableSearch::GAVE_UP)
            ShellMessages::Current().PrintToStatusBar(QString::fromUtf8(search->LastError()), true);
        if (selected > 0 && search->SearchExpr)
            SaveOpearation(OP_SELECT_BY_EXPRESSION, search->SearchExpr->Text(), nullptr,
                           search->SearchExpr->GetMode(), search->SearchExpr->MatchCase() ? 1 : 0,
                           Prefs.ColorSelect);
        selected = Table->NumSelected;
    }
    else
    {
        TableGuard(*this, "SelectByCond", [&] { Table->ClearSelections(); });
        SaveOpearation(OP_CLEAR_SELECTIONS, nullptr, nullptr, 0, 0, 0);
    }
    AfterSelect(selected);
}

void TabBase::OpenFindDialog(const QString& expression)
{
    if (TearOffMain::Me) TearOffMain::Me->SetTabActive(this, false);
    UserDialogs& dialogs = UserDialogs::Current();
    if (expression.isEmpty())
        dialogs.FindDialogInitialData();
    else
        dialogs.FillFindDialog(expression, Prefs.SearchMatchCase);
    dialogs.ShowFindDialog();
}

void TabBase::FindInHistory()
{
    AddStringToSearchHistory(HistorySearch.Text, HistorySearch.MatchCase, HistorySearch.Mode);
    OpenFindDialog(QString());
}

void TabBase::FindListBox_context_menu(const QPoint& pos)
{
    QAction* erase = Action(DeleteCommand);
    if (!erase) return;
    QMenu menu;
    menu.addAction(erase);
    const QWidget* origin = qobject_cast<QWidget*>(sender());
    UserDialogs::Current().ExecMenu(&menu, origin ? origin->mapToGlobal(pos) : pos);
}

void TabBase::DeleteInQuickSearch()
{
    QComboBox* box = ToolBars().FindBox();
    if (!box) return;
    const QAbstractItemView* list = box->view();
    int index = list && list->isVisible() ? list->currentIndex().row() : -1;
    if (index < 0) index = box->currentIndex();
    if (index < 0) return;
    if (index < PrefGlobal::SearchHistory.size()) PrefGlobal::SearchHistory.removeAt(index);
    const bool blocked = box->blockSignals(true);
    box->removeItem(index);
    box->blockSignals(blocked);
    // another tab's box must not keep an index that now names another entry
    SearchHistoryListCheck();
}
