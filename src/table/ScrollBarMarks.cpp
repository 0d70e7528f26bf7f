/*
 * Turns a table's ranges and bookmarks into one image for its scroll bar and redraws it only when
 * the key differs. KeyOf gathers change counters, geometry and colour; Image compares them with
 * the cached key and calls Draw on a difference. Draw first reduces both lists to one colour per
 * pixel row and only then paints, so painting costs by the bar's height and not by the number of
 * marks.
 */
#include "ScrollBarMarks.h"

#include "PrefData.h"
#include "TqTable.h"
#include "TqTableBkmark.h"
#include "TqTableRange.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr uint32_t NoMark = 0;
constexpr uint32_t Opaque = 0xFF000000u; // an opaque colour is never NoMark
constexpr int RangeLeft = 1;
constexpr int RangeWidth = 5;
constexpr int MinimumRangeHeight = 3;
constexpr int BookmarkSide = 6;

// Sets [top, top + count) of rows, clipped to the bar. Ranges do not
// overlap, so all ranges together set each pixel row a few times at most.
void markRows(std::vector<uint32_t>& rows, int top, int count, uint32_t value)
{
    const int first = std::max(top, 0);
    // Added in 64 bits, so a large top plus count cannot overflow before it is clipped to the bar.
    const int end = static_cast<int>(
        std::min<int64_t>(static_cast<int64_t>(top) + count, static_cast<int64_t>(rows.size())));
    for (int y = first; y < end; ++y)
        rows[y] = value;
}

void fillSpan(uint32_t* line, int from, int to, int width, uint32_t colour)
{
    for (int x = std::max(from, 0); x <= to && x < width; ++x)
        line[x] = colour;
}
} // namespace

bool ScrollBarMarks::Key::operator==(const Key& other) const
{
    return SelectionChanges == other.SelectionChanges && BookmarkChanges == other.BookmarkChanges &&
           Reshapes == other.Reshapes && Width == other.Width && Height == other.Height &&
           PageStep == other.PageStep && Minimum == other.Minimum && Maximum == other.Maximum &&
           BookmarkColor == other.BookmarkColor;
}

ScrollBarMarks::Key ScrollBarMarks::KeyOf(const TqTable& table, int width, int height, int pageStep,
                                          int minimum, int maximum)
{
    Key key;
    // Comparing counters spares a walk over the lists: a change to ranges or bookmarks shows here
    // only if its counter moved.
    key.SelectionChanges = table.SelectionChanges;
    key.BookmarkChanges = table.BookmarkChanges;
    key.Reshapes = table.Reshapes;
    key.Width = width;
    key.Height = height;
    key.PageStep = pageStep;
    key.Minimum = minimum;
    key.Maximum = maximum;
    key.BookmarkColor = PrefGlobal::ParamsTabTable.ColorBookmark;
    return key;
}

int ScrollBarMarks::MarkY(int row, int height, int span)
{
    // Leaves 20 pixels free at both ends: with height 240 and span 1000, row 500 gives 200 * 500 /
    // 1000 + 20 = 120. The product is a double because pixels times rows could overflow an int.
    return static_cast<int>(static_cast<double>(height - 40) * row / span) + 20;
}

const QImage& ScrollBarMarks::Image(const TqTable& table, const Key& key)
{
    if (!Valid || key != Cached) Draw(table, key);
    return Marks;
}

// Each pixel row takes the colour of the last range and then of the last
// bookmark drawn over it, as the rectangles drawn one after the other in
// list order would leave it.
void ScrollBarMarks::Draw(const TqTable& table, const Key& key)
{
    // Stored before the early return below, so a bar without room also counts as drawn and its
    // null image is reused until the key changes.
    Cached = key;
    Valid = true;
    ++DrawCount;
    Marks = QImage();
    const int span = key.PageStep + key.Maximum - key.Minimum;
    const int height = key.Height;
    const int bookmarkLeft = key.Width / 2 - 3;
    // The image covers just the columns of both strips. A bar 16 wide has bookmarkLeft 5, so the
    // image runs from column 1 to column 10.
    ImageLeft = std::max(0, std::min(RangeLeft, bookmarkLeft));
    const int right =
        std::min(key.Width - 1, std::max(RangeLeft + RangeWidth - 1, bookmarkLeft + BookmarkSide - 1));
    if (span <= 0 || height <= 0 || right < ImageLeft) return;

    std::vector<uint32_t> ranges(static_cast<size_t>(height), NoMark);
    for (const TqTableRange* range = table.Ranges.First; range; range = range->Next)
    {
        const int top = MarkY(range->First, height, span);
        markRows(ranges, top, std::max(MarkY(range->Last(), height, span) - top, MinimumRangeHeight),
                 Opaque | range->Kind);
    }
    std::vector<uint32_t> bookmarks(static_cast<size_t>(height), NoMark);
    const uint32_t bookmark = Opaque | key.BookmarkColor;
    int lastTop = -1;
    for (const TqTableBkmark* mark = table.Bkmarks.First; mark; mark = mark->Next)
    {
        const int top = MarkY(mark->Index, height, span);
        // Neighbouring bookmarks that fall on the same pixel would set the same rows again, so a
        // dense run is drawn once.
        if (top != lastTop) markRows(bookmarks, top, BookmarkSide, bookmark);
        lastTop = top;
    }

    const int width = right - ImageLeft + 1;
    Marks = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    Marks.fill(Qt::transparent);
    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<uint32_t*>(Marks.scanLine(y));
        if (ranges[y] != NoMark)
            fillSpan(line, RangeLeft - ImageLeft, RangeLeft + RangeWidth - 1 - ImageLeft, width, ranges[y]);
        if (bookmarks[y] != NoMark)
            fillSpan(line, bookmarkLeft - ImageLeft, bookmarkLeft + BookmarkSide - 1 - ImageLeft, width,
                     bookmarks[y]);
    }
}
