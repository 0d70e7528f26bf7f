// The tab's toolbars, command states, informer, go-to box and find box.
#include "ComActionId.h"
#include "Fields.h"
#include "TabTestPeer.h"
#include "LineEdit.h"
#include "PrefData.h"
#include "QtPrinters.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabPins.h"
#include "TabTable.h"
#include "DockHost.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The constructor alone does not finish a tab: PostConstruct runs as a second step, so tests that
// need a complete table tab take it from here. The caller owns the tab. Declare it after the
// ScriptedShell, as the tests do, so that it is destroyed while the shell still exists.
std::unique_ptr<TabTable> tabOf(int rows)
{
    std::unique_ptr<TabTable> tab(new TabTable(blankTable(rows), nullptr, nullptr));
    tab->PostConstruct();
    return tab;
}
} // namespace

TEST(Toolbar, NineToolbarsInTheirOrder)
{
    ScriptedShell shell;
    // The preferences are shared by the whole process and this test reads and changes them, so it
    // starts from a reset state rather than from what an earlier test left.
    PrefGlobal::Reset();
    auto tab = tabOf(3);
    QStringList titles;
    for (QToolBar* bar : tab->ToolBars().Bars())
        titles << bar->windowTitle();
    EXPECT_EQ(QStringList({"File", "Colorize", "Find", "Selection", "Navigate", "Copy", "View", "Reports",
                           "Informer"}),
              titles);
    // Counts direct children of the tab, so a tenth toolbar would fail here even if it were
    // missing from Bars().
    EXPECT_EQ(9, tab->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).size());
    EXPECT_TRUE(tab->Action(ExportToExcelCommand)->isVisible() == false);
    for (int kind = 0; kind < JUMP_Nums; ++kind)
    {
        // The jump action and the outline action of one kind must both show the name from the
        // preferences table, which is stored as UTF-8.
        EXPECT_EQ(QString::fromUtf8(PrefGlobal::JumpsOutlineNames[kind].JumpText),
                  tab->ToolBars().JumpAction(kind)->text());
        EXPECT_EQ(tab->ToolBars().JumpAction(kind)->text(), tab->ToolBars().OutlineAction(kind)->text());
    }
    // every new tab starts without highlight stops and writes that back
    EXPECT_FALSE(tab->ToolBars().JumpAction(JUMP_HIGHLIGHT)->isChecked());
    EXPECT_FALSE(PrefGlobal::ParamsTabTable.Jumps[JUMP_HIGHLIGHT]);
    EXPECT_EQ(1, tab->Action(HighlightMatchesCommand)->data().toInt());
    ASSERT_TRUE(tab->ToolBars().PinButton()->menu());
    // Without pins the menu holds a single disabled placeholder. The ASSERTs stop the test before
    // a null menu or an empty list is used below.
    ASSERT_EQ(1, tab->ToolBars().PinButton()->menu()->actions().size());
    EXPECT_EQ("empty", tab->ToolBars().PinButton()->menu()->actions()[0]->text());
    EXPECT_FALSE(tab->ToolBars().PinButton()->menu()->actions()[0]->isEnabled());
    // the side panes give the side-panel button its menu of the panels
    ASSERT_TRUE(tab->ToolBars().SidePanelsButton()->menu());
    QStringList panels;
    for (const QAction* action : tab->ToolBars().SidePanelsButton()->menu()->actions())
        panels << action->text();
    // Compares the first three entries, so panels added after them do not break the test.
    EXPECT_EQ((QStringList{"Outline", "Info", "History tree"}), panels.mid(0, 3));
    // Creating the tab cleared this shared flag, as checked above; it is set again so that the
    // cleared value does not leak into later tests.
    PrefGlobal::ParamsTabTable.Jumps[JUMP_HIGHLIGHT] = true;
}

TEST(Toolbar, AReplacedMenuIsReleased)
{
    ScriptedShell shell;
    auto tab = tabOf(1);
    // A QPointer turns null when its object is destroyed, so the release can be checked without
    // touching a deleted menu.
    QPointer<QMenu> old = tab->ToolBars().CopyButton()->menu();
    ASSERT_TRUE(old);
    // Created without a parent; the last check shows that the button becomes its parent, and so
    // deletes it along with itself.
    auto* fresh = new QMenu;
    TabToolBars::ReplaceButtonMenu(tab->ToolBars().CopyButton(), fresh);
    // deleteLater() takes effect when its event is delivered, and no event loop runs here. Without
    // this call a menu released that way would still exist at the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(fresh, tab->ToolBars().CopyButton()->menu());
    EXPECT_EQ(tab->ToolBars().CopyButton(), fresh->parent());
}

// Each case puts a new tab's table into one state, has the commands recalculated, and compares ten
// enabled states, written as a string of digits, and two check marks.
TEST(CommandStates, FollowTheTable)
{
    ScriptedShell shell;
    struct Case
    {
        const char* Name;
        int Rows;
        bool Filter, Editable, Select, Bookmark, Clipboard;
        // In the cases below, roles 1 and 2 both turn DocumentGraphCommand off, while with 0 it is
        // enabled for a plain document that has rows.
        int GraphRole;
        bool Functions;
        // expected enabled states of 74 82 77 78 79 65 68 70 33 32, and 71/77 checked
        const char* Enabled;
        bool SelectChecked, FilterChecked;
    };
    // The digits follow the order of the command list in the loop. For "plain rows", 0010010011
    // means that ApplyFilter, Copy, DocumentGraph and FunctionChains are enabled. "filtered" is
    // editable and has a clipboard source, yet its Paste and Erase digits are 0: a filter turns
    // both off.
    const Case cases[] = {
        {"empty", 0, false, true, false, false, false, 0, false, "0010000001", false, false},
        {"plain rows", 10, false, false, false, false, false, 0, false, "0010010011", false, false},
        {"editable with clipboard", 10, false, true, false, false, true, 0, false, "0010011111", false,
         false},
        {"selected and bookmarked", 10, false, true, true, true, false, 0, false, "1111010111", true, false},
        {"filtered", 10, true, true, false, false, true, 0, false, "0010110011", false, true},
        {"graph open", 10, false, true, false, false, false, 2, false, "0010010101", false, false},
        {"graph tab", 10, false, true, false, false, false, 1, false, "0010010101", false, false},
        {"functions document", 10, false, true, false, false, false, 0, true, "0010010100", false, false},
    };
    // One table serves as the clipboard source of the cases that want one; its contents are not
    // looked at here.
    TqTable* source = blankTable(1);
    for (const Case& c : cases)
    {
        auto tab = tabOf(c.Rows);
        TqTable& table = *tab->RecordTable();
        table.Prefs.Editable = c.Editable;
        // The filter is made from a selection, which is then cleared so that the selection
        // commands stay off. The view now has three rows, 0 to 2, so a case with both Filter and
        // Select would select past its end at row 3.
        if (c.Filter)
        {
            table.SelRangeSet(1, 3, true, 1);
            table.Selected2Filter();
            table.ClearSelections();
        }
        if (c.Select) table.SelRangeSet(1, 3, true, 1);
        if (c.Bookmark) table.BookmarkSet(2, true);
        VtlGlobals::CopyInfo.Source = c.Clipboard ? source : nullptr;
        TabTestPeer::SetGraphRole(*tab, c.GraphRole);
        TabTestPeer::SetFunctionsDocument(*tab, c.Functions);
        // The table was changed directly, not through the commands, so the states are brought up
        // to date explicitly before they are read.
        tab->RecalculatePressedButtons();
        QString enabled;
        // The order here must match the digits of Enabled; a command added in one place needs its
        // digit in every case.
        for (int id : {ClearSelectionCommand, ClearBookmarksCommand, ApplyFilterCommand,
                       FilterSelectedCommand, ClearFilterCommand, CopyCommand, PasteCommand, EraseCommand,
                       DocumentGraphCommand, FunctionChainsCommand})
            enabled += tab->Action(id)->isEnabled() ? '1' : '0';
        EXPECT_EQ(c.Enabled, enabled) << c.Name;
        EXPECT_EQ(c.SelectChecked, tab->Action(SelectCommand)->isChecked()) << c.Name;
        EXPECT_EQ(c.FilterChecked, tab->Action(ApplyFilterCommand)->isChecked()) << c.Name;
    }
    // CopyInfo is global, so the pointer is cleared before the table is released; otherwise later
    // tests would find a source that this one has given up.
    VtlGlobals::CopyInfo.Source = nullptr;
    source->Release();
}

TEST(CommandStates, ClearHighlightsFollowsTheHighlightCommand)
{
    ScriptedShell shell;
    auto tab = tabOf(2);
    // On and then off with the same tab, so that a state that sticks after the first pass is
    // noticed.
    for (bool on : {true, false})
    {
        tab->Action(HighlightMatchesCommand)->setChecked(on);
        tab->RecalculatePressedButtons();
        EXPECT_EQ(on, tab->Action(ClearHighlightsCommand)->isEnabled());
    }
}

TEST(Informer, CountsAsTheUserReadsThem)
{
    ScriptedShell shell;
    auto tab = tabOf(1);
    // A filter count is shown when it is neither 0 nor equal to the row count, a selection count
    // when it is not 0. With all counts 0 the text is empty, without even "0 Rows".
    const struct
    {
        int Rows, Filtered, Selected;
        const char* Text;
    } cases[] = {
        {100, 100, 0, "<b>100 Rows</b>  "},
        {100, 40, 0, "Filtered 40 / <b>100 Rows</b>  "},
        {100, 40, 5, "Selected 5 / Filtered 40 / <b>100 Rows</b>  "},
        {100, 0, 5, "Selected 5 / <b>100 Rows</b>  "},
        {0, 0, 0, ""},
    };
    // The tab is kept between cases, so each one sets all three counts; one left out would keep
    // its value from the case before.
    for (const auto& c : cases)
    {
        tab->ToolBars().AddDataToLocalInformer("Rows", c.Rows);
        tab->ToolBars().AddDataToLocalInformer("Filtered", c.Filtered);
        tab->ToolBars().AddDataToLocalInformer("Selected", c.Selected);
        // A name the informer does not show: the 7 appears in none of the expected texts.
        tab->ToolBars().AddDataToLocalInformer("Other", 7);
        EXPECT_EQ(c.Text, tab->ToolBars().Informer()->text());
    }
}

TEST(Informer, RecalculatedFromTheTable)
{
    ScriptedShell shell;
    auto tab = tabOf(100);
    // Rows 0 to 39 become the filter, giving 40 rows in view; the selection made afterwards counts
    // within that view, giving 5.
    tab->RecordTable()->SelRangeSet(0, 39, true, 1);
    tab->RecordTable()->Selected2Filter();
    tab->RecordTable()->ClearSelections();
    tab->RecordTable()->SelRangeSet(0, 4, true, 1);
    tab->RecalculateLocalInformer();
    EXPECT_EQ("Selected 5 / Filtered 40 / <b>100 Rows</b>  ", tab->ToolBars().Informer()->text());
}

TEST(GoToBox, WidthFromTheRowCountAndTypingZero)
{
    ScriptedShell shell;
    // Measured with the preferences' own font, so the expected widths hold whatever font the
    // machine supplies.
    const int average = QFontMetrics(PrefGlobal::Fonts[0]).averageCharWidth();
    for (auto [rows, chars] : {std::pair{5, 6}, std::pair{12345, 8}})
    {
        // the box as the toolbar builds it, before the table tab resizes it
        TabBase tab(blankTable(rows), nullptr, nullptr);
        EXPECT_EQ(average * chars, tab.ToolBars().GoToBox()->width()) << rows;
    }
    auto tab = tabOf(20);
    // Typed numbers count from 1 and positions from 0, so "7" goes to 6. "0" stops at the first
    // row instead of going to -1, and emptying the box afterwards leaves the position there.
    tab->ToolBars().GoToTextEdited("7");
    EXPECT_EQ(6, tab->RecordTable()->Prefs.CurPossition);
    tab->ToolBars().GoToTextEdited("0");
    EXPECT_EQ(0, tab->RecordTable()->Prefs.CurPossition);
    tab->ToolBars().GoToTextEdited("");
    EXPECT_EQ(0, tab->RecordTable()->Prefs.CurPossition);
}

TEST(ViewSwitches, InsertFunctionAndIndentFollowTheirCommands)
{
    ScriptedShell shell;
    auto tab = tabOf(2);
    tab->Action(InsertFunctionCommand)->setChecked(false);
    tab->Action(InsertFunctionCommand)->trigger(); // checks it, then the slot reads it
    EXPECT_TRUE(tab->ViewPrefs().InsertFunc);
    // Starts checked, so the trigger unchecks it and the preference must become false. Setting the
    // state first keeps both halves independent of the stored preferences.
    tab->Action(IndentTextCommand)->setChecked(true);
    tab->Action(IndentTextCommand)->trigger();
    EXPECT_FALSE(tab->ViewPrefs().IndentText);
}

namespace
{
// The colour at the left end of the text area of the box.
QColor textStartColour(LineEdit* edit)
{
    // grab() paints the widget at once, without waiting for the event loop, so the image reflects
    // the state just set.
    const QImage image = edit->grab().toImage();
    return image.pixelColor(6, image.height() / 2 - 4);
}
} // namespace

TEST(FindBox, PaintsAPinnedPhraseInItsColour)
{
    ScriptedShell shell;
    auto tab = tabOf(2);
    tab->resize(1200, 400);
    tab->show();
    LineEdit* edit = tab->ToolBars().FindLineEdit();
    tab->Pins().Phrases().Append("needle", QColor(Qt::red), 0, true);
    QAction* pin = tab->Action(PinPhraseCommand);

    // setText moves the cursor, which marks the box as being edited; a text
    // chosen from the history clears the mark
    edit->setText("needle");
    edit->Editing = false;
    QColor colour = textStartColour(edit);
    EXPECT_TRUE(pin->isChecked());
    EXPECT_EQ(QColor(Qt::red), colour);
    EXPECT_EQ("needle", LineEdit::StrBuffer);

    // A difference in case is enough: "Needle" is not the pinned "needle".
    edit->setText("Needle");
    edit->Editing = false;
    colour = textStartColour(edit);
    EXPECT_FALSE(pin->isChecked());
    EXPECT_NE(QColor(Qt::red), colour);

    // while the user edits the box paints plainly, but "Pin Phrase" follows
    // the text all the same: a click then unpins it
    edit->setText("needle");
    edit->Editing = true;
    colour = textStartColour(edit);
    EXPECT_TRUE(pin->isChecked());
    EXPECT_NE(QColor(Qt::red), colour);

    // a new tab's box starts with the text painted last
    auto second = tabOf(1);
    // LineEdit::StrBuffer belongs to the class rather than to one box, which is how the text
    // reaches another tab.
    EXPECT_EQ("needle", second->ToolBars().FindBox()->currentText());
}

namespace
{

// Recalculates first, then gives one digit per command in the order of the list, so "1110" means
// that only Attach is disabled.
QString dockMoves(TabBase& tab)
{
    tab.RecalculatePressedButtons();
    QString states;
    for (int id :
         {DockHorizontallyCommand, DockVerticallyCommand, DetachFromPanelCommand, AttachToMainPanelCommand})
        states += tab.Action(id)->isEnabled() ? '1' : '0';
    return states;
}
} // namespace

// The dock moves need a second tab beside this one; Attach needs a window
// other than the main window.
TEST(CommandStates, DockMovesFollowTheTabWidget)
{
    ScriptedShell shell;
    auto host = std::make_unique<DockHost>();
    host->setGeometry(10, 10, 700, 500);
    host->show();
    // The test never deletes the two tabs; they are handed to the host.
    auto* first = new TabTable(blankTable(3), nullptr, nullptr);
    first->PostConstruct();
    host->AddTearOffDock(Qt::LeftDockWidgetArea, first, 0);
    flushEvents();
    EXPECT_EQ("0000", dockMoves(*first));
    auto* second = new TabTable(blankTable(3), nullptr, nullptr);
    second->PostConstruct();
    host->TabifyTearOffDock(first, second);
    flushEvents();
    EXPECT_EQ("1110", dockMoves(*first));
    // Destroys the host while the shell still exists, and the flush then handles events left over
    // from that.
    host.reset();
    flushEvents();
}
