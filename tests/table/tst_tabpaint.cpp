// Painting of the table tab: the icon choices, the scroll-bar mapping, and a
// few pixels of a grab of a real view.
#include "DragHeaderView.h"
#include "Fields.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "ScrollBar.h"
#include "TabTable.h"
#include "TabTableDelegate.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "trdata.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <memory>

TEST(TabPaint, TypeIconOfARecord)
{
    // The flags win over the level: -6 gives icon 5 with TQFLAGS_FUNCS but icon 1 without flags.
    // Among the plain levels, positive ones share icon 4, zero has icon 3, and negative ones have
    // icon 2 except -5 and -6. 127 and -128 are the ends of a signed byte.
    const struct
    {
        uint32_t Flags;
        int Level, Icon;
    } cases[] = {
        {TQFLAGS_FUNCS, -6, 5},
        {TQFLAGS_FUNCE, 3, 6},
        {0, 1, 4},
        {0, 127, 4},
        {0, 0, 3},
        {0, -1, 2},
        {0, -4, 2},
        {0, -5, 0},
        {0, -6, 1},
        {0, -7, 2},
        {0, -128, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Icon, DragHeaderView::TypeIconIndex(c.Flags, c.Level)) << c.Flags << " " << c.Level;
}

TEST(TabPaint, IndentIconsAndOffsets)
{
    // Depth 1 has icons of its own, 2 and 3, while the deeper levels tried here give 0 and 1. With
    // neither flag set the answer is -1, no icon.
    EXPECT_EQ(2, TabTableDelegate::FuncIconIndex(true, false, 1));
    EXPECT_EQ(0, TabTableDelegate::FuncIconIndex(true, false, 3));
    EXPECT_EQ(3, TabTableDelegate::FuncIconIndex(false, true, 1));
    EXPECT_EQ(1, TabTableDelegate::FuncIconIndex(false, true, 2));
    EXPECT_EQ(-1, TabTableDelegate::FuncIconIndex(false, false, 4));
    // NEST 3: two steps of icon width + 5, plus the text inset
    EXPECT_EQ(2 * (16 + 5) + PrefGlobal::TabTableTextHorizontalShift, TabTableDelegate::TextIndent(16, 3));
    EXPECT_EQ(PrefGlobal::TabTableTextHorizontalShift, TabTableDelegate::TextIndent(16, 1));
}

TEST(TabPaint, ScrollBarMapping)
{
    // With these sizes a mark moves one pixel per unit from an offset of 20: 0 lands on 20, 200 on
    // 220 and 399 on 419.
    EXPECT_EQ(220, ScrollBar::MarkY(200, 440, 40 + 360 - 0));
    EXPECT_EQ(20, ScrollBar::MarkY(0, 440, 400));
    EXPECT_EQ(419, ScrollBar::MarkY(399, 440, 400));
}

namespace
{
TqTable* plainTable(int n)
{
    auto* table = new TqTable("/data/paint.tq", "paint", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        // All ten slots are spelled out because any slot left out of the list would be a null
        // pointer, not an empty string.
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        strings[TQFLD_TEXT] = "x";
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
    }
    return table;
}

// The image is a snapshot, while Cell asks the live view for its geometry. Both use viewport
// coordinates, so a rectangle from Cell can index the image directly as long as the layout has not
// changed since the grab.
struct Shown
{
    std::unique_ptr<TabTable> Tab;
    QImage Image;
    QRect Cell(int row, int column) const
    {
        return Tab->TableView()->visualRect(Tab->TableModel()->index(row, column));
    }
    QColor At(QPoint p) const { return Image.pixelColor(p); }
};

Shown showTab(TqTable* table, bool colorize, int gridMode)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Count = 2;
    prefs.Fields.Field[0] = FIELD_SEQ;
    prefs.Fields.Field[1] = FIELD_TEXT;
    prefs.Colorize = colorize;
    prefs.GridMode = gridMode;
    Shown shown{std::make_unique<TabTable>(table, &prefs, nullptr), {}};
    shown.Tab->PostConstruct();
    shown.Tab->resize(1400, 300); // the side panels take their share of the width
    shown.Tab->show();
    // Lets the pending show and layout events run, so that the grab and the later cell rectangles
    // come from a view at its final size.
    QCoreApplication::processEvents();
    shown.Image = shown.Tab->TableView()->viewport()->grab().toImage();
    return shown;
}
} // namespace

TEST(TabPaint, RangeColourWinsOverTheGroupAndTheCurrentRowIsMarked)
{
    ScriptedShell shell;
    TqTable* table = plainTable(6);
    table->SelRangeSet(2, 3, true, 0xFF0000);
    Shown shown = showTab(table, true, 0);
    // Nothing here sets a current row; the test relies on row 0 being it. Rows 2 and 4 are then
    // free of the overlay, and their colours can be compared exactly.
    ASSERT_EQ(0, shown.Tab->TableView()->currentIndex().row());
    // the far right of the SEQ cell holds no text
    const QRect selected = shown.Cell(2, 1);
    EXPECT_EQ(QColor(255, 0, 0), shown.At(QPoint(selected.right() - 2, selected.center().y())));
    const QRect plain = shown.Cell(4, 1);
    const QColor group = shown.Tab->GroupColor((*table)[4]);
    EXPECT_EQ(group, shown.At(QPoint(plain.right() - 2, plain.center().y())));

    const QRect current = shown.Cell(0, 1);
    const QColor line = shown.At(QPoint(current.right() - 2, current.top()));
    const QColor inside = shown.At(QPoint(current.right() - 2, current.center().y()));
    // The line is tested by lightness and the inside by its blue excess, because a translucent
    // overlay blends with what lies under it and gives no fixed colour.
    EXPECT_LT(line.lightness(), 60) << "black line under the overlay";
    EXPECT_GT(inside.blue(), inside.red()) << "translucent blue overlay";
    EXPECT_NE(group, inside);
}

// The painter's row cache is not dropped here: the change of the marks
// alone must make the row look again (Space on the current row).
TEST(TabPaint, ARangeChangedBetweenTwoPaintsOfARowShowsAtOnce)
{
    ScriptedShell shell;
    TqTable* table = plainTable(6);
    Shown shown = showTab(table, false, 0);
    QAbstractItemDelegate* delegate = shown.Tab->TableView()->itemDelegate();
    const QModelIndex cell = shown.Tab->TableModel()->index(2, 1);
    // Only the rectangle is set. The default state carries no selected or focus flag, so the
    // colour read back comes from the delegate's own choice.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 18);
    const auto paintCell = [&]
    {
        QImage image(60, 18, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate->paint(&painter, option, cell);
        painter.end();
        // Near the right edge of the 60 pixel cell, clear of the single "x" of text.
        return image.pixelColor(57, 9);
    };
    EXPECT_EQ(QColor(Qt::white), paintCell());
    table->SelRangeSet(2, 2, true, 0x0000FF);
    EXPECT_EQ(QColor(0, 0, 255), paintCell());
    // Removing the range must be noticed as well as adding it, otherwise the cached blue would
    // stay.
    table->SelRangeSet(2, 2, false, 0);
    EXPECT_EQ(QColor(Qt::white), paintCell());
}

TEST(TabPaint, GridModes)
{
    ScriptedShell shell;
    // Right and Top are the cell edges on which each mode must draw a line: none for 0, both for
    // 1, only the top for 2, only the right for 3.
    const struct
    {
        int Mode;
        bool Right, Top;
    } cases[] = {{0, false, false}, {1, true, true}, {2, false, true}, {3, true, false}};
    for (const auto& c : cases)
    {
        Shown shown = showTab(plainTable(4), false, c.Mode);
        const QRect cell = shown.Cell(2, 0);
        // Group colours are off and row 2 is not the current one, so any colour but white is a
        // grid line. The right edge is probed at mid height and the top edge near the left, so
        // neither line can be mistaken for the other.
        const bool right = shown.At(QPoint(cell.right(), cell.center().y())) != QColor(Qt::white);
        const bool top = shown.At(QPoint(cell.left() + 2, cell.top())) != QColor(Qt::white);
        EXPECT_EQ(c.Right, right) << c.Mode;
        EXPECT_EQ(c.Top, top) << c.Mode;
    }
}

TEST(TabPaint, ARowPastTheEndPaintsEmptyAndAsksNothing)
{
    ScriptedShell shell;
    TqTable* table = plainTable(3);
    Shown shown = showTab(table, true, 3);
    // the row set shrinks under the model: the view repaints before the new
    // model comes, and must not read rows the table lost
    table->FilterOn = true;
    // The fields are changed directly, so the view gets no notice. A filter that is on with an
    // empty list leaves no rows, and the model reports that at once.
    table->Filtered.clear();
    EXPECT_EQ(0, shown.Tab->TableModel()->rowCount());
    // Makes sure the layout is still the old one; otherwise the grabs below would never ask for a
    // lost row.
    EXPECT_EQ(3, shown.Tab->TableView()->verticalScrollBar()->pageStep())
        << "the view still lays out three rows";
    shown.Tab->TableView()->grab();
    // The row numbers are painted by the header, apart from the cells, and have to cope with the
    // missing rows too.
    shown.Tab->TableView()->verticalHeader()->grab();
    shown.Tab->RecalculateBase();
    EXPECT_EQ(0, shown.Tab->TableModel()->rowCount());
}

TEST(TabPaint, RowNumbersCarryTheGroupColour)
{
    ScriptedShell shell;
    TqTable* table = plainTable(6);
    Shown shown = showTab(table, true, 3);
    QHeaderView* rows = shown.Tab->TableView()->verticalHeader();
    const QImage image = rows->viewport()->grab().toImage();
    // Nine pixels below the top of row 4, inside the row. The header scrolls with the table, so
    // the view's row position holds in the header's image as well.
    const int y = shown.Tab->TableView()->RowY(4) + 9;
    // Three pixels from the left edge, where the background is expected to show beside the number.
    EXPECT_EQ(shown.Tab->GroupColor((*table)[4]), image.pixelColor(3, y));
}
