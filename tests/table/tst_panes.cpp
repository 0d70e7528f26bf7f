// The side panels of a tab: switching them, the title menus, the info
// table, the outline's commands and the aux-tree pane's expressions.
#include "ClearOutlineDialog.h"
#include "ComActionId.h"
#include "TabTestPeer.h"
#include "FieldText.h"
#include "ImportFormat.h"
#include "ImportReader.h"
#include "DockTitlebar.h"
#include "OutlineFixture.h"
#include "OperationHistory.h"
#include "OutlineModel.h"
#include "PaneDocks.h"
#include "ScriptedShell.h"
#include "TabBase.h"
#include "TabHistory.h"
#include "TabInfoPane.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "TabTable.h"
#include "TqLoad.h"
#include "str.h"
#include "temp_dir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>
#include <memory>

using namespace outline_fixture;

namespace
{
// Exercises the side panels of a table tab against small tables built in memory, or in one test
// from a log written to disk. A test builds a tab from a table and a copy of the global
// preferences, changes marks, flags or the current row, then calls the pane's own commands and
// checks outline rows, actions, stored flags or clipboard text. Dialogs, menus, colour choices and
// status messages go through the scripted shell, so answers must be queued before the command that
// asks for them. Marks set on the table reach the outline only after a refresh or an idle step.
class Panes : public ::testing::Test
{
protected:
    // Tests write to both globals, and later tabs start from them, so the values are taken before
    // each test and put back after it.
    void SetUp() override
    {
        Saved = PrefGlobal::ParamsTabTable;
        SavedStart = PrefGlobal::PanesStartDock;
    }
    void TearDown() override
    {
        // The tab goes first, while the globals still hold what the test gave them; restoring them
        // under a live tab would change settings it may still read.
        Tab.reset();
        PrefGlobal::ParamsTabTable = Saved;
        PrefGlobal::PanesStartDock = SavedStart;
    }
    // A tab whose outline shows the given kinds.
    TabBase& Make(TqTable* table, Flags kinds)
    {
        // The copy is taken from the global at call time, so a test that wants another starting
        // preference must change the global before calling this. Only the outline kinds are
        // replaced; the jump flags and the rest come through as they are.
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        std::copy(std::begin(kinds.Kind), std::end(kinds.Kind), prefs.Outline);
        // The new tab is complete before the assignment destroys the previous one, so in a test
        // that calls this in a loop the two exist side by side for a moment. References to the
        // earlier tab are dead afterwards.
        Tab = std::make_unique<TabBase>(table, &prefs, nullptr);
        // An action reports itself as checked only if it is checkable, so this has to be set for
        // the tests that read or flip the command's mark.
        Tab->Actions[SidePanelsCommand]->setCheckable(true);
        Tab->Actions[SidePanelsCommand]->setChecked(true);
        return *Tab;
    }
    // Gives the outline as printed text, one string per row, so a test can compare the whole pane
    // at once. Row numbers come out counted from 1: table row 3 prints as 4.
    QStringList Outline() const { return printRows(Tab->OutlinePane().Model()->Rows(), *Tab->RecordTable()); }
    // Replaces the selection with the given outline rows. The old selection is cleared once up
    // front, and each row is then added with Select, which keeps the rows chosen before it.
    void SelectOutlineRows(std::initializer_list<int> rows)
    {
        Tab->OutlinePane().View()->clearSelection();
        for (int row : rows)
            Tab->OutlinePane().View()->selectionModel()->select(Tab->OutlinePane().Model()->index(row, 0),
                                                                QItemSelectionModel::Select |
                                                                    QItemSelectionModel::Rows);
    }
    // Reads the mark of the dock's toggle action, not whether any part of the panel can be seen on
    // screen.
    bool Shown(QDockWidget* dock) const { return dock->toggleViewAction()->isChecked(); }

    ScriptedShell Shell;
    std::unique_ptr<TabBase> Tab;
    PrefTable Saved;
    int SavedStart = 0;
};
} // namespace

TEST_F(Panes, BuiltInTheirOrderWithTheirTitleBars)
{
    TabBase& tab = Make(makeTable({3, 0}), Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_WARNINGS});
    EXPECT_EQ(QStringLiteral("Info"), tab.SidePanes().InfoDock()->toggleViewAction()->text());
    EXPECT_EQ(QStringLiteral("Outline"), tab.OutlinePane().Dock()->toggleViewAction()->text());
    EXPECT_EQ(QStringLiteral("History tree"), tab.SidePanes().HistoryDock()->toggleViewAction()->text());
    EXPECT_EQ(QStringLiteral("Info threads"), tab.SidePanes().AuxTree()->toggleViewAction()->text());
    EXPECT_FALSE(tab.SidePanes().AuxTree()->toggleViewAction()->isEnabled());
    auto* outlineBar = qobject_cast<DockTitlebar*>(tab.OutlinePane().Dock()->titleBarWidget());
    ASSERT_TRUE(outlineBar);
    EXPECT_TRUE(outlineBar->CloseButton && !outlineBar->SyncButton);
    ASSERT_TRUE(tab.SidePanes().AuxTree()->Titlebar->SyncButton);
    EXPECT_EQ(tab.ViewPrefs().SyncToCurRow, tab.SidePanes().AuxTree()->Titlebar->SyncButton->isChecked())
        << "setting the toggle must not flip the preference";
    EXPECT_EQ(QStringLiteral("    Tree: Thread/TQ Name"), tab.SidePanes().AuxTree()->Titlebar->Title->text());
    // Three kinds are on, but the table has no ranges or bookmarks, so the single outline row is
    // the warning from the record of level 0.
    EXPECT_EQ(1, tab.OutlinePane().RowCount());
    EXPECT_EQ(QStringLiteral("QScrollArea{border:1px solid #e1e1e1; background:#fafafa}"),
              tab.SidePanes().InfoDock()->widget()->styleSheet());
    // A rule in the tab's own sheet would reach every scroll area inside the tab, so the border
    // must sit on the info panel's widget alone.
    EXPECT_FALSE(tab.styleSheet().contains(QStringLiteral("QScrollArea")));
}

TEST_F(Panes, SwitchingOffAndOnRestoresThePanelsThatWereShown)
{
    TabBase& tab = Make(makeTable({3}), Flags{});
    tab.resize(800, 500);
    tab.show();
    // Triggering the toggle acts like a user's click. Two panels remain, so the command must stay
    // checked.
    tab.SidePanes().HistoryDock()->toggleViewAction()->trigger(); // hidden by hand
    EXPECT_TRUE(tab.Actions[SidePanelsCommand]->isChecked());
    tab.Actions[SidePanelsCommand]->setChecked(false);
    // Changing the mark with setChecked does not emit triggered, so the handler is called by hand
    // after the mark is set; it is the new mark that tells it which way to switch.
    tab.SidePanelsOnOff();
    EXPECT_FALSE(Shown(tab.SidePanes().InfoDock()) || Shown(tab.OutlinePane().Dock()) ||
                 Shown(tab.SidePanes().HistoryDock()));
    // Switching off stores which panels were shown at that moment. History was already hidden, so
    // its flag is false and it must stay away when the panels return.
    EXPECT_TRUE(tab.ViewPrefs().PanelInfo && tab.ViewPrefs().PanelTree && !tab.ViewPrefs().PanelHistory);
    EXPECT_FALSE(tab.Actions[SidePanelsCommand]->isChecked()) << "hiding reached no toggle";

    // Set after the tab was built and before switching on, which shows that the front panel is
    // chosen at that point; with 1 it is the outline.
    PrefGlobal::PanesStartDock = 1;
    tab.Actions[SidePanelsCommand]->setChecked(true);
    tab.SidePanelsOnOff();
    EXPECT_TRUE(Shown(tab.SidePanes().InfoDock()) && Shown(tab.OutlinePane().Dock()) &&
                !Shown(tab.SidePanes().HistoryDock()));
    // Layout and raising are finished by pending events; a visible region read before they run
    // could still be empty.
    QApplication::processEvents();
    EXPECT_FALSE(tab.OutlinePane().Dock()->visibleRegion().isEmpty()) << "the front panel is raised";
}

TEST_F(Panes, AllFlagsOffShowsAllThree)
{
    TabBase& tab = Make(makeTable({3}), Flags{});
    tab.show();
    tab.Actions[SidePanelsCommand]->setChecked(false);
    tab.SidePanelsOnOff();
    // The flags are cleared after switching off because that step writes them; cleared earlier,
    // they would be overwritten with the panels then shown. With nothing to restore, switching on
    // falls back to all three.
    TabTestPeer::ChangeablePrefs(tab).PanelInfo = TabTestPeer::ChangeablePrefs(tab).PanelTree =
        TabTestPeer::ChangeablePrefs(tab).PanelHistory = false;
    tab.Actions[SidePanelsCommand]->setChecked(true);
    tab.SidePanelsOnOff();
    EXPECT_TRUE(Shown(tab.SidePanes().InfoDock()) && Shown(tab.OutlinePane().Dock()) &&
                Shown(tab.SidePanes().HistoryDock()));
}

TEST_F(Panes, HidingEachPanelByHandUnchecksTheCommandAndSetsAllFlags)
{
    TabBase& tab = Make(makeTable({3}), Flags{});
    tab.show();
    // Starting from false makes the last check meaningful: the flag can be true at the end only
    // because hiding the last panel set it.
    TabTestPeer::ChangeablePrefs(tab).PanelHistory = false;
    for (QDockWidget* dock :
         {tab.SidePanes().InfoDock(), tab.OutlinePane().Dock(), tab.SidePanes().HistoryDock()})
    {
        // Checked before each hide, so the command must survive the first and second and lose its
        // mark only with the third.
        EXPECT_TRUE(tab.Actions[SidePanelsCommand]->isChecked());
        dock->toggleViewAction()->trigger();
    }
    EXPECT_FALSE(tab.Actions[SidePanelsCommand]->isChecked());
    // All three flags are set so that the next switch on brings back every panel, not none.
    EXPECT_TRUE(tab.ViewPrefs().PanelInfo && tab.ViewPrefs().PanelTree && tab.ViewPrefs().PanelHistory);
}

TEST_F(Panes, OutlineTitleMenuAndItsTristateBox)
{
    TabBase& tab = Make(makeTable({3, 0}), Flags{JUMP_DATA_WARNINGS});
    // One kind of the six is on, which is neither all nor none.
    EXPECT_EQ(Qt::PartiallyChecked, tab.OutlinePane().AllNoneState());
    auto* bar = qobject_cast<DockTitlebar*>(tab.OutlinePane().Dock()->titleBarWidget());
    bar->MenuButton->click();
    ASSERT_EQ(1, Shell.Menus.size());
    const QStringList menu = Shell.Menus.first();
    // the All/None row, a separator, the six kinds, then 115 and 114 while the pane has rows
    ASSERT_EQ(12, menu.size()) << menu.join('|').toStdString();
    // The first eight entries are the All/None row, a separator and the six kinds, at 0 to 7; the
    // four entries from 8 on are there because the outline has a row.
    EXPECT_EQ((QStringList{"-", "Filter all rows present in outline", "-", "Copy All"}), menu.mid(8));

    QCheckBox box;
    box.setTristate(true);
    QObject::connect(&box, &QCheckBox::clicked, &tab.OutlinePane(), &TabOutlinePane::AllNone);
    // Setting the state does not emit clicked, so the slot has not run yet. A tristate box steps
    // from partial to checked and then to unchecked, which gives the two clicks below their
    // meaning.
    box.setCheckState(Qt::PartiallyChecked);
    box.click(); // to Checked
    EXPECT_EQ(Qt::Checked, tab.OutlinePane().AllNoneState());
    EXPECT_TRUE(std::all_of(std::begin(tab.ViewPrefs().Outline), std::end(tab.ViewPrefs().Outline),
                            [](bool on) { return on; }));
    // A kind that is disabled while checked must keep its mark through "none", and it is also left
    // out of the state: the result is Unchecked although this one is still on.
    tab.OutlinePane().KindAction(JUMP_VIEW_ERRORS)->setEnabled(false);
    box.click(); // to Unchecked
    EXPECT_TRUE(tab.OutlinePane().KindAction(JUMP_VIEW_ERRORS)->isChecked())
        << "a disabled kind is left alone";
    EXPECT_EQ(Qt::Unchecked, tab.OutlinePane().AllNoneState());
}

TEST_F(Panes, RenamingThroughName)
{
    TabBase& tab = Make(makeTable({3}), Flags{});
    QLineEdit editor;
    // Each character takes two bytes. Of the 49 bytes that fit, 24 characters use 48; the 25th
    // would need bytes 49 and 50, so it is dropped whole rather than split.
    editor.setText(QString(30, QChar(0xE9))); // 60 bytes of UTF-8
    tab.InfoPane().DataEdited(&editor);
    EXPECT_EQ(QString(24, QChar(0xE9)), tab.windowTitle()) << "cut on a character boundary at 49 bytes";
    EXPECT_EQ(QString(24, QChar(0xE9)), QString::fromUtf8(tab.RecordTable()->Title()));
    EXPECT_EQ(tab.windowTitle(), tab.InfoPane().Table()->item(0, 1)->text());
    // Blanks alone count as an empty name, so the title from the first edit has to survive.
    editor.setText(QStringLiteral("  "));
    tab.InfoPane().DataEdited(&editor);
    EXPECT_EQ(QString(24, QChar(0xE9)), tab.windowTitle()) << "an empty name keeps the old";
    TabTestPeer::Commands(tab).CopyAllInfo();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        QStringLiteral("Name:") + QString(24, QChar(0xE9)) + QStringLiteral("\nSource:/data/outline.tq\n")));
}

TEST_F(Panes, CopyAllCopiesWarningAndErrorRows)
{
    // Levels 0 and -2 give the warning and the error, while the rows of level 3 give nothing by
    // themselves. The error text ends in a line break of its own, which must not produce an empty
    // line in the copy.
    TabBase& tab = Make(makeTable({0, 3, -2, 3}, {"w\xc3\xa4rn", "info", "bad\n", "x"}),
                        Flags{JUMP_BOOKMARKS, JUMP_DATA_WARNINGS, JUMP_DATA_ERRORS});
    // The bookmark puts a third row into the outline, yet the copied text must hold the warning
    // and the error alone.
    tab.RecordTable()->BookmarkSet(1, true);
    tab.OutlinePane().Refresh();
    EXPECT_EQ(QStringLiteral("WARNING: w\u00e4rn\nERROR  : bad\n"), tab.OutlinePane().CopyText());
}

TEST_F(Panes, DeleteKeyWithEachMixOfKinds)
{
    struct Case
    {
        const char* Name;
        std::initializer_list<int> Rows; // outline rows selected
        bool Asked;
        // Has an effect only where Asked is true, since otherwise no dialog is expected and no
        // answer is queued.
        bool KeepBookmarks; // the answer in "Choose clear"
        QStringList After;
    };
    const Case cases[] = {
        {"ranges only", {0}, false, false, {"4 01 Bookmark"}},
        {"bookmarks only", {1}, false, false, {"1 40 Range amount: 2 last=2 #ffff00"}},
        {"both: asked, bookmarks kept", {0, 1}, true, true, {"4 01 Bookmark"}},
        {"both: asked, both cleared", {0, 1}, true, false, {}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh table with the same marks: rows 0 and 1 as a range, row 3 as a
        // bookmark. The outline lists the range as row 0 and the bookmark as row 1, which is what
        // Rows refers to.
        TabBase& tab = Make(makeTable({3, 3, 3, 3}), Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS});
        tab.RecordTable()->SelRangeSet(0, 1, true, Yellow);
        tab.RecordTable()->BookmarkSet(3, true);
        tab.OutlinePane().Refresh();
        SelectOutlineRows(c.Rows);
        // An answer is queued only when the dialog should appear. It holds a reference to the
        // case, which is fine because it is used within the same pass; the check after the command
        // proves that it was consumed.
        if (c.Asked)
            Shell.DialogAnswers.append(
                [&c](QDialog* dialog)
                {
                    auto* clear = qobject_cast<ClearOutlineDialog*>(dialog);
                    EXPECT_EQ(QStringLiteral("Choose clear"), dialog->windowTitle());
                    clear->Bookmark->setChecked(!c.KeepBookmarks);
                    clear->OkPressed();
                    return 1;
                });
        // The shell outlives the cases, so a dialog recorded for an earlier one would otherwise be
        // found again here.
        Shell.Boxes.clear();
        tab.OutlinePane().DeleteOnShortcut();
        EXPECT_EQ(c.Asked, Shell.Boxes.contains(QStringLiteral("D:Choose clear"))) << c.Name;
        EXPECT_EQ(c.After, Outline()) << c.Name;
        EXPECT_TRUE(Shell.DialogAnswers.isEmpty()) << c.Name;
    }
}

TEST_F(Panes, EmptyPaneCommandsDoNothing)
{
    TabBase& tab = Make(makeTable({3}), Flags{JUMP_SELECTIONS});
    // The only kind shown is selections and the table has none, so each command below starts with
    // no outline row to work on and must neither ask anything nor set a filter.
    ASSERT_EQ(0, tab.OutlinePane().RowCount());
    tab.OutlinePane().DeleteOnShortcut();
    tab.delete_outline();
    TabTestPeer::Commands(tab).change_color_info_select();
    TabTestPeer::Commands(tab).change_new_color_info_select();
    tab.SetFilterByOutline();
    EXPECT_TRUE(Shell.Boxes.isEmpty());
    EXPECT_FALSE(tab.RecordTable()->FilterOn);
}

TEST_F(Panes, RecolourKeepsTheTabsSelectionColour)
{
    TabBase& tab = Make(makeTable({3, 3, 3}), Flags{JUMP_SELECTIONS});
    tab.RecordTable()->SelRangeSet(1, 2, true, Yellow);
    tab.OutlinePane().Refresh();
    SelectOutlineRows({0});
    // Queued before the command, which takes this colour instead of opening a real chooser.
    Shell.ColorAnswers.append(QColor(0, 0, 255));
    TabTestPeer::Commands(tab).change_new_color_info_select();
    // Table rows 1 and 2 print as 2 and last=3. The existing range has the new colour, while the
    // tab's own selection colour, checked next, is still yellow.
    EXPECT_EQ(QStringList{"2 40 Range amount: 2 last=3 #0000ff"}, Outline());
    EXPECT_EQ(Yellow, tab.ViewPrefs().ColorSelect);
}

TEST_F(Panes, FilterByAnOutlineThatChangedWithinAnIdlePeriod)
{
    TabBase& tab =
        Make(makeTable({3, 0, 3, 3, 3, 3}), Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_WARNINGS});
    // the marks change after the last rebuild, as between two idle steps
    tab.RecordTable()->SelRangeSet(3, 4, true, Yellow);
    // No refresh follows on purpose: the outline is now out of date and the filter has to bring it
    // up to date itself, or it would keep only the warning in row 1.
    tab.RecordTable()->BookmarkSet(0, true);
    EXPECT_FALSE(tab.OutlinePane().IsCurrent());
    // Four rows stay: the bookmark at 0, the warning at 1 and the range at 3 and 4. Rows 2 and 5
    // have no mark and drop out.
    EXPECT_EQ(4, tab.OutlinePane().Filter());
    ASSERT_TRUE(tab.RecordTable()->FilterOn);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3, 4}), tab.RecordTable()->Filtered);
    EXPECT_EQ(2, tab.RecordTable()->NumSelected) << "the range came along";
    // The second call returns a negative code and must leave the row list of the first filter
    // untouched.
    EXPECT_EQ(-5, tab.OutlinePane().Filter()) << "a filter is already on";
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3, 4}), tab.RecordTable()->Filtered);
}

TEST_F(Panes, AFilterByAnOutlineOfOneBookmarkOnTheFirstRow)
{
    TabBase& tab = Make(makeTable({3, 3, 3}), Flags{JUMP_BOOKMARKS});
    // Row 0 is the edge case: an index of 0 is a real row and must not be taken for an empty
    // outline. The view shrinks from three rows to one.
    tab.RecordTable()->BookmarkSet(0, true);
    tab.OutlinePane().Refresh();
    tab.SetFilterByOutline();
    EXPECT_EQ(1, tab.RecordTable()->Size);
}

TEST_F(Panes, TheOutlineFollowsTheCurrentRow)
{
    TabBase& tab = Make(makeTable({3, 3, 3, 3, 3}), Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS});
    tab.RecordTable()->SelRangeSet(1, 3, true, Yellow);
    tab.RecordTable()->BookmarkSet(2, true);
    tab.OutlinePane().Refresh();
    // The range covers rows 1 to 3 and is outline row 0; the bookmark on row 2 is outline row 1.
    // Row 3 lies only in the range and selects 0, row 2 has its own bookmark and selects 1, and
    // row 0 comes before both, so nothing is selected.
    const struct
    {
        int Row, Outline;
    } cases[] = {{3, 0}, {2, 1}, {0, -1}};
    for (const auto& c : cases)
    {
        // Writing the position directly tells no one, so the handler is called by hand.
        tab.RecordTable()->Prefs.CurPossition = c.Row;
        tab.OnChangedPosition();
        const QModelIndexList selected = tab.OutlinePane().View()->selectionModel()->selectedRows();
        EXPECT_EQ(c.Outline, selected.isEmpty() ? -1 : selected.first().row()) << c.Row;
    }
}

TEST_F(Panes, AuxTreeExpressions)
{
    TabBase& tab = Make(makeNamedTable({{"main", "IO"},
                                        {"worker", "NET"},
                                        {"it's", "a*b"},
                                        {"it's", "x"},
                                        {"o'k*", "y"},
                                        {"\"q'", "y"}}),
                        Flags{});
    PaneDocks& pane = *tab.SidePanes().AuxTree();
    QTreeWidget& tree = *pane.Tree;
    // Six records give five threads because the two records named it's share one parent.
    ASSERT_EQ(5, tree.topLevelItemCount());
    QTreeWidgetItem* main = tree.topLevelItem(0);
    QTreeWidgetItem* net = tree.topLevelItem(1)->child(0);
    QTreeWidgetItem* quoted = tree.topLevelItem(2);
    // A name goes in single quotes unless it contains one, and then in double quotes. Where
    // neither form will do, the expression is empty, and a child whose parent cannot be expressed
    // is empty too, since its own part alone would match other threads.
    const struct
    {
        QTreeWidgetItem* Item;
        const char* Expected;
    } cases[] = {
        {main, "TNAME=='main'"},
        {net, "TNAME=='worker' && TQNAME=='NET'"},
        {quoted, "TNAME==\"it's\""},
        {quoted->child(0), "TNAME==\"it's\" && TQNAME=='a*b'"},
        {tree.topLevelItem(3), ""},           // ' with * cannot go in double quotes for ==
        {tree.topLevelItem(3)->child(0), ""}, // so its child is left out whole
        {tree.topLevelItem(4), ""},           // both quotes
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(c.Expected), pane.CreateSearchExpression(c.Item)) << c.Expected;
    // The middle item has no expression. It must be skipped along with its separator, leaving one
    // || between the other two.
    EXPECT_EQ(QStringLiteral("TNAME=='main' || TNAME=='worker' && TQNAME=='NET'"),
              pane.WholeSearchExpression({main, tree.topLevelItem(3)->child(0), net}));

    // Both selected items lack an expression, so the filter and the selection each have nothing to
    // run. Each reports it once in the status bar, and the table stays unfiltered and unselected.
    tree.clearSelection();
    tree.topLevelItem(4)->setSelected(true);
    tree.topLevelItem(3)->child(0)->setSelected(true);
    pane.QuickFilter();
    pane.QuickSelection();
    EXPECT_FALSE(tab.RecordTable()->FilterOn);
    EXPECT_EQ(0, tab.RecordTable()->NumSelected);
    EXPECT_EQ((QStringList{PaneDocks::NoExpressionText, PaneDocks::NoExpressionText}), Shell.StatusBar);

    tree.clearSelection();
    net->setSelected(true);
    pane.QuickFilter();
    EXPECT_TRUE(tab.RecordTable()->FilterOn);
    EXPECT_EQ(1, tab.RecordTable()->Size);
}

// The table refuses a second filter while one is on: the quick filter then
// says so, leaves the filter in force, and records nothing to repeat.
TEST_F(Panes, AQuickFilterTheTableRefusesRecordsNothing)
{
    TabBase& tab = Make(makeNamedTable({{"main", "IO"}, {"worker", "NET"}, {"worker", "DB"}}), Flags{});
    PaneDocks& pane = *tab.SidePanes().AuxTree();
    QTreeWidget& tree = *pane.Tree;
    ASSERT_EQ(2, tree.topLevelItemCount());
    tree.clearSelection();
    tree.topLevelItem(1)->setSelected(true);
    pane.QuickFilter();
    ASSERT_TRUE(tab.RecordTable()->FilterOn);
    // The thread node matches on the thread name alone, so both worker records stay, whatever
    // their queue.
    ASSERT_EQ(2, tab.RecordTable()->Size);
    const OperationHistory& history = tab.History().Model();
    // The count is kept so that the refused filter below can be shown to add no entry; the newest
    // entry is at count minus one.
    const int operations = history.Operations();
    ASSERT_GT(operations, 0);
    EXPECT_EQ(QStringLiteral("Filter"), OperationHistory::Names[history.Operation(operations - 1).Code]);

    ASSERT_GT(tree.topLevelItemCount(), 0);
    tree.clearSelection();
    // The item is fetched from the tree again instead of reusing a pointer taken before the
    // filter, which may have changed the tree's contents.
    tree.topLevelItem(0)->setSelected(true);
    // Messages from the first filter are dropped, so the last one read below belongs to the
    // refused attempt.
    Shell.StatusBar.clear();
    pane.QuickFilter();
    ASSERT_FALSE(Shell.StatusBar.isEmpty());
    EXPECT_EQ(QStringLiteral("Filter is not set"), Shell.StatusBar.last());
    EXPECT_TRUE(Shell.Boxes.isEmpty()) << Shell.Boxes.join('|').toStdString();
    EXPECT_TRUE(tab.RecordTable()->FilterOn);
    EXPECT_EQ(2, tab.RecordTable()->Size);
    EXPECT_EQ(operations, history.Operations());
    EXPECT_EQ(QStringLiteral("Filter"), OperationHistory::Names[history.Operation(operations - 1).Code]);
}

TEST_F(Panes, AuxTreeCopyAndTitle)
{
    TabBase& tab = Make(makeNamedTable({{"main", "IO"}, {"main", "NET"}, {"w\xc3\xb6rker", "NET"}}), Flags{});
    TabTestPeer::Commands(tab).CopyAuxTreeToClipboard();
    // A thread is written once at the margin, with its queues below it indented by four spaces, so
    // the two main records share one heading.
    EXPECT_EQ(QStringLiteral("main\n    IO\n    NET\nw\u00f6rker\n    NET\n"),
              QApplication::clipboard()->text());
    // A first field of 30 is not one the tree can show. The title says so, and the copy that
    // follows must replace the earlier clipboard text with an empty one.
    tab.RecordTable()->AuxTree.Reset(30, -1);
    tab.SidePanes().Update();
    EXPECT_EQ(QStringLiteral("    Tree: INCORRECT VALUE"),
              tab.SidePanes().AuxTree()->Titlebar->Title->text());
    TabTestPeer::Commands(tab).CopyAuxTreeToClipboard();
    EXPECT_EQ(QString(), QApplication::clipboard()->text());
}

TEST_F(Panes, IdleStepRebuildsAfterAChangeAndFollowsTheRow)
{
    TqTable* table = makeNamedTable({{"main", "IO"}, {"worker", "NET"}, {"worker", "DB"}});
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    std::fill(std::begin(prefs.Outline), std::end(prefs.Outline), false);
    prefs.Outline[JUMP_SELECTIONS] = true;
    // Without this the tree would not have to move to the current row, and the checks on its
    // current item below would have no basis.
    prefs.SyncToCurRow = true;
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    EXPECT_EQ(0, tab->OutlinePane().RowCount());
    table->SelRangeSet(0, 1, true, Yellow);
    EXPECT_EQ(0, tab->OutlinePane().RowCount()) << "not before the idle step";
    // Row 2 is worker/DB. One idle step must both rebuild the outline and move the tree to that
    // child, opening its parent and leaving the other thread closed.
    table->Prefs.CurPossition = 2;
    tab->idleProcess();
    EXPECT_EQ(QStringList{"1 40 Range amount: 2 last=2 #ffff00"},
              printRows(tab->OutlinePane().Model()->Rows(), *table));
    QTreeWidget& tree = *tab->SidePanes().AuxTree()->Tree;
    ASSERT_TRUE(tree.currentItem());
    EXPECT_EQ(QStringLiteral("DB"), tree.currentItem()->text(1));
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
}

TEST_F(Panes, PresentationErrorsOffAndOnLeaveTheirFlagsOff)
{
    PrefGlobal::ParamsTabTable.Outline[JUMP_VIEW_ERRORS] = true;
    // The jump flag reaches the tab through the copied global preferences, whereas the outline
    // flag is given by the argument of Make. Both start on, so finding them off at the end proves
    // that switching off cleared them.
    PrefGlobal::ParamsTabTable.Jumps[JUMP_VIEW_ERRORS] = true;
    TabBase& tab = Make(makeTable({3}), Flags{JUMP_VIEW_ERRORS});
    tab.Actions[ShowPresentationErrorsCommand]->setCheckable(true);
    tab.InfoPane().PresenErrorsBox()->setChecked(false);
    EXPECT_FALSE(tab.ViewPrefs().ShowPresErrors);
    EXPECT_FALSE(tab.ViewPrefs().Outline[JUMP_VIEW_ERRORS]);
    EXPECT_FALSE(tab.OutlinePane().KindAction(JUMP_VIEW_ERRORS)->isEnabled());
    // Switching back on makes the kind available again but does not bring back its flags; the user
    // has to tick it anew.
    tab.InfoPane().PresenErrorsBox()->setChecked(true);
    EXPECT_TRUE(tab.ViewPrefs().ShowPresErrors);
    EXPECT_TRUE(tab.OutlinePane().KindAction(JUMP_VIEW_ERRORS)->isEnabled());
    // switching off stored off as the persisted value
    EXPECT_FALSE(tab.ViewPrefs().Outline[JUMP_VIEW_ERRORS]);
    EXPECT_FALSE(tab.ViewPrefs().Jumps[JUMP_VIEW_ERRORS]);
}

TEST_F(Panes, CreationTimeInTheTextFormatIsTheNumber)
{
    TqTable* table = makeTable({3});
    table->Prefs.Time0 = 1234567;
    table->Prefs.Fields.format[FIELD_TIME] = FIELDFORMAT_STR;
    TabBase& tab = Make(table, Flags{});
    // Row 2 of the info table holds the creation time, with the label in column 0 and the value in
    // column 1.
    EXPECT_EQ(QStringLiteral("1234567"), tab.InfoPane().Table()->item(2, 1)->text());
    EXPECT_EQ(QStringLiteral("Creation time"), tab.InfoPane().Table()->item(2, 0)->text());
}

// A document whose time origin is unknown says so, in every time format,
// instead of showing the origin 0 as a time.
TEST_F(Panes, CreationTimeOfNoOriginIsUnknown)
{
    for (const FIELDFORMAT format : {FIELDFORMAT_STR, FIELDFORMAT_SECONDS, FIELDFORMAT_MICROSECONDS})
    {
        TqTable* table = makeTable({3});
        table->Prefs.Time0 = 0;
        table->Prefs.Fields.format[FIELD_TIME] = format;
        TabBase& tab = Make(table, Flags{});
        EXPECT_EQ(QStringLiteral("unknown"), tab.InfoPane().Table()->item(2, 1)->text()) << format;
        // With VANTREL_UNKNOWN_SHOT set to a file name, the Info pane as shown.
        const QByteArray shot = qgetenv("VANTREL_UNKNOWN_SHOT");
        // Limited to one of the three formats, so the loop saves a single picture instead of
        // writing over it on each pass.
        if (!shot.isEmpty() && format == FIELDFORMAT_SECONDS)
        {
            tab.resize(900, 500);
            tab.show();
            QApplication::processEvents();
            tab.InfoPane().Dock()->grab().save(QString::fromLocal8Bit(shot));
        }
    }
}

// A log whose first three lines match no template: they take the time of
// the first timed line, which is the document's time origin and the Info
// pane's "Creation time", never 0.
TEST_F(Panes, CreationTimeOfALogIsThatOfItsFirstTimedLine)
{
    vtltest::TempDir dir;
    const std::string path = dir.Path + "/lead.log";
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before the reader opens the file.
    std::ofstream(path) << "starting up\n"
                           "  config: /etc/app.conf\n"
                           "----\n"
                           "Jan  5 09:00:01 host app.info tag: started\n"
                           "Jan  5 09:00:03 host app.err tag: failed\n";
    DocLoaderImportFormat columns;
    std::string error;
    std::unique_ptr<TqReader> reader(
        ImportCreateReader(ImportPredefinedFormats(), 0, path.c_str(), columns, &error));
    ASSERT_TRUE(reader) << error;
    ASSERT_EQ(reader->Open(), 0);
    auto* table = new TqTable(path.c_str(), "lead", prefTqTable);
    // The times checked below are relative to the origin, which holds only while the table
    // normalizes them.
    ASSERT_TRUE(table->Prefs.NormalizeTime);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    ASSERT_EQ(table->RecordCount, 5);
    // The stamp in the log has no year, so the expected value comes from the same conversion
    // instead of a fixed number.
    const int64_t first = Halvo::StrBase::str2time("Jan  5 09:00:01");
    ASSERT_GT(first, 0);
    EXPECT_EQ(table->Prefs.Time0, first);
    // The three untimed lines share the time of the fourth, which is the origin, so four entries
    // are 0. The fifth is two seconds later, 09:00:03 against 09:00:01, or 2000000 microseconds.
    const uint64_t times[] = {0, 0, 0, 0, 2000000}; // relative to the origin
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(i)).Time, times[i]) << i;

    TabBase& tab = Make(table, Flags{});
    char text[FIELDTEXT_MAX];
    ASSERT_GE(fieldText(first, table->Format(FIELD_TIME), text), 0);
    const QString shown = tab.InfoPane().Table()->item(2, 1)->text();
    EXPECT_EQ(QString::fromLatin1(text), shown);
    // The comparison above uses the program's own formatter on both sides; looking for the clock
    // time from the log catches a mistake they would share.
    EXPECT_TRUE(shown.contains("09:00:01")) << shown.toStdString();

    // With VANTREL_INFO_SHOT set to a file name, the Info pane as shown.
    const QByteArray shot = qgetenv("VANTREL_INFO_SHOT");
    if (!shot.isEmpty())
    {
        tab.resize(900, 500);
        tab.show();
        QApplication::processEvents();
        tab.InfoPane().Dock()->grab().save(QString::fromLocal8Bit(shot));
    }
}

TEST_F(Panes, AStaleOutlineRowPastTheRowsInViewMovesNothing)
{
    TabBase& tab = Make(makeTable({3, 3, 3, 3, 3, 3}), Flags{JUMP_BOOKMARKS});
    tab.RecordTable()->BookmarkSet(5, true);
    tab.OutlinePane().Refresh();
    // the rows in view shrink before the next idle step
    tab.RecordTable()->FilterOnRows({OriginalIndex(0), OriginalIndex(1)});
    // The outline still holds the bookmark on row 5, but only rows 0 and 1 are now in view. A
    // click, the row's text and the copy must each check that number against the current size
    // before using it.
    ASSERT_EQ(2, tab.RecordTable()->Size);
    tab.OutlinePane().onClicked(tab.OutlinePane().Model()->index(0, 1));
    EXPECT_EQ(QString(), tab.OutlinePane().Model()->Text(0)) << "its text is not read either";
    EXPECT_EQ(0, tab.OutlinePane().CopyText().size());
    tab.RecordTable()->ClearFilter();
}

TEST_F(Panes, WithoutAFirstOutlineFieldColourisingGoesOff)
{
    TqTable* table = makeTable({3, 3});
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Colorize = true;
    auto tab = std::make_unique<TabTable>(table, &prefs, nullptr);
    tab->PostConstruct();
    // The mark has to be on beforehand, or finding it off at the end would prove nothing.
    tab->Actions[ColorizeCommand]->setCheckable(true);
    tab->Actions[ColorizeCommand]->setChecked(true);
    // With no first field there is nothing to take colours from. The update has to clear both the
    // preference and the command's mark, so that the two keep agreeing.
    table->AuxTree.Reset(-1, -1);
    tab->SidePanes().Update();
    EXPECT_FALSE(tab->ViewPrefs().Colorize);
    EXPECT_FALSE(tab->Actions[ColorizeCommand]->isChecked());
}
