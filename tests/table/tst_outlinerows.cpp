// The outline rows as a function of the flags, ranges, bookmarks, records
// and pins, printed one line per row.
#include "OutlineFixture.h"

#include <gtest/gtest.h>

using namespace outline_fixture;

namespace
{
// Differs from Yellow, so the colour printed for a range can only have come from that range. The
// low three bytes are red, green and blue, printed as #00ffff.
constexpr uint32_t Cyan = 0x0000FFFF;

// Ranges and Bookmarks count rows from zero, with both ends of a range included, while Expected
// prints them from one: {2, 4} becomes "3 ... last=5". The second word is a set of hexadecimal
// bits: 40 range, 01 bookmark, 02 warning, 04 error, 08 view error, 10 pin and 20 more pins. A
// bookmark on a range's first row is therefore 41.
struct Case
{
    const char* Name;
    Flags On;
    std::vector<std::pair<int, int>> Ranges; // first, last
    std::vector<int> Bookmarks;
    QStringList Expected;
};
} // namespace

// A range gives one row at its start, and whatever else falls on that record joins it. Other marks
// inside the range keep their own rows but take its colour, as long as selections are on. The
// range's text depends on the flags: "Range amount: 3" when only selections and bookmarks are on,
// "3 rows" when warnings or errors are too.
TEST(OutlineRows, RebuildAsATableOfFixtures)
{
    // levels: row 1 warning (0), row 4 error (-1), the rest info (3)
    const Case cases[] = {
        {"a range alone: its record count",
         Flags{JUMP_SELECTIONS},
         {{2, 4}},
         {},
         {"3 40 Range amount: 3 last=5 #ffff00"}},
        {"a range beside warnings: rows",
         Flags{JUMP_SELECTIONS, JUMP_DATA_WARNINGS},
         {{2, 4}},
         {},
         {"2 02 text1 icon=3", "3 40 3 rows last=5 #ffff00"}},
        {"a bookmark on the range's first row adds no row",
         Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS},
         {{2, 4}},
         {2, 3, 6},
         {"3 41 Range amount: 3 last=5 #ffff00", "4 41 Bookmark #ffff00", "7 01 Bookmark"}},
        {"the same from the records",
         Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_ERRORS},
         {{2, 4}},
         {2, 3},
         {"3 41 3 rows last=5 #ffff00", "4 41 Bookmark #ffff00", "5 44 text4 #ffff00 icon=2"}},
        {"no range and a bookmark on row 0",
         Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS},
         {},
         {0},
         {"1 01 Bookmark"}},
        {"bookmarks only: no range colour", Flags{JUMP_BOOKMARKS}, {{2, 4}}, {3}, {"4 01 Bookmark"}},
        {"a warning on a bookmark keeps one row",
         Flags{JUMP_BOOKMARKS, JUMP_DATA_WARNINGS},
         {},
         {1},
         {"2 03 text1 icon=3"}},
        {"two ranges: a row each",
         Flags{JUMP_SELECTIONS},
         {{0, 1}, {5, 6}},
         {},
         {"1 40 Range amount: 2 last=2 #ffff00", "6 40 Range amount: 2 last=7 #ffff00"}},
        {"a bookmark inside the second range",
         Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS},
         {{0, 1}, {4, 6}},
         {5},
         {"1 40 Range amount: 2 last=2 #ffff00", "5 40 Range amount: 3 last=7 #ffff00",
          "6 41 Bookmark #ffff00"}},
        {"nothing on", Flags{}, {{2, 4}}, {1}, {}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a fresh table, so ranges and bookmarks cannot leak into the next one.
        TqTable* table = makeTable({3, 0, 3, 3, -1, 3, 3, 3});
        for (const auto& r : c.Ranges)
            table->SelRangeSet(r.first, r.second, true, Yellow);
        for (int b : c.Bookmarks)
            table->BookmarkSet(b, true);
        OutlineRows rows;
        rows.Rebuild(*table, c.On.Kind, {});
        EXPECT_EQ(c.Expected, printRows(rows, *table)) << c.Name;
        table->Release();
    }
}

// Row 1 has both a warning and a view error, so its bits are 02 + 08 = 0a. The view error supplies
// the text and the icon. Row 2 has only an error code without a name, and still gets a row.
TEST(OutlineRows, WarningWithPresentationErrorIsOneRow)
{
    TqTable* table = makeTable({3, 0, 3});
    (*table)[1].Error = TqRecErrors::TidListBroken;
    (*table)[2].Error = 9;
    OutlineRows rows;
    rows.Rebuild(*table, Flags{JUMP_DATA_WARNINGS, JUMP_VIEW_ERRORS}.Kind, {});
    EXPECT_EQ((QStringList{"2 0a View error \"TidListBroken\" icon=2",
                           "3 08 View error \"INCORRECT VALUE\" icon=2"}),
              printRows(rows, *table));
    table->Release();
}

// Record 0 matches all three pins, but only the first and last show: "alpha" supplies the text,
// and "more..." takes the blue of "gamma". Spans include both ends, so 6-12 covers the seven
// characters of "more...". In the second row "2 rows " takes seven characters, which puts "beta"
// at 7-10.
TEST(OutlineRows, ThreePinsShowMoreWithTwoSpans)
{
    TqTable* table = makeTable({3, 3, 3}, {"alpha beta gamma delta epsilon", "beta only", "none"});
    table->SelRangeSet(1, 2, true, Cyan);
    std::vector<OutlinePin> pins{makePin("alpha", Qt::red), makePin("beta", Qt::green),
                                 makePin("gamma", Qt::blue)};
    OutlineRows rows;
    const int lastHits = rows.Rebuild(*table, Flags{JUMP_SELECTIONS, JUMP_HIGHLIGHT}.Kind, pins);
    EXPECT_EQ(
        (QStringList{"1 30 alpha more... [0-5] [6-12 #0000ff]", "2 50 2 rows beta last=3 #00ffff [7-10]"}),
        printRows(rows, *table));
    EXPECT_EQ(1, lastHits); // the last pin, gamma, matched one record
    releasePins(pins);
    table->Release();
}

TEST(OutlineRows, PinTextIsTheFirstHitCutTo40)
{
    const std::string longText(45, 'p');
    TqTable* table = makeTable({3, 3}, {"x", longText});
    // The false makes this pin an expression rather than a plain phrase. Its text is the "x" found
    // in the record, not the expression itself.
    std::vector<OutlinePin> pins{makePin("TEXT=='x' || LEVEL==7", Qt::red, false),
                                 makePin(longText.c_str(), Qt::blue)};
    OutlineRows rows;
    rows.Rebuild(*table, Flags{JUMP_HIGHLIGHT}.Kind, pins);
    // the expression's first valid column term gives the text
    EXPECT_EQ((QStringList{"1 10 x [0-0]", "2 10 " + QString(40, 'p') + " [0-39]"}), printRows(rows, *table));
    releasePins(pins);
    table->Release();
}

// The warnings found by the first rebuild are kept, so a later one with the same flags only merges
// the new range and bookmark into them. Row 1 then becomes 40 + 02 = 42 and row 3 becomes 01 + 02
// = 03.
TEST(OutlineRows, SelectionChangeMergesWithoutReadingRecords)
{
    TqTable* table = makeTable({3, 0, 3, 0});
    OutlineRows rows;
    const Flags flags{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_WARNINGS};
    rows.Rebuild(*table, flags.Kind, {});
    EXPECT_TRUE(rows.LastRebuildReadRecords());
    table->SelRangeSet(0, 1, true, Yellow);
    table->BookmarkSet(3, true);
    rows.Rebuild(*table, flags.Kind, {});
    EXPECT_FALSE(rows.LastRebuildReadRecords());
    EXPECT_EQ((QStringList{"1 40 2 rows last=2 #ffff00", "2 42 text1 #ffff00 icon=3", "4 03 text3 icon=3"}),
              printRows(rows, *table));
    // Forces the records to be read again even though the flags are unchanged.
    rows.Invalidate();
    rows.Rebuild(*table, flags.Kind, {});
    EXPECT_TRUE(rows.LastRebuildReadRecords());
    table->Release();
}

TEST(OutlineRows, LookupOnAMoveOfTheCurrentRow)
{
    TqTable* table = makeTable({3, 3, 3, 3, 3, 0});
    table->SelRangeSet(1, 3, true, Yellow);
    table->BookmarkSet(2, true);
    OutlineRows rows;
    rows.Rebuild(*table, Flags{JUMP_SELECTIONS, JUMP_BOOKMARKS, JUMP_DATA_WARNINGS}.Kind, {});
    // The outline indexes expected below are positions in this list, so the test stops here if the
    // list differs.
    ASSERT_EQ((QStringList{"2 40 3 rows last=4 #ffff00", "3 41 Bookmark #ffff00", "6 02 text5 icon=3"}),
              printRows(rows, *table));
    const struct
    {
        // A record with its own outline row gets that one, and otherwise the row of the range
        // around it. Row 3 thus gives 0, the range, although the bookmark on row 2 is nearer. Rows
        // outside both, and indexes outside the table such as 6 and -1, give -1.
        int Row, Outline;
    } cases[] = {{1, 0}, {3, 0}, {2, 1}, {5, 2}, {0, -1}, {4, -1}, {6, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.Outline, rows.Lookup(*table, ViewIndex(c.Row))) << c.Row;
    table->Release();
}
