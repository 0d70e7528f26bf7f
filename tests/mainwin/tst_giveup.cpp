// A search whose regular expression gives up on a row ends the command it
// serves, whichever road the command took: the quick-search box, the find
// dialog, the outline's quick selection, the history's replay, the pin and
// the scripts' view library. Each road is driven through its widgets (or the
// library's call) over one table, with an expression that matches, one that
// matches nothing and one that gives up on a row after earlier rows matched,
// so that a partial result or a stale count would show.
#include "ComActionId.h"
#include "FindDialog.h"
#include "OperationHistory.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "ScriptTqView.h"
#include "SearchHighliteCalc.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabHistory.h"
#include "TabMarks.h"
#include "TabOutlinePane.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabSidePanes.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "DockHost.h"
#include "LineEdit.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class CurrentShell : public ShellWindow
{
public:
    CurrentShell() { ShellWindow::Install(this); }
    ~CurrentShell() override { ShellWindow::Install(nullptr); }
    TabTable* Current = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Current; }
};

constexpr int Records = 3000;
constexpr int Hostile = 1500;

// TEXT "row <i>", thread names t0 to t3.
TqTable* giveUpTable()
{
    auto* table = new TqTable("/data/giveup.tq", "giveup", prefTqTable);
    for (int i = 0; i < Records; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const std::string text = "row " + std::to_string(i);
        const std::string thread = "t" + std::to_string(i % 4);
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[3] = thread.c_str();
        strings[TQFLD_TEXT] = text.c_str();
        r->SetTextValues(strings, nullptr);
        r->Pid = 7;
        r->Level = 3;
        r->ProcessLine4Client(false);
    }
    table->Changed = false;
    return table;
}

// Rows 2, 20-29, 200-299 and 2000-2999: 1111 rows.
const QString Matches = QStringLiteral("TEXT ~ 'row 2'");
const QString NoMatch = QStringLiteral("TEXT ~ 'no such row'");
// The same rows, but the regular expression is tried on row 1500 and spends
// its budget there: rows before it have matched by then.
const QString GivesUp = QStringLiteral("TEXT ~ 'row 2' || (TEXT == 'row 1500' && TEXT =~ '(.?){60}.{60}')");
const QString Reason = QStringLiteral("Regular expression is too complex (row %1)").arg(Hostile + 1);

enum Outcome
{
    MATCH,
    NO_MATCH,
    GIVE_UP
};

struct GiveUp : ::testing::Test
{
    ScriptedShell Shell;
    DockHost Main;
    CurrentShell Current;
    std::unique_ptr<TabTable> Tab;
    std::unique_ptr<FindDialog> Dialog;

    void SetUp() override { PrefGlobal::SearchHistory = {SearchHistStruct()}; }
    void TearDown() override
    {
        Dialog.reset();
        Current.Current = nullptr;
        Tab.reset();
        PrefGlobal::Reset();
    }

    // A fresh tab with three rows selected and one bookmark, and the find
    // dialog on it.
    void Fresh(bool forgetGiveUp = true)
    {
        Dialog.reset();
        Current.Current = nullptr;
        Tab.reset();
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        prefs.Fields.Count = 2;
        prefs.Fields.Field[0] = FIELD_TNAME;
        prefs.Fields.Field[1] = FIELD_TEXT;
        prefs.PanelTree = true;
        for (int kind = 0; kind < JUMP_Nums; ++kind)
            prefs.Outline[kind] = kind == JUMP_HIGHLIGHT;
        Tab.reset(new TabTable(giveUpTable(), &prefs, nullptr));
        Tab->PostConstruct();
        for (int command :
             {MatchCaseCommand, SelectCommand, HighlightMatchesCommand, ApplyFilterCommand, PinPhraseCommand})
            if (QAction* action = Tab->Action(command)) action->setCheckable(true);
        Current.Current = Tab.get();
        Dialog = std::make_unique<FindDialog>(nullptr);
        Tab->Marks().AddOrRemoveRowSelection(40, 42, true, 0);
        Tab->Marks().SetBookmark(7, true);
        Tab->SetCurrentPosition(1000);
        // a text that gave up in an earlier case is not applied again until
        // a box's text changes
        if (forgetGiveUp) Tab->QuickSearch().FindTextEdited(QString());
        Shell.StatusBar.clear();
        Shell.SystemLog.clear();
        Shell.Boxes.clear();
        Shell.Answers.clear();
    }
    void Type(const QString& text)
    {
        LineEdit* edit = Tab->ToolBars().FindLineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    void Trigger(int command)
    {
        QAction* action = Tab->Action(command);
        ASSERT_TRUE(action && action->isEnabled()) << command;
        // the user's click that switches the command on (the select button
        // shows the selections made before as on)
        action->setChecked(false);
        action->trigger();
    }
    void Enter(const QString& text)
    {
        Dialog->Basic->Expression->setPlainText(text);
        Dialog->Basic->Complex->setChecked(true);
        Dialog->MatchCase->setChecked(true);
    }
    void FreshWithFilterInForce();
    void WaitForOutline()
    {
        QElapsedTimer clock;
        clock.start();
        while (Tab->OutlinePane().Walking() && clock.elapsed() < 60000)
            QApplication::processEvents();
        QApplication::processEvents();
    }
    int Operations() { return Tab->History().Model().Operations(); }
};

struct Road
{
    const char* Name;
    std::function<void(GiveUp&, const QString&)> Run;
    // the last status text after a match and after no match; null: none
    // is looked at
    const char* MatchStatus;
    const char* NoMatchStatus;
    // whether the command asks about the selections before a filter
    bool AsksFirst;
};

// The filter asks before it removes the selections; a filter of no rows
// says so in a box.
void answerFilterQuestions(GiveUp& f, const QString& text)
{
    f.Shell.Answers.append(ScriptedAnswer(QMessageBox::Yes, BoxKind::Question));
    if (text == NoMatch) f.Shell.Answers.append(ScriptedAnswer(QMessageBox::Ok, BoxKind::Information));
}

const Road Roads[] = {
    {"box Select",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         f.Trigger(SelectCommand);
     },
     "Selected 1114 rows", "No matched rows found", false},
    {"box Mark matching rows",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         f.Trigger(MarkMatchingRowsCommand);
     },
     "1112 bookmarks is set", "No matched rows found", false},
    {"box Apply Filter",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         answerFilterQuestions(f, t);
         f.Trigger(ApplyFilterCommand);
     },
     "Table 'giveup': Filtered 1111 rows", "Filter is not set", true},
    {"box Return (Find Next)",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         // Return in the box, as the line edit signals it
         QMetaObject::invokeMethod(f.Tab->ToolBars().FindLineEdit(), "returnPressed");
     },
     "Found row #2001", "Not found", false},
    {"dialog Select",
     [](GiveUp& f, const QString& t)
     {
         f.Enter(t);
         QTest::mouseClick(f.Dialog->SelectButton, Qt::LeftButton);
     },
     "Selected 1114 rows", "No matched rows found", false},
    {"dialog Bookmark",
     [](GiveUp& f, const QString& t)
     {
         f.Enter(t);
         QTest::mouseClick(f.Dialog->BookmarkButton, Qt::LeftButton);
     },
     "1112 bookmarks is set", "No matched rows found", false},
    {"dialog Filter",
     [](GiveUp& f, const QString& t)
     {
         f.Enter(t);
         answerFilterQuestions(f, t);
         QTest::mouseClick(f.Dialog->FilterButton, Qt::LeftButton);
     },
     "Table 'giveup': Filtered 1111 rows", "Filter is not set", true},
    {"dialog Find Next",
     [](GiveUp& f, const QString& t)
     {
         f.Enter(t);
         QTest::mouseClick(f.Dialog->FindNextButton, Qt::LeftButton);
     },
     "Found row #2001", "Not found", false},
    {"history replay of Select",
     [](GiveUp& f, const QString& t)
     {
         f.Tab->History().SaveOpearation(OP_SELECT_BY_EXPRESSION, t.toUtf8().constData(), nullptr, 1, 1,
                                         0xFF0000);
         f.Shell.StatusBar.clear();
         f.Tab->History().SetMenuLine(f.Operations() - 1, -1);
         f.Tab->History().RepeatMenuLine();
     },
     "Selected 1114 rows", "No matched rows found", false},
    {"pin",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         f.Trigger(PinPhraseCommand);
         f.WaitForOutline();
     },
     "1111 highlighted rows fixed in outline", "0 highlighted rows fixed in outline", false},
    {"script filter",
     [](GiveUp& f, const QString& t)
     {
         ScriptTqView::SetSearchExp(f.Tab.get(), t.toUtf8().constData(), 4 | 1);
         f.Shell.StatusBar.clear();
         const int result = ScriptTqView::FilterFunc(f.Tab.get());
         const int expected = t == Matches ? 1111 : t == NoMatch ? 0 : TqTableSearch::GAVE_UP;
         EXPECT_EQ(expected, result);
     },
     nullptr, nullptr, false},
};
} // namespace

// Every road × every outcome: a give-up leaves the marks and the history as
// they were and has the last word, on the status bar and in the System Log;
// the other outcomes report as before.
TEST_F(GiveUp, EveryRoadEndsTheCommandOnAGiveUp)
{
    for (const Road& road : Roads)
        for (Outcome outcome : {MATCH, NO_MATCH, GIVE_UP})
        {
            const QString text = outcome == MATCH ? Matches : outcome == NO_MATCH ? NoMatch : GivesUp;
            SCOPED_TRACE(std::string(road.Name) + " with " + text.toStdString());
            Fresh();
            TqTable& table = *Tab->RecordTable();
            const int operations =
                road.Name == std::string("history replay of Select") ? Operations() + 1 : Operations();
            road.Run(*this, text);
            EXPECT_TRUE(Shell.Answers.isEmpty())
                << "a box was not shown: " << Shell.Boxes.join('|').toStdString();
            SCOPED_TRACE(Shell.StatusBar.join('|').toStdString());
            if (outcome != GIVE_UP)
            {
                const char* status = outcome == MATCH ? road.MatchStatus : road.NoMatchStatus;
                if (status)
                {
                    ASSERT_FALSE(Shell.StatusBar.isEmpty());
                    EXPECT_EQ(QString::fromUtf8(status), Shell.StatusBar.last());
                }
                if (outcome == NO_MATCH && status && QString::fromUtf8(status) == TabMarks::NoMatchText)
                {
                    // a Select or Bookmark of no row changed nothing, and no
                    // count of older marks was told
                    EXPECT_EQ(3, table.NumSelected);
                    EXPECT_EQ(1, table.Bkmarks.Length());
                    EXPECT_EQ(operations, Operations());
                    EXPECT_TRUE(
                        Shell.StatusBar.filter(QRegularExpression(QStringLiteral("[0-9]+ (rows|bookmarks)")))
                            .isEmpty());
                }
                EXPECT_TRUE(Shell.SystemLog.filter(QStringLiteral("too complex")).isEmpty());
                continue;
            }
            // the reason is the last word, and no count came before it
            ASSERT_FALSE(Shell.StatusBar.isEmpty());
            EXPECT_EQ(Reason, Shell.StatusBar.last());
            EXPECT_TRUE(Shell.StatusBar
                            .filter(QRegularExpression(
                                QStringLiteral("[0-9]+ (rows|bookmarks)|Filter is not set|Not found")))
                            .isEmpty())
                << Shell.StatusBar.join(QLatin1Char('|')).toStdString();
            ASSERT_FALSE(Shell.SystemLog.isEmpty());
            EXPECT_EQ(Reason, Shell.SystemLog.last());
            // the marks as they were
            EXPECT_EQ(3, table.NumSelected);
            EXPECT_EQ(1, table.Bkmarks.Length());
            EXPECT_FALSE(table.FilterOn);
            EXPECT_EQ(Records, table.Size);
            EXPECT_EQ(1000, table.Prefs.CurPossition);
            EXPECT_TRUE(Tab->Pins().Phrases().isEmpty());
            EXPECT_EQ(operations, Operations());
            // the find box shows it as it shows a parse error
            EXPECT_FALSE(Tab->Action(FindNextCommand)->isEnabled());
            EXPECT_FALSE(Tab->Action(ApplyFilterCommand)->isChecked());
            EXPECT_FALSE(Tab->Action(PinPhraseCommand)->isChecked());
        }
}

// The outline's quick selection builds its own expression from the tree's
// values: it reports its count, and a box that gave up before does not hold
// back the next text.
TEST_F(GiveUp, OutlineQuickSelectionReportsItsCount)
{
    Fresh();
    PaneDocks& pane = *Tab->SidePanes().AuxTree();
    QTreeWidget& tree = *pane.Tree;
    ASSERT_EQ(4, tree.topLevelItemCount());
    // t1: 750 rows, 41 among them, beside 40 and 42 selected before
    tree.clearSelection();
    tree.topLevelItem(1)->setSelected(true);
    const int operations = Operations();
    pane.QuickSelection();
    SCOPED_TRACE(Shell.StatusBar.join('|').toStdString());
    ASSERT_FALSE(Shell.StatusBar.isEmpty());
    EXPECT_EQ(QStringLiteral("Selected 752 rows"), Shell.StatusBar.last());
    EXPECT_EQ(752, Tab->RecordTable()->NumSelected);
    EXPECT_EQ(operations + 1, Operations());
}

// Once it gave up, the expression costs nothing more: a second command ends
// at once with the same reason, painting and a new tab do not walk it, and
// another text in the box is searched again.
TEST_F(GiveUp, AGivenUpTextIsNotAppliedAgainUntilItChanges)
{
    Fresh();
    Type(GivesUp);
    Trigger(SelectCommand);
    ASSERT_EQ(Reason, Shell.StatusBar.last());
    // the box's text joins the history, as when the box loses the focus
    Tab->EditingFindFinished();
    TqTableSearch& search = *Tab->QuickSearch().TableSearch();
    ASSERT_TRUE(search.GivenUp());
    // a command on it answers without a walk (the reason names the first
    // row, though the walk would now start elsewhere)
    Tab->SetCurrentPosition(Hostile + 1);
    QMetaObject::invokeMethod(Tab->ToolBars().FindLineEdit(), "returnPressed");
    EXPECT_EQ(Reason, Shell.StatusBar.last());
    EXPECT_EQ(Hostile + 1, Tab->RecordTable()->Prefs.CurPossition);
    // painting it marks nothing
    Tab->Action(HighlightMatchesCommand)->setChecked(true);
    SearchHighliteCalc highlight(Tab.get());
    highlight.PrepareArrayFromRec((*Tab->RecordTable())[2], 0, 2);
    EXPECT_EQ(0, highlight.Terms());
    // a new tab over another table, with the same text in its box, takes it
    // as given up at once
    std::unique_ptr<FindDialog> keep = std::move(Dialog);
    std::unique_ptr<TabTable> first = std::move(Tab);
    Fresh(false);
    Tab->QuickSearch().SearchHistoryCurIndexChanged(0);
    EXPECT_EQ(GivesUp, Tab->QuickSearch().QuickSearchText());
    EXPECT_TRUE(Tab->QuickSearch().GivenUp());
    EXPECT_FALSE(Tab->Action(FindNextCommand)->isEnabled());
    // another text is searched again
    Type(Matches);
    EXPECT_FALSE(Tab->QuickSearch().GivenUp());
    EXPECT_TRUE(Tab->Action(FindNextCommand)->isEnabled());
    Type(GivesUp);
    EXPECT_FALSE(Tab->QuickSearch().GivenUp());
    Dialog.reset();
    Tab.reset();
    first.reset();
}

namespace
{
// Rows 3, 30-39 and 300-399.
const QString InForce = QStringLiteral("TEXT ~ 'row 3'");
constexpr int InForceRows = 111;

// A fresh tab whose filter is the one in force, set by the find dialog.
void GiveUp::FreshWithFilterInForce()
{
    Fresh();
    Enter(InForce);
    answerFilterQuestions(*this, InForce);
    QTest::mouseClick(Dialog->FilterButton, Qt::LeftButton);
    ASSERT_TRUE(Tab->RecordTable()->FilterOn);
    ASSERT_EQ(InForceRows, Tab->RecordTable()->Size);
}
const QString Refused = QStringLiteral("TEXT ~~ '(((");

struct FilterOverCase
{
    const char* Name;
    std::function<void(GiveUp&, const QString&)> Run;
    // whether a text that matches takes the place of the filter in force
    // (the others refuse to set one over it)
    bool Replaces;
};

void printFilterOverCase(const FilterOverCase& c, std::ostream* os)
{
    *os << "{Name: " << c.Name << ", Replaces: " << c.Replaces << "}";
}

// The find dialog's Filter pressed while a filter is on, as a text edited
// in the dialog sends it.
void dialogFilter(GiveUp& f, const QString& text)
{
    f.Enter(text);
    if (text == Refused || text == NoMatch) f.Shell.Answers.append(ScriptedAnswer());
    f.Dialog->PressedFilter(true);
}

const FilterOverCase FilterRoads[] = {
    {"dialog Filter", dialogFilter, true},
    {"history replay of Filter",
     [](GiveUp& f, const QString& t)
     {
         f.Tab->History().SaveOpearation(OP_FILTER, t.toUtf8().constData(), nullptr, 1, 1, 0);
         f.Tab->History().SetMenuLine(f.Operations() - 1, -1);
         f.Tab->History().RepeatMenuLine();
     },
     false},
    {"box Apply Filter",
     [](GiveUp& f, const QString& t)
     {
         f.Type(t);
         f.Trigger(ApplyFilterCommand);
     },
     false},
};
} // namespace

// A filter command over a filter in force: a text that gives up, is
// refused or would filter no row leaves that filter on, with its rows, its
// current row and the history as they were; a text that matches puts its
// own filter in place of it.
TEST_F(GiveUp, AFilterInForceStaysWhenTheNewTextGivesUpOrIsRefused)
{
    for (const FilterOverCase& road : FilterRoads)
        for (const QString& text : {GivesUp, Refused, NoMatch, Matches})
        {
            std::ostringstream name;
            printFilterOverCase(road, &name);
            SCOPED_TRACE(name.str() + " with " + text.toStdString());
            ASSERT_NO_FATAL_FAILURE(FreshWithFilterInForce());
            TqTable& table = *Tab->RecordTable();
            Tab->SetCurrentPosition(20);
            Tab->Marks().SetBookmark(5, true);
            const std::vector<int32_t> rows = table.Filtered;
            const int operations = Operations();
            Shell.StatusBar.clear();
            Shell.SystemLog.clear();
            Shell.Boxes.clear();
            road.Run(*this, text);
            EXPECT_TRUE(Shell.Answers.isEmpty())
                << "a box was not shown: " << Shell.Boxes.join('|').toStdString();
            SCOPED_TRACE(Shell.StatusBar.join('|').toStdString());
            if (text == Matches && road.Replaces)
            {
                EXPECT_TRUE(table.FilterOn);
                EXPECT_EQ(1111, table.Size);
                ASSERT_FALSE(Shell.StatusBar.isEmpty());
                EXPECT_EQ(QStringLiteral("Table 'giveup': Filtered 1111 rows"), Shell.StatusBar.last());
                ASSERT_EQ(operations + 2, Operations());
                EXPECT_EQ(OP_CLEAR_FILTER, Tab->History().Model().Operation(operations).Code);
                EXPECT_EQ(OP_FILTER, Tab->History().Model().Operation(operations + 1).Code);
                continue;
            }
            EXPECT_TRUE(table.FilterOn);
            EXPECT_EQ(InForceRows, table.Size);
            EXPECT_EQ(rows, table.Filtered);
            EXPECT_EQ(20, table.Prefs.CurPossition);
            EXPECT_EQ(2, table.Bkmarks.Length() + table.BkmarksHiden.Length());
            EXPECT_TRUE(Tab->Action(ApplyFilterCommand)->isChecked());
            if (road.Replaces)
            {
                EXPECT_TRUE(Dialog->FilterButton->isChecked());
            }
            // the dialog's Filter records nothing it did not do
            if (road.Replaces)
            {
                EXPECT_EQ(operations, Operations());
            }
            if (text == GivesUp && road.Replaces)
            {
                ASSERT_FALSE(Shell.StatusBar.isEmpty());
                EXPECT_EQ(Reason, Shell.StatusBar.last());
            }
            else if (text != Refused)
            {
                ASSERT_FALSE(Shell.StatusBar.isEmpty());
                EXPECT_EQ(QStringLiteral("Filter is not set"), Shell.StatusBar.last());
            }
        }
}

namespace
{
// Every record holds "row".
const QString Everything = QStringLiteral("TEXT ~ 'row'");

// The selection ranges of the table, each as its first row in view and its
// count.
QStringList rangesOf(const TqTable& table)
{
    QStringList ranges;
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
        ranges << QString("%1+%2").arg(r->First).arg(r->Count);
    return ranges;
}

struct ReplacingCase
{
    const char* Name;
    QString Text;
    // whether the text takes the place of the filter in force
    bool Replaces;
};
} // namespace

// The find dialog's Filter over a filter in force, with rows selected under
// it: the user is asked first, as the new filter removes the selections. A
// text that matches every record sets no filter: the one in force stays
// with its rows and selections, and the box and the status bar say so. A
// text that matches some records takes its place and leaves no selection,
// over rows it hides or shows.
TEST_F(GiveUp, AReplacingFilterOverEveryRecordOrOverSelections)
{
    const ReplacingCase cases[] = {
        {"a text that matches every record", Everything, false},
        {"a text that matches some records", Matches, true},
    };
    for (const ReplacingCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(FreshWithFilterInForce());
        TqTable& table = *Tab->RecordTable();
        // rows 3, 30, 31 and 300 of the records, none of them matched by
        // the new texts but the one of every record
        Tab->Marks().AddOrRemoveRowSelection(0, 2, true, 0);
        Tab->Marks().AddOrRemoveRowSelection(11, 11, true, 0);
        ASSERT_EQ(4, table.NumSelected);
        const std::vector<int32_t> rows = table.Filtered;
        const QStringList ranges = rangesOf(table);
        const int operations = Operations();
        Shell.StatusBar.clear();
        Shell.Boxes.clear();

        Enter(c.Text);
        Shell.Answers.append(ScriptedAnswer(QMessageBox::Yes, BoxKind::Question));
        if (!c.Replaces) Shell.Answers.append(ScriptedAnswer(QMessageBox::Ok, BoxKind::Information));
        Dialog->PressedFilter(true);
        EXPECT_TRUE(Shell.Answers.isEmpty())
            << "a box was not shown: " << Shell.Boxes.join('|').toStdString();
        ASSERT_FALSE(Shell.StatusBar.isEmpty());
        EXPECT_TRUE(table.FilterOn);
        EXPECT_TRUE(Dialog->FilterButton->isChecked());
        EXPECT_TRUE(Tab->Action(ApplyFilterCommand)->isChecked());
        if (c.Replaces)
        {
            EXPECT_EQ(1111, table.Size);
            EXPECT_EQ(0, table.NumSelected);
            EXPECT_EQ(QStringList(), rangesOf(table));
            EXPECT_EQ(QString("Table 'giveup': Filtered 1111 rows"), Shell.StatusBar.last());
            EXPECT_EQ(operations + 2, Operations());
            continue;
        }
        EXPECT_TRUE(Shell.Boxes.contains(QString("I:Filter matches the whole table, cannot be set")))
            << Shell.Boxes.join('|').toStdString();
        EXPECT_EQ(QString("Filter is not set"), Shell.StatusBar.last());
        EXPECT_EQ(rows, table.Filtered);
        EXPECT_EQ(InForceRows, table.Size);
        EXPECT_EQ(ranges, rangesOf(table));
        EXPECT_EQ(operations, Operations());
    }
}
