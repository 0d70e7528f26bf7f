// The record clipboard: copy, copy by colours, paste, Paste to End and delete
// with their questions and refusals.
#include "ComActionId.h"
#include "ScriptedShell.h"
#include "TabTestPeer.h"
#include "SelFilterFixture.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace selfilter;

namespace
{
// Drives the record clipboard through table tabs: one tab copies, another pastes, and the
// resulting rows, selections, boxes and status texts are compared. A copy leaves in the global
// CopyInfo a counted reference to the source table with a mode and colours, not the rows
// themselves, so a paste looks the rows up in the source as it is at that moment. Answers have to
// be queued in the ScriptedShell before the command that asks. The fixture empties the clipboard
// around each test because CopyInfo outlives the tabs.
constexpr uint32_t Red = 0xFF0000;
constexpr uint32_t Green = 0x00FF00;
constexpr uint32_t Blue = 0x0000FF;

// The shell records each box as a letter and its text: "Q:" for a question, "W:" for a warning.
const QString PasteGraphQuestion = "Q:You can't paste rows while the graph is open.\nClose the graph?";
const QString DeleteGraphQuestion = "Q:You can't delete rows while the graph is open.\nClose the graph?";

// The record clipboard is program-wide: every test starts and ends with it
// empty, so no table outlives its test.
class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override { VtlGlobals::ReleaseCopyInfo(); }
    void TearDown() override { VtlGlobals::ReleaseCopyInfo(); }
};

// The rows are named after the title, "dest 0", "dest 1" and so on, so a mixed list shows which
// rows were pasted and which were there before.
TqTable* editableTable(int rows, const char* title = "dest")
{
    auto* table = new TqTable("/data/dest.tq", title, prefTqTable);
    // Paste and delete refuse a table without this flag, as the read-only cases below show.
    table->Prefs.Editable = true;
    for (int i = 0; i < rows; ++i)
        addRecord(*table, Rec{std::string(title) + " " + std::to_string(i)});
    return table;
}

QStringList texts(const TqTable& table)
{
    QStringList list;
    // Size counts the rows on show: with a filter on it is the number of rows that passed, not of
    // all records.
    for (int i = 0; i < table.Size; ++i)
        list << QString::fromUtf8(table[i].DisplayString(FIELD_TEXT));
    return list;
}

// The selected rows of the table as "first-last:colour" runs.
QStringList runs(const TqTable& table)
{
    QStringList list;
    // Walks the linked list of ranges in its own order. Both ends are zero-based and inclusive,
    // and the colour is padded to six hex digits, so blue over rows 1 and 2 reads "1-2:0000ff".
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
        list << QStringLiteral("%1-%2:%3").arg(r->First).arg(r->Last()).arg(r->Kind, 6, 16, QLatin1Char('0'));
    return list;
}

// Clicks the colour button (check) or text button (copy) of colour row k.
void clickColourRow(QMenu& menu, int k, bool colourButton)
{
    // Counts widget actions alone, since commands and separators are plain actions. Colour row 0
    // is therefore the fourth entry of a menu that begins with two copy commands and a separator.
    int seen = 0;
    for (QAction* action : menu.actions())
    {
        auto* place = qobject_cast<QWidgetAction*>(action);
        if (!place) continue;
        if (seen++ != k) continue;
        const QList<QPushButton*> buttons = place->defaultWidget()->findChildren<QPushButton*>();
        // The indices below rely on this pair: the first button holds the colour and its check,
        // the second the text.
        ASSERT_EQ(buttons.size(), 2);
        buttons[colourButton ? 0 : 1]->click();
        return;
    }
    FAIL() << "no colour row " << k;
}

QStringList menuTexts(const QMenu& menu)
{
    QStringList list;
    for (QAction* action : menu.actions())
    {
        if (action->isSeparator())
            list << "-";
        else if (auto* place = qobject_cast<QWidgetAction*>(action))
            list << place->defaultWidget()->findChildren<QPushButton*>().value(1)->text();
        else
            list << action->text();
    }
    return list;
}
} // namespace

TEST_F(Clipboard, PasteTakesTheSourceSelectionAtPasteTime)
{
    ScriptedShell shell;
    TqTable* source = tableOf(10);
    auto a = tabOver(source);
    source->SelRangeSet(1, 2, true, Red);
    a->RowsCopy();
    ASSERT_EQ(VtlGlobals::CopyInfo.Source, source);
    // One reference belongs to the tab and one to the clipboard.
    EXPECT_EQ(source->RefCount, 2);
    // The selection moves from rows 1-2 to rows 5-6 after the copy. The paste brings 5 and 6,
    // which proves that the copy did not fix the rows.
    source->ClearSelections();
    source->SelRangeSet(5, 6, true, Blue);

    auto b = tabOver<TabWithGraph>(editableTable(3));
    b->SetCurrentPosition(1);
    b->RowsPaste();
    // inserted at the current row: the copies come before it
    EXPECT_EQ(texts(*b->RecordTable()), QStringList({"dest 0", "row 5", "row 6", "dest 1", "dest 2"}));
    // The pasted rows take positions 1 and 2 and stay selected in the colour they had in the
    // source.
    EXPECT_EQ(runs(*b->RecordTable()), QStringList({"1-2:0000ff"}));
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), "Document \"dest\" : 2 records added");
    EXPECT_TRUE(b->windowTitle().endsWith('*'));
}

TEST_F(Clipboard, TheClipboardOutlivesItsTab)
{
    ScriptedShell shell;
    TqTable* source = tableOf(4);
    auto a = tabOver(source);
    a->RowsCopyAll();
    // Closing the tab gives up its reference, and the table must live on for the paste below.
    a.reset();
    ASSERT_EQ(source->RefCount, 1); // the clipboard's alone
    auto b = tabOver<TabWithGraph>(editableTable(0));
    b->RowsPaste();
    EXPECT_EQ(texts(*b->RecordTable()), QStringList({"row 0", "row 1", "row 2", "row 3"}));
    // an empty destination gets its first row as the current one
    EXPECT_EQ(b->RecordTable()->Prefs.CurPossition, 0);
    // copying anything else lets the closed tab's table go (ASan sees a leak
    // otherwise)
    b->RowsCopyAll();
    EXPECT_EQ(VtlGlobals::CopyInfo.Source, b->RecordTable());
}

TEST_F(Clipboard, CopyCheckedColoursThenPaste)
{
    ScriptedShell shell;
    TqTable* source = tableOf(12);
    auto a = tabOver(source);
    // Red has two ranges with 2 + 1 = 3 rows, green one range with one row, and blue one range
    // with three rows. The menu texts below show these sums.
    source->SelRangeSet(0, 1, true, Red);
    source->SelRangeSet(3, 3, true, Green);
    source->SelRangeSet(5, 7, true, Blue);
    source->SelRangeSet(9, 9, true, Red);
    std::unique_ptr<QMenu> menu(a->Clipboard().CreateColorsCopyMenu());
    EXPECT_EQ(menuTexts(*menu),
              QStringList({a->Action(CopyCommand)->text(), a->Action(CopyAllCommand)->text(), "-",
                           " 2 Ranges 3 Rows", " 1 Ranges 1 Rows", " 1 Ranges 3 Rows", "-",
                           a->Action(CopyCheckedRangesCommand)->text()}));
    EXPECT_FALSE(a->Action(CopyCheckedRangesCommand)->isEnabled());
    // Checks red and blue and leaves green out. The command for checked ranges is disabled until a
    // colour is checked.
    clickColourRow(*menu, 0, true);
    clickColourRow(*menu, 2, true);
    EXPECT_TRUE(a->Action(CopyCheckedRangesCommand)->isEnabled());
    a->RowsCopyByColors();
    EXPECT_EQ(VtlGlobals::CopyInfo.Mode, 1u);
    EXPECT_EQ(VtlGlobals::CopyInfo.ColorCount, 2u);

    auto b = tabOver<TabWithGraph>(editableTable(0));
    b->RowsPaste();
    // The rows come in table order and not colour by colour: row 9 is red but follows the blue
    // rows. The green row 3 is skipped.
    EXPECT_EQ(texts(*b->RecordTable()), QStringList({"row 0", "row 1", "row 5", "row 6", "row 7", "row 9"}));
    EXPECT_EQ(runs(*b->RecordTable()), QStringList({"0-1:ff0000", "2-4:0000ff", "5-5:ff0000"}));

    // Paste to End after a copy by colours copies every selected range
    auto c = tabOver<TabWithGraph>(editableTable(1, "end"));
    c->RowsPasteToBottom();
    // Here the checked colours do not count. All four ranges give 2 + 1 + 3 + 1 = 7 rows, green
    // included, after the one row already there.
    EXPECT_EQ(texts(*c->RecordTable()).size(), 1 + 7);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), "Document \"end\" : 7 records added");

    // a text button copies its colour alone and leaves the checks
    clickColourRow(*menu, 1, false);
    EXPECT_EQ(VtlGlobals::CopyInfo.ColorCount, 1u);
    EXPECT_EQ(VtlGlobals::CopyInfo.Colors[0], Green);
    // Red keeps its check and green did not gain one, although green alone is now on the
    // clipboard.
    EXPECT_TRUE(a->Clipboard().ColorsToCopy()[0].IsChecked && a->Clipboard().ColorsToCopy()[0].Copy);
    EXPECT_FALSE(a->Clipboard().ColorsToCopy()[1].Copy);
}

TEST_F(Clipboard, AMenuWithoutRangesHasTheCopiesOnly)
{
    ScriptedShell shell;
    auto a = tabOver(tableOf(3));
    std::unique_ptr<QMenu> menu(a->Clipboard().CreateColorsCopyMenu());
    EXPECT_EQ(menuTexts(*menu),
              QStringList({a->Action(CopyCommand)->text(), a->Action(CopyAllCommand)->text(), "-"}));
    // a stale menu is rebuilt when it opens
    a->RecordTable()->SelRangeSet(0, 0, true, Red);
    // Sent by hand, as opening the menu would do. The one red range adds a colour row, a separator
    // and the command for checked ranges to the three entries, which makes six.
    emit menu->aboutToShow();
    EXPECT_EQ(menu->actions().size(), 6);
}

TEST_F(Clipboard, RefusalsAndOpenPoints)
{
    // Each value names one way the destination is prepared before the command runs.
    enum Setup
    {
        Plain,
        Filtered,
        ReadOnly,
        Oneself,
        NoRows,
        NoCurrentRow,
    };
    const struct
    {
        const char* Name;
        Setup Dest;
        const char* Command; // "paste", "end", "delete", "copy", "copyall"
        // An empty list means that the command does nothing and says nothing.
        QStringList Boxes;
        int RowsAfter; // of the destination (or the tab itself)
    } cases[] = {
        {"paste, filtered", Filtered, "paste", {"W:Cannot paste into a filtered or read-only document"}, 2},
        {"end, filtered", Filtered, "end", {"W:Cannot paste into a filtered or read-only document"}, 2},
        {"paste, read-only", ReadOnly, "paste", {"W:Cannot paste into a filtered or read-only document"}, 4},
        {"end, read-only", ReadOnly, "end", {"W:Cannot paste into a filtered or read-only document"}, 4},
        {"paste, oneself", Oneself, "paste", {"W:Cannot paste into oneself"}, 4},
        {"end, oneself", Oneself, "end", {"W:Cannot paste to oneself. Please paste to other document."}, 4},
        {"delete, filtered",
         Filtered,
         "delete",
         {"W:Cannot delete rows of a filtered or read-only document"},
         2},
        {"delete, read-only",
         ReadOnly,
         "delete",
         {"W:Cannot delete rows of a filtered or read-only document"},
         4},
        {"delete, no rows", NoRows, "delete", {}, 0},
        {"delete, no current row", NoCurrentRow, "delete", {}, 4},
        {"copy, no rows", NoRows, "copy", {}, 0},
        {"copy all, no rows", NoRows, "copyall", {}, 0},
        {"copy, no current row", NoCurrentRow, "copy", {}, 4},
    };
    for (const auto& c : cases)
    {
        // The fixture cleans up once per test, not once per case, so the loop has to do it itself.
        VtlGlobals::ReleaseCopyInfo();
        ScriptedShell shell;
        auto source = tabOver(tableOf(3));
        // Fills the clipboard, so a refused paste cannot be put down to having nothing to paste.
        source->RowsCopyAll();
        TqTable* table = editableTable(c.Dest == NoRows ? 0 : 4);
        auto tab = tabOver<TabWithGraph>(table);
        if (c.Dest == Filtered)
        {
            // Filtering to rows 1 and 2 leaves a Size of 2, which is the count the filtered cases
            // expect.
            table->SelRangeSet(1, 2, true, Red);
            table->Selected2Filter();
        }
        if (c.Dest == ReadOnly) table->Prefs.Editable = false;
        if (c.Dest == NoCurrentRow) table->Prefs.CurPossition = -1;
        // Replaces the other source, so the table on the clipboard and the destination are the
        // same.
        if (c.Dest == Oneself) tab->RowsCopyAll();
        // Set after the copies above, so that a change found at the end comes from the command
        // under test. A refused copy must leave the system clipboard alone as well as the record
        // clipboard.
        QApplication::clipboard()->setText("before");
        TqTable* clipboardBefore = VtlGlobals::CopyInfo.Source;
        const std::string command = c.Command;
        // One answer for each box expected.
        for (int i = 0; i < c.Boxes.size(); ++i)
            shell.Answers << QMessageBox::Ok;
        if (command == "paste") tab->RowsPaste();
        if (command == "end") tab->RowsPasteToBottom();
        if (command == "delete") tab->RowsDelete();
        if (command == "copy") tab->RowsCopy();
        if (command == "copyall") tab->RowsCopyAll();
        EXPECT_EQ(shell.Boxes, c.Boxes) << c.Name;
        EXPECT_EQ(table->Size, c.RowsAfter) << c.Name;
        EXPECT_EQ(VtlGlobals::CopyInfo.Source, clipboardBefore) << c.Name;
        EXPECT_EQ(QApplication::clipboard()->text(), "before") << c.Name;
    }
}

TEST_F(Clipboard, GraphQuestionsBeforePasteAndDelete)
{
    for (const bool yes : {true, false})
    {
        ScriptedShell shell;
        auto source = tabOver(tableOf(2));
        source->RowsCopyAll();
        auto tab = tabOver<TabWithGraph>(editableTable(3));
        // A role other than 0 stands for an open graph; CloseGraph in the fixture tab sets it back
        // to 0 and counts the call.
        TabTestPeer::SetGraphRole(*tab, 2);
        shell.Answers << (yes ? QMessageBox::Yes : QMessageBox::No);
        tab->RowsPaste();
        EXPECT_EQ(shell.Boxes, QStringList({PasteGraphQuestion})) << yes;
        EXPECT_EQ(shell.Shown.value(0).DefaultButton, QMessageBox::Yes);
        // Yes closes the graph and goes on with the paste, 3 + 2 = 5 rows. No gives up the paste
        // and leaves the graph open.
        EXPECT_EQ(tab->RecordTable()->Size, yes ? 5 : 3) << yes;
        EXPECT_EQ(tab->GraphsClosed, yes ? 1 : 0);

        // Set again because the Yes round has closed the graph by now.
        TabTestPeer::SetGraphRole(*tab, 2);
        shell.Boxes.clear();
        shell.Answers << QMessageBox::No;
        tab->RowsDelete();
        EXPECT_EQ(shell.Boxes, QStringList({DeleteGraphQuestion})) << yes;
        VtlGlobals::ReleaseCopyInfo();
    }
}

TEST_F(Clipboard, DeleteAsksAboutTheRowsItDeletes)
{
    ScriptedShell shell;
    auto tab = tabOver<TabWithGraph>(editableTable(50));
    // Without a selection the current row is the one to delete. Positions count from 0 and the
    // question counts from 1, so 41 is asked about as #42.
    tab->SetCurrentPosition(41);
    shell.Answers << QMessageBox::No;
    tab->RowsDelete();
    EXPECT_EQ(shell.Boxes, QStringList({"Q:Are you sure to delete row #42"}));
    EXPECT_EQ(tab->RecordTable()->Size, 50);

    // A selection takes precedence over the current row 41: rows 10 to 19 are ten rows, and 50 -
    // 10 leaves 40.
    tab->RecordTable()->SelRangeSet(10, 19, true, Red);
    shell.Boxes.clear();
    shell.Answers << QMessageBox::Yes;
    tab->RowsDelete();
    EXPECT_EQ(shell.Boxes, QStringList({"Q:Are you sure to delete 10 selected rows?"}));
    EXPECT_EQ(tab->RecordTable()->Size, 40);
    EXPECT_EQ(tab->RecordTable()->NumSelected, 0);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    EXPECT_EQ(shell.StatusBar.last(), "Document \"dest\" : 10 records deleted");
    EXPECT_TRUE(tab->windowTitle().endsWith('*'));
}

TEST_F(Clipboard, PasteToEndCountsWhatWasCopied)
{
    ScriptedShell shell;
    TqTable* source = tableOf(5);
    auto a = tabOver(source);
    a->SetCurrentPosition(2);
    // Nothing is selected, so the copy stands for the current row.
    a->RowsCopy();
    // the source loses its current row before the paste
    source->Prefs.CurPossition = -1;
    auto b = tabOver<TabWithGraph>(editableTable(2));
    b->RowsPasteToBottom();
    EXPECT_EQ(b->RecordTable()->Size, 2);
    ASSERT_FALSE(shell.StatusBar.isEmpty());
    // The status text gives the number of rows really added and appears even when that is 0.
    EXPECT_EQ(shell.StatusBar.last(), "Document \"dest\" : 0 records added");
}
