// The graph cursor (a time turned into a row), the selection marks and the
// drag selection, on a view over small tables with the recording host.
#include "GraphOpsHost.h"

#include "ComActionId.h"
#include "GraphCursor.h"
#include "GraphMarks.h"
#include "case_printer.h"

#include <gtest/gtest.h>

// The suites below are named after the cursor class itself.
using RecordInd = GraphCursor::GraphRecordInd;

namespace
{

// One thread, rows 1 to 3 at one time, the rest at times of their own.
TablePtr cursorTable()
{
    // Rows count from 0, so this gives row 0 at 100, rows 1 to 3 at 200, row 4 at 400, row 5 at
    // 600 and row 6 at 1000. The uneven gaps let a case ask for a time that is nearer to one side.
    return makeGraphTable({{1, 100}, {1, 200}, {1, 200}, {1, 200}, {1, 400}, {1, 600}, {1, 1000}});
}

// Row i at (i + 1) * 100 µs.
TablePtr evenTable(int rows = 10)
{
    // A time t that is a multiple of 100 belongs to row t / 100 - 1: 200 is row 1 and, with the
    // default ten rows, 1000 is row 9. The mark and drag cases below are worked out from this.
    std::vector<GraphRow> r;
    for (int i = 0; i < rows; ++i)
        r.push_back({1, (i + 1) * 100});
    return makeGraphTable(r);
}

struct CursorCase
{
    const char* Name;
    int StartRow;       // the cursor row before the move
    int64_t Xmin, Xmax; // the window (0, 0: the full range)
    int64_t Time;       // asked
    int Row;            // chosen
    int64_t ChosenTime;
    bool Bookmarked; // BookmarkCommand's action checked (row 4 carries a bookmark)
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// CursorCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const CursorCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("StartRow", c.StartRow)("Xmin", c.Xmin)("Xmax", c.Xmax)(
        "Time", c.Time)("Row", c.Row)("ChosenTime", c.ChosenTime)("Bookmarked", c.Bookmarked);
}

// Inside this namespace the plain name GraphCursor now means this fixture, which is why RecordInd
// was taken from the real class beforehand. The TEST cases of the same suite name further down do
// not use the fixture; they derive from ::testing::Test.
class GraphCursor : public ::testing::TestWithParam<CursorCase>
{
};

TEST_P(GraphCursor, TimeToRow)
{
    const CursorCase& c = GetParam();
    OpsFixture f(cursorTable());
    f.Table->BookmarkSet(4, true);
    // The start row matters where several records share the asked time: the move then picks the
    // one nearest to the current row.
    f.V().Cursor().MoveToRow(c.StartRow, false, false);
    // Ymin and Ymax are handed back unchanged, so the case narrows the time axis alone.
    if (c.Xmax > 0) f.V().SetRange(c.Xmin, c.Xmax, f.V().Ymin, f.V().Ymax, true, false, false);
    // Reset so that the check of SourceRow below sees a value written by MoveToTime and not one
    // left from the set-up.
    f.Host.SourceRow = -1;
    f.V().Cursor().MoveToTime(c.Time, false, true);
    EXPECT_EQ(f.V().Cursor().Row(), c.Row);
    EXPECT_EQ(f.V().Cursor().Time(), c.ChosenTime);
    // The key is the time of the chosen record and not the time asked: asking for 450 gives 400.
    EXPECT_EQ(f.V().Cursor().SelectionKey(), c.ChosenTime);
    EXPECT_EQ(f.Host.GraphAction(BookmarkCommand)->isChecked(), c.Bookmarked);
    EXPECT_EQ(f.Host.GoToRow, c.Row);
    EXPECT_EQ(f.Host.SourceRow, c.Row);
    // the row before and its time
    EXPECT_EQ(f.V().Cursor().PreviousRow(), c.Row >= 1 ? c.Row - 1 : c.Row);
    EXPECT_EQ(f.V().Cursor().PreviousRowTime(),
              c.Row >= 1 ? static_cast<int64_t>((*f.Table)[c.Row - 1].Time) : c.ChosenTime);
}

// At 200 the start row decides: from row 0 the nearest of rows 1 to 3 is row 1, from row 6 it is
// row 3. Between records distance decides: 450 is 50 from 400 and 150 from 600, so row 4; 500 is
// 100 from both, and the right one wins. A visible neighbour beats a nearer hidden one: 560 is
// nearer to 600, but the window 300 to 520 shows 400 alone. With neither visible, distance decides
// again.
INSTANTIATE_TEST_SUITE_P(Cases, GraphCursor,
                         ::testing::Values(CursorCase{"ExactNearestToRow0", 0, 0, 0, 200, 1, 200, false},
                                           CursorCase{"ExactKeepsItsRow", 2, 0, 0, 200, 2, 200, false},
                                           CursorCase{"ExactNearestToRow6", 6, 0, 0, 200, 3, 200, false},
                                           CursorCase{"NearerLeft", 0, 0, 0, 450, 4, 400, true},
                                           CursorCase{"NearerRight", 0, 0, 0, 560, 5, 600, false},
                                           CursorCase{"MiddleTakesRight", 0, 0, 0, 500, 5, 600, false},
                                           CursorCase{"OnlyLeftVisible", 0, 300, 520, 560, 4, 400, true},
                                           CursorCase{"OnlyRightVisible", 0, 580, 900, 450, 5, 600, false},
                                           CursorCase{"NeitherVisible", 0, 700, 900, 450, 4, 400, true},
                                           CursorCase{"BeforeAll", 3, 0, 0, 50, 0, 100, false},
                                           CursorCase{"AfterAll", 0, 0, 0, 5000, 6, 1000, false}),
                         [](const ::testing::TestParamInfo<CursorCase>& c)
                         { return std::string(c.param.Name); });

TEST(GraphCursor, TieBetweenEqualRowsKeepsTheEarliestPoint)
{
    // rows 1 and 3 at 200, the cursor on row 2 between them
    OpsFixture f(makeGraphTable({{1, 100}, {1, 200}, {1, 250}, {1, 200}, {1, 300}}));
    const GraphSortedData* sorted = f.V().Points().Sorted;
    // Index of the first sorted entry at 200. The loop has no other end condition, so the table
    // has to hold a record at 200.
    int first = 0;
    while (sorted[first].time != 200)
        ++first;
    // Rows 1 and 3 are both one row away from row 2. The expected row is read from the sorted
    // array, so the test does not depend on how records of equal time are ordered there.
    EXPECT_EQ(f.V().Cursor().CheckNearestRecByTime(200, 2, first), sorted[first].row);
    // no current row: no nearest row
    EXPECT_EQ(f.V().Cursor().CheckNearestRecByTime(200, -1, first), -1);
    RecordInd left, right;
    // No record lies at 220, hence -1, and the two neighbours in time are handed out instead. The
    // row on the left is left unchecked because two rows share 200.
    EXPECT_EQ(f.V().Cursor().SearchBySortedTime(220, &left, &right, 2), -1);
    EXPECT_EQ(left.time, 200);
    EXPECT_EQ(right.time, 250);
    EXPECT_EQ(right.row, 2);
    // The record is a pointer into the table's own storage, not a copy.
    EXPECT_EQ(right.record, &(*f.Table)[2]);
}

TEST(GraphCursor, ByRowAndBackInfo)
{
    OpsFixture f(cursorTable());
    f.Table->BookmarkSet(5, true);
    const size_t before = f.V().BackStack.size();
    // The second argument asks for an entry on the back stack, the third for an update of the
    // source view; here the first is wanted and the second is not.
    f.V().Cursor().MoveToRow(5, true, false);
    EXPECT_EQ(f.V().BackStack.size(), before + 1);
    EXPECT_EQ(f.V().Cursor().Row(), 5);
    EXPECT_EQ(f.V().Cursor().Time(), 600);
    EXPECT_TRUE(f.Host.GraphAction(BookmarkCommand)->isChecked());
    EXPECT_EQ(f.Host.GoToRow, 5);
    EXPECT_EQ(f.Host.SourceRow, -1); // not asked to update
    f.V().Cursor().MoveToRow(0, false, true);
    EXPECT_EQ(f.V().Cursor().PreviousRow(), 0);
    EXPECT_EQ(f.V().Cursor().PreviousRowTime(), 100);
    EXPECT_FALSE(f.Host.GraphAction(BookmarkCommand)->isChecked());
    EXPECT_EQ(f.Host.SourceRow, 0);
    // a row past the table changes nothing
    f.V().Cursor().MoveToRow(99, true, true);
    // Row 99 is refused before any side effect: both flags were true, yet the stack has not grown.
    EXPECT_EQ(f.V().Cursor().Row(), 0);
    EXPECT_EQ(f.V().BackStack.size(), before + 1);
}

// A sequence of marks: "i" mark-in, "o" mark-out, each at a time.
struct MarkStep
{
    char What;
    int64_t Time;
};

void PrintTo(const MarkStep& s, std::ostream* out)
{
    vtltest::CasePrinter{out}("What", s.What)("Time", s.Time);
}
struct MarksCase
{
    const char* Name;
    std::vector<MarkStep> Steps;
    // "1+4" means four rows starting at row 1, that is rows 1 to 4.
    QStringList Ranges; // first+count
    int64_t Start, End; // mark times at the end (-999 not set)
};

void PrintTo(const MarksCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("Steps", c.Steps)("Ranges", c.Ranges)("Start", c.Start)("End",
                                                                                                      c.End);
}

class GraphMarks : public ::testing::TestWithParam<MarksCase>
{
};

TEST_P(GraphMarks, SelectRows)
{
    const MarksCase& c = GetParam();
    OpsFixture f(evenTable());
    // A mark is set at the cursor, so each step moves the cursor first.
    for (const MarkStep& s : c.Steps)
    {
        f.V().Cursor().MoveToTime(s.Time, false, false);
        if (s.What == 'i')
            f.V().Marks().MarkIn();
        else
            f.V().Marks().MarkOut();
    }
    // The host's recorded calls are added to the message, as the final ranges alone don't tell
    // which step went wrong.
    EXPECT_EQ(f.Ranges(), c.Ranges) << f.Host.Calls.join(", ").toStdString();
    EXPECT_EQ(f.V().Marks().Start().time, c.Start);
    EXPECT_EQ(f.V().Marks().End().time, c.End);
    EXPECT_GE(f.Host.SliderRepaints, static_cast<int>(c.Steps.size()));
}

// With row = time / 100 - 1, marks at 200 and 500 select rows 1 to 4, "1+4". An out before the
// start becomes a new start and clears the end, but the rows stay selected: after 300 to 700 and
// an out at 200, rows 2 to 6 remain. The next out at 400 adds rows 1 to 3, and together they make
// "1+6". An in past the end likewise keeps the old rows and drops the end.
INSTANTIATE_TEST_SUITE_P(
    Sequences, GraphMarks,
    ::testing::Values(
        MarksCase{"InThenOut", {{'i', 200}, {'o', 500}}, {"1+4"}, 200, 500},
        MarksCase{"InAfterOutSwaps", {{'o', 500}, {'i', 800}}, {"4+4"}, 500, 800},
        MarksCase{"OutBeforeInRestarts", {{'i', 300}, {'o', 700}, {'o', 200}}, {"2+5"}, 200, -999},
        MarksCase{"OutAfterRestart", {{'i', 300}, {'o', 700}, {'o', 200}, {'o', 400}}, {"1+6"}, 200, 400},
        MarksCase{"InInsideDeselectsFirst", {{'i', 200}, {'o', 800}, {'i', 500}}, {"4+4"}, 500, 800},
        MarksCase{"InBeforeWidens", {{'i', 500}, {'o', 800}, {'i', 200}}, {"1+7"}, 200, 800},
        MarksCase{"InAfterEndDropsTheEnd", {{'i', 300}, {'o', 500}, {'i', 900}}, {"2+3"}, 900, -999},
        MarksCase{"OutFurtherWidens", {{'i', 200}, {'o', 500}, {'o', 700}}, {"1+6"}, 200, 700},
        MarksCase{"OutInsideNarrows", {{'i', 200}, {'o', 500}, {'o', 300}}, {"1+2"}, 200, 300},
        MarksCase{"InTwiceWithoutEnd", {{'i', 200}, {'i', 600}}, {}, 600, -999}),
    [](const ::testing::TestParamInfo<MarksCase>& c) { return std::string(c.param.Name); });

TEST(GraphMarks, KeyOfNotSetNeverReadsAsUnset)
{
    OpsFixture f(evenTable());
    f.V().Cursor().MoveToTime(-999, false, false); // before all: row 0, time 100
    EXPECT_EQ(f.V().Cursor().SelectionKey(), 100);
    f.V().Marks().MarkIn();
    // The mark takes the time of the record under the cursor, here 100, so asking for a time equal
    // to the "not set" value can't produce an unset mark.
    EXPECT_NE(f.V().Marks().Start().time, f.V().Marks().NotSet);
}

TEST(GraphMarks, RowsPastTheTableSelectNothing)
{
    OpsFixture f(evenTable());
    // Ranges that stick out are clipped to the ten rows: -5 to 2 becomes 0 to 2, and 8 to 40
    // becomes 8 to 9. Those wholly outside, tried next, must not reach the host.
    f.V().Marks().Select(-5, 2, true);
    f.V().Marks().Select(8, 40, true);
    EXPECT_EQ(f.Host.Calls, QStringList({"sel 0-2 on", "sel 8-9 on"}));
    f.Host.Calls.clear();
    f.V().Marks().Select(12, 40, true); // rows gone since the building
    f.V().Marks().Clear(-9, -1);
    EXPECT_TRUE(f.Host.Calls.isEmpty());
}

struct DragFixture : OpsFixture
{
    DragFixture() : OpsFixture(evenTable()) {}
    // SelectDragged takes pixel positions, so the times are converted with the current scale
    // first.
    void Drag(int64_t t1, int64_t t2) { V().Marks().SelectDragged(X(t1), X(t2)); }
};

TEST(GraphDragSelection, FreesTheRunsAroundItsEnds)
{
    DragFixture f;
    f.Table->SelRangeSet(2, 3, true, 0xff0000);
    f.Table->SelRangeSet(6, 7, true, 0x00ff00);
    // from row 4 (the row before is selected) to row 6 (selected)
    f.Drag(480, 680);
    // 480 falls to row 4 and 680 to row 6. The selected run ending at row 3 is freed, as is row 7,
    // the rest of the run that holds row 6. Both are freed before the new rows go on, leaving a
    // single range.
    EXPECT_EQ(f.Host.Calls, QStringList({"sel 2-3 off", "sel 7-7 off", "sel 4-6 on"}));
    EXPECT_EQ(f.Ranges(), QStringList({"4+3"}));
    EXPECT_EQ(f.V().Marks().Start().time, 500);
    EXPECT_EQ(f.V().Marks().End().time, 700);
}

TEST(GraphDragSelection, OneCallPerRunOverAdjacentRanges)
{
    DragFixture f;
    // three touching ranges before the start, two after the end
    f.Table->SelRangeSet(0, 1, true, 1);
    f.Table->SelRangeSet(2, 2, true, 2);
    f.Table->SelRangeSet(3, 3, true, 3);
    f.Table->SelRangeSet(5, 7, true, 4);
    f.Table->SelRangeSet(8, 9, true, 5);
    f.Drag(480, 680);
    // The three ranges before row 4 are freed in one call. After the end, what is left of 5 to 7
    // joins 8 to 9 as 7 to 9.
    EXPECT_EQ(f.Host.Calls, QStringList({"sel 0-3 off", "sel 7-9 off", "sel 4-6 on"}));
    EXPECT_EQ(f.Ranges(), QStringList({"4+3"}));
}

TEST(GraphDragSelection, StartOnRowZeroAndBackwards)
{
    DragFixture f;
    f.Table->SelRangeSet(0, 0, true, 1);
    // right to left, starting before the first record
    f.Drag(240, 50);
    // The ends are put in order, giving rows 0 to 1. Nothing lies before row 0 and row 1 was not
    // selected, so no run is freed.
    EXPECT_EQ(f.Host.Calls, QStringList({"sel 0-1 on"}));
    EXPECT_EQ(f.Ranges(), QStringList({"0+2"}));
}

TEST(GraphDragSelection, EndNotSelectedKeepsTheRunBefore)
{
    DragFixture f;
    f.Table->SelRangeSet(2, 3, true, 1);
    f.Drag(480, 880);
    // Rows 2 to 3 touch the new start, but the end row 8 was not selected, and in that case the
    // run before stays as it is.
    EXPECT_EQ(f.Host.Calls, QStringList({"sel 4-8 on"}));
}

} // namespace
