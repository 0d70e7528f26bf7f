// The table tab's idle step and the painter's row cache: both follow the
// table's change counters.
#include "Fields.h"
#include "SmallTables.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "TabSidePanes.h"
#include "TabTable.h"
#include "TabTableDelegate.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "TabTestPeer.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Counts what the idle step asks of the outline and the title.
class CountingTab : public TabTable
{
public:
    using TabTable::TabTable;
    int Rebuilds = 0;
    // The count comes on top of the base class's own reaction, which still runs, so the tab under
    // test behaves as an ordinary one.
    void MarksChanged() override
    {
        ++Rebuilds;
        TabTable::MarksChanged();
    }
};

std::unique_ptr<CountingTab> countingTab(int rows)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    auto tab = std::make_unique<CountingTab>(blankTable(rows), &prefs, nullptr);
    // Runs once the CountingTab is complete, so a virtual call made from here reaches the counting
    // override. A call from the base constructor would not.
    tab->PostConstruct();
    return tab;
}
} // namespace

TEST(TabIdle, TheOutlineIsRebuiltExactlyWhenACounterMoved)
{
    ScriptedShell shell;
    auto tab = countingTab(50);
    TqTable& table = *tab->RecordTable();
    // The steps run in this order over one table and build on each other: clearing both kinds of
    // marks is a change only because the selection and the bookmark were set before it.
    const struct
    {
        const char* What;
        std::function<void()> Change;
        bool Moved;
    } steps[] = {
        {"nothing", [] {}, false},
        {"a selection", [&] { table.SelRangeSet(3, 5, true, 0x00FF0000); }, true},
        {"nothing again", [] {}, false},
        {"a bookmark", [&] { table.BookmarkSet(7, true); }, true},
        {"the current row", [&] { tab->SetCurrentPosition(9); }, false},
        {"both cleared", [&] { table.ClearSelections(), table.ClearBookmarks(); }, true},
        {"a filter",
         [&] {
             table.FilterOnRows({OriginalIndex(1), OriginalIndex(2), OriginalIndex(3)});
         },
         true},
    };
    for (const auto& step : steps)
    {
        // Rebuilds keeps growing across the steps, so each step is measured against its own
        // starting count.
        const int rebuilds = tab->Rebuilds;
        step.Change();
        tab->idleProcess();
        // The second idle step has nothing new to see. A total of 1 over both calls therefore
        // shows that the first one took note of the change, even where two kinds of marks were
        // cleared together.
        tab->idleProcess();
        EXPECT_EQ(step.Moved ? 1 : 0, tab->Rebuilds - rebuilds) << step.What;
    }
}

// Marks changed by any caller show in the title at the next idle step.
TEST(TabIdle, AChangeOfMarksShowsTheAsteriskAtTheNextStep)
{
    ScriptedShell shell;
    auto tab = countingTab(20);
    const QString clean = tab->windowTitle();
    tab->RecordTable()->BookmarkSet(4, true);
    // The setter itself leaves the title alone; the asterisk has to come from the idle step.
    EXPECT_EQ(clean, tab->windowTitle());
    tab->idleProcess();
    EXPECT_EQ(clean + "*", tab->windowTitle());
}

TEST(TabIdle, MarksTheTabWasBuiltOverAreSeenAlready)
{
    ScriptedShell shell;
    TqTable* table = blankTable(20);
    // The range is set before the tab exists. The tab must start from the table's counters as it
    // finds them, otherwise its first idle step would rebuild for an old change.
    table->SelRangeSet(1, 2, true, 0x00FF0000);
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    CountingTab tab(table, &prefs, nullptr);
    tab.PostConstruct();
    tab.idleProcess();
    EXPECT_EQ(0, tab.Rebuilds);
}

TEST(TabIdle, ThePanesFollowTheCurrentRowOnlyWhenSynchronised)
{
    ScriptedShell shell;
    for (const bool sync : {true, false})
    {
        auto tab = countingTab(30);
        TabTestPeer::ChangeablePrefs(*tab).SyncToCurRow = sync;
        // Resets the remembered row to -1, so that 12 afterwards can only come from the steps
        // below, and -1 shows that the idle step left the panes alone.
        tab->SidePanes().ForgetSyncRow();
        tab->SetCurrentPosition(12);
        tab->idleProcess();
        EXPECT_EQ(sync ? 12 : -1, tab->SidePanes().LastSyncRow()) << sync;
    }
}

// The painter's cache of a row never outlives a change of the marks, even
// when the same row is painted again with no other row in between.
TEST(TabIdle, ARowRepaintedAfterAChangeOfItsRangeTakesTheNewColour)
{
    ScriptedShell shell;
    auto tab = countingTab(10);
    // Without group colours an unselected row stays white, which gives the two white checks a
    // known background.
    TabTestPeer::ChangeablePrefs(*tab).Colorize = false;
    tab->resize(500, 300);
    auto* delegate = static_cast<TabTableDelegate*>(tab->TableView()->itemDelegate());
    const QModelIndex cell = tab->TableModel()->index(4, 0);
    // Paints the cell straight through the delegate into a fresh white image and reads the middle
    // pixel. The view is bypassed, so no other row is painted in between to displace a cached one.
    const auto paintedColour = [&]
    {
        QImage image(60, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 60, 18);
        delegate->paint(&painter, option, cell);
        return image.pixelColor(30, 9);
    };
    EXPECT_EQ(QColor(Qt::white), paintedColour());
    tab->RecordTable()->SelRangeSet(4, 4, true, 0x0000FF00);
    EXPECT_EQ(QColor(0, 255, 0), paintedColour());
    tab->RecordTable()->ClearSelections();
    EXPECT_EQ(QColor(Qt::white), paintedColour());
}
