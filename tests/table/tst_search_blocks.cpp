// The table tab's search commands on a table of more than two record
// blocks: Find Next and Back, "&Select", "&Mark matching rows", the filter,
// the conditional highlight of painted rows, and a pinned phrase with its
// outline rows, each against a plain loop over the records.

#include "ComActionId.h"
#include "OutlineModel.h"
#include "TabTestPeer.h"
#include "OutlineRows.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "SearchHighliteCalc.h"
#include "TabOutlinePane.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabTable.h"
#include "TqTable.h"
#include "block_search.h"
#include "block_table_suite.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <QAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using vtltest::BlockSearchCase;

class TabBlockSearch : public vtltest::BlockTableSuite
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves that helper; the wrapper makes SetUp() stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTable());
        // The history is global, so it is cut back to one default entry and phrases of an earlier
        // test do not stay.
        PrefGlobal::SearchHistory = {SearchHistStruct()};
    }
    // A tab over the shared table whose outline lists pinned phrases only.
    std::unique_ptr<TabTable> MakeTab()
    {
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        // All outline kinds are switched off before one is switched on, so that other kinds do not
        // add rows to the list the last road reads.
        std::fill(std::begin(prefs.Outline), std::end(prefs.Outline), false);
        prefs.Outline[2] = true; // HIGHLIGHT
        // The tab gets a bare pointer to a table the fixture goes on using with the next tab; the
        // extra reference is the one for this tab.
        Table->AddRef();
        std::unique_ptr<TabTable> tab(new TabTable(Table.get(), &prefs, nullptr));
        tab->PostConstruct();
        // An action that is not checkable keeps isChecked() false whatever setChecked() is given,
        // so the roads could not switch these commands on.
        for (int command : {SelectCommand, HighlightMatchesCommand, ApplyFilterCommand})
            tab->Action(command)->setCheckable(true);
        return tab;
    }

    ScriptedShell Shell;
};

int row(TabTable& tab)
{
    return tab.RecordTable()->Prefs.CurPossition;
}

// Steps with a command until the current row stays.
std::vector<int32_t> stepRows(TabTable& tab, int from, const std::function<void()>& step)
{
    std::vector<int32_t> rows;
    tab.SetCurrentPosition(from);
    // The comma runs the step before the comparison. From row 0 with hits at 5 and 9 the list
    // becomes 5, 9, and the third step stays at 9 and ends the loop. The starting row is not
    // listed, and the command has to stop at its last hit: one that wrapped round would loop for
    // ever.
    for (int before = row(tab); step(), row(tab) != before; before = row(tab))
        rows.push_back(row(tab));
    return rows;
}

// One command of the tab: the rows it finds or marks, and what it tells on
// the status bar with their count (%1); it leaves the table as it found it.
// expected is for the commands that start from a row.
struct Road
{
    const char* Name;
    // Null when no status text is checked for the command.
    const char* Told;
    std::function<std::vector<int32_t>(TabTable&, std::vector<int32_t>& expected)> Rows;
};

// The roads run one after another on the same tab, so each collects its rows first and then takes
// back what it switched on or set.
const Road roads[] = {
    {"find next", nullptr,
     [](TabTable& tab, std::vector<int32_t>& expected)
     {
         // from the first row, which is not a step of its own
         expected.erase(std::remove(expected.begin(), expected.end(), 0), expected.end());
         return stepRows(tab, 0, [&] { tab.FindNext(); });
     }},
    {"find back", nullptr,
     [](TabTable& tab, std::vector<int32_t>& expected)
     {
         const int last = tab.RecordTable()->Size - 1;
         // The search starts on the last row, so a hit there is never stepped to. The hits arrive
         // from the bottom up and are reversed below to match the ascending list.
         expected.erase(std::remove(expected.begin(), expected.end(), last), expected.end());
         std::vector<int32_t> rows = stepRows(tab, last, [&] { tab.FindBack(); });
         std::reverse(rows.begin(), rows.end());
         return rows;
     }},
    {"select", "Selected %1 rows",
     [](TabTable& tab, std::vector<int32_t>&)
     {
         // The method goes by the action's state: checked it selects the matches, unchecked it
         // drops the selection again.
         tab.Action(SelectCommand)->setChecked(true);
         tab.SelectByCond();
         std::vector<int32_t> rows;
         const TqTable& t = *tab.RecordTable();
         // Ranges include their last row: First 5 and Last 7 give 5, 6 and 7.
         for (const TqTableRange* r = t.Ranges.First; r; r = r->Next)
             for (int32_t i = r->First; i <= r->Last(); ++i)
                 rows.push_back(i);
         tab.Action(SelectCommand)->setChecked(false);
         tab.SelectByCond();
         return rows;
     }},
    {"mark matching rows", "%1 bookmarks is set",
     [](TabTable& tab, std::vector<int32_t>&)
     {
         tab.BookmarkByCond();
         std::vector<int32_t> rows;
         for (const TqTableBkmark* b = tab.RecordTable()->Bkmarks.First; b; b = b->Next)
             rows.push_back(b->Index);
         tab.ClearBookmarks();
         return rows;
     }},
    {"filter", "Table 'blocks': Filtered %1 rows",
     [](TabTable& tab, std::vector<int32_t>&)
     {
         tab.Action(ApplyFilterCommand)->setChecked(true);
         tab.FilterByCond();
         std::vector<int32_t> rows;
         const TqTable& t = *tab.RecordTable();
         // With the filter on, Size counts the rows in view, and each is turned back into its
         // record's row for the comparison. Should the filter not come on, the list stays empty
         // and the comparison fails.
         for (int i = 0; t.FilterOn && i < t.Size; ++i)
             rows.push_back(t.ViewToOriginal(ViewIndex(i)).get());
         tab.Action(ApplyFilterCommand)->setChecked(false);
         tab.FilterByCond();
         return rows;
     }},
    {"highlight of painted rows", nullptr,
     [](TabTable& tab, std::vector<int32_t>&)
     {
         tab.Action(HighlightMatchesCommand)->setChecked(true);
         TabTestPeer::Commands(tab).HighlightByCond();
         // Highlighting leaves no ranges or bookmarks to read back, so every record is put through
         // the calculator. The count of terms is tested first because a row without a match may
         // have no term 0.
         SearchHighliteCalc calc(&tab);
         std::vector<int32_t> rows;
         const TqTable& t = *tab.RecordTable();
         for (int i = 0; i < t.Size; ++i)
         {
             calc.PrepareArrayFromRec(t[i], 0);
             if (calc.Terms() > 0 && calc.TermAt(0).Mode == -2) rows.push_back(i);
         }
         tab.Action(HighlightMatchesCommand)->setChecked(false);
         TabTestPeer::Commands(tab).HighlightByCond();
         return rows;
     }},
    {"pinned phrase in the outline", "%1 highlighted rows fixed in outline",
     [](TabTable& tab, std::vector<int32_t>&)
     {
         tab.Pins().PinPhrase(1);
         std::vector<int32_t> rows;
         const OutlineRows& outline = tab.OutlinePane().Model()->Rows();
         for (int i = 0; i < outline.Count(); ++i)
         {
             const OutlineRow& r = outline.Rows()[static_cast<size_t>(i)];
             // Kinds is a set of bits, so the pinned bit is tested alone and a row that also has
             // another kind still counts.
             if (r.Kinds & OUTLINE_PINNED) rows.push_back(r.Row.get());
         }
         // Has to be compared before ClearPinned() takes the pins away.
         EXPECT_EQ(outline.PinHits(), static_cast<int>(rows.size()));
         tab.Pins().ClearPinned();
         return rows;
     }},
};

} // namespace

// For each phrase a plain loop gives the true rows; then each road must return the same rows, tell
// their count and leave the shared table without filter, selection or bookmarks.
TEST_F(TabBlockSearch, EveryCommandFindsWhatAPlainLoopFinds)
{
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> all = vtltest::plainLoopRows(*Table, c);
        // Needs hits in every block, or a command that skipped a block could still pass.
        ASSERT_TRUE(vtltest::coversEveryBlock(all, false)) << c.Name;
        std::unique_ptr<TabTable> tab = MakeTab();
        // The roads are given no phrase of their own: they search for what is put into the history
        // here.
        ASSERT_TRUE(tab->QuickSearch().AddStringToSearchHistory(QString::fromStdString(c.Text), true, c.Mode))
            << c.Name;
        ASSERT_TRUE(vtltest::searchFindsRowsInView(*tab->RecordTable())) << c.Name;
        for (const Road& road : roads)
        {
            // A fresh copy for each road, because the two find roads erase their starting row from
            // it.
            std::vector<int32_t> expected = all;
            // Emptied so that a message of the previous road cannot satisfy this one.
            Shell.StatusBar.clear();
            // The macro holds expected by reference, so the comparison sees it after the road has
            // trimmed it.
            EXPECT_EQ(road.Rows(*tab, expected), expected) << c.Name << ", " << road.Name;
            if (road.Told)
            {
                // The whole message has to match: with 12 rows expected, the select road must have
                // told "Selected 12 rows".
                EXPECT_TRUE(Shell.StatusBar.contains(QString::fromLatin1(road.Told).arg(expected.size())))
                    << c.Name << ", " << road.Name << ": " << Shell.StatusBar.join('|').toStdString();
            }
            EXPECT_FALSE(Table->FilterOn) << road.Name;
            EXPECT_EQ(Table->NumSelected, 0) << road.Name;
            EXPECT_EQ(Table->Bkmarks.Length(), 0) << road.Name;
        }
        tab->ClearChandges();
    }
}
