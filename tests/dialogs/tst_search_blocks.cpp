// The find dialog's buttons on a table of more than two record blocks:
// Find Next and Back, Select, Bookmark and Filter, against a plain loop over
// the records.
#include "ComActionId.h"
#include "CurrentShell.h"
#include "DockHost.h"
#include "FindDialog.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TqTable.h"
#include "block_search.h"
#include "block_table_suite.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using vtltest::BlockSearchCase;

// Puts a TabTable and a FindDialog on the suite's Table. The dialog gets no tab of its own: SetUp
// stores the tab in Current.Current before it builds the dialog.
class FindBlockSearch : public vtltest::BlockTableSuite
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ExpectWholeTable());
        PrefGlobal::SearchHistory = {SearchHistStruct()};
        PrefTable prefs = PrefGlobal::ParamsTabTable;
        // Table.get() hands the tab a raw pointer while the fixture goes on using Table, so the
        // reference count is raised first.
        Table->AddRef();
        Tab.reset(new TabTable(Table.get(), &prefs, nullptr));
        Tab->PostConstruct();
        // QAction ignores setChecked() while it is not checkable, so these four must be checkable
        // for a checked state to hold.
        for (int command : {SelectCommand, HighlightMatchesCommand, ApplyFilterCommand, PinPhraseCommand})
            Tab->Action(command)->setCheckable(true);
        Current.Current = Tab.get();
        Dialog = std::make_unique<FindDialog>(nullptr);
    }
    void TearDown() override
    {
        Dialog.reset();
        Current.Current = nullptr;
        // Tab is still null when SetUp stopped at its first assertion, because GoogleTest runs
        // TearDown even then.
        if (Tab) Tab->ClearChandges();
        Tab.reset();
        PrefGlobal::Reset();
    }

    ScriptedShell Shell;
    DockHost Main;
    CurrentShell Current;
    std::unique_ptr<TabTable> Tab;
    std::unique_ptr<FindDialog> Dialog;
};

int row(TabTable& tab)
{
    return tab.RecordTable()->Prefs.CurPossition;
}

// Presses a button from row from until the current row stays.
std::vector<int32_t> stepRows(TabTable& tab, int from, const std::function<void()>& press)
{
    std::vector<int32_t> rows;
    tab.SetCurrentPosition(from);
    // The comma expression presses first and compares afterwards, so the press that changes
    // nothing ends the loop and is not recorded. With matches 3 and 7 and a start at 0, the
    // presses give 3, 7, 7 and the result is {3, 7}. The search must stop at its last match, as
    // one that wrapped round several matches would never end this loop.
    for (int before = row(tab); press(), row(tab) != before; before = row(tab))
        rows.push_back(row(tab));
    return rows;
}

void without(std::vector<int32_t>& rows, int32_t row)
{
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
}

// One button: the rows it finds or marks; the table is left as it was.
struct Road
{
    const char* Name;
    std::function<std::vector<int32_t>(FindDialog&, TabTable&, std::vector<int32_t>& expected)> Rows;
};

const Road roads[] = {
    {"find next",
     [](FindDialog& dialog, TabTable& tab, std::vector<int32_t>& expected)
     {
         // Row 0 may match, but stepRows records just the rows moved to, so the starting row is
         // taken out of the expectation.
         without(expected, 0);
         return stepRows(tab, 0, [&] { dialog.PressedFindNext(); });
     }},
    {"find back",
     [](FindDialog& dialog, TabTable& tab, std::vector<int32_t>& expected)
     {
         const int last = tab.RecordTable()->Size - 1;
         without(expected, last);
         std::vector<int32_t> rows = stepRows(tab, last, [&] { dialog.PressedFindBack(); });
         // Searching back from the last row yields descending rows, such as 7, 3, while the plain
         // loop's list is compared in ascending order.
         std::reverse(rows.begin(), rows.end());
         return rows;
     }},
    {"select",
     [](FindDialog& dialog, TabTable& tab, std::vector<int32_t>&)
     {
         dialog.PressedSelect();
         std::vector<int32_t> rows;
         for (const TqTableRange* r = tab.RecordTable()->Ranges.First; r; r = r->Next)
             for (int32_t i = r->First; i <= r->Last(); ++i)
                 rows.push_back(i);
         tab.RecordTable()->ClearSelections();
         return rows;
     }},
    {"bookmark",
     [](FindDialog& dialog, TabTable& tab, std::vector<int32_t>&)
     {
         dialog.PressedBookmark();
         std::vector<int32_t> rows;
         for (const TqTableBkmark* b = tab.RecordTable()->Bkmarks.First; b; b = b->Next)
             rows.push_back(b->Index);
         tab.RecordTable()->ClearBookmarks();
         return rows;
     }},
    {"filter",
     [](FindDialog& dialog, TabTable& tab, std::vector<int32_t>&)
     {
         dialog.PressedFilter(true);
         std::vector<int32_t> rows;
         const TqTable& t = *tab.RecordTable();
         // If the filter did not come on, the list stays empty instead of naming every row. Each
         // view index is turned back into the record's original index, which is what the plain
         // loop reports, and this must happen before the filter is taken off.
         for (int i = 0; t.FilterOn && i < t.Size; ++i)
             rows.push_back(t.ViewToOriginal(ViewIndex(i)).get());
         dialog.PressedFilter(false);
         return rows;
     }},
};

} // namespace

TEST_F(FindBlockSearch, EveryButtonFindsWhatAPlainLoopFinds)
{
    for (const BlockSearchCase& c : vtltest::blockSearchCases())
    {
        const std::vector<int32_t> all = vtltest::plainLoopRows(*Table, c);
        ASSERT_TRUE(vtltest::coversEveryBlock(all, false)) << c.Name;
        Dialog->Basic->Expression->setPlainText(QString::fromStdString(c.Text));
        Dialog->Basic->Complex->setChecked(c.Mode == 1);
        Dialog->MatchCase->setChecked(true);
        for (const Road& road : roads)
        {
            std::vector<int32_t> expected = all;
            // The second argument is bound by reference and compared after Rows has returned, so
            // it includes the starting row's removal by the two find entries. The copy is fresh
            // for each button, which keeps that removal from reaching the next one.
            EXPECT_EQ(road.Rows(*Dialog, *Tab, expected), expected) << c.Name << ", " << road.Name;
            // All buttons and cases share one table, so a filter, selection or bookmark left
            // behind would distort the results that follow.
            EXPECT_FALSE(Table->FilterOn) << road.Name;
            EXPECT_EQ(Table->NumSelected, 0) << road.Name;
            EXPECT_EQ(Table->Bkmarks.Length(), 0) << road.Name;
        }
    }
}
