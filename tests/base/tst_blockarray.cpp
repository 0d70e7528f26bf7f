// The block array: entries stay where they were written while it grows,
// and its room follows its size within one block.
#include "blockarray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Halvo::BlockArray;

namespace
{
// The defaults are neither zero nor what the tests store (Kind 1 or 2), so a value-initialized
// entry can be told from zeroed memory and from a pushed one.
struct Entry
{
    int32_t Row = -1;
    uint8_t Kind = 7;
};
using Small = BlockArray<Entry, 2>; // blocks of four entries

std::vector<int> rowsOf(const Small& array)
{
    std::vector<int> rows;
    for (const Entry& e : array)
        rows.push_back(e.Row);
    return rows;
}
} // namespace

TEST(BlockArray, GrowsWithoutMovingWhatItHolds)
{
    Small array;
    array.push_back({0, 1});
    // Taken while one block exists. Pushing ten more entries adds blocks, and the address must
    // still be the same afterwards.
    const Entry* first = &array[0];
    for (int i = 1; i < 11; ++i)
        array.push_back({i, 1});
    EXPECT_EQ(&array[0], first);
    ASSERT_EQ(array.size(), 11u);
    // Eleven entries in blocks of four need three blocks, so there is room for 12.
    EXPECT_EQ(array.capacity(), 12u);
    EXPECT_EQ(rowsOf(array), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(array.back().Row, 10);
}

TEST(BlockArray, RoomFollowsTheSize)
{
    struct Case
    {
        const char* What;
        void (*Step)(Small&);
        size_t Size, Capacity;
        int Last; // Row of the last entry, or of a value-initialized one
    };
    // Each step starts from ten entries in three blocks. Shrinking to 5 entries keeps two blocks,
    // room for 8; growing to 14 needs a fourth, room for 16.
    const Case cases[] = {
        {"clear keeps the blocks", [](Small& a) { a.clear(); }, 0, 12, 0},
        {"shrink frees the blocks past the last entry", [](Small& a) { a.resize(5), a.shrink(); }, 5, 8, 4},
        {"resize adds value-initialized entries", [](Small& a) { a.resize(14); }, 14, 16, -1},
        {"Release frees every block", [](Small& a) { a.Release(); }, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        Small array;
        for (int i = 0; i < 10; ++i)
            array.push_back({i, 1});
        c.Step(array);
        EXPECT_EQ(array.size(), c.Size);
        EXPECT_EQ(array.capacity(), c.Capacity);
        // back() needs an entry, so Last is not looked at for the two steps that leave the array
        // empty.
        if (!array.empty())
        {
            EXPECT_EQ(array.back().Row, c.Last);
            EXPECT_EQ(array.back().Kind, c.Last < 0 ? 7 : 1);
        }
    }
}

TEST(BlockArray, SwapTradesEntriesAndRoom)
{
    Small a, b;
    for (int i = 0; i < 6; ++i)
        a.push_back({i, 1});
    b.push_back({42, 2});
    a.swap(b);
    EXPECT_EQ(rowsOf(a), std::vector<int>({42}));
    EXPECT_EQ(rowsOf(b), std::vector<int>({0, 1, 2, 3, 4, 5}));
    // The room goes with the entries: one entry sits in one block, six entries in two.
    EXPECT_EQ(a.capacity(), 4u);
    EXPECT_EQ(b.capacity(), 8u);
}
