// Outline tree: grouping by whole values, numbering, pages.

#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
TablePtr table(int f1, int f2)
{
    PrefTqTable prefs;
    prefs.AuxTree.TreeLevel1Field = f1;
    prefs.AuxTree.TreeLevel2Field = f2;
    return TablePtr(new TqTable(nullptr, "o", prefs));
}
} // namespace

TEST(AuxTree, GroupsByWholeValues)
{
    TablePtr t = table(FIELD_TNAME, FIELD_TQNAME);
    const char* names[] = {"T1", "T2", "T1", "T10", "", "T1"};
    const char* classes[] = {"C1", "C1", "C2", "C1", "C1", ""};
    for (int i = 0; i < 6; ++i)
        addRecord(*t, {0, static_cast<uint64_t>(i), 1, 100u + static_cast<uint64_t>(i), names[i], nullptr,
                       classes[i]});
    // the record without a thread name shows its TID
    EXPECT_EQ(dumpOutline(t->AuxTree), "0:T1[0:C1;1:C2;2:;]1:T2[0:C1;]2:T10[0:C1;]3:104[0:C1;]");
    const AuxTreeNode1* t1 = t->AuxTree.FindNode1("T1");
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->FindSubnode("C"), nullptr);
    EXPECT_STREQ(t1->FindSubnode("")->Value, "");
    EXPECT_EQ(t->AuxTree.FindNode1("T"), nullptr);
    EXPECT_EQ(t->AuxTree.FindRecordByField1((*t)[3]), t->AuxTree.FindNode1("T10"));
}

TEST(AuxTree, EmptyValueIsItsOwnNode)
{
    TablePtr t = table(FIELD_STR1, -1);
    addRecord(*t, {0, 1, 1, 1});
    TqdRecord* r = t->NewRecord();
    TqdProt image = makeImage({0, 2, 1, 1});
    const char* s[TQFLD_Nums] = {};
    s[TQFLD_STR1] = "x";
    image.SetTextValues(s, nullptr);
    static_cast<TqdProt&>(*r) = image;
    r->ProcessLine4Client(false);
    EXPECT_EQ(dumpOutline(t->AuxTree), "0:[]1:x[]");
}

TEST(AuxTree, NoFirstFieldMeansNoTree)
{
    TablePtr t = table(-1, FIELD_TQNAME);
    addRecord(*t, {0, 1, 1, 1, "T"});
    EXPECT_EQ(t->AuxTree.Count, 0);
    t->AuxTreeRebuild();
    EXPECT_EQ(t->AuxTree.First, nullptr);
    EXPECT_EQ(t->AuxTree.Field2, -1);
}

TEST(AuxTree, PagesOfAHundredNodes)
{
    TablePtr t = table(FIELD_TID, -1);
    for (uint64_t i = 0; i < 100; ++i)
        addRecord(*t, {0, i, 1, i});
    EXPECT_EQ(t->AuxTree.Pages1(), 1);
    addRecord(*t, {0, 100, 1, 100});
    EXPECT_EQ(t->AuxTree.Pages1(), 2);
    EXPECT_EQ(t->AuxTree.Count, 101);
    EXPECT_EQ(t->AuxTree.Last->Number, 100u);
    // values are the nodes' own: changing a record's text leaves the tree
    t->AuxTreeRebuild();
    EXPECT_EQ(t->AuxTree.Count, 101);
    EXPECT_STREQ(t->AuxTree.FindNode1("57")->Value, "57");
}

TEST(AuxTree, ARebuildForgetsWhereThreadsFiledTheirRecords)
{
    TablePtr t = table(FIELD_TNAME, FIELD_TQNAME);
    addRecord(*t, {0, 1, 1, 9, "W", nullptr, "A"});
    addRecord(*t, {0, 2, 1, 9, "W", nullptr, "A"});
    t->Prefs.AuxTree.TreeLevel2Field = FIELD_FUNC;
    t->AuxTreeRebuild(); // frees every node, the thread's last ones too
    addRecord(*t, {0, 3, 1, 9, "W", nullptr, "A", "F"});
    addRecord(*t, {0, 4, 1, 9, "W", nullptr, "B", "F"});
    addRecord(*t, {0, 5, 1, 9, "W", nullptr, "B", "G"});
    EXPECT_EQ(dumpOutline(t->AuxTree), "0:W[0:;1:F;2:G;]");
}

// One thread's records go through its memo of the nodes it last used: a
// value that only starts like the remembered one, or a second level that
// changes under the same first level, must still find its own node.
TEST(AuxTree, ThreadMemoConfirmsEachLevel)
{
    TablePtr t = table(FIELD_TNAME, FIELD_TQNAME);
    const char* names[] = {"T1", "T1", "T10", "T1", "T", "T1", "T1"};
    const char* classes[] = {"C1", "C2", "C1", "C1", "C10", "C", "C2"};
    for (int i = 0; i < 7; ++i)
        addRecord(*t, {0, static_cast<uint64_t>(i), 1, 7, names[i], nullptr, classes[i]});
    EXPECT_EQ(dumpOutline(t->AuxTree), "0:T1[0:C1;1:C2;2:C;]1:T10[0:C1;]2:T[0:C10;]");
}
