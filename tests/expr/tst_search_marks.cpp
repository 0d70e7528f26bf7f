// Selecting, bookmarking and filtering the rows that match the search
// expression.

#include "TqTable.h"
#include "table_ptr.h"
#include "TqTableSearch.h"
#include "search_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// Ten rows whose LEVEL is the row number modulo 4: "LEVEL > 1" matches rows
// 2, 3, 6 and 7.
TablePtr levels()
{
    TablePtr t(new TqTable(nullptr, "levels", prefTqTable));
    for (int i = 0; i < 10; ++i)
    {
        TqdRecord* r = t->NewRecord();
        r->Magic = TqdProt::MAGIC;
        r->Level = static_cast<int8_t>(i % 4);
        // Seq equals the row number, so a record can still be recognised after a filter has given
        // it another row.
        r->Seq = static_cast<uint32_t>(i);
        r->ProcessLine4Client(false);
    }
    return t;
}

void setExpression(TqTableSearch& s, const TqTable& t, const char* text)
{
    int mode = TqTableSearch::SEARCH_EXPRESSION;
    // A fatal assertion returns from this helper only: the calling test records the failure and
    // goes on.
    ASSERT_EQ(s.SearchSetExpression(t, text, true, mode), 1) << text;
}

// Writes each range as first+count:kind, so "2+2:5" stands for rows 2 and 3 selected with kind 5.
std::string ranges(const TqTable& t)
{
    std::string out;
    for (const TqTableRange* r = t.Ranges.First; r; r = r->Next)
        out += (out.empty() ? "" : " ") + std::to_string(r->First) + "+" + std::to_string(r->Count) + ":" +
               std::to_string(r->Kind);
    return out;
}

std::string bookmarks(const TqTableBkmarks& list)
{
    std::string out;
    for (const TqTableBkmark* bk = list.First; bk; bk = bk->Next)
        out += (out.empty() ? "" : " ") + std::to_string(bk->Index);
    return out;
}
} // namespace

TEST(SearchMarks, WithoutAnExpressionNothingChanges)
{
    TablePtr t = levels();
    TqTableSearch s;
    EXPECT_EQ(s.SearchSelectionOn(*t, 1), -2);
    EXPECT_EQ(s.SearchBookmarksOn(*t), -2);
    EXPECT_EQ(s.SearchFilterOn(*t), -2);
    EXPECT_EQ(t->NumSelected, 0);
    EXPECT_EQ(t->Bkmarks.Length(), 0);
    EXPECT_FALSE(t->FilterOn);
}

TEST(SearchMarks, SelectionOnReselectsOtherKindsAndKeepsTheRest)
{
    TablePtr t = levels();
    t->SelRangeSet(0, 0, true, 1);
    t->SelRangeSet(3, 3, true, 9);
    TqTableSearch s;
    setExpression(s, *t, "LEVEL > 1");
    // The matches 2, 3, 6 and 7 get kind 5; row 3 changes from kind 9 and joins row 2 in one
    // range. Row 0 does not match and keeps kind 1. The result counts all selected rows, 1 + 2 + 2
    // = 5, not just the new ones.
    EXPECT_EQ(s.SearchSelectionOn(*t, 5), 5);
    EXPECT_EQ(ranges(*t), "0+1:1 2+2:5 6+2:5");
    EXPECT_EQ(s.SearchSelectionOn(*t, 5), 5);
}

TEST(SearchMarks, BookmarksOnAddsTheMissingOnes)
{
    TablePtr t = levels();
    t->BookmarkSet(6, true);
    t->BookmarkSet(9, true);
    TqTableSearch s;
    setExpression(s, *t, "LEVEL > 1");
    // Row 6 has its bookmark already and row 9 is no match but keeps its own, so 2, 3 and 7 are
    // added and the total is 5.
    EXPECT_EQ(s.SearchBookmarksOn(*t), 5);
    EXPECT_EQ(bookmarks(t->Bkmarks), "2 3 6 7 9");
    // A row points to its own entry in the list; 7 comes just before the last entry, 9.
    EXPECT_EQ((*t)[7].Bkmark, t->Bkmarks.Last->Prev);
}

TEST(SearchMarks, FilterOnNarrowsTheViewToTheMatches)
{
    TablePtr t = levels();
    t->BookmarkSet(1, true);
    t->BookmarkSet(7, true);
    t->Prefs.CurPossition = 6;
    TqTableSearch s;
    setExpression(s, *t, "LEVEL > 1");
    // View rows 0 to 3 now stand for records 2, 3, 6 and 7. The current row 6 becomes view row 2,
    // the bookmark on 7 becomes 3, and the one on 1, out of view, moves to the hidden list.
    EXPECT_EQ(s.SearchFilterOn(*t), 4);
    ASSERT_TRUE(t->FilterOn);
    ASSERT_EQ(t->Size, 4);
    EXPECT_EQ(t->Prefs.CurPossition, 2);
    EXPECT_EQ((*t)[3].Seq, 7u);
    EXPECT_EQ(bookmarks(t->Bkmarks), "3");
    EXPECT_EQ(bookmarks(t->BkmarksHiden), "1");
    EXPECT_EQ(s.SearchFilterOn(*t), -5);
    // searches under the filter see the view
    setExpression(s, *t, "LEVEL == 3");
    ASSERT_TRUE(vtltest::searchFindsRowsInView(*t, s));
    // Records 3 and 7 match, which are view rows 1 and 3. Row 3 was bookmarked before, and the
    // hidden bookmark is not counted, hence 2.
    EXPECT_EQ(s.SearchBookmarksOn(*t), 2);
    EXPECT_EQ(bookmarks(t->Bkmarks), "1 3");
    t->ClearFilter();
    // Clearing the filter turns view rows 1 and 3 back into 3 and 7 and puts the hidden bookmark 1
    // back in its place.
    EXPECT_EQ(bookmarks(t->Bkmarks), "1 3 7");
    EXPECT_EQ(t->Prefs.CurPossition, 6);

    t->SelRangeSet(0, 0, true, 1);
    // While a row is selected the filter is refused with -3 and the view stays whole.
    EXPECT_EQ(s.SearchFilterOn(*t), -3);
    EXPECT_FALSE(t->FilterOn);
}

TEST(SearchMarks, FilterOfNoMatchLeavesNoCurrentRow)
{
    TablePtr t = levels();
    t->Prefs.CurPossition = 4;
    TqTableSearch s;
    setExpression(s, *t, "LEVEL > 100");
    // No match is not an error: the filter goes on with an empty view, and the current row becomes
    // -1.
    EXPECT_EQ(s.SearchFilterOn(*t), 0);
    EXPECT_TRUE(t->FilterOn);
    EXPECT_EQ(t->Size, 0);
    EXPECT_EQ(t->Prefs.CurPossition, -1);

    TablePtr other = levels();
    other->Prefs.CurPossition = 4; // LEVEL 0: not among the matches
    setExpression(s, *other, "LEVEL > 1");
    EXPECT_EQ(s.SearchFilterOn(*other), 4);
    EXPECT_EQ(other->Prefs.CurPossition, 0);
}
