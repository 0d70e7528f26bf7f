/*
 * Paints marks over the standard scroll bar by scaling row numbers to pixels. Ranges and bookmarks
 * are first written into Rows, one value per pixel row, then drawn as runs of equal value. Both
 * painters share that buffer, so each clears it before use. The current row is drawn last, on top.
 */
#include "ScrollBar.h"

#include "PrefData.h"
#include "TabTable.h"
#include "TqTable.h"
#include "TqTableBkmark.h"
#include "TqTableRange.h"

#include <QPainter>

#include <algorithm>

namespace
{
constexpr uint32_t NoMark = 0;
constexpr uint32_t Marked = 0xFF000000u; // an opaque colour is never NoMark

// Fills [top, top + count) of rows, clipped to the bar.
void markRows(std::vector<uint32_t>& rows, int top, int count, uint32_t value)
{
    const int first = std::max(top, 0);
    // The sum is taken in 64 bits so that a large top plus count cannot overflow. With top -2 and
    // count 6, pixel rows 0 to 3 are filled.
    const int end = std::min<int64_t>(static_cast<int64_t>(top) + count, static_cast<int64_t>(rows.size()));
    for (int y = first; y < end; ++y)
        rows[y] = value;
}

// One rectangle per run of equal marks.
template <typename Fill> void drawRuns(const std::vector<uint32_t>& rows, Fill fill)
{
    const int height = static_cast<int>(rows.size());
    for (int y = 0; y < height;)
    {
        int end = y + 1;
        while (end < height && rows[end] == rows[y])
            ++end;
        if (rows[y] != NoMark) fill(y, end - y, rows[y]);
        y = end;
    }
}
} // namespace

ScrollBar::ScrollBar(TabTable* tab) : QScrollBar(Qt::Vertical, tab), Tab(tab), Table(tab->Table) {}

int ScrollBar::MarkY(int row, int height, int span)
{
    // Leaves 20 pixels free at each end: height 240, span 1000 and row 500 give 200 * 500 / 1000 +
    // 20 = 120. The double keeps the product from overflowing int on long tables.
    return static_cast<int>(static_cast<double>(height - 40) * row / span) + 20;
}

void ScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    const int span = pageStep() + maximum() - minimum();
    if (span <= 0) return;
    QPainter painter(this);
    const int h = height();
    PaintRangeMarks(painter, h, span);
    PaintBookmarkMarks(painter, h, span);
    const int current = Table->Prefs.CurPossition;
    if (current >= 0)
        painter.fillRect(
            QRect(QPoint(1, MarkY(current, h, span)), QPoint(width() - 1, MarkY(current, h, span) + 2)),
            PrefGlobal::TabTableCurrentPositionOnSliderColor);
}

void ScrollBar::PaintRangeMarks(QPainter& painter, int height, int span)
{
    Rows.assign(std::max(height, 0), NoMark);
    for (const TqTableRange* range = Table->Ranges.First; range; range = range->Next)
    {
        const int top = MarkY(range->First, height, span);
        // A range gets at least 3 pixels, so a single row stays visible. Its kind serves as the
        // colour, and the opaque bits keep even kind 0 apart from NoMark.
        markRows(Rows, top, std::max(MarkY(range->Last(), height, span) - top, 3), Marked | range->Kind);
    }
    drawRuns(Rows, [&](int y, int count, uint32_t colour)
             { painter.fillRect(1, y, 5, count, QColor::fromRgb(colour)); });
}

void ScrollBar::PaintBookmarkMarks(QPainter& painter, int height, int span)
{
    Rows.assign(std::max(height, 0), NoMark);
    // Bookmarks share one value, so touching or overlapping marks merge into one rectangle.
    for (const TqTableBkmark* mark = Table->Bkmarks.First; mark; mark = mark->Next)
        markRows(Rows, MarkY(mark->Index, height, span), 6, Marked);
    const QColor colour = QColor::fromRgb(PrefGlobal::ParamsTabTable.ColorBookmark);
    const int left = width() / 2 - 3;
    drawRuns(Rows, [&](int y, int count, uint32_t) { painter.fillRect(left, y, 6, count, colour); });
}
