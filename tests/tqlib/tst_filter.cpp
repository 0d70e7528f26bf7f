// The filter: from a selection, from rows found, built by hand; the view
// indices of selections and bookmarks under it, the hidden bookmarks, and
// clearing it; deleting rows under a filter and deleting selected rows.

#include "TableState.h"

#include <gtest/gtest.h>

#include <random>

// Drives a table through setting, using and clearing a filter, and compares its state as short
// texts. While a filter is on, row numbers of the selection, the current row and visible bookmarks
// count within the view, while the filter itself and the hidden bookmarks hold original indices.
// Clearing the filter has to translate everything back. In numberedTable the Seq of a row equals
// its original index, so seqsText tells which records remain after deletions. The last tests
// compare batch deletion with deleting row by row, and cover copying and release.
TEST(Filter, RefusalsChangeNothing)
{
    TablePtr t = numberedTable(10);
    EXPECT_EQ(t->Selected2Filter(), -4);
    selectRows(*t, 2, 3, 1);
    // Filtering on given rows is refused with -3 while a selection exists, whereas Selected2Filter
    // needs one and gives -4 without it. Once a filter is on, both give -5, so a second filter
    // requires ClearFilter first.
    EXPECT_EQ(t->FilterOnRows({OriginalIndex(1), OriginalIndex(2)}), -3);
    EXPECT_EQ(filterText(*t), "off");
    ASSERT_EQ(t->Selected2Filter(), 2);
    EXPECT_EQ(t->Selected2Filter(), -5);
    EXPECT_EQ(t->FilterOnRows({OriginalIndex(1)}), -5);
    EXPECT_EQ(filterText(*t), "[2 3]");
    EXPECT_FALSE(t->IsEditable());
    t->ClearFilter();
    EXPECT_TRUE(t->IsEditable());
}

TEST(Filter, SelectionBecomesTheViewAndFollowsTheCurrentRow)
{
    TablePtr t = numberedTable(20);
    selectRows(*t, 2, 4, 1);
    selectRows(*t, 10, 11, 2);
    t->Prefs.CurPossition = 11;
    ASSERT_EQ(t->Selected2Filter(), 5);
    EXPECT_EQ(filterText(*t), "[2 3 4 10 11]");
    // A range reads as first row, count and selection value. Rows 10 and 11 have become view rows
    // 3 and 4, hence 3+2:2, and the current row 11 becomes 4.
    EXPECT_EQ(rangesText(*t), "0+3:1 3+2:2");
    EXPECT_EQ(t->Prefs.CurPossition, 4);
    EXPECT_EQ(seqsText(*t), "2 3 4 10 11");
    t->ClearFilter();
    EXPECT_EQ(t->Prefs.CurPossition, 11);
    EXPECT_EQ(rangesText(*t), "2+3:1 10+2:2");

    // a current row outside the selection becomes row 0
    t->Prefs.CurPossition = 15;
    t->Selected2Filter();
    EXPECT_EQ(t->Prefs.CurPossition, 0);
}

TEST(Filter, BookmarksOfHiddenRowsWaitAndComeBackInPlace)
{
    TablePtr t = numberedTable(12);
    for (int i : {1, 4, 6, 9})
        t->BookmarkSet(i, true);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(0), OriginalIndex(4), OriginalIndex(5), OriginalIndex(9),
                               OriginalIndex(11)}),
              5);
    // Visible bookmarks come before the bar as view rows, hidden ones after it as original rows.
    // Rows 4 and 9 are view rows 1 and 3; rows 1 and 6 are not in the filter.
    EXPECT_EQ(bookmarksText(*t), "1 3 | 1 6");
    t->BookmarkSet(2, true); // row 5 bookmarked under the filter
    t->ClearBookmarks();
    EXPECT_EQ(bookmarksText(*t), " | 1 6");
    t->BookmarkSet(4, true); // row 11
    t->ClearFilter();
    EXPECT_EQ(bookmarksText(*t), "1 6 11");
}

TEST(Filter, SelectionUnderAFilterMergesWithItsNeighboursWhenCleared)
{
    TablePtr t = numberedTable(12);
    selectRows(*t, 2, 3, 1);
    selectRows(*t, 5, 6, 1);
    selectRows(*t, 8, 8, 2);
    ASSERT_EQ(t->Selected2Filter(), 5); // view: 2 3 5 6 8
    // View rows 1 and 2 touch, but they are records 3 and 5, so the two ranges of equal value stay
    // separate.
    EXPECT_EQ(rangesText(*t), "0+2:1 2+2:1 4+1:2");
    // This deselects view rows 1 and 2, which are records 3 and 5, cutting into two ranges at
    // once. The next call selects view row 3, record 6, with the value of its view neighbour,
    // record 8, and the two join as 3+2:2.
    t->SelRangeSet(1, 2, false, 0);
    t->SelRangeSet(3, 3, true, 2);
    EXPECT_EQ(rangesText(*t), "0+1:1 3+2:2");
    t->ClearFilter();
    // The joined range splits again, since record 7 lies between 6 and 8 and was not selected.
    EXPECT_EQ(rangesText(*t), "2+1:1 6+1:2 8+1:2");
}

TEST(Filter, FilterOfNoRowsAndTheCurrentRow)
{
    TablePtr t = numberedTable(6);
    t->BookmarkSet(2, true);
    t->Prefs.CurPossition = 3;
    // An empty list is a valid filter: it returns 0 and turns the filter on with no rows in view,
    // so there is no current row. The former position 3 is lost, and clearing falls back to row 0.
    EXPECT_EQ(t->FilterOnRows({}), 0);
    ASSERT_TRUE(t->FilterOn);
    EXPECT_EQ(t->Size, 0);
    EXPECT_EQ(t->Prefs.CurPossition, -1);
    EXPECT_EQ(bookmarksText(*t), " | 2");
    t->ClearFilter();
    EXPECT_EQ(t->Prefs.CurPossition, 0);
    EXPECT_EQ(bookmarksText(*t), "2");

    // the current row follows its record, an unset one stays unset
    t->Prefs.CurPossition = 4;
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(1), OriginalIndex(4)}), 2);
    EXPECT_EQ(t->Prefs.CurPossition, 1);
    t->ClearFilter();
    EXPECT_EQ(t->Prefs.CurPossition, 4);
    t->Prefs.CurPossition = -1;
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(1), OriginalIndex(4)}), 2);
    EXPECT_EQ(t->Prefs.CurPossition, -1);
    t->ClearFilter();
    EXPECT_EQ(t->Prefs.CurPossition, -1);

    TablePtr empty = numberedTable(0);
    EXPECT_EQ(empty->FilterOnRows({}), 0);
    ASSERT_TRUE(empty->FilterOn);
    empty->ClearFilter();
    // With no records at all there is no row 0 to fall back to, so the current row stays -1.
    EXPECT_EQ(empty->Prefs.CurPossition, -1);
    EXPECT_EQ(empty->Size, 0);
}

TEST(Filter, ManualFilterOfThreeRecords)
{
    TablePtr t = numberedTable(10);
    t->BookmarkSet(7, true);
    t->Prefs.CurPossition = 7;
    // Prepare fixes the capacity and comes first, then rows are added in ascending order, and
    // ManualFilter turns the filter on and returns its row count. A refused row leaves the
    // collected ones intact, so adding can go on after it.
    t->ManualFilterPrepare(3, false);
    EXPECT_TRUE(t->ManualFilterAdd(OriginalIndex(1)));
    EXPECT_FALSE(t->ManualFilterAdd(OriginalIndex(1))); // not ascending
    EXPECT_TRUE(t->ManualFilterAdd(OriginalIndex(7)));
    EXPECT_FALSE(t->ManualFilterAdd(OriginalIndex(10))); // no such record
    EXPECT_TRUE(t->ManualFilterAdd(OriginalIndex(8)));
    EXPECT_FALSE(t->ManualFilterAdd(OriginalIndex(9))); // beyond the capacity asked for
    ASSERT_EQ(t->ManualFilter(), 3);
    EXPECT_EQ(filterText(*t), "[1 7 8]");
    EXPECT_EQ(t->Prefs.CurPossition, 1);
    EXPECT_EQ(bookmarksText(*t), "1");
    t->ClearFilter();

    t->Prefs.CurPossition = 5;
    t->ManualFilterPrepare(3, false);
    for (int j : {0, 2, 4})
        t->ManualFilterAdd(OriginalIndex(j));
    EXPECT_EQ(t->ManualFilter(), 3);
    // Row 5 is not among 0, 2 and 4, so the current row becomes view row 0. Bookmark 7, still set
    // from the first round, is now hidden.
    EXPECT_EQ(t->Prefs.CurPossition, 0);
    EXPECT_EQ(bookmarksText(*t), " | 7");
}

TEST(Filter, ManualFilterWithSelectionRanges)
{
    TablePtr t = numberedTable(20);
    selectRows(*t, 3, 5, 1);
    selectRows(*t, 12, 13, 2);
    selectRows(*t, 17, 17, 1); // not taken into the filter: deselected
    // The capacity of 2 covers the rows added singly, 1 and 9; the five rows from the selected
    // ranges come on top, which makes 7. Ranges and single rows have to be given together in
    // ascending order.
    t->ManualFilterPrepare(2, true);
    EXPECT_TRUE(t->ManualFilterAdd(OriginalIndex(1)));
    EXPECT_TRUE(t->ManualFilterUpdateSelRange(3, 5));
    EXPECT_FALSE(t->ManualFilterUpdateSelRange(4, 5)); // not where a range starts
    EXPECT_TRUE(t->ManualFilterAdd(OriginalIndex(9)));
    EXPECT_TRUE(t->ManualFilterUpdateSelRange(12, 13));
    ASSERT_EQ(t->ManualFilter(), 7);
    EXPECT_EQ(filterText(*t), "[1 3 4 5 9 12 13]");
    EXPECT_EQ(rangesText(*t), "1+3:1 5+2:2");
    t->ClearFilter();
    // The range at row 17 does not come back, because leaving it out of the filter dropped it for
    // good.
    EXPECT_EQ(rangesText(*t), "3+3:1 12+2:2");
}

TEST(Filter, DeleteUnderAFilterKeepsRowsOnTheirRecords)
{
    TablePtr t = numberedTable(12);
    for (int i : {2, 5, 10})
        t->BookmarkSet(i, true);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(1), OriginalIndex(3), OriginalIndex(5), OriginalIndex(8),
                               OriginalIndex(10)}),
              5);
    EXPECT_EQ(bookmarksText(*t), "2 4 | 2");
    t->DelRecord(1); // record 3
    EXPECT_EQ(seqsText(*t), "1 5 8 10");
    // Removing record 3 moves every later record down by one, so the filter entries 5, 8 and 10
    // become 4, 7 and 9 while their Seq stays. The hidden bookmark at 2 lies before the gap and
    // keeps its place.
    EXPECT_EQ(filterText(*t), "[1 4 7 9]");
    EXPECT_EQ(bookmarksText(*t), "1 3 | 2");
    ASSERT_EQ(t->RecordCount, 11);
    ASSERT_TRUE(t->FilterOn);
    t->ClearFilter();
    EXPECT_EQ(bookmarksText(*t), "2 4 9");
    EXPECT_EQ((*t)[9].Seq, 10u);
}

TEST(Filter, DeletingTheLastFilteredRowEndsTheFilter)
{
    TablePtr t = numberedTable(6);
    t->BookmarkSet(4, true);
    t->FilterOnRows({OriginalIndex(2)});
    t->Prefs.CurPossition = 0;
    t->DelRecord(0);
    // A filter emptied by deletion switches itself off, unlike one set on an empty list. The five
    // other records come back into view, and the hidden bookmark 4 has moved to 3.
    EXPECT_FALSE(t->FilterOn);
    EXPECT_EQ(t->Size, 5);
    EXPECT_EQ(bookmarksText(*t), "3");
    EXPECT_EQ(seqsText(*t), "0 1 3 4 5");
}

TEST(Filter, ClearBookmarksUnderAFilterKeepsTheHiddenOnes)
{
    TablePtr t = numberedTable(6);
    t->BookmarkSet(1, true);
    t->BookmarkSet(3, true);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(3), OriginalIndex(4)}), 2);
    t->ClearBookmarks();
    t->ClearFilter();
    EXPECT_EQ(bookmarksText(*t), "1");
}

namespace
{
// A table of n rows with a random selection and random bookmarks, and a
// filter when asked (the selection is made under it).
TablePtr markedTable(int n, bool filter, unsigned seed)
{
    // The same seed must give the same table each time, since the comparison below builds two and
    // expects them equal; the number and order of random() calls must therefore not depend on
    // anything but the arguments.
    std::mt19937 random(seed);
    TablePtr t = numberedTable(n);
    for (int i = 0; i < n; ++i)
        if (random() % 4 == 0) t->BookmarkSet(i, true);
    if (filter)
    {
        std::vector<OriginalIndex> rows;
        for (int j = 0; j < n; ++j)
            if (random() % 3 != 0) rows.push_back(OriginalIndex(j));
        t->FilterOnRows(rows);
    }
    for (int v = 0; v < t->Size; ++v)
        if (random() % 3 == 0) t->RecordSelectOrReselectHelper(v, (*t)[v], 1 + random() % 2);
    // The view must not be empty here, or the remainder would divide by zero.
    t->Prefs.CurPossition = static_cast<int>(random() % static_cast<unsigned>(t->Size));
    return t;
}
} // namespace

TEST(Filter, DelRecordsMatchesDeletingRowByRow)
{
    for (bool filter : {false, true})
        for (unsigned seed = 1; seed <= 6; ++seed)
        {
            TablePtr batch = markedTable(300, filter, seed);
            TablePtr single = markedTable(300, filter, seed);
            ASSERT_EQ(rangesText(*batch), rangesText(*single));
            // the literal way: every range from the last, its rows from the last
            std::vector<std::pair<int, int>> runs;
            // The ranges are copied first because DelRecord changes the list being walked.
            // Deleting from the back keeps the remaining row numbers valid: after deleting row 4
            // of a range 4 to 5, the old row 5 would sit at 4.
            for (const TqTableRange* r = single->Ranges.First; r; r = r->Next)
                runs.emplace_back(r->First, r->Last());
            for (auto r = runs.rbegin(); r != runs.rend(); ++r)
                for (int v = r->second; v >= r->first; --v)
                    single->DelRecord(v);
            batch->DelRecords();
            EXPECT_EQ(seqsText(*batch), seqsText(*single)) << seed;
            EXPECT_EQ(filterText(*batch), filterText(*single)) << seed;
            EXPECT_EQ(bookmarksText(*batch), bookmarksText(*single)) << seed;
            EXPECT_EQ(batch->Prefs.CurPossition, single->Prefs.CurPossition) << seed;
            EXPECT_EQ(rangesText(*batch), "");
            EXPECT_EQ(batch->RecordCount, single->RecordCount);
            // Clearing the filters lets the comparison reach hidden rows and hidden bookmarks too,
            // where a wrong shift would not show in the view.
            if (batch->FilterOn) batch->ClearFilter();
            if (single->FilterOn) single->ClearFilter();
            EXPECT_EQ(seqsText(*batch), seqsText(*single)) << seed;
            EXPECT_EQ(bookmarksText(*batch), bookmarksText(*single)) << seed;
        }
}

TEST(Filter, DelRecordsAcrossBlocksAndOfEveryFilteredRow)
{
    TablePtr t = numberedTable(2 * TqTblock::SIZE + 10);
    for (int v = 0; v < t->Size; v += 3)
        t->RecordSelectHelper(v, (*t)[v], 1);
    const int selected = t->NumSelected;
    t->DelRecords();
    EXPECT_EQ(t->RecordCount, 2 * TqTblock::SIZE + 10 - selected);
    for (int v = 0; v < t->Size; ++v)
    {
        // Of every three rows the first is gone, leaving 1, 2, 4, 5, 7, 8 and so on. Row 3, for
        // example, gives 3 / 2 * 3 + 1 + 1 = 5.
        const uint32_t expected = static_cast<uint32_t>(v / 2 * 3 + v % 2 + 1);
        ASSERT_EQ((*t)[v].Seq, expected) << v;
    }

    TablePtr f = numberedTable(8);
    f->BookmarkSet(0, true);
    f->FilterOnRows({OriginalIndex(2), OriginalIndex(3)});
    // Under the filter this selects just the two rows in view, so DelRecords removes records 2 and
    // 3 and leaves the hidden ones.
    f->SelectAll(1);
    f->DelRecords();
    EXPECT_FALSE(f->FilterOn);
    EXPECT_EQ(seqsText(*f), "0 1 4 5 6 7");
    EXPECT_EQ(bookmarksText(*f), "0");
}

TEST(Filter, DelRecordsWithoutSelectionOrCurrentRow)
{
    TablePtr t = numberedTable(5);
    t->Prefs.CurPossition = -1;
    t->DelRecords();
    EXPECT_EQ(t->RecordCount, 5);
    t->Prefs.CurPossition = 4;
    // Without a selection the current row is deleted, and with none set, as above, nothing is. Row
    // 4 was the last, so the current row steps back to 3.
    t->DelRecords();
    EXPECT_EQ(seqsText(*t), "0 1 2 3");
    EXPECT_EQ(t->Prefs.CurPossition, 3);
}

TEST(Filter, CopyAllRecordsCopiesTheView)
{
    TablePtr t = numberedTable(8);
    t->FilterOnRows({OriginalIndex(1), OriginalIndex(5), OriginalIndex(6)});
    TablePtr dest = numberedTable(0);
    EXPECT_EQ(t->CopyAllRecords(*dest, -1), 3);
    EXPECT_EQ(seqsText(*dest), "1 5 6");
}

TEST(Filter, TableWithMarksAndFilterIsReleasedWhole)
{
    // run under the leak checker: every range, bookmark and filter is freed
    TablePtr t = numberedTable(10);
    t->BookmarkSet(1, true);
    t->BookmarkSet(8, true);
    t->FilterOnRows({OriginalIndex(1), OriginalIndex(2), OriginalIndex(3)});
    // The table goes out of scope with a filter, a range, a visible and a hidden bookmark all in
    // place, so its destructor has to release each of them without a ClearFilter before.
    selectRows(*t, 0, 1, 1);
    EXPECT_EQ(bookmarksText(*t), "0 | 8");
}
