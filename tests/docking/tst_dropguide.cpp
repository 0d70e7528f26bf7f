/*
 * Checks the guide's arithmetic on plain points and rectangles, with no window or drag involved.
 * ModeFor and EdgesForArea decide which parts of the guide are offered, HitZone turns a cursor
 * position into a zone under those limits, and PreviewRect turns the zone, or a tab position, into
 * the area to highlight. The expected values are literal pixels, so a change to the guide's layout
 * has to be made here too.
 */
#include "DropGuide.h"

#include <gtest/gtest.h>

using namespace DropGuide;

namespace
{

const QPoint C(400, 300);

struct HitCase
{
    int Dx;
    int Dy;
    Edges Offered;
    Mode GuideMode;
    Zone Expected;
};

const Edges All{};
// Filled by position, with the bottom edge last; reordering the members of Edges would silently
// change what this offers.
const Edges OnlyBottom{false, false, false, true};

} // namespace

// The cases sit on both sides of each boundary along the left axis: 18 and 19, 22 and 23, 59 and
// 60, 63 and 64, 100 and 101. The gaps between the parts belong to no zone.
TEST(DropGuideHit, ZonesAlongTheAxes)
{
    const HitCase cases[] = {
        // Left on the centre's line: arm 23..59, gap, centre 0..18, edge 64..100.
        {-23, 0, All, ModeFull, ZoneSplitLeft},
        {-59, 0, All, ModeFull, ZoneSplitLeft},
        {-22, 0, All, ModeFull, ZoneNone},
        {-19, 0, All, ModeFull, ZoneNone},
        {-18, 0, All, ModeFull, ZoneTabify},
        {0, 0, All, ModeFull, ZoneTabify},
        {-60, 0, All, ModeFull, ZoneNone},
        {-63, 0, All, ModeFull, ZoneNone},
        {-64, 0, All, ModeFull, ZoneEdgeLeft},
        {-100, 0, All, ModeFull, ZoneEdgeLeft},
        {-101, 0, All, ModeFull, ZoneNone},
        {-64, 0, OnlyBottom, ModeFull, ZoneNone},
        // The other arms and edges.
        {23, 0, All, ModeFull, ZoneSplitRight},
        {0, -40, All, ModeFull, ZoneSplitTop},
        {0, 59, All, ModeFull, ZoneSplitBottom},
        {80, 18, All, ModeFull, ZoneEdgeRight},
        {-18, -80, All, ModeFull, ZoneEdgeTop},
        {18, 100, All, ModeFull, ZoneEdgeBottom},
        {18, 100, OnlyBottom, ModeFull, ZoneEdgeBottom},
        {80, 0, OnlyBottom, ModeFull, ZoneNone},
        // Arms are 36 pixels wide.
        {-40, 18, All, ModeFull, ZoneSplitLeft},
        {-40, 19, All, ModeFull, ZoneNone},
        // Mode 2: centre disabled, everything else offered.
        {0, 0, All, ModeNoCentre, ZoneNone},
        {-30, 0, All, ModeNoCentre, ZoneSplitLeft},
        {-70, 0, All, ModeNoCentre, ZoneEdgeLeft},
        // Mode 1: only the centre counts.
        {0, 0, All, ModeCentreOnly, ZoneTabify},
        {-30, 0, All, ModeCentreOnly, ZoneNone},
        {-70, 0, All, ModeCentreOnly, ZoneNone},
        // No guide: nothing.
        {0, 0, All, ModeNoGuide, ZoneNone},
    };
    for (const HitCase& c : cases)
    {
        // Offsets become absolute points here: -23,0 is tested as 377,300, the last column of the
        // left arm.
        EXPECT_EQ(HitZone(C, C + QPoint(c.Dx, c.Dy), c.Offered, c.GuideMode), c.Expected)
            << "offset " << c.Dx << "," << c.Dy << " mode " << c.GuideMode;
    }
}

// A target in the top area offers just the bottom edge and one in the bottom area just the top,
// while left and right targets offer all four.
TEST(DropGuideHit, EdgesFollowTheTargetsArea)
{
    const struct
    {
        Qt::DockWidgetArea Area;
        bool Top, Left, Right, Bottom;
    } cases[] = {
        {Qt::TopDockWidgetArea, false, false, false, true},
        {Qt::BottomDockWidgetArea, true, false, false, false},
        {Qt::LeftDockWidgetArea, true, true, true, true},
        {Qt::RightDockWidgetArea, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        const Edges edges = EdgesForArea(c.Area);
        EXPECT_EQ(edges.Top, c.Top) << c.Area;
        EXPECT_EQ(edges.Left, c.Left) << c.Area;
        EXPECT_EQ(edges.Right, c.Right) << c.Area;
        EXPECT_EQ(edges.Bottom, c.Bottom) << c.Area;
    }
}

// The first two arguments are kinds, the third a number of documents. Equal kinds give the full
// guide for one and the centre alone for several; different kinds lose the centre for one and the
// whole guide for several.
TEST(DropGuideHit, ModeFollowsKindsAndCount)
{
    EXPECT_EQ(ModeFor(0, 0, 1), ModeFull);
    EXPECT_EQ(ModeFor(0, 0, 3), ModeCentreOnly);
    EXPECT_EQ(ModeFor(1, 0, 1), ModeNoCentre);
    EXPECT_EQ(ModeFor(0, 1, 1), ModeNoCentre);
    EXPECT_EQ(ModeFor(1, 0, 2), ModeNoGuide);
    // Only bit 0 of a kind counts.
    EXPECT_EQ(ModeFor(2, 0, 1), ModeFull);
    // 3 and 1 are both odd, so they count as the same kind although the numbers differ.
    EXPECT_EQ(ModeFor(3, 1, 1), ModeFull);
}

TEST(DropGuideGeometry, RectanglesAreInclusiveAroundTheCentre)
{
    // 18 pixels either way from 400,300, both ends included, which makes 37 columns and rows.
    EXPECT_EQ(GuideRect(0, C), QRect(QPoint(382, 282), QPoint(418, 318)));
    EXPECT_EQ(GuideRect(1, C).left(), 300);
    EXPECT_EQ(GuideRect(1, C).right(), 336);
    EXPECT_EQ(GuideRect(17, C), QRect(QPoint(385, 343), QPoint(415, 356)));
    EXPECT_EQ(ArmRect(0, C), QRect(QPoint(341, 282), QPoint(377, 318)));
    EXPECT_EQ(ArmRect(0, C).width(), 37); // 36 pixels from -59 to -23, both ends included
    // An index outside the table, past the end or negative, gives a null rectangle.
    EXPECT_TRUE(GuideRect(18, C).isNull());
    EXPECT_TRUE(ArmRect(-1, C).isNull());
    // Integer halving, from the rectangle's own left and top.
    EXPECT_EQ(Centre(QRect(10, 20, 101, 51)), QPoint(60, 45));
}

TEST(DropGuideGeometry, PreviewCoversTheDropsDestination)
{
    // Placed away from the window's origin so that a mix-up of the two rectangles shows: splits
    // halve the target (200 wide gives 100), edges halve the window (600 wide gives 300).
    const QRect target(100, 50, 200, 100);
    const QRect window(0, 0, 600, 400);
    const QRect tab(110, 50, 60, 20);
    EXPECT_EQ(PreviewRect(ZoneSplitLeft, target, window, -1, tab), QRect(100, 50, 100, 100));
    EXPECT_EQ(PreviewRect(ZoneSplitRight, target, window, -1, tab), QRect(200, 50, 100, 100));
    EXPECT_EQ(PreviewRect(ZoneSplitTop, target, window, -1, tab), QRect(100, 50, 200, 50));
    EXPECT_EQ(PreviewRect(ZoneSplitBottom, target, window, -1, tab), QRect(100, 100, 200, 50));
    EXPECT_EQ(PreviewRect(ZoneTabify, target, window, -1, tab), target);
    EXPECT_EQ(PreviewRect(ZoneEdgeLeft, target, window, -1, tab), QRect(0, 0, 300, 400));
    EXPECT_EQ(PreviewRect(ZoneEdgeBottom, target, window, -1, tab), QRect(0, 200, 600, 200));
    // Without a zone the tab position decides: an index or AfterLastTab highlights the tab's
    // rectangle, NoTabPosition nothing.
    EXPECT_EQ(PreviewRect(ZoneNone, target, window, 0, tab), tab);
    EXPECT_EQ(PreviewRect(ZoneNone, target, window, AfterLastTab, tab), tab);
    EXPECT_TRUE(PreviewRect(ZoneNone, target, window, NoTabPosition, tab).isNull());
}
