// Bookmarks: the ordered visible list, next and previous without wrapping,
// the bookmark nearest a time, and the bookmark steps of insert and delete.

#include "TableState.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <thread>

TEST(Bookmarks, SetInAnyOrderKeepsTheListAscending)
{
    TablePtr t = numberedTable(50);
    // The order covers each place a bookmark can go: 3 and 0 come before the first, 44 and 49
    // after the last, and 25, 4, 16 and 18 between two others.
    std::vector<int> rows = {17, 3, 44, 0, 49, 25, 4, 16, 18};
    for (int i : rows)
        t->BookmarkSet(i, true);
    ASSERT_EQ(bookmarksText(*t), "0 3 4 16 17 18 25 44 49");
    // Clears one from the middle, then the first, then the last, since each leaves different
    // neighbours to be linked up.
    t->BookmarkSet(17, false);
    t->BookmarkSet(0, false);
    t->BookmarkSet(49, false);
    EXPECT_EQ(bookmarksText(*t), "3 4 16 18 25 44");
    EXPECT_EQ(t->Bkmarks.Length(), 6);
}

TEST(Bookmarks, RandomSetAndClearMatchesAModel)
{
    // The fixed seed gives the same 2000 steps on every run. Each step flips one row, in the table
    // and in the model alike.
    std::mt19937 random(11);
    TablePtr t = numberedTable(200);
    std::vector<bool> on(200, false);
    for (int step = 0; step < 2000; ++step)
    {
        const int i = static_cast<int>(random() % 200);
        t->BookmarkSet(i, !on[static_cast<size_t>(i)]);
        on[static_cast<size_t>(i)] = !on[static_cast<size_t>(i)];
    }
    std::string expected;
    for (int i = 0; i < 200; ++i)
        if (on[static_cast<size_t>(i)]) expected += (expected.empty() ? "" : " ") + std::to_string(i);
    EXPECT_EQ(bookmarksText(*t), expected);
}

TEST(Bookmarks, NextAndPreviousDoNotWrap)
{
    struct Case
    {
        int From;
        bool Forward;
        int Expected; // -1: none
    };
    // With bookmarks on 4, 9 and 15, the row asked from never counts itself: 4 forward gives 9,
    // and 15 backward gives 9 too.
    const Case cases[] = {
        {0, true, 4},   {4, true, 9},   {5, true, 9},   {9, true, 15},  {15, true, -1},
        {19, true, -1}, {15, false, 9}, {10, false, 9}, {4, false, -1}, {0, false, -1},
    };
    TablePtr t = numberedTable(20);
    for (int i : {4, 9, 15})
        t->BookmarkSet(i, true);
    for (const Case& c : cases)
    {
        const TqTableBkmark* bk = t->BookmarkGetHelper(c.From, c.Forward);
        EXPECT_EQ(bk ? bk->Index : -1, c.Expected) << c.From << (c.Forward ? " forward" : " backward");
    }
}

TEST(Bookmarks, NearestToATime)
{
    const int64_t minute = 60'000'000;
    TablePtr t = numberedTable(4);
    EXPECT_EQ(t->BookmarkFindNearest(0), nullptr);
    // Rows 0 to 3 lie -60, +40, +60 and -40 minutes from this time. Row 3 has no bookmark at
    // first, so row 1 wins although row 3 is just as near.
    const int64_t at = 1'700'000'000'000'000;
    (*t)[0].Time = static_cast<uint64_t>(at - 60 * minute);
    (*t)[1].Time = static_cast<uint64_t>(at + 40 * minute);
    (*t)[2].Time = static_cast<uint64_t>(at + 60 * minute);
    (*t)[3].Time = static_cast<uint64_t>(at - 40 * minute);
    t->BookmarkSet(0, true);
    t->BookmarkSet(2, true);
    t->BookmarkSet(1, true);
    EXPECT_EQ(t->BookmarkFindNearest(at)->Index, 1);
    t->BookmarkSet(1, false);
    // equal distances: the earlier bookmark
    EXPECT_EQ(t->BookmarkFindNearest(at)->Index, 0);
    t->BookmarkSet(3, true);
    EXPECT_EQ(t->BookmarkFindNearest(at)->Index, 3);
    // distances beyond 63 bits are still compared right
    (*t)[0].Time = static_cast<uint64_t>(INT64_MIN);
    (*t)[2].Time = static_cast<uint64_t>(INT64_MAX - 5);
    t->BookmarkSet(3, false);
    // The distance from here to row 0 is 2^64 - 1, which as a signed number would be -1 and seem
    // nearer than the 5 to row 2. The next line tests the same from the other end, with 1 against
    // 2^64 - 7.
    EXPECT_EQ(t->BookmarkFindNearest(INT64_MAX)->Index, 2);
    EXPECT_EQ(t->BookmarkFindNearest(INT64_MIN + 1)->Index, 0);
}

TEST(Bookmarks, InsertAndDeleteMoveThemWithTheirRecords)
{
    TablePtr t = numberedTable(10);
    for (int i : {2, 5, 8})
        t->BookmarkSet(i, true);
    // Bookmarks at or after the new row move up by one: 5 becomes 6, 8 becomes 9, and 2 stays. Row
    // 6 is now the record that was row 5.
    t->InsertRecord(5)->Seq = 100;
    EXPECT_EQ(bookmarksText(*t), "2 6 9");
    EXPECT_EQ((*t)[6].Seq, 5u);
    // Row 6 carries a bookmark, which goes with it, and 9 falls to 8. Row 0 has none, so deleting
    // it just moves the other two down.
    t->DelRecord(6);
    EXPECT_EQ(bookmarksText(*t), "2 8");
    t->DelRecord(0);
    EXPECT_EQ(bookmarksText(*t), "1 7");
    EXPECT_EQ((*t)[7].Seq, 8u);
}

TEST(Bookmarks, ClearBookmarksFreesTheVisibleOnes)
{
    TablePtr t = numberedTable(10);
    for (int i : {1, 3, 7})
        t->BookmarkSet(i, true);
    t->ClearBookmarks();
    EXPECT_EQ(bookmarksText(*t), "");
    // Marking row 3 again checks that the clear also reset the row's own bookmark pointer, not
    // just the list.
    t->BookmarkSet(3, true);
    EXPECT_EQ(bookmarksText(*t), "3");
}

TEST(Bookmarks, ListOperations)
{
    TqTable owner(nullptr, "o", PrefTqTable());
    TqTableBkmarks list;
    for (int i : {5, 1, 9, 3})
    {
        TqTableBkmark* bk = new TqTableBkmark;
        bk->Index = i;
        // With false the place follows from Index, so 5, 1, 9, 3 end up as 1, 3, 5, 9.
        list.Insert(bk, false);
    }
    TqTableBkmark* last = new TqTableBkmark;
    last->Index = 2; // appended as asked, whatever its index
    list.Insert(last, true);
    std::string order;
    for (TqTableBkmark* bk = list.First; bk; bk = bk->Next)
        order += std::to_string(bk->Index) + " ";
    EXPECT_EQ(order, "1 3 5 9 2 ");
    // Remove just unlinks the bookmark; deleting it remains the caller's task.
    list.Remove(last);
    delete last;
    // Indexes above the deleted row drop by one, 5 to 4 and 9 to 8, while a bookmark at 3 itself
    // keeps its index.
    list.RecalcAfterDel(3);
    order.clear();
    for (TqTableBkmark* bk = list.First; bk; bk = bk->Next)
        order += std::to_string(bk->Index) + " ";
    EXPECT_EQ(order, "1 3 4 8 ");
    TqTableBkmarks dest;
    dest.TakeAll(list);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(dest.Length(), 4);
}

TEST(Bookmarks, BookmarksMadeOnOneThreadAreFreedOnAnother)
{
    // Bookmarks are carved from slabs shared by the process: a table marked
    // by a worker and released on this thread keeps both sides sound.
    constexpr int ROWS = 10000; // more than one slab of bookmarks
    TablePtr worked;
    std::thread worker(
        [&worked]
        {
            worked = numberedTable(ROWS);
            for (int i = 0; i < ROWS; i += 2)
                worked->BookmarkSet(i, true);
            // Frees the 5000 bookmarks on even rows, so the odd rows marked next can reuse their
            // slots.
            worked->ClearBookmarks();
            for (int i = 1; i < ROWS; i += 2)
                worked->BookmarkSet(i, true);
        });
    // The join orders the worker's writes before the reads below, so worked needs no lock.
    worker.join();
    EXPECT_EQ(worked->Bkmarks.Length(), ROWS / 2);
    int expected = 1;
    bool ordered = true;
    // The marked rows are 1, 3, 5 and so on, hence the step of two. Each row must also point back
    // to the very bookmark in the list. One flag gathers the results, so a fault does not print
    // thousands of failures.
    for (const TqTableBkmark* bk = worked->Bkmarks.First; bk; bk = bk->Next, expected += 2)
        ordered = ordered && bk->Index == expected && (*worked)[bk->Index].Bkmark == bk;
    EXPECT_TRUE(ordered);
    worked.reset();

    TablePtr here = numberedTable(ROWS);
    // Going down from the last row puts each new bookmark before the current first, the opposite
    // of the worker's order.
    for (int i = ROWS - 1; i >= 0; --i)
        here->BookmarkSet(i, true);
    EXPECT_EQ(here->Bkmarks.Length(), ROWS);
    EXPECT_EQ(here->Bkmarks.First->Index, 0);
    EXPECT_EQ(here->Bkmarks.Last->Index, ROWS - 1);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(BookmarksDeathTest, AFreedBookmarkStaysPoisoned)
{
    // Slots are reused, so the sanitizer would not see a stale bookmark
    // unless a freed slot is marked unusable.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, which must die with this text on its standard error.
    // The volatile keeps the compiler from dropping the read that has to trigger it.
    EXPECT_DEATH(
        {
            TqTableBkmark* bk = new TqTableBkmark;
            delete bk;
            volatile int32_t index = bk->Index;
            (void)index;
        },
        "use-after-poison");
}
#endif
