// Where a torn-off or restored window goes: wholly on the screen that holds
// most of it, moved as little as it must.
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace
{
struct PlaceCase
{
    const char* Name;
    QRect Frame;
    QList<QRect> Screens;
    QRect Placed;
};

const QRect Single(0, 0, 1600, 1000);
// Two screens side by side, meeting at x 1600 and differing in height, so the choice of screen
// also changes the vertical limit.
const QRect Left(0, 0, 1600, 1000);
const QRect Right(1600, 0, 1280, 1024);
} // namespace

// A frame that sticks out is pushed back by the excess: 851 + 1066 passes 1600, so x becomes 1600
// - 1066 = 534. One at x 1500 and 600 wide has 100 columns on the left screen and 500 on the
// right, so it goes right, to 1600. A frame larger than the screen shrinks to it.
TEST(WindowPlacement, WhollyOnTheScreenThatHoldsMostOfIt)
{
    const PlaceCase cases[] = {
        {"inside stays", QRect(100, 100, 800, 600), {Single}, QRect(100, 100, 800, 600)},
        {"over the right edge", QRect(851, 370, 1066, 666), {Single}, QRect(534, 334, 1066, 666)},
        {"over the top left corner", QRect(-50, -20, 400, 300), {Single}, QRect(0, 0, 400, 300)},
        {"larger than the screen", QRect(-10, 50, 2000, 1200), {Single}, QRect(0, 0, 1600, 1000)},
        {"off every screen", QRect(5000, 200, 400, 300), {Left, Right}, QRect(2480, 200, 400, 300)},
        {"mostly on the right screen", QRect(1500, 100, 600, 400), {Left, Right}, QRect(1600, 100, 600, 400)},
        {"mostly on the left screen", QRect(1200, 100, 600, 400), {Left, Right}, QRect(1000, 100, 600, 400)},
        {"below the shorter screen", QRect(200, 900, 400, 300), {Left, Right}, QRect(200, 700, 400, 300)},
        {"a panel takes the top", QRect(10, 0, 300, 200), {QRect(0, 30, 1600, 970)}, QRect(10, 30, 300, 200)},
        {"no screens", QRect(-100, -100, 50, 50), {}, QRect(-100, -100, 50, 50)},
    };
    for (const PlaceCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QRect placed = PlaceOnScreen(c.Frame, c.Screens);
        EXPECT_EQ(c.Placed, placed) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                    << placed.height();
        // Checks the rule apart from the table, so a wrong expected rectangle cannot hide a window
        // that straddles two screens. With no screens the frame comes back unchanged and there is
        // nothing to contain it.
        if (!c.Screens.isEmpty())
        {
            bool whollyOnOne = false;
            for (const QRect& screen : c.Screens)
                whollyOnOne = whollyOnOne || screen.contains(placed);
            EXPECT_TRUE(whollyOnOne);
        }
    }
}
