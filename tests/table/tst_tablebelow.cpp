// What the table tabs build on below them: the table-fault helper and the
// one search object of a table.
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "SmallTables.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

TEST(TableGuard, ATableFaultIsLoggedTheViewRebuiltAndTheProgramGoesOn)
{
    ScriptedShell shell;
    TqTable* table = cleanBlankTable(6);
    std::unique_ptr<TabTable> tab = shellTabOver(table);
    table->SelRangeSet(1, 2, true, 5);
    // forged: row 4 claims a range that does not hold it
    table->GetRecordByOriginalIndex(OriginalIndex(4)).Range = table->Ranges.First;
    // QPointer turns null when its object is destroyed, which tells a replaced model from one that
    // was merely reset.
    QPointer<TabTableModel> before = tab->TableModel();
    // Clearing row 4 follows its forged pointer to the range of rows 1 to 2, and the table raises
    // its fault. The guard logs it under the given name and returns false instead of letting it
    // out.
    const bool finished = TableGuard(*tab, "Deselect", [&] { table->SelRangeSet(4, 4, false, 0); });
    EXPECT_FALSE(finished);
    ASSERT_FALSE(shell.SystemLog.isEmpty());
    EXPECT_EQ(shell.SystemLog.last(),
              QStringLiteral("Deselect: TqTable 'blank', Record #4: inconsistency in selection data"));
    EXPECT_TRUE(before.isNull()) << "the view was rebuilt";
    EXPECT_EQ(6, tab->TableModel()->rowCount());
    // Takes the forged pointer back, so that whatever uses the table from here on finds consistent
    // records.
    table->GetRecordByOriginalIndex(OriginalIndex(4)).Range = nullptr;

    int runs = 0;
    // The form without a name returns true when the work completes, and runs it once.
    EXPECT_TRUE(TableGuard(*tab, [&] { ++runs; }));
    EXPECT_EQ(1, runs);
    EXPECT_EQ(tab->TableModel(), tab->TableView()->model());
}

TEST(TableSearchObject, EveryTabOverATableSeesOneSearch)
{
    ScriptedShell shell;
    std::unique_ptr<TabTable> tab = shellTabOver(cleanBlankTable(3));
    // Built from the first tab, this one shares its table. Being declared later, it is also
    // destroyed first.
    TabBase second(tab.get(), nullptr);
    TqTableSearch& search = TableSearchOf(*tab->RecordTable());
    int mode = TqTableSearch::SEARCH_SIMPLE;
    search.SearchSetExpression(*tab->RecordTable(), "x", false, mode);
    // Addresses are compared, since two separate searches could hold equal state.
    EXPECT_EQ(&TableSearchOf(*second.RecordTable()), &search);
    EXPECT_EQ(TableSearchOf(*second.RecordTable()).SearchState, TqTableSearch::STATE_SIMPLE);
    // One reference for each of the two tabs; the search object adds none.
    EXPECT_EQ(2, tab->RecordTable()->RefCount);
}
