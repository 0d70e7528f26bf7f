// Record store: blocks, access, append, insert, delete, copy, reformat and the
// time origin.

#include "FieldText.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Appends n records whose SEQ is their index.
void fill(TqTable& t, int n)
{
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = t.NewRecord();
        r->Seq = static_cast<uint32_t>(i);
        // Times start at 1000, so a filled record never has the zero Time that a clean slot must
        // show.
        r->Time = 1000 + static_cast<uint64_t>(i);
    }
}

// Holds only while SEQ equals the row index, so a lost, doubled or misplaced record shows up at
// the first wrong row. A failed ASSERT leaves this helper only; the calling test runs on.
void expectSeqs(const TqTable& t)
{
    for (int i = 0; i < t.Size; ++i)
        ASSERT_EQ(t[i].Seq, static_cast<uint32_t>(i)) << "row " << i;
}
} // namespace

TEST(TqTable, TheRecordAfterAFullBlockStartsASecondBlock)
{
    TablePtr t = emptyTable();
    fill(*t, TqTblock::SIZE + 1);
    EXPECT_EQ(t->BlockCount(), 2);
    int offset = -1;
    TqTblock* b = t->FindTblock(OriginalIndex(TqTblock::SIZE), &offset);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->First.get(), TqTblock::SIZE);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(&(*t)[TqTblock::SIZE], &b->Records[0]);
    EXPECT_EQ((*t)[TqTblock::SIZE].Block, b);
    // SIZE + 1 records have the indices 0 to SIZE, so SIZE + 1 is the first index past the end and
    // must find no block, just like -1.
    EXPECT_EQ(t->FindTblock(OriginalIndex(TqTblock::SIZE + 1), nullptr), nullptr);
    EXPECT_EQ(t->FindTblock(OriginalIndex(-1), nullptr), nullptr);
}

// The split at row 5 leaves rows 0 to 4 and the new slot in the first block and moves the other
// SIZE - 5 records to a new block starting at row 6. That block ends at row SIZE, so the old
// second block now starts at SIZE + 1 instead of SIZE.
TEST(TqTable, InsertIntoAFullBlockSplitsIt)
{
    TablePtr t = emptyTable();
    fill(*t, TqTblock::SIZE + 3);
    TqdRecord* slot = t->InsertRecord(5);
    EXPECT_EQ(slot, &t->FirstBlock()->Records[5]);
    EXPECT_EQ(slot->Seq, 0u); // a clean slot
    slot->Seq = 4'000'000;
    ASSERT_EQ(t->BlockCount(), 3);
    const TqTblock* second = t->FirstBlock()->Next;
    EXPECT_EQ(second->First.get(), 6);
    EXPECT_EQ(second->Count, TqTblock::SIZE - 5);
    EXPECT_EQ(second->Next->First.get(), TqTblock::SIZE + 1);
    ASSERT_EQ(t->RecordCount, TqTblock::SIZE + 4);
    EXPECT_EQ((*t)[5].Seq, 4'000'000u);
    for (int i = 0; i < t->Size; ++i)
    {
        if (i != 5)
        {
            // Rows before the inserted one keep their SEQ; each later row has moved down by one,
            // so row 6 holds SEQ 5.
            ASSERT_EQ((*t)[i].Seq, static_cast<uint32_t>(i < 5 ? i : i - 1)) << i;
        }
    }
    // A record moved by the split must point back to its new block, not to the one it was filled
    // in.
    EXPECT_EQ((*t)[6].Block, second);
}

TEST(TqTable, InsertDeleteKeepTheOrder)
{
    TablePtr t = emptyTable();
    fill(*t, 10);
    t->InsertRecord(3)->Seq = 100;
    t->InsertRecord(t->Size)->Seq = 200; // at the end: appends
    ASSERT_EQ(t->RecordCount, 12);
    EXPECT_EQ((*t)[3].Seq, 100u);
    EXPECT_EQ((*t)[11].Seq, 200u);
    // The higher row goes first: deleting row 3 before it would move the appended record from row
    // 11 to row 10.
    t->DelRecord(11);
    t->DelRecord(3);
    EXPECT_EQ(t->RecordCount, 10);
    expectSeqs(*t);
    // a slot freed at the end comes back clean
    TqdRecord* again = t->NewRecord();
    EXPECT_EQ(again->Seq, 0u);
    EXPECT_EQ(again->Time, 0u);
}

TEST(TqTable, DeleteAcrossBlocksAndCurrentRow)
{
    TablePtr t = emptyTable();
    fill(*t, TqTblock::SIZE + 2);
    // The current row is the last one. Deleting row 0 moves its record to row SIZE, and the
    // current row must follow to stay on the same record.
    t->Prefs.CurPossition = TqTblock::SIZE + 1;
    t->DelRecord(0);
    // Nothing moves between the blocks: the first one is left a record short, and the second keeps
    // its records while its First drops from SIZE to SIZE - 1.
    EXPECT_EQ(t->FirstBlock()->Next->First.get(), TqTblock::SIZE - 1);
    EXPECT_EQ((*t)[TqTblock::SIZE - 1].Seq, static_cast<uint32_t>(TqTblock::SIZE));
    EXPECT_EQ(t->Prefs.CurPossition, TqTblock::SIZE);
    EXPECT_TRUE(t->Changed);
}

TEST(TqTable, DelRecordsWithoutCurrentRowDeletesNothing)
{
    TablePtr t = emptyTable();
    fill(*t, 3);
    t->Prefs.CurPossition = -1;
    t->DelRecords();
    EXPECT_EQ(t->Size, 3);
    t->Prefs.CurPossition = 1;
    t->DelRecords();
    ASSERT_EQ(t->Size, 2);
    EXPECT_EQ((*t)[1].Seq, 2u);
}

TEST(TqTable, CopyAllAndCurrentRecord)
{
    TablePtr src = emptyTable();
    for (int i = 0; i < 4; ++i)
        addRecord(*src, {0, 100u + static_cast<uint64_t>(i), 1, 7, "worker", nullptr, "C", nullptr, "row"});
    TablePtr dest = emptyTable();
    fill(*dest, 2);
    // The four copies go in at row 1, between the two records already there: old SEQ 0 stays at
    // row 0, the copies take rows 1 to 4, and old SEQ 1 ends at row 5.
    EXPECT_EQ(src->CopyAllRecords(*dest, 1), 4);
    ASSERT_EQ(dest->Size, 6);
    EXPECT_EQ((*dest)[0].Seq, 0u);
    EXPECT_EQ((*dest)[5].Seq, 1u);
    EXPECT_STREQ((*dest)[1].DisplayString(FIELD_TNAME), "worker");
    EXPECT_STREQ((*dest)[4].DisplayString(FIELD_TEXT), "row");
    // A copied record must belong to a block of the destination, not keep the pointer to its
    // source block.
    EXPECT_EQ((*dest)[4].Block, dest->FirstBlock());
    src->Prefs.CurPossition = -1;
    EXPECT_EQ(src->CopySelectedRecords(*dest, nullptr, 0, -1), 0);
    src->Prefs.CurPossition = 2;
    // With no selection given, the current row is what gets copied. It lands after the six rows of
    // dest, and its Time of 102 identifies it as source row 2.
    ASSERT_EQ(src->CopySelectedRecords(*dest, nullptr, 0, -1), 1);
    EXPECT_EQ((*dest)[6].Time, 102u);
    TablePtr file(new TqTable("/x/y.tq", nullptr, prefTqTable));
    EXPECT_FALSE(file->IsEditable());
    EXPECT_TRUE(dest->IsEditable());
}

TEST(TqTable, TitleFromPath)
{
    TablePtr t(new TqTable("/var/log/app.tq", nullptr, prefTqTable));
    EXPECT_STREQ(t->Title(), "app.tq");
    EXPECT_STREQ(t->Path(), "/var/log/app.tq");
}

TEST(TqTable, TimeOriginAccumulatesAndRestoresAbsoluteTimes)
{
    TablePtr t = emptyTable(false);
    const uint64_t base = 1711846740000000ull;
    for (int i = 0; i < 4; ++i)
        addRecord(*t, {0, base + 1000u * static_cast<uint64_t>(i), 1, 1, "x"});
    // Cleared after the rows are added, so that the flag checked below can only come from setting
    // the origin.
    t->Changed = false;
    t->NormalizeTimeOn(ViewIndex(1));
    EXPECT_TRUE(t->Changed);
    EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(base + 1000));
    // Row 0 lies 1000 microseconds before the origin. The unsigned field holds the wrapped value,
    // which is displayed as a signed time.
    EXPECT_EQ((*t)[0].Time, static_cast<uint64_t>(-1000));
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TIME), "-0.001000");
    EXPECT_STREQ((*t)[3].DisplayString(FIELD_TIME), "0.002000");
    t->NormalizeTimeOn(ViewIndex(3)); // already relative: the origin moves on by 2 ms
    // Row 3 held 2000 relative to base + 1000; the origin grows by that amount to base + 3000, so
    // it stays an absolute time.
    EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(base + 3000));
    EXPECT_EQ(t->Prefs.Time0Index, 3);
    EXPECT_STREQ((*t)[3].DisplayString(FIELD_TIME), "0.000000");
    t->NormalizeTimeOff();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*t)[i].Time, base + 1000u * static_cast<uint64_t>(i));
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TIME), "2024-03-31 00:59:00.000000");
    // Leaving relative time also puts the origin back to the first record's time, rather than
    // keeping the last one chosen.
    EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(base));
    t->NormalizeTimeOff(); // absolute already: nothing moves
    EXPECT_EQ((*t)[2].Time, base + 2000);
}

// A table whose preferences ask for relative times from a saved record
// (a list file's Time0Index) starts with absolute times: the saved origin
// must not be added to the first origin set, nor taken back when leaving.
TEST(TqTable, ASavedOriginDoesNotLeakIntoAbsoluteTimes)
{
    PrefTqTable prefs;
    prefs.NormalizeTime = true;
    prefs.Time0Index = 2;
    prefs.Time0 = 777;
    TablePtr t(new TqTable(nullptr, "t", prefs));
    const uint64_t base = 1711846740000000ull;
    for (int i = 0; i < 3; ++i)
        addRecord(*t, {0, base + 1000u * static_cast<uint64_t>(i), 1, 1, "x"});
    t->NormalizeTimeOn(ViewIndex(1));
    // A leaked saved origin would show here as base + 1777.
    EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(base + 1000));
    EXPECT_EQ((*t)[2].Time, 1000u);
    t->NormalizeTimeOff();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*t)[i].Time, base + 1000u * static_cast<uint64_t>(i));
}

TEST(TqTable, RelativeTimeTakesTheFirstRecordAsOrigin)
{
    TablePtr t = emptyTable(true);
    addRecord(*t, {0, 5000000, 1, 1});
    addRecord(*t, {0, 5000250, 1, 1});
    EXPECT_EQ(t->Prefs.Time0, 5000000);
    EXPECT_EQ(t->Prefs.Time0Index, 0);
    EXPECT_EQ((*t)[0].Time, 0u);
    EXPECT_STREQ((*t)[1].DisplayString(FIELD_TIME), "0.000250");
}

TEST(TqTable, ReformatRewritesNumbersAndTheOutline)
{
    TablePtr t = emptyTable();
    t->Prefs.AuxTree.TreeLevel1Field = FIELD_TID;
    t->Prefs.AuxTree.TreeLevel2Field = -1;
    // The outline is set up by TID before any record exists, so the records added below enter it
    // as they come.
    t->AuxTreeRebuild();
    addRecord(*t, {0, 1, 1, 255});
    addRecord(*t, {0, 2, 1, 4096});
    ASSERT_STREQ(t->AuxTree.First->Value, "255");
    t->Prefs.Fields.format[FIELD_TID] = FIELDFORMAT_HEX;
    t->Prefs.Fields.format[FIELD_ETIME] = FIELDFORMAT_INT;
    // Changing a format does not by itself rewrite text already made; this call renews both the
    // shown numbers and the outline values, so 255 becomes 0xFF.
    t->ReformatTableData();
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TID), "0xFF");
    EXPECT_STREQ((*t)[1].DisplayString(FIELD_ETIME), "0");
    EXPECT_STREQ(t->AuxTree.First->Value, "0xFF");
    EXPECT_STREQ(t->AuxTree.Last->Value, "0x1000");
}

TEST(TqTable, VersionTextSurvivesItsRecord)
{
    TablePtr t = emptyTable();
    addRecord(*t, {0x20, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, "Version: 2.1"});
    ASSERT_NE(t->Version(), nullptr);
    // The text after the colon is kept as it stands, leading blank included.
    EXPECT_STREQ(t->Version(), " 2.1");
    t->DelRecord(0);
    EXPECT_STREQ(t->Version(), " 2.1");
    // A later record with the same mask but no version in its text clears the stored one.
    addRecord(*t, {0x20, 1, 1, 1, nullptr, nullptr, nullptr, nullptr, "no version"});
    EXPECT_EQ(t->Version(), nullptr);
}

// Relative times at the edges of the signed 64-bit range: a difference that
// the range holds is shown in the TIME format, one that it does not hold
// (65 bits: 2^63 - 1 after an origin of -2^63) is "out of range", never a
// wrapped time of the wrong sign; moving the origin to another row keeps
// this, and leaving relative time gives back every absolute time.
TEST(TqTable, RelativeTimesThatOverflowAreOutOfRange)
{
    const int64_t times[] = {INT64_MIN, INT64_MIN + 1, -1000000, -1, 0, 1, 1000000, INT64_MAX - 1, INT64_MAX};
    const FIELDFORMAT formats[] = {FIELDFORMAT_MICROSECONDS, FIELDFORMAT_SECONDS, FIELDFORMAT_INT};
    const int n = static_cast<int>(sizeof times / sizeof times[0]);
    // what row i shows relative to the absolute time origin
    const auto expectShown = [&](const TqTable& t, int64_t origin)
    {
        for (int i = 0; i < n; ++i)
        {
            // The difference can need 65 bits, and computing it in int64_t would overflow, so the
            // expected value is worked out in 128 bits.
            const __int128 difference = static_cast<__int128>(times[i]) - origin;
            char expected[FIELDTEXT_MAX];
            if (difference < INT64_MIN || difference > INT64_MAX)
                strcpy(expected, "out of range");
            else
                fieldText(static_cast<int64_t>(difference), t.Format(FIELD_TIME), expected);
            // Row 0 is the extra record that set the first origin, so times[i] is found at row i +
            // 1.
            EXPECT_STREQ(t[i + 1].DisplayString(FIELD_TIME), expected)
                << "row " << i << " origin " << origin << " format " << t.Format(FIELD_TIME);
        }
    };
    for (FIELDFORMAT format : formats)
        for (int64_t first : times)
        {
            TablePtr t = emptyTable(true);
            t->Prefs.Fields.format[FIELD_TIME] = format;
            addRecord(*t, {0, static_cast<uint64_t>(first), 1, 1});
            for (int64_t time : times)
                addRecord(*t, {0, static_cast<uint64_t>(time), 1, 1});
            ASSERT_EQ(t->Size, n + 1);
            ASSERT_EQ(t->Prefs.Time0, first);
            expectShown(*t, first);
            // Rows 1 and n hold INT64_MIN and INT64_MAX, so the origin jumps from one end of the
            // range to the other.
            for (int j : {1, n})
            {
                t->NormalizeTimeOn(ViewIndex(j));
                ASSERT_EQ(t->Prefs.Time0, times[j - 1]);
                expectShown(*t, times[j - 1]);
            }
            // Even differences shown as out of range must come back exactly: modulo 2^64, adding
            // the origin undoes subtracting it.
            t->NormalizeTimeOff();
            for (int i = 0; i < n; ++i)
                EXPECT_EQ(static_cast<int64_t>((*t)[i + 1].Time), times[i]) << i;
        }
}
