// The scroll bar's range and bookmark marks: the cached picture against the
// rectangles drawn one by one, and when the cache is drawn again.
#include "SmallTables.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "ScrollBar.h"
#include "ScrollBarMarks.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "table_ptr.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// A tab over 2000 rows, shown at 600 x 400 so that its scroll bar paints.
struct ShownTab
{
    ScriptedShell Shell;
    // Members are built in the order they are declared, so Shell, Table and Prefs all exist before
    // Tab takes the table pointer and the address of Prefs. Keep Tab last.
    TqTable* Table = blankTable(2000);
    // A copy of the global settings, taken before a test changes them; the bookmark colour is
    // restored from it later.
    PrefTable Prefs = PrefGlobal::ParamsTabTable;
    TabTable Tab{Table, &Prefs, nullptr};

    ShownTab()
    {
        Tab.PostConstruct();
        Tab.resize(600, 400);
        Tab.show();
        QCoreApplication::processEvents();
    }
};

// Every range rectangle in list order, then every bookmark square: the
// drawing the cache stands for.
QImage drawnOneByOne(const TqTable& table, const ScrollBarMarks::Key& key)
{
    QImage image(key.Width, key.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The span is the number of rows the bar stands for: a page step of 40 with a maximum of 2960
    // and a minimum of 0 gives 3000.
    const int span = key.PageStep + key.Maximum - key.Minimum;
    const auto y = [&](int row) { return ScrollBarMarks::MarkY(row, key.Height, span); };
    // List order matters, since a later rectangle paints over an earlier one. A range of one row
    // has the same y at both ends, so its height would be 0; the floor of 3 pixels keeps it
    // visible.
    for (const TqTableRange* r = table.Ranges.First; r; r = r->Next)
        painter.fillRect(QRect(1, y(r->First), 5, std::max(y(r->Last()) - y(r->First), 3)),
                         QColor::fromRgb(r->Kind));
    // Squares come after all ranges and so cover them. On a bar 4 wide the left edge is 4 / 2 - 3
    // = -1, and the painter clips the first column.
    for (const TqTableBkmark* b = table.Bkmarks.First; b; b = b->Next)
        painter.fillRect(QRect(key.Width / 2 - 3, y(b->Index), 6, 6), QColor::fromRgb(key.BookmarkColor));
    return image;
}

QImage drawnFromCache(ScrollBarMarks& marks, const TqTable& table, const ScrollBarMarks::Key& key)
{
    QImage image(key.Width, key.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A null picture means there are no marks to show, and the image stays white.
    const QImage& cached = marks.Image(table, key);
    if (!cached.isNull()) painter.drawImage(marks.Left(), 0, cached);
    return image;
}
} // namespace

// Many ranges and bookmarks share each pixel row; the last drawn wins.
TEST(ScrollBarMarks, TheCachedPictureIsTheOneByOneDrawing)
{
    TablePtr table(blankTable(3000));
    // The fixed seed gives the same ranges and bookmarks on each run, so a mismatch can be
    // repeated.
    QRandomGenerator random(7);
    for (int first = 0; first < 2990; first += 1 + static_cast<int>(random.bounded(12)))
    {
        const int last = std::min(2999, first + static_cast<int>(random.bounded(4)));
        table->SelRangeSet(first, last, true, random.bounded(2) ? 0x00FF0000 : 0x000000FF);
        // Together with the loop's own step this leaves 1 to 12 free rows between ranges: after
        // rows 0 to 3, first becomes 4 and the next range starts at 5 at the earliest.
        first = last + 1;
    }
    for (int row = 0; row < 3000; row += 1 + static_cast<int>(random.bounded(40)))
        table->BookmarkSet(row, true);
    table->SelRangeSet(0, 0, true, 0x0000FF00);       // one row at the top
    table->SelRangeSet(2999, 2999, true, 0x0000FF00); // one row past the bar's end
    // Without marks both drawings would be plain white and agree for nothing.
    ASSERT_GT(table->Ranges.Count, 100u);
    const struct
    {
        // Each page step and maximum add up to the table's 3000 rows; only the bar's size changes
        // how many rows share a pixel.
        int Width, Height, PageStep, Maximum;
    } bars[] = {{15, 440, 40, 2960}, {15, 140, 40, 2960}, {17, 900, 50, 2950}, {4, 300, 40, 2960}};
    for (const auto& bar : bars)
    {
        // A new cache for each bar, so no picture of the previous size can be reused.
        ScrollBarMarks marks;
        const auto key = ScrollBarMarks::KeyOf(*table, bar.Width, bar.Height, bar.PageStep, 0, bar.Maximum);
        EXPECT_EQ(drawnOneByOne(*table, key), drawnFromCache(marks, *table, key))
            << bar.Width << " x " << bar.Height;
    }
}

TEST(ScrollBarMarks, NoMarksWithoutASpanOrAHeight)
{
    TablePtr table(blankTable(10));
    table->SelRangeSet(2, 3, true, 0x00FF0000);
    ScrollBarMarks marks;
    // The range above gives something to draw, so a null picture can only come from the geometry.
    // The spans are 0 + 0 - 0 = 0 here and 10 + 10 - 20 = 0 next; the last case has a span of 20
    // but a height of 0.
    EXPECT_TRUE(marks.Image(*table, ScrollBarMarks::KeyOf(*table, 15, 400, 0, 0, 0)).isNull());
    EXPECT_TRUE(marks.Image(*table, ScrollBarMarks::KeyOf(*table, 15, 400, 10, 20, 10)).isNull());
    EXPECT_TRUE(marks.Image(*table, ScrollBarMarks::KeyOf(*table, 15, 0, 10, 0, 10)).isNull());
}

// The marks are drawn again exactly when what they show changed.
TEST(ScrollBarMarks, DrawnAgainOnlyWhenTheirKeyMoves)
{
    ShownTab shown;
    TabTable& tab = shown.Tab;
    TqTable* table = shown.Table;
    auto* bar = static_cast<ScrollBar*>(tab.TableView()->verticalScrollBar());
    const auto drawsAfter = [&](const std::function<void()>& change)
    {
        // Draws() only counts up, so the difference is what this change cost. The bar is painted
        // twice: the first grab may redraw the marks, the second has to reuse them, so 1 means a
        // single redraw for two paints.
        const int before = bar->Marks.Draws();
        change();
        bar->grab();
        bar->grab();
        return bar->Marks.Draws() - before;
    };
    EXPECT_EQ(1, bar->Marks.Draws()) << "the first paint";
    EXPECT_EQ(0, drawsAfter([] {})) << "nothing changed";
    EXPECT_EQ(0, drawsAfter([&] { tab.SetCurrentPosition(1500); })) << "the current row is drawn apart";
    EXPECT_EQ(1, drawsAfter([&] { table->SelRangeSet(5, 9, true, 0x00FF0000); }));
    EXPECT_EQ(1, drawsAfter([&] { table->BookmarkSet(40, true); }));
    EXPECT_EQ(1, drawsAfter([&] { table->ClearSelections(); }));
    EXPECT_EQ(1, drawsAfter(
                     [&]
                     {
                         tab.resize(600, 300);
                         // Lets the pending layout events reach the scroll bar before it is
                         // grabbed.
                         QCoreApplication::processEvents();
                     }));
    // The xor is sure to give another colour. It is applied to the global settings, not to the
    // copy handed to the tab, and must be undone below because other tests share them.
    EXPECT_EQ(1, drawsAfter([&] { PrefGlobal::ParamsTabTable.ColorBookmark ^= 0x00FFFF00; }));
    PrefGlobal::ParamsTabTable.ColorBookmark = shown.Prefs.ColorBookmark;
}

TEST(ScrollBarMarks, NoCurrentRowBarWithoutACurrentRow)
{
    ShownTab shown;
    TabTable& tab = shown.Tab;
    TqTable* table = shown.Table;
    QScrollBar* bar = tab.TableView()->verticalScrollBar();
    const auto blueRows = [&]
    {
        // Samples one pixel column near the right edge and counts the pixel rows in the current
        // row's colour.
        const QImage image = bar->grab().toImage();
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += image.pixelColor(bar->width() - 2, y) == PrefGlobal::TabTableCurrentPositionOnSliderColor;
        return rows;
    };
    EXPECT_EQ(3, blueRows());
    // Written straight into the table, past SetCurrentPosition(); the grab paints the bar anew, so
    // the next count sees it.
    table->Prefs.CurPossition = -1;
    EXPECT_EQ(0, blueRows());
}
