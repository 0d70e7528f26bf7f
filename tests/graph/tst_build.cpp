// Building the step lines and the point index from a table's rows.
#include "GraphAlloc.h"
#include "GraphProgressDialog.h"
#include "GraphTestUtil.h"
#include "case_printer.h"

#include <gtest/gtest.h>

namespace
{

struct BuildCase
{
    const char* Name;
    std::vector<GraphRow> Rows;
    // Listed threads without rows; each still gets an element, with no points.
    std::vector<uint64_t> Extra;
    std::vector<uint64_t> Refused;
    // Each point reads x,y,kind,row. An entered call draws at Nest + 1 and a leave drops to Nest:
    // in CallAndLeave, nest 1 rises from 0 to 2 at time 10, holds 2 until 20 and falls to 1 there.
    // When another thread takes over at a later time, the previous line is held up to that moment,
    // as by the 15,1 point of thread 1 in Interleaved.
    std::vector<std::string> Elements;
    // The middle number is the point's place in its thread's element: 20:{1/2/1 1/3/1} names
    // points 2 and 3 of thread 1, both made by row 1.
    std::string Index;
    // Rows of threads missing from the list. RefusedThread has two of thread 5; they add no points
    // and do not break thread 1's line from 10 to 14.
    int Skipped;
};

void PrintTo(const BuildCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("Rows", c.Rows)("Extra", c.Extra)("Refused", c.Refused)(
        "Elements", c.Elements)("Index", c.Index)("Skipped", c.Skipped);
}

class GraphBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(GraphBuildTest, ElementsAndIndex)
{
    const BuildCase& c = GetParam();
    RecordedMessages messages;
    TablePtr table = makeGraphTable(c.Rows, c.Extra, c.Refused);
    GraphModel model;
    const GraphBuildResult result = BuildGraph(*table, model, nullptr);
    EXPECT_EQ(result.Result, GraphBuildResult::Built);
    EXPECT_EQ(dumpElements(model), c.Elements);
    EXPECT_EQ(dumpIndex(model), c.Index);
    EXPECT_EQ(result.SkippedRows, c.Skipped);
    // Counted from the elements, so that Total and the index size are both held to one entry for
    // each point.
    int total = 0;
    for (const CGraphElement* e = model.Elements.First; e; e = e->Next)
        total += e->Count;
    EXPECT_EQ(result.Total, total);
    EXPECT_EQ(model.SortedCount, total);
}

// Kinds: 0 gap, 1 step, 2 hold.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GraphBuildTest,
    ::testing::Values(
        BuildCase{"CallAndLeave",
                  {{1, 10, 1}, {1, 20, 1, LEAVE}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,2,1,0 20,2,1,1 20,1,2,1"},
                  "10:{1/0/0 1/1/0} 20:{1/2/1 1/3/1} ",
                  0},
        BuildCase{"OneRecord", {{7, 5, 3}}, {}, {}, {"7: 5,0,2,0 5,4,1,0"}, "5:{7/0/0 7/1/0} ", 0},
        BuildCase{"Interleaved",
                  {{1, 10, 0}, {2, 15, 0}, {1, 30, 0}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,1,1,0 15,1,2,1 30,1,0,2", "2: 15,0,2,1 15,1,1,1 30,1,2,2"},
                  "10:{1/0/0 1/1/0} 15:{1/2/1 2/0/1 2/1/1} 30:{1/3/2 2/2/2} ",
                  0},
        BuildCase{"DeeperThenLeaves",
                  {{1, 10, 0}, {1, 11, 1}, {1, 12, 2, LEAVE}, {1, 13, 1, LEAVE}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,1,1,0 11,1,2,1 11,2,1,1 12,2,2,2 12,3,1,2 12,2,2,2 13,2,1,3 13,1,2,3"},
                  "10:{1/0/0 1/1/0} 11:{1/2/1 1/3/1} 12:{1/4/2 1/5/2 1/6/2} 13:{1/7/3 1/8/3} ",
                  0},
        BuildCase{"ThreadChangeEarlier",
                  {{1, 10, 0}, {2, 5, 0}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,1,1,0", "2: 5,0,2,1 5,1,1,1"},
                  "5:{2/0/1 2/1/1} 10:{1/0/0 1/1/0} ",
                  0},
        BuildCase{"ThreadChangeEqual",
                  {{1, 10, 0}, {2, 10, 0}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,1,1,0", "2: 10,0,2,1 10,1,1,1"},
                  "10:{1/0/0 1/1/0 2/0/1 2/1/1} ",
                  0},
        BuildCase{"ThreadChangeLater",
                  {{1, 10, 2}, {2, 20, 0}},
                  {},
                  {},
                  {"1: 10,0,2,0 10,3,1,0 20,3,2,1", "2: 20,0,2,1 20,1,1,1"},
                  "10:{1/0/0 1/1/0} 20:{1/2/1 2/0/1 2/1/1} ",
                  0},
        // forward 10000 and back 100 keep the line; one more breaks it
        BuildCase{"TimeDeltas",
                  {{1, 0, 0}, {1, 10000, 0}, {1, 20001, 0}, {1, 19901, 0}, {1, 19800, 0}, {1, 19800, 0}},
                  {},
                  {},
                  {"1: 0,0,2,0 0,1,1,0 10000,1,1,1 20001,1,0,2 19901,1,1,3 19800,1,0,4 19800,1,1,5"},
                  "0:{1/0/0 1/1/0} 10000:{1/2/1} 19800:{1/5/4 1/6/5} 19901:{1/4/3} 20001:{1/3/2} ",
                  0},
        BuildCase{"ThreadWithoutRows",
                  {{1, 10, 0}},
                  {9},
                  {},
                  {"1: 10,0,2,0 10,1,1,0", "9:"},
                  "10:{1/0/0 1/1/0} ",
                  0},
        BuildCase{"RefusedThread",
                  {{1, 10, 0}, {5, 12, 0}, {1, 14, 0}, {5, 16, 0}},
                  {},
                  {5},
                  {"1: 10,0,2,0 10,1,1,0 14,1,1,2"},
                  "10:{1/0/0 1/1/0} 14:{1/2/2} ",
                  2}),
    [](const ::testing::TestParamInfo<BuildCase>& c) { return std::string(c.param.Name); });

TEST(GraphBuild, ViewGetsFullRangeAndGridRows)
{
    // Seven points: thread 1 has four from its own rows and one where thread 2 takes over at 40,
    // and thread 2 has two. The deepest nest, 5, gives a top of 5 + 3 = 8, which is also the
    // number of grid rows.
    GraphFixture f(makeGraphTable({{1, 10, 1}, {1, 20, 1, LEAVE}, {2, 40, 5}}));
    const QSimpleGraph& v = *f.View;
    EXPECT_EQ(v.MaxXmin, 10);
    EXPECT_EQ(v.MaxXmax, 40);
    EXPECT_EQ(v.MaxYmin, 0);
    EXPECT_EQ(v.MaxYmax, 8);
    EXPECT_EQ(v.Xmin, 10);
    EXPECT_EQ(v.Ymax, 8);
    EXPECT_FALSE(v.Zoomed);
    EXPECT_EQ(v.GridRows(), 8);
    EXPECT_EQ(v.MouseTool(), 2);
    // The build itself leaves one entry, so a count of later steps starts from 1.
    EXPECT_EQ(v.BackStack.size(), 1u);
    const QString opened = "Graph \"graph test\" opened: 7 points";
    EXPECT_TRUE(f.Messages.Log.contains(opened));
    EXPECT_TRUE(f.Host.Status.contains(opened));
}

TEST(GraphBuild, AllNestZeroGivesThreeRows)
{
    GraphFixture f(makeGraphTable({{1, 10, 0}, {1, 20, 0}}));
    EXPECT_EQ(f.View->MaxYmax, 3);
    EXPECT_EQ(f.View->GridRows(), 3);
}

// Rows 10 µs apart that cycle through three threads and four depths: i = 5 is thread 3 at time 50
// and depth 1.
std::vector<GraphRow> manyRows(int n)
{
    std::vector<GraphRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({static_cast<uint64_t>(1 + i % 3), i * 10, i % 4});
    return rows;
}

TEST(GraphBuild, ProgressOnlyAboveTheThreshold)
{
    struct Case
    {
        // 10000 rows is the last size without a progress, 10001 the first with one.
        int Rows;
        bool Shown;
    } cases[] = {{10000, false}, {10001, true}, {250000, true}};
    for (const Case& c : cases)
    {
        TablePtr table = makeGraphTable(manyRows(c.Rows));
        GraphModel model;
        FakeProgress progress;
        EXPECT_EQ(BuildGraph(*table, model, &progress).Result, GraphBuildResult::Built);
        EXPECT_EQ(progress.Shown, c.Shown) << c.Rows;
        EXPECT_EQ(progress.Closed, c.Shown) << c.Rows;
        if (!c.Shown)
        {
            EXPECT_TRUE(progress.Values.empty());
            // The checks below read the last value, which does not exist here.
            continue;
        }
        EXPECT_EQ(progress.Label, "Creating graph graph test");
        // the bar moves from 1 by one at a time and stops at 97
        ASSERT_FALSE(progress.Values.empty());
        for (size_t i = 0; i < progress.Values.size(); ++i)
            EXPECT_EQ(progress.Values[i], static_cast<int>(i) + 1);
        EXPECT_LE(progress.Values.back(), 97);
        // Events are processed once per bar move, which gives a cancel its chance to arrive.
        EXPECT_EQ(progress.Events, static_cast<int>(progress.Values.size()));
    }
}

TEST(GraphBuild, CancelKeepsNothing)
{
    TablePtr table = makeGraphTable(manyRows(50000));
    // The fixture has already built the full graph, so the cancelled second build must also drop
    // the points of the first.
    GraphFixture f(std::move(table));
    FakeProgress progress;
    progress.CancelAtValue = 40;
    const GraphBuildResult result = f.View->BuildFrom(&progress);
    EXPECT_EQ(result.Result, GraphBuildResult::Cancelled);
    EXPECT_TRUE(progress.Closed);
    ASSERT_FALSE(progress.Values.empty());
    // No 41 may follow: the build has to ask for a cancel after showing a value and before showing
    // the next.
    EXPECT_EQ(progress.Values.back(), 40);
    EXPECT_TRUE(f.View->Points().Elements.IsEmpty());
    EXPECT_EQ(f.View->Points().SortedCount, 0);
}

TEST(GraphBuild, EveryFailedAllocationAbandonsTheBuild)
{
    const std::vector<GraphRow> rows = {{1, 10, 1}, {2, 12, 0}, {1, 20, 1, LEAVE}, {3, 25, 2}, {2, 30, 0}};
    int allocations = 0;
    {
        TablePtr table = makeGraphTable(rows);
        GraphModel model;
        // This run fails nothing and counts how often the hook is asked, which sets the range of
        // the loop below.
        SetGraphAllocFailHook(
            [&]
            {
                ++allocations;
                return false;
            });
        EXPECT_EQ(BuildGraph(*table, model, nullptr).Result, GraphBuildResult::Built);
        SetGraphAllocFailHook(nullptr);
    }
    // Keeps the loop below from passing with little or nothing to do, should the hook no longer be
    // reached.
    ASSERT_GT(allocations, 10);
    for (int failing = 1; failing <= allocations; ++failing)
    {
        RecordedMessages messages;
        TablePtr table = makeGraphTable(rows);
        GraphModel model;
        int n = 0;
        // Exactly one request fails and later ones succeed, so a build that ignored the failure
        // could run on to the end.
        SetGraphAllocFailHook([&] { return ++n == failing; });
        const GraphBuildResult result = BuildGraph(*table, model, nullptr);
        // Cleared before n, which the hook refers to, goes out of scope.
        SetGraphAllocFailHook(nullptr);
        EXPECT_EQ(result.Result, GraphBuildResult::NoMemory) << failing;
        EXPECT_TRUE(model.Elements.IsEmpty()) << failing;
        EXPECT_EQ(model.SortedCount, 0);
        EXPECT_EQ(messages.Log, QStringList{"Not enough memory to create graph"}) << failing;
    }
}

TEST(GraphBuild, ElementArraysThatCannotGrowAreEmptied)
{
    CGraphElement e(1);
    ASSERT_EQ(e.Allocate(4), 0);
    EXPECT_EQ(e.Count, 4);
    // The number asked for is a total, not an addition, so a smaller request leaves the capacity
    // at 4.
    EXPECT_EQ(e.Allocate(2), 0);
    EXPECT_EQ(e.Capacity, 4);
    SetGraphAllocFailHook([] { return true; });
    // A failed growth gives up the four points held as well, so a pointer taken from X earlier
    // must not be used afterwards.
    EXPECT_EQ(e.Allocate(8), -1);
    SetGraphAllocFailHook(nullptr);
    EXPECT_EQ(e.Count, 0);
    EXPECT_EQ(e.Capacity, 0);
    EXPECT_EQ(e.X, nullptr);
}

TEST(GraphBuild, EmptyTableGivesAnEmptyGraph)
{
    // With no rows and no threads the build still completes and reports the graph as opened.
    GraphFixture f(makeGraphTable({}));
    EXPECT_EQ(f.View->Points().SortedCount, 0);
    EXPECT_TRUE(f.Messages.Log.contains("Graph \"graph test\" opened: 0 points"));
}

TEST(GraphBuild, ColoursFollowTheThreadList)
{
    // The ids are not in numeric order: elements and colours follow arrival, so thread 30 comes
    // first and takes colour 0.
    TablePtr table = makeGraphTable({{30, 1, 0}, {10, 2, 0}, {20, 3, 0}});
    GraphModel model;
    BuildGraph(*table, model, nullptr);
    int i = 0;
    for (const CGraphElement* e = model.Elements.First; e; e = e->Next, ++i)
    {
        EXPECT_EQ(e->TID, table->Tids[i]->TID);
        EXPECT_EQ(e->LinePen.color(), PrefGlobal::GetSelectColor(i));
        EXPECT_EQ(e->DashedPen.style(), Qt::DashLine);
    }
    // Without this, an empty or short element list would pass the loop unnoticed.
    EXPECT_EQ(i, 3);
}

} // namespace

namespace
{

TEST(GraphBuild, ProgressDialogOfTheProgram)
{
    QWidget tab;
    GraphProgressDialog progress(&tab);
    // Before Show there is no cancel to report, and asking must still work.
    EXPECT_FALSE(progress.WasCanceled());
    progress.Show("Creating graph t", "Abort Create");
    ASSERT_TRUE(progress.Dialog());
    EXPECT_EQ(progress.Dialog()->labelText(), "Creating graph t");
    EXPECT_EQ(progress.Dialog()->windowModality(), Qt::WindowModal);
    progress.SetValue(5);
    EXPECT_EQ(progress.Dialog()->value(), 5);
    progress.Dialog()->cancel();
    EXPECT_TRUE(progress.WasCanceled());
    progress.Close();
    // Close hides the dialog but keeps it, as Dialog() is still read here.
    EXPECT_FALSE(progress.Dialog()->isVisible());
}

} // namespace
