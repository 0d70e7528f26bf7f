// The find dialog over a real table tab: its buttons, its pages, the rows'
// expression, the history menu, the colours and the interface members.
#include "ComActionId.h"
#include "CurrentShell.h"
#include "FindDialog.h"
#include "PrefData.h"
#include "ProgramDialogs.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "DockHost.h"
#include "TqTable.h"
#include "TqTableSearch.h"
#include "OperationHistory.h"
#include "VtlGlobals.h"
#include "TabTestPeer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The expected counts further down rest on this size. With rows 0 to 2999, "row 1" occurs in 1 +
// 10 + 100 + 1000 = 1111 texts, and a wildcard like 'row 1?' fits just 10 to 19. Another size
// means working the numbers out again.
constexpr int Records = 3000;

// TEXT "row <i>", PID 7, TID i % 4; row 5 holds bytes that are not UTF-8.
TqTable* fixtureTable(int n = Records)
{
    // The pointer is handed on to makeTab and no code here deletes it, so a table that never
    // reaches a tab would stay allocated.
    auto* table = new TqTable("/data/find.tq", "find", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        // The bytes FF and FE cannot occur in UTF-8, so row 5 is the row whose text would not
        // survive a trip through QString. The string lives for one pass of the loop, and the
        // pointer stored from it below is good only that long.
        const std::string text = i == 5 ? "row 5 \xFF\xFE" : "row " + std::to_string(i);
        // Ten initialisers are written out. If TQFLD_Nums grew past ten, the further slots would
        // be null pointers, not empty strings.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = text.c_str();
        r->SetTextValues(strings, nullptr);
        r->Pid = 7;
        r->Tid = static_cast<uint64_t>(i % 4);
        r->ProcessLine4Client(false);
    }
    return table;
}

// Members are destroyed in reverse order: the dialog, then the tab, then the current-tab holder,
// the main window and the shell. TearDown lets go of the dialog and the current tab before that,
// so neither refers to a tab that is being destroyed.
struct FindFixture : ::testing::Test
{
    ScriptedShell Shell;
    DockHost Main;
    CurrentShell Current;
    std::unique_ptr<TabTable> Tab;
    std::unique_ptr<FindDialog> Dialog;

    void SetUp() override
    {
        // One default entry stands in the history from the start. A test that reads entry 0
        // therefore has to compare its text, since finding an entry there proves nothing about a
        // press.
        PrefGlobal::SearchHistory = {SearchHistStruct()};
        Tab = makeTab(fixtureTable());
        Current.Current = Tab.get();
        // The dialog has to come after the current tab is set. It builds its field buttons and By
        // Fields rows from that tab, and one built with no table tab has neither.
        Dialog = std::make_unique<FindDialog>(nullptr);
    }
    void TearDown() override
    {
        Dialog.reset();
        Current.Current = nullptr;
        // Several tests change the global defaults and the search history; the reset keeps those
        // changes from reaching the next test.
        PrefGlobal::Reset();
    }
    // Takes a copy of the default table preferences as they are at the call and narrows it to
    // three columns. Their order fixes the row indexes on the By Fields page: 0 is PID, 1 is TID,
    // 2 is TEXT.
    static std::unique_ptr<TabTable> makeTab(TqTable* table)
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        prefs.Fields.Count = 3;
        prefs.Fields.Field[0] = FIELD_PID;
        prefs.Fields.Field[1] = FIELD_TID;
        prefs.Fields.Field[2] = FIELD_TEXT;
        std::unique_ptr<TabTable> tab(new TabTable(table, &prefs, nullptr));
        tab->PostConstruct();
        // QAction::isChecked() is false for an action that is not checkable, so the check of the
        // pin action after PressedPinPhrase could not pass without this. A command for which the
        // tab has no action is skipped.
        for (int command :
             {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, ApplyFilterCommand, PinPhraseCommand})
            if (QAction* action = tab->Action(command)) action->setCheckable(true);
        return tab;
    }
    // Fills the Basic page through its widgets, so their signals run as they would for a user. A
    // change of "Match case" is written to the current tab's preferences, or to the global
    // defaults when no tab is current.
    void Enter(const QString& text, bool complex, bool matchCase = true)
    {
        Dialog->Basic->Expression->setPlainText(text);
        Dialog->Basic->Complex->setChecked(complex);
        Dialog->MatchCase->setChecked(matchCase);
    }
    int CurrentRow() const { return Tab->TableView()->currentIndex().row(); }
};

// --- the buttons ---------------------------------------------------------

struct ButtonCase
{
    const char* Text;
    bool Complex;
    // Picks the press in the chain of comparisons in the test. A name not listed there presses
    // nothing, and the case would then fail on its history text.
    const char* Button;
    int Row;       // current row after, -1: not checked
    int Selected;  // -1: not checked
    int Size;      // rows in view after
    int Bookmarks; // -1: not checked
};

// One dialog serves the whole list of cases while the tab is replaced for each, so a press also
// has to find the tab that is current now and not the one the dialog was built with. The 278 rows
// of the last case are those starting with "row 1" where i % 4 is 3: none from 1, 3 from 10 to 19,
// 25 from 100 to 199 and 250 from 1000 to 1999.
TEST_F(FindFixture, ButtonsActOnTheCurrentTab)
{
    const ButtonCase cases[] = {
        {"row 12", false, "next", 12, -1, Records, -1},
        {"TEXT~~'row 1?'", true, "select", -1, 10, Records, -1},
        {"TEXT~~'row 1?'", true, "filter", -1, -1, 10, -1},
        {"TEXT~~'row 2?'", true, "bookmark", -1, -1, Records, 10},
        {"TID==3 && TEXT~'row 1'", true, "select", -1, 278, Records, -1},
    };
    for (const ButtonCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.Text) + " " + c.Button);
        Tab = makeTab(fixtureTable());
        // The assignment before this destroyed the previous tab, so the holder has to be moved to
        // the new one before the dialog is used again.
        Current.Current = Tab.get();
        Tab->SetCurrentPosition(0);
        Enter(QString::fromUtf8(c.Text), c.Complex, false);
        const std::string button = c.Button;
        if (button == "next") Dialog->PressedFindNext();
        if (button == "select") Dialog->PressedSelect();
        if (button == "bookmark") Dialog->PressedBookmark();
        // Checking the button, not calling the slot, is what starts the filter here: the toggle
        // signal leads to it.
        if (button == "filter") Dialog->FilterButton->setChecked(true);
        if (c.Row >= 0)
        {
            EXPECT_EQ(CurrentRow(), c.Row);
        }
        if (c.Selected >= 0)
        {
            EXPECT_EQ(Tab->RecordTable()->NumSelected, c.Selected);
        }
        EXPECT_EQ(Tab->Marks().ViewRows(), c.Size);
        if (c.Bookmarks >= 0)
        {
            EXPECT_EQ(Tab->RecordTable()->Bkmarks.Length(), c.Bookmarks);
        }
        ASSERT_FALSE(PrefGlobal::SearchHistory.isEmpty());
        EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, QString::fromUtf8(c.Text));
        // In a history entry, Mode 1 marks an expression and 0 plain text.
        EXPECT_EQ(PrefGlobal::SearchHistory[0].Mode, c.Complex ? 1 : 0);
        EXPECT_FALSE(PrefGlobal::SearchHistory[0].MatchCase);
        // The button has to mirror the table in the cases that do not filter too, where both are
        // off.
        EXPECT_EQ(Dialog->FilterButton->isChecked(), Tab->RecordTable()->FilterOn);
        // The dialog outlives the case but its tab does not. Releasing the button here means a
        // later filter case starts from an unchecked button, without which setChecked(true) would
        // emit no signal.
        Dialog->SetFilterChecked(false);
    }
}

TEST_F(FindFixture, FindBackMovesUp)
{
    // Starting from row 100, the way up meets only one text with "row 12" in it. The others, 120
    // to 129 and 1200 to 1299, lie below the start.
    Tab->SetCurrentPosition(100);
    Enter(QStringLiteral("row 12"), false);
    Dialog->PressedFindBack();
    EXPECT_EQ(CurrentRow(), 12);
}

// Every text the table refuses gets the tab's own message. A refused text
// always leaves the table without a usable expression, so the dialog's own
// "Error in complex expression!" has no case to show.
struct RefusedCase
{
    const char* Name;
    QString Text;
    bool Complex;
    const char* Message;
};

// Runs the seven texts through the five buttons that search, 35 presses in all. A refused press
// has to show exactly one message and leave the current row, selection, bookmarks, filter and pins
// as they were.
TEST_F(FindFixture, PrepareFindRefusalsGetTheTabsMessages)
{
    // The last text is 6 + 4994 + 3 = 5003 characters long; its "||1" stands after the blanks, so
    // the length is not just trailing space.
    const RefusedCase cases[] = {
        {"empty", QString(), false, "Search expression is empty"},
        {"blank", QStringLiteral(" \t\n "), true, "Search expression is empty"},
        {"does not compile", QStringLiteral("TEXT~~'unclosed && ((("), true, "Incorrect search expression"},
        {"unbalanced quote", QStringLiteral("TEXT~'row 1"), true, "Incorrect search expression"},
        {"unbalanced bracket", QStringLiteral("(TID==1 && (PID==7)"), true, "Incorrect search expression"},
        {"5,000 characters of text", QString(5000, QLatin1Char('r')), false, "Incorrect search expression"},
        {"5,000 characters of expression", QStringLiteral("TID==1") + QString(4994, QLatin1Char(' ')) + "||1",
         true, "Incorrect search expression"},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (const char* button : {"next", "select", "filter", "bookmark", "pin"})
        {
            SCOPED_TRACE(button);
            Shell.Boxes.clear();
            // One scripted answer is queued for the one box that the press is expected to raise.
            Shell.Answers << ScriptedAnswer();
            Enter(c.Text, c.Complex);
            Tab->SetCurrentPosition(3);
            const std::string which = button;
            if (which == "next") Dialog->PressedFindNext();
            if (which == "select") Dialog->PressedSelect();
            if (which == "filter") Dialog->FilterButton->setChecked(true);
            if (which == "bookmark") Dialog->PressedBookmark();
            if (which == "pin") Dialog->PressedPinPhrase();
            const TqTableSearch& search = TableSearchOf(*Tab->RecordTable());
            // A refusal may leave either no expression object at all or one whose state is below
            // STATE_SIMPLE. Both count as having nothing usable to search with.
            EXPECT_TRUE(!search.SearchExpr || search.SearchState < TqTableSearch::STATE_SIMPLE);
            // Must be an ASSERT, because the next check indexes the first box.
            ASSERT_EQ(Shell.Boxes.size(), 1) << Shell.Boxes.join('\n').toStdString();
            EXPECT_TRUE(Shell.Boxes[0].contains(c.Message)) << Shell.Boxes[0].toStdString();
            EXPECT_EQ(CurrentRow(), 3);
            EXPECT_EQ(Tab->RecordTable()->NumSelected, 0);
            EXPECT_EQ(Tab->RecordTable()->Bkmarks.Length(), 0);
            EXPECT_FALSE(Tab->RecordTable()->FilterOn);
            // The click itself had checked the button, so the refusal has to release it again.
            EXPECT_FALSE(Dialog->FilterButton->isChecked());
            EXPECT_EQ(Tab->Pins().Phrases().size(), 0);
        }
    }
}

// Texts the table takes however odd: control characters in a plain text or
// inside quotes are searched for as they are.
TEST_F(FindFixture, ControlCharactersAreSearchedAsText)
{
    // The blank after each hex escape matters: a \x escape takes in all hex digits that follow, so
    // "\x0112" would be read as one number and not as a control character followed by 12.
    for (const QString& text : {QStringLiteral("row\x01 12"), QStringLiteral("TEXT~'row\x7f 12'")})
    {
        SCOPED_TRACE(text.toStdString());
        Tab->SetCurrentPosition(3);
        Enter(text, text.startsWith("TEXT"));
        Dialog->PressedFindNext();
        EXPECT_EQ(CurrentRow(), 3);
        // value() gives an empty string for an index out of range, so an empty status list fails
        // the comparison instead of reading outside the list.
        EXPECT_EQ(Shell.StatusBar.value(Shell.StatusBar.size() - 1), "Not found");
        // A search without a hit still goes into the history.
        EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, text);
    }
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

TEST_F(FindFixture, FilterSequences)
{
    Enter(QStringLiteral("TEXT~~'row 1?'"), true);
    Dialog->FilterButton->setChecked(true);
    EXPECT_EQ(Tab->Marks().ViewRows(), 10);
    // on again with another text: the old filter goes first
    Enter(QStringLiteral("TEXT~~'row 2?"
                         "?'"),
          true);
    Dialog->FilterButton->setChecked(false);
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    EXPECT_EQ(Tab->Marks().ViewRows(), Records);
    Dialog->FilterButton->setChecked(true);
    EXPECT_EQ(Tab->Marks().ViewRows(), 100);
    // pressed again while filtered: the filter is cleared before the new one
    Enter(QStringLiteral("TEXT~~'row 1?'"), true);
    // The button is already down, and setChecked(true) on a checked button emits nothing, so the
    // slot is called directly. Ten rows come back only if the filter for 200 to 299 is cleared
    // first, as none of those rows fits 'row 1?'.
    Dialog->PressedFilter(true);
    EXPECT_EQ(Tab->Marks().ViewRows(), 10);
    EXPECT_TRUE(Dialog->FilterButton->isChecked());
    // the tab's own Clear Filter releases the button through the interface
    Shell.FindDialogExists = true;
    // Earlier steps may have recorded calls as well. Clearing the list ties the "filter:0" entry
    // to ClearFilter alone.
    Shell.FindDialogCalls.clear();
    Tab->ClearFilter();
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    EXPECT_TRUE(Shell.FindDialogCalls.contains("filter:0")) << Shell.FindDialogCalls.join(',').toStdString();
    // Puts the button down without starting a filter, so the release that follows is a real toggle
    // on a table that has no filter. The view has to stay at its full size.
    Dialog->SetFilterChecked(true);
    Dialog->FilterButton->setChecked(false);
    EXPECT_EQ(Tab->Marks().ViewRows(), Records);

    // a refused expression leaves the button up
    Shell.Answers << ScriptedAnswer();
    Enter(QStringLiteral("TEXT~~'((("), true);
    Dialog->FilterButton->setChecked(true);
    EXPECT_FALSE(Dialog->FilterButton->isChecked());
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    // with no table tab the button stays up too
    Current.Current = nullptr;
    Dialog->FilterButton->setChecked(true);
    EXPECT_FALSE(Dialog->FilterButton->isChecked());
}

TEST_F(FindFixture, FilterRecordsItsOperation)
{
    Enter(QStringLiteral("TEXT~~'row 1?'"), true);
    Dialog->FilterButton->setChecked(true);
    ASSERT_GE(Tab->History().Model().Operations(), 1);
    // The filter has to be the newest operation; the count before it is left open. The ASSERT
    // above keeps the index from becoming -1.
    const HistoryOperation& last = Tab->History().Model().Operation(Tab->History().Model().Operations() - 1);
    EXPECT_EQ(last.Code, OP_FILTER);
    EXPECT_EQ(last.Text1, "TEXT~~'row 1?'");
}

// With no rows, the presses for next, back, selection, bookmark and load end without a box, while
// the filter reports in one. That is why the answer is queued only just before the filter.
TEST_F(FindFixture, EmptyTableFindsNothing)
{
    Tab = makeTab(fixtureTable(0));
    Current.Current = Tab.get();
    Enter(QStringLiteral("row"), false);
    Dialog->PressedFindNext();
    Dialog->PressedFindBack();
    Dialog->PressedSelect();
    Dialog->PressedBookmark();
    Dialog->PressedLoadRow();
    Shell.Answers << ScriptedAnswer();
    Dialog->FilterButton->setChecked(true);
    EXPECT_TRUE(Shell.Boxes.join('\n').contains("No matched rows found"));
    EXPECT_EQ(Tab->RecordTable()->NumSelected, 0);
    EXPECT_EQ(Tab->RecordTable()->Bkmarks.Length(), 0);
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    EXPECT_FALSE(Dialog->FilterButton->isChecked());
    // Loading the current row had no row to read, so the text typed before has to be still there.
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "row");
    EXPECT_TRUE(Shell.StatusBar.contains("Not found"));
}

TEST_F(FindFixture, PinPhrasePinsTheTextOnce)
{
    Enter(QStringLiteral("row 1"), false);
    Dialog->PressedPinPhrase();
    ASSERT_EQ(Tab->Pins().Phrases().size(), 1);
    EXPECT_EQ(Tab->Pins().Phrases().IndexOf(QStringLiteral("row 1")), 0);
    // The tab's action shows the pinned state only because makeTab made it checkable.
    EXPECT_TRUE(Tab->Action(PinPhraseCommand)->isChecked());
    EXPECT_TRUE(Tab->Pins().isCurrentFixed());
    // pinned already: a second press pins nothing more
    Dialog->PressedPinPhrase();
    EXPECT_EQ(Tab->Pins().Phrases().size(), 1);
    Enter(QStringLiteral("TID==2 && TEXT~'row 2'"), true);
    Dialog->PressedPinPhrase();
    ASSERT_EQ(Tab->Pins().Phrases().size(), 2);
    // New phrases go to the end of the pins, unlike the history, where the newest entry is at
    // index 0.
    EXPECT_EQ(Tab->Pins().Phrases().IndexOf(QStringLiteral("TID==2 && TEXT~'row 2'")), 1);
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Mode, 1);
}

TEST_F(FindFixture, SetInitialDataTakesTheFindBox)
{
    ASSERT_NE(Tab->ToolBars().FindBox(), nullptr);
    // Entries are added newest first, so after the second call the box has "TID==2" at index 0 and
    // "row 3" at index 1. The two differ in match case and in mode, so each flag can be traced to
    // its entry.
    ASSERT_TRUE(Tab->QuickSearch().AddStringToSearchHistory(QStringLiteral("row 3"), true, 0));
    ASSERT_TRUE(Tab->QuickSearch().AddStringToSearchHistory(QStringLiteral("TID==2"), false, 1));
    PrefGlobal::ParamsTabTable.SearchMatchCase = true;
    TabTestPeer::ChangeablePrefs(*Tab).ColorSelect = 0x123456;
    // The page is emptied and the compare group enabled so that the text and the disabled group
    // checked below can only come from SetInitialData.
    Dialog->Basic->ClearDataConnect();
    Dialog->CompareGroup->setEnabled(true);
    Dialog->SetInitialData();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "TID==2");
    EXPECT_TRUE(Dialog->Basic->Complex->isChecked());
    EXPECT_FALSE(Dialog->MatchCase->isChecked()); // the entry's flag over the default
    EXPECT_FALSE(Dialog->CompareGroup->isEnabled());
    // The text arrives selected, so typing replaces it.
    EXPECT_EQ(Dialog->Basic->Expression->textCursor().selectedText(), "TID==2");
    // Colours are kept as 0xRRGGBB: 0x123456 gives red 0x12, green 0x34 and blue 0x56.
    EXPECT_EQ(Dialog->SelectedColorButton->palette().color(QPalette::Button), QColor(0x12, 0x34, 0x56));

    // the box on its second entry: plain text, match case
    Tab->ToolBars().FindBox()->setCurrentIndex(1);
    Dialog->SetInitialData();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "row 3");
    EXPECT_FALSE(Dialog->Basic->Complex->isChecked());
    EXPECT_TRUE(Dialog->MatchCase->isChecked());

    // a box holding a typed text that is no history entry: the text alone
    Tab->ToolBars().FindBox()->setCurrentIndex(-1);
    Tab->ToolBars().FindBox()->setEditText(QStringLiteral("typed"));
    // "Match case" is still on from the entry before, so the unchecked box below shows that a text
    // outside the history takes the default.
    PrefGlobal::ParamsTabTable.SearchMatchCase = false;
    Dialog->SetInitialData();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "typed");
    EXPECT_FALSE(Dialog->Basic->Complex->isChecked());
    EXPECT_FALSE(Dialog->MatchCase->isChecked());

    // no table tab: only "Match case" from the defaults
    Current.Current = nullptr;
    PrefGlobal::ParamsTabTable.SearchMatchCase = true;
    Dialog->SetInitialData();
    EXPECT_TRUE(Dialog->MatchCase->isChecked());
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "typed");
}

// A tab closed while the dialog is shown leaves nothing behind: the next
// press acts on whatever tab is current then.
TEST_F(FindFixture, ClosedTabLeavesNothingBehind)
{
    Dialog->show();
    Enter(QStringLiteral("TEXT~~'row 1?'"), true);
    Dialog->PressedSelect();
    EXPECT_EQ(Tab->RecordTable()->NumSelected, 10);
    // The dialog stays open while its tab is destroyed. Nothing may be called on it before the
    // holder is cleared on the next line, as the current tab is a dangling pointer until then.
    Tab.reset();
    Current.Current = nullptr;
    Dialog->PressedSelect();
    Dialog->onChangeTab(nullptr);
    auto next = makeTab(fixtureTable(100));
    Current.Current = next.get();
    Dialog->PressedBookmark();
    EXPECT_EQ(next->RecordTable()->Bkmarks.Length(), 10);
    // The second tab is a local and is destroyed at the end of this test, before TearDown runs, so
    // the holder has to let go of it here.
    Current.Current = nullptr;
}

// --- the Basic page --------------------------------------------------------

TEST_F(FindFixture, BasicPageButtons)
{
    FindDialogTabExpression* basic = Dialog->Basic;
    // The list starts with one button for each field, in the order of the FIELD_ constants,
    // followed by ten operator buttons. FIELD_Nums + k is therefore operator k: 0 is &&, 1 is ||
    // and 4 is >.
    ASSERT_EQ(basic->InnerButtons.size(), FIELD_Nums + 10);
    for (QPushButton* button : basic->InnerButtons)
        EXPECT_FALSE(button->isEnabled());
    basic->Complex->setChecked(true);
    for (QPushButton* button : basic->InnerButtons)
        EXPECT_TRUE(button->isEnabled());
    basic->Expression->clear();
    QPushButton* tid = basic->InnerButtons[FIELD_TID];
    QPushButton* andButton = basic->InnerButtons[FIELD_Nums];
    QPushButton* greater = basic->InnerButtons[FIELD_Nums + 4];
    // Qt reads a single & in a button text as the mark of a shortcut key and shows && as one &.
    // Four of them are needed to show the operator, while the text inserted has the plain two.
    EXPECT_EQ(andButton->text(), "&&&&");
    for (QPushButton* button : {tid, greater})
        emit button->pressed();
    basic->Expression->insertPlainText("2 ");
    emit andButton->pressed();
    EXPECT_EQ(basic->Expression->toPlainText(), "TID>2 &&");
    // inserted at the cursor
    QTextCursor cursor = basic->Expression->textCursor();
    cursor.setPosition(0);
    // textCursor() returns a copy, so moving it has no effect on the editor until it is set back.
    basic->Expression->setTextCursor(cursor);
    emit basic->InnerButtons[FIELD_Nums + 1]->pressed();
    EXPECT_EQ(basic->Expression->toPlainText(), "||TID>2 &&");
    basic->ClearDataConnect();
    EXPECT_TRUE(basic->Expression->toPlainText().isEmpty());
    EXPECT_FALSE(basic->Complex->isChecked());
    for (QPushButton* button : basic->InnerButtons)
        EXPECT_FALSE(button->isEnabled());
}

// A QPushButton in a QDialog is autoDefault unless told otherwise, and Enter would then press one
// of them. Both flags have to be off on each button found, including those on the pages.
TEST_F(FindFixture, NoPushButtonIsDefault)
{
    for (QPushButton* button : Dialog->findChildren<QPushButton*>())
    {
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    EXPECT_FALSE(Dialog->Tabs->isTabEnabled(1));
}

TEST_F(FindFixture, LoadCurrentRow)
{
    Enter(QStringLiteral("earlier text"), false);
    Tab->SetCurrentPosition(17);
    Dialog->PressedLoadRow();
    // The text about to be overwritten goes to the history first, so loading a row does not lose
    // it.
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "earlier text");
    EXPECT_TRUE(Dialog->Basic->Complex->isChecked());
    // Row 17 has TID 17 % 4 = 1. Numbers are compared with == and stand bare; the text takes ~ and
    // quotes.
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "PID==7 && TID==1 && TEXT~'row 17'");

    // an empty table: nothing is read
    Tab = makeTab(fixtureTable(0));
    Current.Current = Tab.get();
    Dialog->PressedLoadRow();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "PID==7 && TID==1 && TEXT~'row 17'");

    // a filtered table whose current row lies past its end
    Tab = makeTab(fixtureTable());
    Current.Current = Tab.get();
    Tab->SetCurrentPosition(2000);
    Enter(QStringLiteral("TEXT~~'row 1?'"), true);
    Dialog->FilterButton->setChecked(true);
    ASSERT_EQ(Tab->Marks().ViewRows(), 10);
    // The test does not fix which row is current once the filter has removed row 2000. If the
    // current row is one of the ten in view, its text, somewhere from "row 10" to "row 19", is
    // loaded; if not, the expression must stay unchanged.
    const int row = CurrentRow();
    Dialog->PressedLoadRow();
    if (row >= 0 && row < 10)
    {
        EXPECT_TRUE(Dialog->Basic->Expression->toPlainText().contains("TEXT~'row 1"));
    }
    else
    {
        EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "TEXT~~'row 1?'");
    }
}

// Row 5's TEXT is not UTF-8: as text it would not come back as the same
// bytes, so neither page puts it into an expression; the other fields do.
TEST_F(FindFixture, LoadCurrentLeavesOutBytesThatAreNotUtf8)
{
    Tab->SetCurrentPosition(5);
    Dialog->PressedLoadRow();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "PID==7 && TID==1");

    {
        // Blocks the tab widget's own signals for the switch, so the page changes without a
        // page-change handler filling the rows. The inner scope ends the block before the dialog
        // is used further.
        const QSignalBlocker quiet(Dialog->Tabs);
        Dialog->Tabs->setCurrentIndex(1);
    }
    ASSERT_EQ(Dialog->Tabs->currentIndex(), 1);
    FindDialogTabByFields* rows = Dialog->ByFields;
    // A stale value and a changed operator are planted so that the checks below can tell a row
    // that was reset from one that was never touched.
    rows->Values[2]->setText(QStringLiteral("older value"));
    rows->Operators[0]->setCurrentText(QStringLiteral(">"));
    Dialog->PressedLoadRow();
    EXPECT_EQ(rows->Values[0]->text(), "7");
    EXPECT_EQ(rows->Operators[0]->currentText(), "==");
    EXPECT_EQ(rows->Values[1]->text(), "1");
    EXPECT_TRUE(rows->Values[2]->text().isEmpty());
    EXPECT_FALSE(rows->Checks[2]->isChecked());
    // Two of the three rows are checked, which gives the partial state.
    EXPECT_EQ(rows->AllNone->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(rows->MakeFindStringFromFileds(), "PID==7 && TID==1");

    // a UTF-8 row fills every row
    Tab->SetCurrentPosition(17);
    Dialog->PressedLoadRow();
    EXPECT_EQ(rows->Values[2]->text(), "row 17");
    EXPECT_EQ(rows->Operators[2]->currentText(), "~");
    EXPECT_EQ(rows->AllNone->checkState(), Qt::Checked);
    const QString made = rows->MakeFindStringFromFileds();
    EXPECT_EQ(made, "PID==7 && TID==1 && TEXT~'row 17'");
    // With the Basic text empty, the expression that reaches the history can have come only from
    // the rows.
    Enter(QString(), false);
    Dialog->PressedFindNext(); // the By Fields branch takes the rows
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, made);
    // The search goes on from row 17. "row 17" next occurs in 170 to 179, and the first of these
    // with TID 1 is 173, since 173 % 4 = 1.
    EXPECT_EQ(CurrentRow(), 173);
}

TEST_F(FindFixture, HelpExamplesCompile)
{
    const QString help = QString::fromUtf8(FindDialogTabExpression::HelpText);
    EXPECT_EQ(Dialog->Basic->Help->toPlainText(), help);
    // Looks for a lone = used as a comparison. "TID=5" would be caught, while ==, !=, <=, >=, ~=
    // and =~ pass because the character before or after the sign is excluded.
    EXPECT_FALSE(help.contains(QRegularExpression(QStringLiteral("[^=!<>~]=[^=~]"))));
    int examples = 0;
    for (const QString& line : help.split('\n'))
    {
        if (!line.startsWith("+ ")) continue;
        ++examples;
        // Declared inside the loop, so an example starts from expression mode whatever the call
        // did to the variable for the one before.
        int mode = 1;
        EXPECT_TRUE(Tab->QuickSearch().TestingFindString(line.mid(2), true, mode)) << line.toStdString();
    }
    // Without this count, a change of the "+ " marker would skip the examples and the test would
    // pass having compiled none.
    EXPECT_EQ(examples, 4);
}

// --- the history menu ------------------------------------------------------

TEST_F(FindFixture, HistoryMenu)
{
    PrefGlobal::SearchHistory.clear();
    Dialog->onTabMenuButton();
    ASSERT_EQ(Shell.Menus.size(), 1);
    EXPECT_EQ(Shell.Menus[0], QStringList{"empty"});

    const QString longText = QString(60, QLatin1Char('x'));
    // An entry lists mode, match case and text. The third has no text and gets no line in the
    // menu, so four entries make three items.
    PrefGlobal::SearchHistory = {{1, false, QStringLiteral("TEXT~'row 3'")},
                                 {1, true, QStringLiteral("TID==1 && PID==7")},
                                 {0, true, QString()},
                                 {0, true, longText}};
    // The scripted shell picks an item by the text shown in the menu, which can differ from the
    // text stored in the history.
    Shell.MenuChoices << QStringLiteral("TEXT~'row 3'");
    Dialog->onTabMenuButton();
    ASSERT_EQ(Shell.Menus.size(), 2);
    EXPECT_EQ(Shell.Menus[1],
              (QStringList{"TEXT~'row 3'", "TID==1 &&&& PID==7", VtlGlobals::CutStringToLenth(longText)}));
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "TEXT~'row 3'");
    EXPECT_TRUE(Dialog->Basic->Complex->isChecked());
    EXPECT_FALSE(Dialog->MatchCase->isChecked());
    EXPECT_TRUE(Dialog->CompareGroup->isEnabled());
    // The expression is 12 characters long, so the cursor stands at its end, ready for more to be
    // typed.
    EXPECT_EQ(Dialog->Basic->Expression->textCursor().position(), 12);
}

// Lays the history menu out as it pops up and keeps, per entry, the room
// its text leaves as the style measures it (each "&&" two characters).
class MenuRoom : public UserDialogs
{
public:
    QList<int> Rooms;
    QAction* ExecMenu(QMenu* menu, const QPoint&) override
    {
        menu->ensurePolished();
        // as a popup, not as a window held to 2/3 of the screen; painting
        // it lays its entries out at that width
        menu->resize(menu->sizeHint());
        menu->grab();
        const QFontMetrics metrics(menu->font());
        // Keeps the figures of the last menu only, so the checks after a second menu do not count
        // entries of the first.
        Rooms.clear();
        for (QAction* action : menu->actions())
            Rooms << menu->actionGeometry(action).width() - metrics.horizontalAdvance(action->text());
        // Null tells the caller that nothing was chosen, so measuring a menu does not change the
        // dialog.
        return nullptr;
    }
};

TEST_F(FindFixture, HistoryMenuEntriesShowWhole)
{
    MenuRoom room;
    UserDialogs::Install(&room);
    // a menu that just fits a plain entry shows it whole
    PrefGlobal::SearchHistory = {{0, true, QString(40, QLatin1Char('x'))}};
    Dialog->onTabMenuButton();
    ASSERT_EQ(room.Rooms.size(), 1);
    // The room left beside a plain text of 40 characters serves as the yardstick, which keeps the
    // test free of pixel figures that vary with style and font.
    const int needed = room.Rooms[0];
    PrefGlobal::SearchHistory = {
        {1, true, QStringLiteral("TID==1 && PID==7 && LEVEL<=2 && TID==3 && PID==9")},
        {1, true, QStringLiteral("TID==1&&PID==7&&TID==2&&PID==9&&TID==3&&PID==8")},
        {0, true, QStringLiteral("short")}};
    Dialog->onTabMenuButton();
    // The measuring object is a local, so the scripted shell has to be installed again before it
    // goes out of scope.
    UserDialogs::Install(&Shell);
    ASSERT_EQ(room.Rooms.size(), 3);
    for (int r : room.Rooms)
        EXPECT_GE(r, needed);
}

TEST_F(FindFixture, HistoryMenuOfOddEntries)
{
    QList<SearchHistStruct> history;
    // The mode alternates with the index: entry 998 is plain text and entry 999 an expression. The
    // "Complex" box checked below depends on this.
    for (int i = 0; i < 1000; ++i)
        history.append({i % 2, true, QStringLiteral("entry %1").arg(i)});
    const QString huge = QStringLiteral("TEXT~'a'\n|| TEXT~'b\tc'") + QString(5000, QLatin1Char('z'));
    history[998].Text = huge;
    history[999].Text = QStringLiteral("PID==7\r\n|| TID==2");
    PrefGlobal::SearchHistory = history;
    // cut to 40 characters, the line break and the tab shown as blanks
    Shell.MenuChoices << QStringLiteral("TEXT~'a' || TEXT~'b c'") + QString(18, QLatin1Char('z')) + "...";
    Dialog->onTabMenuButton();
    ASSERT_EQ(Shell.Menus.size(), 1);
    ASSERT_EQ(Shell.Menus[0].size(), 1000);
    EXPECT_EQ(Shell.Menus[0][0], "entry 0");
    // The carriage return and the line feed each become a blank, hence the two blanks in a row.
    EXPECT_EQ(Shell.Menus[0][999], "PID==7  || TID==2");
    // the chosen entry comes back whole, line breaks and all
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), huge);
    EXPECT_FALSE(Dialog->Basic->Complex->isChecked());
    // the page change refused the over-long text and said nothing
    EXPECT_TRUE(Shell.Boxes.isEmpty());
    Shell.MenuChoices << QStringLiteral("PID==7  || TID==2");
    Dialog->onTabMenuButton();
    // The editor turns the \r\n pair into one line break, so the text that comes back has \n where
    // the stored entry had \r\n.
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "PID==7\n|| TID==2");
    // a press takes the multi-line expression and the history keeps its newest
    Dialog->PressedSelect();
    // PID is 7 in all rows, so the first half of the expression alone selects the whole table.
    EXPECT_EQ(Tab->RecordTable()->NumSelected, 3000);
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "PID==7\n|| TID==2");
    // The list was set to 1000 entries past the usual way in; the press both puts its text in
    // front and cuts the list down.
    EXPECT_LE(PrefGlobal::SearchHistory.size(), 20);
}
} // namespace

namespace
{
// --- the rows' expression and the By Fields rows ---------------------------

struct RowCase
{
    const char* Name;
    bool And;
    // per row (PID, TID, TEXT): checked, operator, value
    bool Checked[3];
    const char* Operator[3];
    const char* Value[3];
    const char* Expected;
};

// Turns the rows into an expression, then has the tab compile what was made, so a quoting rule
// that gives the expected string but no valid expression still fails.
TEST_F(FindFixture, RowsExpression)
{
    // A row counts only when it is checked and its value is not empty; a value of blanks counts
    // and is trimmed to ''. In a number field, 17, 0x1F and 1.2.3 stay bare, while 1x, +5 and 0X1F
    // are quoted. A value with both kinds of quote cannot be quoted at all, and the whole
    // expression comes out empty, even with a good PID row beside it.
    const RowCase cases[] = {
        {"two numbers", true, {true, true, false}, {"==", "==", "~"}, {"17", "5", ""}, "PID==17 && TID==5"},
        {"or", false, {true, false, true}, {"==", "==", "~"}, {"17", "9", "x"}, "PID==17 || TEXT~'x'"},
        {"unchecked and empty", true, {false, true, true}, {"==", ">", "~"}, {"1", "", "abc"}, "TEXT~'abc'"},
        {"blank value", true, {false, false, true}, {"==", "==", "~"}, {"", "", "   "}, "TEXT~''"},
        {"trimmed", true, {false, false, true}, {"==", "==", "=~"}, {"", "", "  a b "}, "TEXT=~'a b'"},
        {"number not a literal", true, {true, false, false}, {"<", "==", "~"}, {"1x", "", ""}, "PID<'1x'"},
        {"signed number", true, {true, false, false}, {"==", "==", "~"}, {"+5", "", ""}, "PID=='+5'"},
        {"hexadecimal",
         true,
         {true, true, false},
         {"==", "!=", "~"},
         {"0x1F", "0X1F", ""},
         "PID==0x1F && TID!='0X1F'"},
        {"dotted number", true, {true, false, false}, {">=", "==", "~"}, {"1.2.3", "", ""}, "PID>=1.2.3"},
        {"single quote", true, {false, false, true}, {"==", "==", "~"}, {"", "", "it's"}, "TEXT~\"it's\""},
        {"both quotes", true, {true, false, true}, {"==", "==", "~"}, {"3", "", "it's \"x\""}, ""},
        {"quote and wildcard after ==",
         true,
         {false, false, true},
         {"==", "==", "=="},
         {"", "", "it's*"},
         ""},
        {"quote and wildcard after ~",
         true,
         {false, false, true},
         {"==", "==", "~"},
         {"", "", "it's*"},
         "TEXT~\"it's*\""},
    };
    FindDialogTabByFields* rows = Dialog->ByFields;
    ASSERT_EQ(rows->Checks.size(), 3);
    for (const RowCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        (c.And ? Dialog->AndButton : Dialog->OrButton)->setChecked(true);
        for (int i = 0; i < 3; ++i)
        {
            rows->Values[i]->setText(QString::fromUtf8(c.Value[i]));
            rows->Operators[i]->setCurrentText(QString::fromUtf8(c.Operator[i]));
            // The check is set after value and operator, so the state the case asks for stands
            // whatever the two setters before it do to the row.
            rows->Checks[i]->setChecked(c.Checked[i]);
        }
        const QString made = rows->MakeFindStringFromFileds();
        EXPECT_EQ(made, QString::fromUtf8(c.Expected));
        int mode = 1;
        if (!made.isEmpty())
        {
            EXPECT_TRUE(Tab->QuickSearch().TestingFindString(made, true, mode)) << made.toStdString();
        }
    }
    Current.Current = nullptr;
    // The rows still hold the last case, which gave an expression a moment ago, so the empty
    // result is due to the missing tab.
    EXPECT_TRUE(rows->MakeFindStringFromFileds().isEmpty());
}

TEST_F(FindFixture, RowsFollowTheirValues)
{
    FindDialogTabByFields* rows = Dialog->ByFields;
    EXPECT_EQ(rows->Operators[0]->count(), 8);
    EXPECT_EQ(rows->Operators[2]->count(), 4);
    EXPECT_EQ(rows->Operators[2]->currentText(), "~");
    EXPECT_EQ(rows->Checks[2]->text(), "TEXT");

    rows->Values[0]->setText("7");
    // Mode 0 sets the checks from the values: PID has one and is checked, TID has none and is not.
    rows->ControlCheckedState(0);
    EXPECT_TRUE(rows->Checks[0]->isChecked());
    EXPECT_FALSE(rows->Checks[1]->isChecked());
    EXPECT_EQ(rows->AllNone->checkState(), Qt::PartiallyChecked);
    rows->Checks[1]->setChecked(true);
    rows->Checks[2]->setChecked(true);
    EXPECT_EQ(rows->AllNone->checkState(), Qt::Checked); // mode 1 through the row's signal
    // mode 3 with no value anywhere leaves "All/None" as it is
    for (QLineEdit* value : rows->Values)
        value->clear();
    rows->ControlCheckedState(3);
    EXPECT_EQ(rows->AllNone->checkState(), Qt::Checked);

    // the tri-state cycle: checked, unchecked, then partial recounts
    rows->Values[1]->setText("2");
    // The three states act differently: unchecked clears all rows, partial checks just those with
    // a value, here TID, and checked takes the rows in even when they are empty.
    rows->AllNone->setCheckState(Qt::Unchecked);
    for (QCheckBox* check : rows->Checks)
        EXPECT_FALSE(check->isChecked());
    rows->AllNone->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(rows->Checks[1]->isChecked());
    EXPECT_EQ(rows->AllNone->checkState(), Qt::PartiallyChecked);
    rows->AllNone->setCheckState(Qt::Checked);
    for (QCheckBox* check : rows->Checks)
        EXPECT_TRUE(check->isChecked());

    // an edited value checks its row; finishing with an empty one unchecks it
    rows->Checks[2]->setChecked(false);
    // setText() does not emit textEdited, which is reserved for edits by the user, so the signal
    // is sent by hand.
    emit rows->Values[2]->textEdited("x");
    EXPECT_TRUE(rows->Checks[2]->isChecked());
    rows->Values[2]->clear();
    emit rows->Values[2]->editingFinished();
    EXPECT_FALSE(rows->Checks[2]->isChecked());

    // Going on and then off makes sure that the last call is a real change and emits its signal,
    // whatever state the box started in.
    rows->EnableHidden->setChecked(true);
    rows->EnableHidden->setChecked(false);
    // isEnabledTo() looks only at the widgets between the value and the page. Plain isEnabled()
    // would also be false whenever the page itself is disabled, as it is in this dialog.
    EXPECT_FALSE(rows->Values[0]->isEnabledTo(rows));
    rows->EnableHidden->setChecked(true);
    EXPECT_TRUE(rows->Values[0]->isEnabledTo(rows));

    rows->ClearDataConnect();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(rows->Values[i]->text().isEmpty());
        EXPECT_FALSE(rows->Checks[i]->isChecked());
    }
}

// The page change compiles the Basic text afresh, and a fresh expression
// has no hits: the rows stay unchecked.
TEST_F(FindFixture, PageChangeFromAFreshExpressionChecksNoRow)
{
    Enter(QStringLiteral("TID==3 && TEXT~'row 1'"), true);
    // Calls the slot directly, since the tab of this page is disabled in the dialog. The compare
    // group follows the page number: on for 1, off for 0.
    Dialog->FindTabChangedSlot(1);
    EXPECT_TRUE(Dialog->CompareGroup->isEnabled());
    ASSERT_FALSE(PrefGlobal::SearchHistory.isEmpty());
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "TID==3 && TEXT~'row 1'");
    for (QCheckBox* check : Dialog->ByFields->Checks)
        EXPECT_FALSE(check->isChecked());
    Dialog->FindTabChangedSlot(0);
    EXPECT_FALSE(Dialog->CompareGroup->isEnabled());
}

// The rows from an expression that has matched a record: each hit lands in
// the row of its field with the operator of its kind.
TEST_F(FindFixture, RowsFromTheHitRecord)
{
    FindDialogTabByFields* rows = Dialog->ByFields;
    // Adding the text also compiles it into the table's search expression, which is the object
    // fetched next.
    ASSERT_TRUE(
        Tab->QuickSearch().AddStringToSearchHistory(QStringLiteral("TID==1 && TEXT~'row 1'"), true, 1));
    ScriptLogicalExpParser* expression = TableSearchOf(*Tab->RecordTable()).SearchExpr;
    // Matching is what fills in the hits. Record 13 fits because 13 % 4 = 1 and its text contains
    // "row 1".
    ASSERT_TRUE(expression->Match((*Tab->RecordTable())[13]));
    // rows checked before go to the history first and are cleared; the
    // expression held through that still gives its hits
    rows->Values[0]->setText(QStringLiteral("kept"));
    rows->Checks[0]->setChecked(true);
    Dialog->FromExpressionToRows(*Tab);
    EXPECT_EQ(PrefGlobal::SearchHistory[0].Text, "PID=='kept'");
    EXPECT_FALSE(rows->Checks[0]->isChecked());
    EXPECT_TRUE(rows->Values[0]->text().isEmpty());
    EXPECT_TRUE(rows->Checks[1]->isChecked());
    EXPECT_EQ(rows->Values[1]->text(), "1");
    EXPECT_EQ(rows->Operators[1]->currentText(), "==");
    EXPECT_TRUE(rows->Checks[2]->isChecked());
    // The row takes the part that was hit, "row 1", and not the whole cell, which is "row 13".
    EXPECT_EQ(rows->Values[2]->text(), "row 1");
    EXPECT_EQ(rows->Operators[2]->currentText(), "~");

    // a hit on a whole cell whose bytes are not UTF-8 leaves its row out
    rows->ClearDataConnect();
    ASSERT_TRUE(
        Tab->QuickSearch().AddStringToSearchHistory(QStringLiteral("PID==7 && TEXT~~'row 5 *'"), true, 1));
    // Fetched again, because the call above compiled a new text and the earlier pointer may no
    // longer be the table's expression.
    expression = TableSearchOf(*Tab->RecordTable()).SearchExpr;
    ASSERT_TRUE(expression->Match((*Tab->RecordTable())[5]));
    // Makes sure there is a hit text to leave out. Otherwise the unchecked row below could just
    // mean that TEXT had no hit.
    ASSERT_TRUE(expression->HitText(FIELD_TEXT) && expression->HitText(FIELD_TEXT)[0]);
    Dialog->FromExpressionToRows(*Tab);
    EXPECT_TRUE(rows->Checks[0]->isChecked());
    EXPECT_EQ(rows->Values[0]->text(), "7");
    EXPECT_FALSE(rows->Checks[2]->isChecked());
    EXPECT_TRUE(rows->Values[2]->text().isEmpty());
}

// --- colours, match case, the interface --------------------------------------

TEST_F(FindFixture, Colours)
{
    // The answers are used in order. The first is an invalid colour, which is what a cancelled
    // colour dialog returns, and must leave the preference alone.
    Shell.ColorAnswers << QColor() << QColor(10, 20, 30) << QColor(200, 100, 50);
    const uint32_t highlight = Tab->ViewPrefs().ColorHighlight;
    emit Dialog->HighlightColorButton->pressed();
    EXPECT_EQ(Tab->ViewPrefs().ColorHighlight, highlight);
    ASSERT_EQ(Shell.ColorStarts.size(), 1);
    EXPECT_EQ(Shell.ColorStarts[0], QColor::fromRgb(highlight));
    emit Dialog->HighlightColorButton->pressed();
    // 10, 20 and 30 are 0A, 14 and 1E in hexadecimal, packed as red, green and blue.
    EXPECT_EQ(Tab->ViewPrefs().ColorHighlight, 0x0A141Eu);
    emit Dialog->SelectedColorButton->pressed();
    EXPECT_EQ(Tab->ViewPrefs().ColorSelect, 0xC86432u);

    // another tab repaints the swatches from its own colours
    auto other = makeTab(fixtureTable(10));
    TabTestPeer::ChangeablePrefs(*other).ColorSelect = 0x112233;
    // The other tab is passed in but is not the current one, so the swatch has to take its colours
    // from the argument.
    Dialog->onChangeTab(other.get());
    EXPECT_EQ(Dialog->SelectedColorButton->palette().color(QPalette::Button), QColor(0x11, 0x22, 0x33));
}

TEST_F(FindFixture, MatchCaseGoesToTheTabOrTheDefaults)
{
    // The preference starts as the opposite of the value expected, and the box goes on and then
    // off so that its signal is emitted.
    TabTestPeer::ChangeablePrefs(*Tab).SearchMatchCase = true;
    Dialog->MatchCase->setChecked(true);
    Dialog->MatchCase->setChecked(false);
    EXPECT_FALSE(Tab->ViewPrefs().SearchMatchCase);
    Current.Current = nullptr;
    PrefGlobal::ParamsTabTable.SearchMatchCase = false;
    Dialog->MatchCase->setChecked(true);
    EXPECT_TRUE(PrefGlobal::ParamsTabTable.SearchMatchCase);
    // With no current tab the change goes to the defaults only; the tab that had been current
    // keeps its own setting.
    EXPECT_FALSE(Tab->ViewPrefs().SearchMatchCase);
}

TEST_F(FindFixture, NoTableTabDoesNothing)
{
    Current.Current = nullptr;
    // The tab still exists and is merely not current. Its row, selection, bookmarks and filter can
    // therefore show whether a press reached it by some older pointer.
    Tab->SetCurrentPosition(4);
    Enter(QStringLiteral("TEXT~'row 1'"), true);
    Dialog->PressedFindNext();
    Dialog->PressedFindBack();
    Dialog->PressedSelect();
    Dialog->PressedBookmark();
    Dialog->PressedPinPhrase();
    Dialog->PressedLoadRow();
    Dialog->FilterButton->setChecked(true);
    emit Dialog->SelectedColorButton->pressed();
    Dialog->onTabMenuButton();
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(Tab->RecordTable()->NumSelected, 0);
    EXPECT_EQ(Tab->RecordTable()->Bkmarks.Length(), 0);
    EXPECT_FALSE(Tab->RecordTable()->FilterOn);
    EXPECT_TRUE(Shell.Boxes.isEmpty());
    EXPECT_TRUE(Shell.Menus.isEmpty());
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "TEXT~'row 1'");

    // a dialog built without a table tab has no rows and no field buttons
    FindDialog bare(nullptr);
    EXPECT_TRUE(bare.ByFields->Checks.isEmpty());
    // The ten that remain are the operator buttons, which do not depend on a table.
    EXPECT_EQ(bare.Basic->InnerButtons.size(), 10);
}

TEST_F(FindFixture, CloseHidesAndKeepsTheContents)
{
    Dialog->show();
    Enter(QStringLiteral("TEXT~'kept'"), true);
    Dialog->ByFields->Values[1]->setText("9");
    // SetInitialData would disable this group and refill the text, so finding the group still
    // enabled after the second show() means the contents were left alone.
    Dialog->CompareGroup->setEnabled(true);
    Dialog->close();
    EXPECT_FALSE(Dialog->isVisible());
    Dialog->show();
    EXPECT_EQ(Dialog->Basic->Expression->toPlainText(), "TEXT~'kept'");
    EXPECT_EQ(Dialog->ByFields->Values[1]->text(), "9");
    EXPECT_TRUE(Dialog->CompareGroup->isEnabled());
}

TEST_F(FindFixture, InterfaceMembers)
{
    ProgramDialogs& program = ProgramDialogs::Instance();
    // The dialog of the fixture was built directly and is unknown to ProgramDialogs, which keeps
    // its own. With none there, the question about the "and" choice is answered with true.
    EXPECT_FALSE(program.HasFindDialog());
    EXPECT_TRUE(program.FindDialogAndChecked());
    // Makes the dialog on first use and fills it in; the second argument is the match case flag.
    program.FillFindDialog(QStringLiteral("TEXT~'row 2'"), false);
    ASSERT_TRUE(program.HasFindDialog());
    FindDialog* made = program.ExistingFindDialog();
    EXPECT_EQ(made->parentWidget(), TearOffMain::Me);
    EXPECT_EQ(made->Basic->Expression->toPlainText(), "TEXT~'row 2'");
    EXPECT_TRUE(made->Basic->Complex->isChecked());
    EXPECT_FALSE(made->MatchCase->isChecked());
    EXPECT_FALSE(made->CompareGroup->isEnabled());
    made->OrButton->setChecked(true);
    EXPECT_FALSE(program.FindDialogAndChecked());
    program.SetFindDialogFilter(true);
    EXPECT_TRUE(made->FilterButton->isChecked());
    EXPECT_FALSE(Tab->RecordTable()->FilterOn); // set with its signals blocked
    program.FindDialogInitialData();
    program.ShowFindDialog();
    EXPECT_EQ(program.ExistingFindDialog(), made); // one per main window
    EXPECT_TRUE(made->isVisible());
    // Deleting the dialog from outside has to be noticed, so that the next question finds no
    // dialog instead of a dangling pointer.
    delete made;
    EXPECT_FALSE(program.HasFindDialog());
}
} // namespace
