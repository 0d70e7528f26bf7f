// Bookmarks set and removed from the graph, with the boxes answered from a
// script.
#include "GraphOpsHost.h"

#include "GraphBookmarks.h"
#include "GraphCursor.h"
#include "case_printer.h"

#include <gtest/gtest.h>

namespace
{

// Row i at (i + 1) * 100 µs; at 800 pixels a pixel is about 1.2 µs.
struct BookmarkFixture : OpsFixture
{
    // table() is static because it runs before the base is constructed.
    BookmarkFixture() : OpsFixture(table()) {}
    static TablePtr table()
    {
        std::vector<GraphRow> r;
        // Row 2 is at 300 and row 3 at 400, the neighbours of the 350 used below.
        for (int i = 0; i < 10; ++i)
            r.push_back({1, (i + 1) * 100});
        return makeGraphTable(r);
    }
};

struct BookmarkCase
{
    const char* Name;
    std::vector<int> Before; // bookmarked rows
    int64_t Time;
    // the box answered, as the scripted shell records it ("" for none)
    QString Box;
    // Queued only when Box is not empty. Yes is To Left and No is To Right, but in the removal
    // question they mean remove and keep.
    QMessageBox::StandardButton Answer;
    QList<int> After;
    // Can differ from the bookmarked row: after To Left at 350 the bookmark is on row 2 and the
    // cursor on row 3.
    int CursorRow; // after the operation
};

void PrintTo(const BookmarkCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("Before", c.Before)("Time", c.Time)("Box", c.Box)(
        "Answer", static_cast<int>(c.Answer))("After", c.After)("CursorRow", c.CursorRow);
}

class GraphBookmarks : public ::testing::TestWithParam<BookmarkCase>
{
};

TEST_P(GraphBookmarks, AddOrRemove)
{
    const BookmarkCase& c = GetParam();
    BookmarkFixture f;
    for (int row : c.Before)
        f.Table->BookmarkSet(row, true);
    // Row 7 is next to none of the times tried, so a cursor still there afterwards was not moved
    // by the operation.
    f.V().Cursor().MoveToRow(7, false, false);
    if (!c.Box.isEmpty()) f.Shell.Answers << ScriptedAnswer(c.Answer, BoxKind::Question);
    f.V().Bookmarks().Toggle(c.Time);
    // A box that should not appear fails here just as a missing or differently worded one does.
    EXPECT_EQ(f.Shell.Boxes, c.Box.isEmpty() ? QStringList() : QStringList{c.Box});
    EXPECT_EQ(f.Bookmarks(), c.After);
    EXPECT_EQ(f.V().Cursor().Row(), c.CursorRow);
}

const QString farText = "Q:Left at 300 Right at 400. Set bookmark?";
const QString removeText = "Q:Nearest record is far from here at and have bookmark\nRemove it?";

// At about 1.2 µs a pixel, 302 is under two pixels from row 2 and removes its bookmark without
// asking, while 350 is some 40 pixels from both neighbours and asks. A bookmark on a neighbour
// changes the question to removal; one on row 8 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphBookmarks,
    ::testing::Values(
        BookmarkCase{"ExactRecord", {}, 300, "", QMessageBox::NoButton, {2}, 2},
        BookmarkCase{"BetweenToLeft", {}, 350, farText, QMessageBox::Yes, {2}, 3},
        BookmarkCase{"BetweenToRight", {}, 350, farText, QMessageBox::No, {3}, 3},
        BookmarkCase{"BetweenCancelKeepsTheCursor", {}, 350, farText, QMessageBox::Cancel, {}, 7},
        BookmarkCase{"WithinThreePixelsRemoves", {2}, 302, "", QMessageBox::NoButton, {}, 2},
        BookmarkCase{"FarFromANeighbourAsksToRemove", {2}, 350, removeText, QMessageBox::Yes, {}, 3},
        BookmarkCase{"FarFromANeighbourKept", {2}, 350, removeText, QMessageBox::No, {2}, 3},
        BookmarkCase{"FarFromAnOtherAsksWhichSide", {8}, 350, farText, QMessageBox::No, {3, 8}, 3},
        BookmarkCase{"FarButExact", {8}, 500, "", QMessageBox::NoButton, {4, 8}, 4}),
    [](const ::testing::TestParamInfo<BookmarkCase>& c) { return std::string(c.param.Name); });

TEST(GraphBookmarks, TheQuestionNamesItsButtons)
{
    BookmarkFixture f;
    f.Shell.Answers << ScriptedAnswer(QMessageBox::Cancel);
    f.V().Bookmarks().Toggle(350);
    // Fatal, because the next line reads the first box.
    ASSERT_EQ(f.Shell.Shown.size(), 1);
    const ShownBox& box = f.Shell.Shown[0];
    EXPECT_EQ(box.Title, "Nearest record is far from here!");
    EXPECT_EQ(box.ButtonTexts, QStringList({"To Left", "To Right", "Cancel"}));
    EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST(GraphBookmarks, CheckBookmarkWithinThreePixels)
{
    BookmarkFixture f;
    // A record at that time is not enough; it must have a bookmark.
    EXPECT_FALSE(f.V().Bookmarks().IsNear(300));
    f.Table->BookmarkSet(2, true);
    EXPECT_TRUE(f.V().Bookmarks().IsNear(300));
    const int64_t threePixels = f.V().Scale.TimeAt(f.X(300) + 3);
    EXPECT_TRUE(f.V().Bookmarks().IsNear(threePixels));
    // Whole microseconds and pixels of about 1.2 µs can shift a column by one on the way back;
    // five pixels still lie beyond the limit of three.
    EXPECT_FALSE(f.V().Bookmarks().IsNear(f.V().Scale.TimeAt(f.X(300) + 5)));
    // no range: any bookmark counts
    QSimpleGraph unsized(*f.Table, f.Host);
    // 900 is 600 µs from the only bookmark, at 300.
    EXPECT_TRUE(unsized.Bookmarks().IsNear(900));
}

TEST(GraphBookmarks, AtCursorAndAtMouse)
{
    BookmarkFixture f;
    f.V().Cursor().MoveToRow(4, false, false);
    // The cursor's row gives an exact record time, so no answer is queued.
    f.V().Bookmarks().ToggleAtCursor();
    EXPECT_EQ(f.Bookmarks(), QList<int>({4}));
    // a pixel's time is seldom a record's: the right neighbour is chosen
    f.Shell.Answers << ScriptedAnswer(QMessageBox::No);
    // One pixel left of row 6 falls between rows 5 and 6; No is the To Right button, so row 6 gets
    // the bookmark.
    f.V().SetLastMousePos(QPoint(f.X(700) - 1, 100));
    f.V().Bookmarks().ToggleAtMouse();
    EXPECT_EQ(f.Bookmarks(), QList<int>({4, 6}));
    EXPECT_EQ(f.V().Cursor().Row(), 6);
}

} // namespace
