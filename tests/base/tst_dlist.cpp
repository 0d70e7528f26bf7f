// The intrusive list: links, count, and the checks on misuse.
#include "dlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Halvo::DListBase;
using Halvo::DListEnt;

namespace
{
// The links come from the base class. Casting an entry back to Item is valid here because these
// lists hold nothing but Items.
struct Item : DListEnt
{
    char tag;
    explicit Item(char t) : tag(t) {}
};

// The tags front to back, checked against the walk back to front.
std::string walk(const DListBase& list)
{
    std::string forward;
    const DListEnt* previous = nullptr;
    for (const DListEnt* e = list.First; e; e = e->Next)
    {
        // Each back link must name the entry the forward walk has just left, and the first entry
        // must have none.
        EXPECT_EQ(e->Prev, previous);
        forward += static_cast<const Item*>(e)->tag;
        previous = e;
    }
    // Holds for an empty list too: previous is still null, and so must Last be.
    EXPECT_EQ(list.Last, previous);
    EXPECT_EQ(list.Count, forward.size());
    std::string backward;
    // Inserting at the front turns the reverse walk round, so both strings read front to back.
    for (const DListEnt* e = list.Last; e; e = e->Prev)
        backward.insert(backward.begin(), static_cast<const Item*>(e)->tag);
    EXPECT_EQ(forward, backward);
    return forward;
}
} // namespace

TEST(DList, AddAddAfterAndRemove)
{
    Item a('a'), b('b'), c('c'), d('d'), e('e');
    DListBase list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(walk(list), "");

    list.AddAfter(nullptr, &a); // into an empty list
    EXPECT_EQ(walk(list), "a");
    list.Add(&c);
    list.AddAfter(&a, &b); // between two entries
    EXPECT_EQ(walk(list), "abc");
    list.AddAfter(&c, &d); // behind the last: appends
    EXPECT_EQ(walk(list), "abcd");
    list.AddFirst(&e);
    EXPECT_EQ(walk(list), "eabcd");

    list.Remove(&c);
    EXPECT_EQ(walk(list), "eabd");
    // Removal clears the links of the entry, so nothing in it still points into the list.
    EXPECT_EQ(c.Next, nullptr);
    EXPECT_EQ(c.Prev, nullptr);
    list.Remove(&e);
    EXPECT_EQ(walk(list), "abd");
    list.Remove(&d);
    EXPECT_EQ(walk(list), "ab");
    list.Remove(&a);
    list.Remove(&b);
    EXPECT_EQ(walk(list), "");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.First, nullptr);

    // Entries can be linked again after removal.
    list.Add(&b);
    // With a null entry the new one goes to the front: b is in the list already, and the result is
    // "ab".
    list.AddAfter(nullptr, &a);
    EXPECT_EQ(walk(list), "ab");
}

TEST(DList, AddBeforeAndTakeAll)
{
    Item a('a'), b('b'), c('c'), d('d');
    DListBase list;
    list.AddBefore(nullptr, &c); // a null entry appends
    list.AddBefore(&c, &a);      // before the first
    list.AddBefore(&c, &b);      // in the middle
    list.AddBefore(nullptr, &d);
    EXPECT_EQ(walk(list), "abcd");

    DListBase other;
    // Moves the whole chain over and leaves the source empty but usable.
    other.TakeAll(list);
    EXPECT_EQ(walk(other), "abcd");
    EXPECT_EQ(walk(list), "");
    EXPECT_TRUE(list.IsEmpty());
}

TEST(DListDeathTest, TakeAllIntoAFilledListAborts)
{
    // This style starts the test program anew for the dying statement instead of only forking,
    // which is the sounder way when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Item a('a'), b('b');
    DListBase list, other;
    list.Add(&a);
    other.Add(&b);
    // The pattern is searched in the error output of the child process. The abort happens there,
    // so the lists of this process stay as they are.
    EXPECT_DEATH(list.TakeAll(other), "IsEmpty");
}

TEST(DListDeathTest, RemoveFromEmptyListAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Item a('a');
    DListBase list;
    EXPECT_DEATH(list.Remove(&a), "IsEmpty");
}

TEST(DListDeathTest, AddAfterAnUnlinkedEntryAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Item a('a'), b('b'), stray('s'), added('n');
    DListBase list;
    list.Add(&a);
    list.Add(&b);
    // An entry with no successor is accepted only as the last of the list, as when d was added
    // behind c above. Here b is the last, so stray is refused.
    EXPECT_DEATH(list.AddAfter(&stray, &added), "entry->Next");
}
