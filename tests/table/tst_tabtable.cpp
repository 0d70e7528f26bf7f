// The table tab: its model over a real table, the view's
// settings, names of new documents and the title cut.
#include "ComActionId.h"
#include "ErrCodes.h"
#include "TabTestPeer.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QValidator>

#include <gtest/gtest.h>

namespace
{
// A table of n records whose TEXT is "row <i>" and whose first record has
// error type 3.
TqTable* numberedTable(int n, const char* text = nullptr)
{
    // The new table starts with one reference, which the tab built over it takes over and drops on
    // closing. A test that still needs the table after that calls AddRef first.
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        // Without a text each row gets its own, so row 2 reads "row 2"; with one, all rows share
        // it. The string must live until SetTextValues has run, because strings only points into
        // it.
        const std::string t = text ? text : "row " + std::to_string(i);
        // The ten empty strings cover the fields the test does not care about. If TQFLD_Nums grew
        // past ten, the added entries would be null pointers; if it shrank, this line would not
        // compile.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = t.c_str();
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
        r->Error = i == 0 ? 3 : 0;
    }
    return table;
}

} // namespace

TEST(TabTableModel, HeaderDataAsTheUserSeesIt)
{
    // The shell collects message boxes, status bar texts and log lines, and answers boxes from a
    // queue. It is declared before the tab so that it is destroyed after it.
    ScriptedShell shell;
    // The ids -1 and 25 name no field. The model keeps a column for each, titled "None" for -1 and
    // "INCORRECT VALUE" for 25, so a bad id never shifts the columns after it.
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_STIME, FIELD_SEQ, -1, 25, FIELD_TEXT}));
    TabTableModel& model = *tab->TableModel();
    const struct
    {
        int Section;
        Qt::Orientation Orientation;
        int Role;
        // An empty QVariant means that the model has nothing to say for that role. Row 0 has an
        // error and so a tool tip, row 1 has none. Vertical sections count from 0 and their labels
        // from 1, so section 2 reads "3".
        QVariant Expected;
    } cases[] = {
        {0, Qt::Horizontal, Qt::DisplayRole, "Server Time"},
        {1, Qt::Horizontal, Qt::ToolTipRole, "Seq#"},
        {2, Qt::Horizontal, Qt::DisplayRole, "None"},
        {3, Qt::Horizontal, Qt::DisplayRole, "INCORRECT VALUE"},
        {0, Qt::Horizontal, Qt::FontRole, QVariant()},
        {0, Qt::Vertical, Qt::DisplayRole, "1"},
        {2, Qt::Vertical, Qt::DisplayRole, "3"},
        {0, Qt::Vertical, Qt::ToolTipRole, "Error: FuncLeaveUnexpected"},
        {1, Qt::Vertical, Qt::ToolTipRole, QVariant()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Expected, model.headerData(c.Section, c.Orientation, c.Role))
            << c.Section << " " << c.Role;
    // The prefix "Error: " is seven characters long, so mid(7) leaves the name alone. Type 0 means
    // no error and gives an empty tip, while a type without a name still gets one.
    EXPECT_EQ("None", TabTableModel::ErrorToolTip(-1).mid(7));
    EXPECT_EQ("Error: INCORRECT VALUE", TabTableModel::ErrorToolTip(7));
    EXPECT_EQ(QString(), TabTableModel::ErrorToolTip(0));
}

TEST(TabTableModel, DataReadsTheDisplayStringsAndSkipsBadColumns)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {-1, FIELD_TEXT, 25, 1000}));
    TabTableModel& model = *tab->TableModel();
    EXPECT_EQ(3, model.rowCount());
    // Columns with bad ids count too: four were asked for and four are there, though only column 1
    // has data.
    EXPECT_EQ(4, model.columnCount());
    EXPECT_EQ("row 2", model.data(model.index(2, 1)));
    // The cell has its text for the display role only; for editing it returns an invalid variant,
    // as the table is read-only.
    EXPECT_FALSE(model.data(model.index(2, 1), Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid()) << "column field -1";
    EXPECT_FALSE(model.data(model.index(0, 2)).isValid()) << "column field 25";
    EXPECT_FALSE(model.data(model.index(0, 3)).isValid());
    EXPECT_EQ(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren,
              model.flags(model.index(0, 1)));
}

TEST(TabTableModel, TextIsUtf8WithLatin1Fallback)
{
    ScriptedShell shell;
    // The escapes spell the same word twice, here as UTF-8, where each of the last two letters
    // takes two bytes, and below as Latin-1, where each takes one. The bytes fc and df are not
    // valid UTF-8, which is what makes the model fall back.
    std::unique_ptr<TabTable> utf8(tabShowing(numberedTable(1, "gr\xc3\xbc\xc3\x9f"), {FIELD_TEXT}));
    EXPECT_EQ(QString::fromUtf8("grüß"), utf8->TableModel()->data(utf8->TableModel()->index(0, 0)));
    std::unique_ptr<TabTable> latin(tabShowing(numberedTable(1, "gr\xfc\xdf"), {FIELD_TEXT}));
    EXPECT_EQ(QString::fromUtf8("grüß"), latin->TableModel()->data(latin->TableModel()->index(0, 0)));
}

TEST(TabTable, ViewOfATableOfNoRows)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(0), {FIELD_TEXT}));
    EXPECT_EQ(0, tab->TableModel()->rowCount());
    // With no rows there is nothing to jump to, so both calls must leave the current row at -1 and
    // not set it to 0 or to the row count minus one by accident of arithmetic.
    tab->JumpToHome();
    tab->JumpToEnd();
    EXPECT_EQ(-1, tab->RecordTable()->Prefs.CurPossition);
    EXPECT_EQ(tab->TableView(), tab->centralWidget());
    EXPECT_TRUE(tab->TableView()->objectName().startsWith("TabView"));
    // Tab and view carry the same suffix in their object names. It starts after nine characters in
    // the tab's name and after seven, the length of "TabView", in the view's.
    EXPECT_EQ(tab->objectName().mid(9), tab->TableView()->objectName().mid(7));
    EXPECT_EQ(QAbstractItemView::NoSelection, tab->TableView()->selectionMode());
    QHeaderView* rows = tab->TableView()->verticalHeader();
    // Row 0 does not exist here, yet it has a height, because the height is one constant for the
    // whole view and is not looked up per row.
    EXPECT_EQ(18, tab->TableView()->rowHeight(0));
    EXPECT_EQ(0, rows->count()) << "the row numbers keep no section per row";
    EXPECT_EQ(PrefGlobal::Fonts[4], rows->font());
    EXPECT_EQ(PrefGlobal::Fonts[0], tab->TableView()->font());
}

TEST(TabTable, ClosingReleasesTheTableAndKeepsThePartialMark)
{
    ScriptedShell shell;
    TqTable* table = numberedTable(5);
    table->SetPartial(true);
    // This second reference belongs to the test. It keeps the table alive after the tab has
    // closed, so that its count can still be read.
    table->AddRef();
    {
        std::unique_ptr<TabTable> tab(tabShowing(table, {FIELD_TEXT}));
        EXPECT_TRUE(tab->RecordTable()->IsPartial());
        tab->JumpToEnd();
        EXPECT_EQ(4, table->Prefs.CurPossition);
        // One reference is the test's and one the tab's. The tab adds none of its own; it took
        // over the one the table was created with.
        EXPECT_EQ(2, table->RefCount);
    }
    EXPECT_EQ(1, table->RefCount);
    table->Release();
}

TEST(TabBase, NewDocumentNames)
{
    // The next number is one above the highest in use, so gaps are not filled: 1 and 7 give 8, not
    // 2. Digits are read up to the first other character, so "New2x" counts as 2, while "New" and
    // "Newer" carry no number. A run of digits too long for an int still yields a name whose
    // number fits one.
    const struct
    {
        QStringList Titles;
        const char* Expected;
    } cases[] = {{{}, "New1"},
                 {{"New1", "New7", "Newer"}, "New8"},
                 {{"System Log", "Debug", "run(1)"}, "New1"},
                 {{"New", "New2x"}, "New3"},
                 {{"New99999999999999"}, "New1000000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Expected, TabBase::NewDocumentName(c.Titles)) << c.Titles.join(',').toStdString();
}

TEST(TqTable, SetTitleCutsOnACharacterBoundary)
{
    // This table lives on the stack and is shared with no tab, so it needs no Release. A null path
    // is accepted.
    TqTable table(nullptr, "x", prefTqTable);
    table.SetTitle("short(1)");
    EXPECT_STREQ("short(1)", table.Title());
    const std::string ascii(60, 'a');
    table.SetTitle(ascii.c_str());
    // A title holds at most 49 bytes. With one-byte characters the cut falls exactly there, unlike
    // in the case below, where byte 49 would be the first half of a character and is dropped as
    // well.
    EXPECT_EQ(49u, strlen(table.Title()));
    // 24 two-byte characters are 48 bytes; the 25th would end at byte 50
    std::string umlauts;
    for (int i = 0; i < 30; ++i)
        umlauts += "\xc3\xbc";
    table.SetTitle(umlauts.c_str());
    EXPECT_EQ(48u, strlen(table.Title()));
    // A null title clears the old one; Title() then returns an empty string and not a null
    // pointer.
    table.SetTitle(nullptr);
    EXPECT_STREQ("", table.Title());
}

namespace
{
// A tab with a go-to box of its own, as the toolbar gives the real one.
class TabWithGoTo : public TabTable
{
public:
    using TabTable::TabTable;
    // The box stays a member of the tab, so callers get a pointer that they must not delete.
    QWidget* GoToLineEdit() override { return &GoTo; }
    QLineEdit GoTo;
};

std::unique_ptr<TabWithGoTo> goToTabOver(TqTable* table)
{
    auto tab = std::make_unique<TabWithGoTo>(table, &PrefGlobal::ParamsTabTable, nullptr);
    // Construction takes two steps because a virtual call made inside TabTable's constructor would
    // not reach the override above, and GoTo is not built until that constructor has finished.
    tab->PostConstruct();
    return tab;
}

int fontAverage(const QWidget* w)
{
    // Column widths are set in multiples of this value. Measuring it on the widget's own font
    // keeps the expected pixels right on a platform with other fonts.
    return QFontMetrics(w->font()).averageCharWidth();
}
} // namespace

TEST(TabTable, JumpBackListKeepsTenDistinctRowsMostRecentLast)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(20), {FIELD_TEXT}));
    // Start from an empty list, so that whatever opening the tab recorded does not count.
    tab->SetJumpBackRows({});
    // Eleven visits are one more than the list holds, so the oldest, row 1, falls out.
    for (int row = 1; row <= 11; ++row)
        tab->SetCurrentPosition(row);
    EXPECT_EQ(QList<int>({2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), tab->JumpBackRows());
    // Row 5 is already in the list. It moves to the end and nothing is dropped, so row 2 stays the
    // oldest.
    tab->SetCurrentPosition(5);
    EXPECT_EQ(QList<int>({2, 3, 4, 6, 7, 8, 9, 10, 11, 5}), tab->JumpBackRows());
    EXPECT_EQ(5, tab->RecordTable()->Prefs.CurPossition);
    EXPECT_EQ(5, tab->TableView()->currentIndex().row());
    // In a table of 20 rows the last valid row is 19, so 20 is the nearest bad value. A refused
    // row must change neither the current row nor the list.
    for (int bad : {-1, 20, 1000000})
    {
        tab->SetCurrentPosition(bad);
        EXPECT_EQ(5, tab->RecordTable()->Prefs.CurPossition) << bad;
        ASSERT_FALSE(tab->JumpBackRows().isEmpty()) << bad;
        EXPECT_EQ(5, tab->JumpBackRows().last()) << bad;
        EXPECT_EQ(10, tab->JumpBackRows().size()) << bad;
    }
    // the toolkit's current row moves the tab's, once
    tab->TableView()->setCurrentIndex(tab->TableModel()->index(7, 0));
    EXPECT_EQ(7, tab->RecordTable()->Prefs.CurPossition);
    EXPECT_EQ(7, tab->JumpBackRows().last());
}

TEST(TabTable, ASavedCurrentRowPastTheEndIsIgnored)
{
    ScriptedShell shell;
    TqTable* table = numberedTable(4);
    // The position has to be set before the tab is made, since the tab takes up the saved row
    // while it opens.
    table->Prefs.CurPossition = 2;
    std::unique_ptr<TabTable> at2(tabShowing(table, {FIELD_TEXT}));
    EXPECT_EQ(2, at2->TableView()->currentIndex().row());
    TqTable* other = numberedTable(4);
    other->Prefs.CurPossition = 9;
    std::unique_ptr<TabTable> past(tabShowing(other, {FIELD_TEXT}));
    // A saved row 9 in a table of four is not clamped to the last row; the view opens with no
    // current row at all.
    EXPECT_FALSE(past->TableView()->currentIndex().isValid());
}

TEST(TabTable, RowNumbersAndGoToBoxFitTheRowCount)
{
    ScriptedShell shell;
    const struct
    {
        // The row numbers get room for as many characters as the row count has digits, but at
        // least 5. The go-to box gets one more than the digits and at least 4: 1000 gives 4 + 1 =
        // 5, and 123456 gives 7.
        int Rows, HeaderChars, GoToChars;
    } cases[] = {{0, 5, 4}, {99, 5, 4}, {1000, 5, 5}, {123456, 6, 7}};
    for (const auto& c : cases)
    {
        auto tab = goToTabOver(numberedTable(c.Rows, "x"));
        QHeaderView* rows = tab->TableView()->verticalHeader();
        EXPECT_EQ(QFontMetrics(rows->font()).averageCharWidth() * c.HeaderChars + 60, rows->width())
            << c.Rows;
        // The box is measured by the font's widest character, while the row numbers above use the
        // average one plus 60 pixels.
        EXPECT_EQ(QFontMetrics(PrefGlobal::Fonts[0]).maxWidth() * c.GoToChars, tab->GoTo.width()) << c.Rows;
        int pos = 0;
        // Rows are numbered from 1, so the row count itself is the highest number that may be
        // entered and one more must be refused. In an empty table that already refuses 1.
        QString over = QString::number(c.Rows + 1);
        // A validator may call a number out of range either Invalid or Intermediate, so the test
        // asks only that it is not Acceptable. The position is a variable because validate takes
        // it by reference.
        EXPECT_NE(QValidator::Acceptable, tab->GoTo.validator()->validate(over, pos)) << c.Rows;
    }
}

TEST(TabTable, DefaultWidthsAndTheStretchedTextColumn)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_TIME, FIELD_SEQ, FIELD_TEXT}));
    const int avg = fontAverage(tab->TableView());
    // Absolute times need 30 characters and relative ones 18. The width does not follow the
    // preference by itself; UpdateTimeColumnWidth has to be called after each change.
    tab->RecordTable()->Prefs.NormalizeTime = false;
    tab->UpdateTimeColumnWidth();
    EXPECT_EQ(std::max(40, 30 * avg), tab->TableView()->columnWidth(0)) << "absolute time";
    tab->RecordTable()->Prefs.NormalizeTime = true;
    tab->UpdateTimeColumnWidth();
    EXPECT_EQ(std::max(40, 18 * avg), tab->TableView()->columnWidth(0)) << "relative time";

    tab->RecalculateColumnsWidth();
    // The time column is in relative mode here and counts 18 characters, Seq# counts 10. No column
    // gets narrower than 40 pixels.
    const int others = std::max(40, 18 * avg) + std::max(40, 10 * avg);
    EXPECT_EQ(others + std::max(40, 90 * avg), tab->ColumnsWidth());
    EXPECT_EQ(0, tab->DragScrollColumn());
    // The text column takes what the others leave. With an average character of 7 pixels the
    // others need 126 + 70 = 196, so the text column grows from 630 to 1804 and the sum is exactly
    // 2000.
    tab->TableView()->MakeTextColumnsResize(2000);
    EXPECT_EQ(2000 - others, tab->TableView()->columnWidth(2));
    EXPECT_EQ(2000, tab->ColumnsWidth());
    // narrower than the defaults: the defaults stay and the view scrolls
    tab->RecalculateColumnsWidth();
    // This width leaves nothing for the text column, which is the extreme case of a narrow window.
    tab->TableView()->MakeTextColumnsResize(others);
    EXPECT_EQ(std::max(40, 90 * avg), tab->TableView()->columnWidth(2));

    std::unique_ptr<TabTable> noText(tabShowing(numberedTable(3), {FIELD_SEQ, FIELD_LEVEL}));
    // Without a text column there is nothing to stretch, so the sum stays 0 and the resize leaves
    // the default widths alone.
    EXPECT_EQ(0, noText->ColumnsWidth());
    noText->TableView()->MakeTextColumnsResize(2000);
    EXPECT_EQ(std::max(40, 10 * avg), noText->TableView()->columnWidth(0));
    // At the usual font size three characters could be wider than the 40-pixel minimum, and the
    // test would not show the minimum at work. The assertion below makes sure that the small font
    // brings them under it.
    QFont tiny = noText->TableView()->font();
    tiny.setPixelSize(6);
    noText->TableView()->setFont(tiny);
    noText->RecalculateColumnsWidth();
    ASSERT_LT(3 * fontAverage(noText->TableView()), 40);
    EXPECT_EQ(40, noText->TableView()->columnWidth(1)) << "LEVEL's 3 characters";
}

TEST(TabTable, AHandSetWidthSurvivesOneResize)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_SEQ, FIELD_TEXT}));
    // The default is read before the width is changed, because the second resize has to return to
    // it.
    const int seq = tab->TableView()->columnWidth(0);
    // The event goes straight to the viewport, so the view reacts to the width in the event
    // without a window of that size. sendEvent returns after delivery, which allows the event to
    // live on the stack.
    auto resizeTo = [&](int width)
    {
        QResizeEvent event(QSize(width, 400), tab->TableView()->viewport()->size());
        QCoreApplication::sendEvent(tab->TableView()->viewport(), &event);
    };
    tab->TableView()->setColumnWidth(0, seq + 33);
    // Changing a column's width raises the flag. The next resize clears it and leaves the widths
    // alone, and the one after that lays the columns out afresh.
    EXPECT_TRUE(tab->TableView()->SectionResized);
    resizeTo(1500);
    EXPECT_FALSE(tab->TableView()->SectionResized);
    EXPECT_EQ(seq + 33, tab->TableView()->columnWidth(0)) << "first resize keeps it";
    resizeTo(1600);
    EXPECT_EQ(seq, tab->TableView()->columnWidth(0)) << "second resize restores the default";
    EXPECT_EQ(1600, tab->ColumnsWidth()) << "the columns fill the viewport";
}

TEST(TabTable, RecalculateBaseInstallsAFreshModelAndKeepsFollowingTheCurrentRow)
{
    ScriptedShell shell;
    TqTable* table = numberedTable(3);
    std::unique_ptr<TabTable> tab(tabShowing(table, {FIELD_SEQ, FIELD_TEXT}));
    // A QPointer turns null when its object is deleted, so these two show that the old model and
    // the old selection model are gone. The second needs watching because a view does not delete
    // its selection model when it gets a new model.
    QPointer<TabTableModel> old = tab->TableModel();
    QPointer<QItemSelectionModel> oldSelection = tab->TableView()->selectionModel();
    // The rows are added behind the back of the existing model. Only the new one, installed by
    // RecalculateBase, is asked for the count of five.
    for (int i = 0; i < 2; ++i)
        table->NewRecord()->ProcessLine4Client(false);
    tab->SetCurrentPosition(2);
    // Taken after the move to row 2 and before the rebuild, so that a second visit caused by
    // restoring the current row would show up as a difference.
    const QList<int> jumps = tab->JumpBackRows();
    TabTestPeer::ChangeablePrefs(*tab).Fields.Count = 1;
    tab->RecalculateBase();
    EXPECT_EQ(2, tab->TableView()->currentIndex().row()) << "the current row keeps its marks";
    EXPECT_EQ(jumps, tab->JumpBackRows()) << "and is not visited again";
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(oldSelection.isNull());
    EXPECT_EQ(5, tab->TableModel()->rowCount());
    EXPECT_EQ(1, tab->TableView()->horizontalHeader()->count());
    EXPECT_EQ(tab->TableModel(), tab->TableView()->model());
    // The new model brought a new selection model, and the tab must be connected to that one too.
    // Row 4 exists only since the rebuild.
    tab->TableView()->setCurrentIndex(tab->TableModel()->index(4, 0));
    EXPECT_EQ(4, table->Prefs.CurPossition);
}

TEST(TabTable, UpdateBaseCarriesPresentationErrorsToTheGraphTab)
{
    ScriptedShell shell;
    TqTable* table = numberedTable(3);
    std::unique_ptr<TabTable> tab(tabShowing(table, {FIELD_TEXT}));
    // The graph tab drops a reference when it closes, just as the table tab does, so each of them
    // needs its own.
    table->AddRef();
    TabBase graph(table, nullptr, nullptr);
    TabTestPeer::SetGraphRole(graph, 1);
    tab->LinkGraph(&graph, nullptr);
    QAction* mine = tab->Action(ShowPresentationErrorsCommand);
    QAction* theirs = graph.Action(ShowPresentationErrorsCommand);
    ASSERT_TRUE(mine && theirs && mine->isCheckable());
    for (bool show : {false, true})
    {
        // The graph's preference and its menu action start out opposite to the table tab's, so a
        // value that was carried over cannot be mistaken for one that was equal from the start.
        // The loop tries both directions.
        mine->setChecked(show);
        TabTestPeer::ChangeablePrefs(graph).ShowPresErrors = !show;
        theirs->setChecked(!show);
        // In role 0 the same call must leave the graph untouched, which shows that the link alone
        // is not enough.
        TabTestPeer::SetGraphRole(*tab, 0);
        tab->UpdateBase();
        EXPECT_EQ(!show, graph.ViewPrefs().ShowPresErrors) << "no graph open";
        TabTestPeer::SetGraphRole(*tab, 2);
        tab->UpdateBase();
        EXPECT_EQ(show, graph.ViewPrefs().ShowPresErrors);
        EXPECT_EQ(show, theirs->isChecked());
    }
    // The graph is declared after the tab and therefore destroyed first. Unlinking keeps the tab
    // from holding a pointer to it by then.
    tab->LinkGraph(nullptr, nullptr);
}

TEST(TabTable, ColumnMoveSwapsTwoFieldsAndDropRemovesOne)
{
    ScriptedShell shell;
    // Dragging 0 onto 2 exchanges the two and leaves PID where it is; an insertion would have
    // given PID, TID, SEQ. A target of -1 stands for a release beside the header, which changes
    // nothing.
    const struct
    {
        int Dragged, Target;
        std::vector<int> Expected;
    } moves[] = {
        {0, 1, {FIELD_SEQ, FIELD_PID, FIELD_TID, FIELD_TEXT}},
        {0, 0, {FIELD_SEQ, FIELD_PID, FIELD_TID, FIELD_TEXT}},
        {0, 2, {FIELD_TID, FIELD_PID, FIELD_SEQ, FIELD_TEXT}},
        {3, 1, {FIELD_SEQ, FIELD_TEXT, FIELD_TID, FIELD_PID}},
        {1, -1, {FIELD_SEQ, FIELD_PID, FIELD_TID, FIELD_TEXT}},
    };
    for (const auto& m : moves)
    {
        // A move rewrites the tab's column list, so each case starts with a tab of its own.
        std::unique_ptr<TabTable> tab(
            tabShowing(numberedTable(3), {FIELD_SEQ, FIELD_PID, FIELD_TID, FIELD_TEXT}));
        tab->resize(1200, 300);
        QHeaderView* header = tab->TableView()->horizontalHeader();
        // This stands in for the press that begins a drag; OnColumnMoved takes the source column
        // from here and the target from the point.
        tab->TableView()->DraggedColumn = m.Dragged;
        // Five pixels into a section is clearly inside it, and -5 lies left of the first one,
        // where there is no column.
        const int x = m.Target < 0 ? -5 : header->sectionViewportPosition(m.Target) + 5;
        tab->TableView()->OnColumnMoved(QPoint(x, 5));
        std::vector<int> shown;
        for (int v = 0; v < header->count(); ++v)
        {
            // Letting QHeaderView move its sections would make visual and logical indexes differ.
            // Here the field list itself is changed, so the two stay equal and column v can be
            // looked up directly.
            EXPECT_EQ(v, header->logicalIndex(v)) << "visual order is the column list";
            shown.push_back(tab->TableModel()->FieldOfColumn(v));
        }
        EXPECT_EQ(m.Expected, shown) << m.Dragged << " onto " << m.Target;
        EXPECT_EQ(tab->TableModel()->FieldTitle(m.Expected[0]),
                  tab->TableModel()->headerData(0, Qt::Horizontal));
    }

    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_SEQ, FIELD_TEXT}));
    tab->TableView()->DraggedColumn = 0;
    tab->TableView()->OnColumnDropped();
    EXPECT_EQ(1, tab->TableModel()->columnCount());
    EXPECT_EQ(FIELD_TEXT, tab->ViewPrefs().Fields.Field[0]);
    // The slot freed behind the remaining field is set to -1, so no stale id is left after the end
    // of the list.
    EXPECT_EQ(-1, tab->ViewPrefs().Fields.Field[1]);
    EXPECT_EQ(1, tab->TableView()->horizontalHeader()->count());
    // The answer has to be queued before the call, because the box opens and is answered inside
    // OnColumnDropped.
    shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Information);
    tab->TableView()->OnColumnDropped();
    EXPECT_EQ(1, tab->TableModel()->columnCount());
    ASSERT_EQ(1, shell.Boxes.size());
    EXPECT_TRUE(shell.Boxes[0].endsWith("Last column can`t be removed")) << shell.Boxes[0].toStdString();
}

TEST(TabTable, RowNumbersPointWithAHandUntilLeftOrGone)
{
    ScriptedShell shell;
    // Override cursors form one stack for the whole application. The test can tell its own cursor
    // only if the stack is empty at the start.
    ASSERT_EQ(nullptr, QApplication::overrideCursor());
    {
        std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_TEXT}));
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QCoreApplication::sendEvent(tab->TableView()->verticalHeader(), &enter);
        ASSERT_NE(nullptr, QApplication::overrideCursor());
        EXPECT_EQ(Qt::PointingHandCursor, QApplication::overrideCursor()->shape());
        QCoreApplication::sendEvent(tab->TableView()->verticalHeader(), &leave);
        EXPECT_EQ(nullptr, QApplication::overrideCursor());
        // This time no leave event follows. The tab is destroyed with the hand still showing, and
        // the cursor must be restored all the same.
        QCoreApplication::sendEvent(tab->TableView()->verticalHeader(), &enter);
    }
    EXPECT_EQ(nullptr, QApplication::overrideCursor()) << "the header went under the pointer";
}

TEST(TabTable, APressOnARowNumberMovesTheCurrentRow)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(10), {FIELD_SEQ, FIELD_TEXT}));
    tab->resize(800, 400);
    // The tab is shown and its events are processed first, so that the layout is done before a
    // point is computed from it.
    tab->show();
    QCoreApplication::processEvents();
    QHeaderView* rows = tab->TableView()->verticalHeader();
    // The row numbers have no sections to hit, so the row is found from the height alone. RowY
    // gives the top of row 6 and five pixels more lie inside it.
    const QPoint at(10, tab->TableView()->RowY(6) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // In a release event the button that went up is no longer among the pressed ones, hence
    // NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows->viewport(), &press);
    QCoreApplication::sendEvent(rows->viewport(), &release);
    QCoreApplication::processEvents();
    EXPECT_EQ(6, tab->RecordTable()->Prefs.CurPossition);
}

TEST(TabTable, CreateGraphChecksRowsRelativeTimeAndTimes)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> empty(tabShowing(numberedTable(0), {FIELD_TEXT}));
    // An empty table is turned down without a word; no answer is queued and no box may appear.
    empty->CreateGraph();
    EXPECT_TRUE(shell.Boxes.isEmpty());

    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_TEXT}));
    // With all times zero and absolute time set, the first call meets two obstacles and reports
    // only the relative-time one, so that check comes first. The second call then gets as far as
    // the times.
    for (int i = 0; i < 3; ++i)
        (*tab->RecordTable())[i].Time = 0;
    tab->RecordTable()->Prefs.NormalizeTime = false;
    shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Information)
                  << ScriptedAnswer(QMessageBox::Ok, BoxKind::Information);
    tab->CreateGraph();
    tab->RecordTable()->Prefs.NormalizeTime = true;
    tab->CreateGraph();
    (*tab->RecordTable())[2].Time = 5;
    // One time other than zero is enough. This third call must add no box, which the count of two
    // confirms.
    tab->CreateGraph();
    ASSERT_EQ(2, shell.Boxes.size());
    EXPECT_TRUE(shell.Boxes[0].endsWith("Only tables with relative time may be shown on Graph"));
    EXPECT_TRUE(shell.Boxes[1].endsWith("All TIME values equals zero"));
}

TEST(TabTable, RowInfoGoesToTheSystemLogFieldByField)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_TEXT}));
    // Valid rows are 0 to 2, so these are the nearest ones outside on either side.
    tab->CurrentRowInfoToLog(3);
    tab->CurrentRowInfoToLog(-1);
    EXPECT_TRUE(shell.SystemLog.isEmpty()) << "rows outside the view";
    tab->CurrentRowInfoToLog(1);
    // A heading and then one line for each field, whether or not the tab shows it as a column.
    // Field f therefore stands at index 1 + f.
    ASSERT_EQ(1 + FIELD_Nums, shell.SystemLog.size());
    EXPECT_TRUE(shell.SystemLog[0].endsWith("Table: run, Row #2:")) << shell.SystemLog[0].toStdString();
    // Field names are right-justified to 17 characters so that the colons line up: "Text" gets 13
    // blanks in front.
    EXPECT_EQ(QString("Text").rightJustified(17) + ": row 1", shell.SystemLog[1 + FIELD_TEXT]);
    EXPECT_FALSE(shell.SystemLogTimed[1]);
}

TEST(TabTable, ColorizeNeedsAnOutlineField)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(3), {FIELD_TEXT}));
    QAction* command = tab->Action(ColorizeCommand);
    ASSERT_TRUE(command);
    // Each call flips the preference, so two calls lead back to the start.
    tab->PrefColorize();
    EXPECT_TRUE(tab->ViewPrefs().Colorize);
    tab->PrefColorize();
    EXPECT_FALSE(tab->ViewPrefs().Colorize);
    // With no first-level field there is no outline to take colours from. The call then has to
    // refuse, leave the preference off and take back the check mark that the click has already
    // set.
    tab->RecordTable()->Prefs.AuxTree.TreeLevel1Field = -1;
    command->setCheckable(true);
    command->setChecked(true);
    shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Information);
    tab->PrefColorize();
    EXPECT_FALSE(tab->ViewPrefs().Colorize);
    EXPECT_FALSE(command->isChecked());
    ASSERT_EQ(1, shell.Boxes.size());
    EXPECT_TRUE(shell.Boxes[0].endsWith("Colorize do not work without Info trees"));
}

TEST(TabTable, AGroupWithoutANodePaintsWhite)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(2), {FIELD_TEXT}));
    // As the table comes, the record's group has a node in the outline and so a colour number of 0
    // or more. Once the tree is reset the lookup finds nothing and returns -1, which GroupColor
    // turns into white.
    EXPECT_GE(tab->GetColorizeColorNum((*tab->RecordTable())[0]), 0);
    tab->RecordTable()->AuxTree.Reset(FIELD_TEXT, -1); // a tree that knows no group
    EXPECT_EQ(-1, tab->GetColorizeColorNum((*tab->RecordTable())[0]));
    EXPECT_EQ(QColor(Qt::white), tab->GroupColor((*tab->RecordTable())[1]));
}

TEST(TabTable, ASecondTabSharesTheTableUntilTheLastOneCloses)
{
    ScriptedShell shell;
    TqTable* table = numberedTable(4);
    table->AddRef(); // the test's own look at the count
    auto tab = std::unique_ptr<TabTable>(tabShowing(table, {FIELD_TEXT}));
    // The value is set only in this tab's preferences, so finding it in the second tab shows that
    // the settings come from the first.
    TabTestPeer::ChangeablePrefs(*tab).GridMode = 1;
    auto graph = std::make_unique<TabBase>(tab.get(), nullptr);
    EXPECT_EQ(table, graph->RecordTable());
    EXPECT_EQ(1, graph->ViewPrefs().GridMode);
    // One reference each for the test, the table tab and the second tab. This constructor, which
    // is given a tab and not a table, adds its own.
    EXPECT_EQ(3, table->RefCount);
    tab->LinkGraph(graph.get(), nullptr);
    TabTestPeer::SetGraphRole(*tab, 2);
    tab.reset(); // the table tab closes first
    EXPECT_EQ(2, table->RefCount);
    // The second tab reads the table after the first has gone, which works only because its own
    // reference keeps the table alive.
    EXPECT_EQ(4, graph->RecordTable()->RecordCount);
    graph.reset();
    EXPECT_EQ(1, table->RefCount);
    table->Release();
}

// The view places its rows itself; the row numbers keep no section per row
// and follow the rows as they scroll.
TEST(TabTable, RowsAreLaidOutWithoutASectionPerRow)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab(tabShowing(numberedTable(5000), {FIELD_SEQ, FIELD_TEXT}));
    tab->resize(800, 400);
    tab->show();
    QCoreApplication::processEvents();
    TabTableView* view = tab->TableView();
    EXPECT_EQ(0, view->verticalHeader()->count());
    // the headers and the corner button stand in the viewport's margins
    const QRect area = view->viewport()->geometry();
    EXPECT_EQ(view->verticalHeader()->geometry(),
              QRect(0, area.top(), view->verticalHeader()->width(), area.height()));
    // QRect::bottom() is the last pixel inside the rectangle, so the viewport starts one below it.
    EXPECT_EQ(view->horizontalHeader()->geometry().bottom() + 1, area.top());
    // The corner button has no accessor, so it is looked up by type among the view's direct
    // children.
    auto* corner = view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->geometry(), QRect(0, 0, area.left(), area.top()));
    EXPECT_TRUE(corner->isVisible());
    const int page = view->RowsPerPage();
    // Only whole rows count: a viewport of 350 pixels with rows of 18 holds 19. The scroll bar
    // counts in rows as well, so its maximum of 5000 - 19 = 4981 is the first row of the last full
    // page.
    EXPECT_EQ(view->viewport()->height() / TabTableView::RowHeight, page);
    EXPECT_EQ(5000 - page, view->verticalScrollBar()->maximum());
    EXPECT_EQ(page, view->verticalScrollBar()->pageStep());

    // Moving the current row must also scroll it into view; the two checks below bound it by the
    // first and the last whole row on the page.
    tab->SetCurrentPosition(2500);
    const int first = view->FirstVisibleRow();
    EXPECT_LE(first, 2500);
    EXPECT_GT(first + page, 2500);
    const QModelIndex current = tab->TableModel()->index(2500, 1);
    const QRect cell = view->visualRect(current);
    // Cell positions are relative to the viewport, so the number of rows above counts from the
    // first visible one. The lookup by point must lead back to the same index.
    EXPECT_EQ(cell.top(), (2500 - first) * TabTableView::RowHeight);
    EXPECT_EQ(cell.height(), TabTableView::RowHeight);
    EXPECT_EQ(view->indexAt(cell.center()), current);
    EXPECT_EQ(-1, view->RowAt(-1));
    view->scrollTo(tab->TableModel()->index(4999, 0));
    EXPECT_EQ(view->verticalScrollBar()->maximum(), view->FirstVisibleRow());
    // At the end of the table the last page fills the viewport's whole rows, and a point one row
    // further down has no record behind it.
    EXPECT_EQ(-1, view->RowAt((page + 1) * TabTableView::RowHeight)) << "below the last row";

    // the keys move by a row, by a viewport's height and to the ends
    view->setCurrentIndex(tab->TableModel()->index(100, 0));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(101, view->currentIndex().row());
    QTest::keyClick(view, Qt::Key_PageDown);
    // The viewport rarely holds a whole number of rows, so the step may be a page or one row more.
    const int down = view->currentIndex().row() - 101;
    EXPECT_GE(down, page);
    EXPECT_LE(down, page + 1);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(4999, view->currentIndex().row());
    // A page down from the last row stays there and does not leave the view without a current row.
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(4999, view->currentIndex().row());

    // a row number's tool tip is its record's error, asked by position
    view->scrollTo(tab->TableModel()->index(0, 0), QAbstractItemView::PositionAtTop);
    QWidget* numbers = view->verticalHeader()->viewport();
    // Row 0 was scrolled to the top, so this point lies on the number of the one record that has
    // an error.
    const QPoint at(5, view->RowY(0) + 5);
    QHelpEvent help(QEvent::ToolTip, at, numbers->mapToGlobal(at));
    QCoreApplication::sendEvent(numbers, &help);
    EXPECT_EQ(QToolTip::text(), TabTableModel::ErrorToolTip(3));
    // The tool tip belongs to the application and would otherwise still be showing in the tests
    // that follow.
    QToolTip::hideText();

    // the row numbers' context menu is still asked for
    QSignalSpy menu(view->verticalHeader(), &QWidget::customContextMenuRequested);
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, numbers->mapToGlobal(at));
    QCoreApplication::sendEvent(numbers, &context);
    EXPECT_EQ(1, menu.count());
}
