// The base-library containers the engine stands on: the ordered map with its
// arrival array, the page pool, and the text exception.

#include "MapEntry.h"
#include "maporder.h"
#include "pagealloc.h"
#include "tqexcept.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
struct Node
{
    int Value;
    Node* Next;
};
} // namespace

TEST(MapOrdered, ArrivalOrderAndTheLimit)
{
    Halvo::MapOrdered<MapEntry, 3> map;
    bool isNew = false;
    MapEntry* b = map.Insert(20, isNew);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(isNew);
    map.Insert(10, isNew);
    EXPECT_EQ(map.Insert(20, isNew), b);
    EXPECT_FALSE(isNew);
    map.Insert(30, isNew);
    EXPECT_EQ(map.Insert(40, isNew), nullptr); // full: refused, not entered
    EXPECT_FALSE(isNew);
    EXPECT_EQ(map.Find(40), nullptr);
    ASSERT_EQ(map.Length(), 3);
    // Positions follow arrival, not key order, so 20 stands before 10. The repeated 20 took no new
    // position, which leaves Index 2 for 30.
    EXPECT_EQ(map[0]->Key, 20u);
    EXPECT_EQ(map[1]->Key, 10u);
    EXPECT_EQ(map[2]->Index, 2u);
    EXPECT_EQ(map.Find(10)->Index, 1u);
    map.Clear();
    EXPECT_EQ(map.Length(), 0);
    // The key refused above is accepted now, so Clear gives the room back.
    EXPECT_NE(map.Insert(40, isNew), nullptr);
}

TEST(SimplePageAlloc, NodesComeZeroedFromPagesOfAHundred)
{
    Halvo::SimplePageAlloc<Node, 100> pool;
    Node* first = pool.Alloc();
    EXPECT_EQ(first->Value, 0);
    EXPECT_EQ(first->Next, nullptr);
    // These 99 nodes and the first fill one page exactly; the next Alloc has to open the second.
    for (int i = 1; i < 100; ++i)
        pool.Alloc()->Value = i;
    EXPECT_EQ(pool.Pages(), 1);
    EXPECT_EQ(pool.Alloc()->Value, 0);
    EXPECT_EQ(pool.Pages(), 2);
    // Holds only if first is still node 0 of the first page, so adding a page has not moved
    // earlier nodes.
    EXPECT_EQ(first + 1, &pool.FirstPage()->Nodes[1]);
    // Ends the life of every node, first included, but the pool can be used again.
    pool.Destruct();
    EXPECT_EQ(pool.Pages(), 0);
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(TqExceptText, FormatsItsMessage)
{
    try
    {
        throw Halvo::TqExceptText("TqTable '%s', Record #%d: inconsistency in selection data", "t", 7);
    }
    catch (const Halvo::TqExcept& e)
    {
        // The throw names no code, and ERRCODE then has all 32 bits set.
        EXPECT_EQ(e.ERRCODE, 0xFFFFFFFFu);
        EXPECT_EQ(std::string(e.What()), "TqTable 't', Record #7: inconsistency in selection data");
    }
}
