// Selections: runs of rows with a kind, merged when a selection joins them,
// split when a row inside is deselected, the jumps between selected blocks,
// and the selection steps of insert, delete and copy.

#include "TableState.h"
#include "tqexcept.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// One step of a scenario. Steps act on the state the earlier ones left, so their order matters.
struct Op
{
    int Row;
    int Kind; // 0 deselects
};

// Expected lists the ranges in row order as first row, plus sign, row count, colon, kind: "5+3:1"
// is rows 5 to 7 with kind 1. An empty text means no range is left.
struct SelectCase
{
    const char* Name;
    std::vector<Op> Ops;
    const char* Expected;
};

// The select path takes rows that are already selected too, so a scenario may give a row a new
// kind without deselecting it first.
void apply(TqTable& t, const std::vector<Op>& ops)
{
    for (const Op& op : ops)
    {
        if (op.Kind)
            t.RecordSelectOrReselectHelper(op.Row, t[op.Row], static_cast<unsigned>(op.Kind));
        else
            t.RecordDeselectHelper(op.Row, t[op.Row]);
    }
}
} // namespace

TEST(Selection, RunsMergeAndSplitAsRowsAreSelected)
{
    // Joining needs equal kinds on both sides: with 5 and 7 of kind 1, row 6 of kind 1 gives one
    // run of three, but row 6 of kind 2 leaves three runs of one. The long-run cases put the
    // joining row on either side of the longer run, so both merge directions are covered.
    const SelectCase cases[] = {
        {"one kind joins three rows", {{5, 1}, {7, 1}, {6, 1}}, "5+3:1"},
        {"another kind in the middle", {{5, 1}, {7, 1}, {6, 2}}, "5+1:1 6+1:2 7+1:1"},
        {"middle row deselected", {{5, 1}, {6, 1}, {7, 1}, {6, 0}}, "5+1:1 7+1:1"},
        {"both ends deselected", {{5, 1}, {6, 1}, {5, 0}, {6, 0}}, ""},
        {"deselecting an unselected row", {{5, 1}, {9, 0}}, "5+1:1"},
        {"a single row joins a long run after it", {{3, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {4, 1}}, "3+6:1"},
        {"a long run before absorbs a single row", {{3, 1}, {4, 1}, {5, 1}, {7, 1}, {6, 1}}, "3+5:1"},
        {"descending rows grow the run downwards", {{9, 1}, {8, 1}, {7, 1}, {6, 1}}, "6+4:1"},
        {"split near the start", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {1, 0}}, "0+1:1 2+4:1"},
        {"split near the end", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {4, 0}}, "0+4:1 5+1:1"},
        {"reselect with another kind", {{2, 1}, {3, 1}, {4, 1}, {3, 2}}, "2+1:1 3+1:2 4+1:1"},
        {"reselect with the same kind leaves it", {{2, 1}, {3, 1}, {3, 1}}, "2+2:1"},
        {"new runs between others",
         {{1, 1}, {15, 1}, {8, 2}, {12, 1}, {4, 1}},
         "1+1:1 4+1:1 8+1:2 12+1:1 15+1:1"},
    };
    for (const SelectCase& c : cases)
    {
        TablePtr t = numberedTable(20);
        apply(*t, c.Ops);
        EXPECT_EQ(rangesText(*t), c.Expected) << c.Name;
    }
}

// The fixed seed repeats the same steps on each run, so a failing round can be reproduced. Ranges
// are compared once per round, after its 300 steps.
TEST(Selection, RandomOperationsKeepMaximalRunsAndLinks)
{
    // A row's kind array is the model: with select and deselect only, the
    // ranges are exactly its maximal runs of one kind.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        const int n = 60;
        TablePtr t = numberedTable(n);
        std::vector<int> kind(n, 0);
        for (int step = 0; step < 300; ++step)
        {
            const int row = static_cast<int>(random() % n);
            const int k = static_cast<int>(random() % 3);
            apply(*t, {{row, k}});
            // Plain assignment models all three outcomes: a first selection, a change of kind, and
            // 0 for deselected.
            kind[static_cast<size_t>(row)] = k;
        }
        std::string expected;
        // Runs of kind 0 are stepped over without output. Kinds 0 1 1 2 give "1+2:1 3+1:2".
        for (int v = 0; v < n;)
        {
            int end = v;
            while (end < n && kind[static_cast<size_t>(end)] == kind[static_cast<size_t>(v)])
                ++end;
            if (kind[static_cast<size_t>(v)])
                expected += (expected.empty() ? "" : " ") + std::to_string(v) + "+" +
                            std::to_string(end - v) + ":" + std::to_string(kind[static_cast<size_t>(v)]);
            v = end;
        }
        ASSERT_EQ(rangesText(*t), expected) << "round " << round;
    }
}

TEST(Selection, SelRangeSetOrdersItsBoundsAndReselects)
{
    TablePtr t = numberedTable(12);
    // Both bounds are included and may come in either order: 9 and 0 select ten rows.
    t->SelRangeSet(9, 0, true, 1);
    EXPECT_EQ(rangesText(*t), "0+10:1");
    t->SelRangeSet(3, 5, true, 2);
    EXPECT_EQ(rangesText(*t), "0+3:1 3+3:2 6+4:1");
    // Deselecting rows 4 to 8 cuts two ranges at once: kind 2 keeps row 3 and kind 1 keeps row 9,
    // so with rows 0 to 2 five stay selected.
    t->SelRangeSet(8, 4, false, 0);
    EXPECT_EQ(rangesText(*t), "0+3:1 3+1:2 9+1:1");
    EXPECT_EQ(t->NumSelected, 5);
    // rows past the view are not there to select
    t->SelRangeSet(10, 40, true, 3);
    EXPECT_EQ(rangesText(*t), "0+3:1 3+1:2 9+1:1 10+2:3");
}

// The stops are the first and last row of each selected block, with the first and last row of the
// table as outer stops. From row 7, the end of a block, next is 12 and previous is 5. A current
// row of -1 stays -1.
TEST(Selection, JumpsBetweenSelectedBlocks)
{
    struct Jump
    {
        int Current;
        int Next;
        int Prev;
    };
    // ranges {5, 3} and {12, 2} in 20 rows
    const Jump jumps[] = {
        {0, 5, 0},   {3, 5, 0},    {5, 7, 0},    {6, 7, 5},    {7, 12, 5},   {9, 12, 7},
        {12, 13, 7}, {13, 19, 12}, {16, 19, 13}, {19, 19, 13}, {-1, -1, -1},
    };
    TablePtr t = numberedTable(20);
    selectRows(*t, 5, 7, 1);
    selectRows(*t, 12, 13, 1);
    for (const Jump& j : jumps)
    {
        // Set once for both calls, so the first must not move the current row: from 7, a move to
        // 12 would make the previous stop 7 instead of 5.
        t->Prefs.CurPossition = j.Current;
        EXPECT_EQ(t->SelRangeGetNextBoundary(), j.Next) << "from " << j.Current;
        EXPECT_EQ(t->SelRangeGetPrevBoundary(), j.Prev) << "from " << j.Current;
    }
    TablePtr none = numberedTable(4);
    none->Prefs.CurPossition = 1;
    EXPECT_EQ(none->SelRangeGetNextBoundary(), 3);
    EXPECT_EQ(none->SelRangeGetPrevBoundary(), 0);
}

TEST(Selection, SelectAllAndClear)
{
    TablePtr empty = numberedTable(0);
    empty->SelectAll(1);
    EXPECT_EQ(rangesText(*empty), "");
    EXPECT_EQ(empty->NumSelected, 0);

    TablePtr t = numberedTable(6);
    selectRows(*t, 1, 2, 4);
    // The earlier kind 4 is overwritten, leaving one range over the whole table.
    t->SelectAll(7);
    EXPECT_EQ(rangesText(*t), "0+6:7");
    t->ClearSelections();
    EXPECT_EQ(rangesText(*t), "");
    EXPECT_EQ(t->NumSelected, 0);
}

TEST(Selection, SelectingASelectedRowIsAnInconsistency)
{
    TablePtr t = numberedTable(6);
    selectRows(*t, 1, 2, 1);
    // Unlike the helper that apply uses, this one refuses a selected row even for the same kind,
    // and the ranges must survive the throw.
    EXPECT_THROW(t->RecordSelectHelper(2, (*t)[2], 1), Halvo::TqExcept);
    EXPECT_EQ(rangesText(*t), "1+2:1");
}

TEST(Selection, InsertMovesAndSplitsRanges)
{
    TablePtr t = numberedTable(12);
    selectRows(*t, 2, 5, 1);
    selectRows(*t, 8, 9, 2);
    // The new record becomes row 4 and is not selected, so rows 2 to 5 split into 2 to 3 and 5 to
    // 6.
    t->InsertRecord(4)->Seq = 100;
    EXPECT_EQ(rangesText(*t), "2+2:1 5+2:1 9+2:2");
    // Inserting at a range's first row moves the range whole instead of splitting it.
    t->InsertRecord(2)->Seq = 101;
    EXPECT_EQ(rangesText(*t), "3+2:1 6+2:1 10+2:2");
    EXPECT_EQ(seqsText(*t), "0 1 101 2 3 100 4 5 6 7 8 9 10 11");
    EXPECT_EQ((*t)[6].Seq, 4u);
    // Rows behind a split must share the Range of their own half, which the ranges text alone may
    // not show.
    EXPECT_EQ((*t)[6].Range, (*t)[7].Range);
}

TEST(Selection, InsertIntoAFullBlockKeepsTheLinksOfMovedRows)
{
    TablePtr t = numberedTable(TqTblock::SIZE);
    selectRows(*t, 3, TqTblock::SIZE - 1, 1);
    t->InsertRecord(5);
    // Old rows 5 to SIZE - 1 each move down by one, which makes SIZE - 5 rows starting at row 6.
    EXPECT_EQ(rangesText(*t), "3+2:1 6+" + std::to_string(TqTblock::SIZE - 5) + ":1");
}

TEST(Selection, DeleteRowMovesLaterRanges)
{
    TablePtr t = numberedTable(12);
    selectRows(*t, 2, 4, 1);
    selectRows(*t, 8, 9, 2);
    t->DelRecord(3);
    // the two halves of a split run stay two ranges
    EXPECT_EQ(rangesText(*t), "2+1:1 3+1:1 7+2:2");
    t->DelRecord(0);
    EXPECT_EQ(rangesText(*t), "1+1:1 2+1:1 6+2:2");
}

TEST(Selection, CopySelectedRecordsKeepsTheOrderOfTheRuns)
{
    TablePtr src = numberedTable(10);
    selectRows(*src, 1, 2, 1);
    selectRows(*src, 6, 6, 2);
    selectRows(*src, 8, 9, 1);

    TablePtr all = numberedTable(0);
    // A null kind list takes each selected run, and the copies arrive selected with their source
    // kinds.
    EXPECT_EQ(src->CopySelectedRecords(*all, nullptr, 0, -1), 5);
    EXPECT_EQ(seqsText(*all), "1 2 6 8 9");
    EXPECT_EQ(rangesText(*all), "0+2:1 2+1:2 3+2:1");

    TablePtr into = numberedTable(3);
    for (int v = 0; v < 3; ++v)
        (*into)[v].Seq = 50 + static_cast<uint32_t>(v);
    // The last argument is the row where the first copy lands; the old rows 1 and 2 move behind
    // the five copies. Seq values from 50 up tell them from the copied rows.
    EXPECT_EQ(src->CopySelectedRecords(*into, nullptr, 0, 1), 5);
    EXPECT_EQ(seqsText(*into), "50 1 2 6 8 9 51 52");
    EXPECT_EQ(rangesText(*into), "1+2:1 3+1:2 4+2:1");

    unsigned kinds[] = {2};
    TablePtr some = numberedTable(0);
    EXPECT_EQ(src->CopySelectedRecords(*some, kinds, 1, -1), 1);
    EXPECT_EQ(seqsText(*some), "6");
    EXPECT_EQ(rangesText(*some), "0+1:2");

    unsigned other[] = {9};
    TablePtr nothing = numberedTable(0);
    // A kind list that matches no run copies nothing, although the source has selected rows.
    EXPECT_EQ(src->CopySelectedRecords(*nothing, other, 1, -1), 0);
    EXPECT_EQ(nothing->RecordCount, 0);
}

TEST(Selection, CopyWithoutSelectionTakesTheCurrentRow)
{
    TablePtr src = numberedTable(4);
    TablePtr dest = numberedTable(0);
    src->Prefs.CurPossition = -1;
    EXPECT_EQ(src->CopySelectedRecords(*dest, nullptr, 0, -1), 0);
    src->Prefs.CurPossition = 2;
    EXPECT_EQ(src->CopySelectedRecords(*dest, nullptr, 0, -1), 1);
    EXPECT_EQ(seqsText(*dest), "2");
}
