// The lookups of the load path: process and thread maps behind small caches,
// which must keep every entry where it was placed, and the outline tree's
// table of recent short values.

#include "MapEntry.h"
#include "TqTestUtil.h"
#include "TqTids.h"
#include "maporder.h"

#include <memory>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Entries keep their place while the map grows: the arrival array and the
// lookup cache point into it.
TEST(MapOrdered, EntriesStayPutWhileTheMapGrows)
{
    constexpr int N = 5000;
    Halvo::MapOrdered<MapEntry, N> map;
    std::vector<MapEntry*> first;
    bool isNew = false;
    for (int i = 0; i < N; ++i)
        first.push_back(map.Insert(static_cast<uint64_t>(i) * 7919u, isNew));
    for (int i = 0; i < N; ++i)
    {
        const uint64_t key = static_cast<uint64_t>(i) * 7919u;
        ASSERT_EQ(map.Find(key), first[i]);
        EXPECT_EQ(map[i], first[i]);
        EXPECT_EQ(first[i]->Key, key);
        EXPECT_EQ(first[i]->Index, static_cast<uint32_t>(i));
    }
    EXPECT_EQ(map.Find(1), nullptr);
}

// Busy systems log tens of thousands of processes: every one keeps its name,
// and a placeholder gives way to a real name but never the other way round.
TEST(TqPids, ManyProcessesKeepTheirNames)
{
    constexpr int N = 40000;
    TqPids pids;
    for (int i = 0; i < N; ++i)
    {
        const uint64_t pid = 1000 + static_cast<uint64_t>(i) * 3;
        const std::string number = std::to_string(pid);
        if (i % 2)
            pids.Add(pid, number.c_str(), true);
        else
            pids.Add(pid, ("p" + number).c_str());
    }
    EXPECT_EQ(pids.Length(), N);
    for (int i = 0; i < N; ++i)
    {
        const uint64_t pid = 1000 + static_cast<uint64_t>(i) * 3;
        const std::string number = std::to_string(pid);
        ASSERT_NE(pids.Find(pid), nullptr);
        if (i % 2)
        {
            EXPECT_STREQ(pids.Find(pid), number.c_str());
            EXPECT_EQ(pids.FindName(pid), nullptr);
        }
        else
            EXPECT_STREQ(pids.FindName(pid), ("p" + number).c_str());
    }
    EXPECT_EQ(pids.Find(1001), nullptr);
    EXPECT_EQ(pids.Find(0), nullptr); // an empty slot is no process 0
    pids.Add(0, "idle");
    EXPECT_STREQ(pids.FindName(0), "idle");
    pids.Add(1003, "real");        // the placeholder of 1003 gives way
    pids.Add(1000, "other", true); // a real name stays
    pids.Add(1000, "renamed");     // and is not replaced either
    EXPECT_STREQ(pids.FindName(1003), "real");
    EXPECT_STREQ(pids.FindName(1000), "p1000");
    EXPECT_EQ(pids.Length(), N + 1);
}

// Short second-level values are first looked up by their bytes in a small
// table per parent: values that differ only in their last byte or their
// length, and more values than the table has slots, must still each get their
// own node, in order of arrival.
TEST(AuxTree, ShortValuesSharingSlotsStayApart)
{
    PrefTqTable prefs;
    prefs.AuxTree.TreeLevel1Field = FIELD_TNAME;
    prefs.AuxTree.TreeLevel2Field = FIELD_TQNAME;
    TablePtr t(new TqTable(nullptr, "o", prefs));
    std::vector<std::string> values = {"",         "A",       "AB",      "ABC",      "ABCD",
                                       "ABCDE",    "ABCDEF",  "ABCDEFG", "ABCDEFGH", "ABCDEFGHI",
                                       "ABCDEFGI", "ABCDEFH", "B",       "BA",       "A\x01"};
    for (int i = 0; i < 40; ++i)
        values.push_back("C" + std::to_string(i));
    std::string expected = "0:T1[";
    for (size_t k = 0; k < values.size(); ++k)
        expected += std::to_string(k) + ":" + values[k] + ";";
    expected += "]";
    uint64_t seq = 0;
    // forwards, backwards and strided, so that every slot is refilled with
    // other values between lookups
    for (int round = 0; round < 3; ++round)
        for (size_t k = 0; k < values.size(); ++k)
        {
            const size_t at = round == 0 ? k : round == 1 ? values.size() - 1 - k : (k * 7) % values.size();
            addRecord(*t, {0, seq++, 1, 7, "T1", nullptr, values[at].c_str()});
        }
    EXPECT_EQ(dumpOutline(t->AuxTree), expected);
    const AuxTreeNode1* t1 = t->AuxTree.FindNode1("T1");
    ASSERT_NE(t1, nullptr);
    for (const std::string& v : values)
    {
        const AuxTreeNode2* n = t1->FindSubnode(v.c_str());
        ASSERT_NE(n, nullptr) << v;
        EXPECT_EQ(n->Value, v);
    }
}
