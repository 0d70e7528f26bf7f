/*
 * Converts between 64-bit times or values and pixels, and works out grid positions, clipped
 * segments and the windows that zooming and scrolling lead to. ResCalc stores the units per pixel
 * from the plot rectangle and the limits; the conversions rely on them, so it has to run again
 * after either changes. The free functions keep no state and hand results back by value or through
 * reference parameters.
 */
#include "GraphMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Pixels beyond this distance from the plot are all the same to the painter,
// whose fixed-point coordinates overflow a little above 2^25.
constexpr double FAR_PIXELS = 1 << 22;

// Casting a double outside the 64-bit range is undefined, so such values saturate just short of
// 2^63, and NaN becomes 0.
int64_t truncToI64(double v)
{
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

double difference(int64_t a, int64_t b)
{
    // Subtracting as integers where it fits keeps small differences between large times, which
    // rounding each to double first would lose.
    int64_t d;
    if (!__builtin_sub_overflow(a, b, &d)) return static_cast<double>(d);
    return static_cast<double>(a) - static_cast<double>(b);
}

int64_t saturatedAdd(int64_t a, int64_t b)
{
    int64_t s;
    if (!__builtin_add_overflow(a, b, &s)) return s;
    // Only operands of the same sign can overflow, so the sign of b tells which end was passed.
    return b > 0 ? INT64_MAX : INT64_MIN;
}
} // namespace

void GraphScale::ResCalc()
{
    const int w = Plot.width();
    const int h = Plot.height();
    if (w > 0 && h > 0)
    {
        Xpp = difference(Xmax, Xmin) / w;
        Ypp = difference(Ymax, Ymin) / h;
    }
    else
        Xpp = Ypp = 0;
}

double GraphScale::XExact(int64_t t) const
{
    return Plot.left() + std::trunc(difference(t, Xmin) / Xpp);
}

double GraphScale::YExact(int64_t v) const
{
    return Plot.bottom() - std::trunc(difference(v, Ymin) / Ypp);
}

int GraphScale::X(int64_t t) const
{
    if (!HasRange()) return -1;
    return static_cast<int>(std::clamp(XExact(t), -FAR_PIXELS, FAR_PIXELS));
}

int GraphScale::Y(int64_t v) const
{
    if (!HasRange()) return -1;
    return static_cast<int>(std::clamp(YExact(v), -FAR_PIXELS, FAR_PIXELS));
}

int64_t GraphScale::TimeAt(int x) const
{
    // With Xmin 100 and 2.5 units per pixel, 3 pixels right of the plot's left edge give 100 + 7 =
    // 107.
    return saturatedAdd(Xmin, truncToI64((x - Plot.left()) * Xpp));
}

int64_t GraphScale::ValueAt(int y) const
{
    return saturatedAdd(Ymin, truncToI64((Plot.bottom() - y) * Ypp));
}

QRect GraphCalcRect(const QRect& outer, int wY, int wX, int hX, int hT)
{
    const int left = outer.left() + hT + wY + 20;
    const int right = outer.right() - wX / 2 - 10;
    const int top = outer.top() + hT + 10;
    const int bottom = outer.bottom() - (hT + hX) - 10;
    // An outer rectangle too small for the margins gives a width or height of zero or less, for
    // which ResCalc sets zero units per pixel.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

int64_t GraphGridPosition(int i, int64_t min, int64_t max, int divisions)
{
    if (divisions < 1) divisions = 1;
    // The step is cut to a whole number: 0 to 10 in 3 divisions steps by 3, so position 3 is 9,
    // not 10.
    const int64_t step = truncToI64(difference(max, min)) / divisions;
    return truncToI64(i * static_cast<double>(step) + static_cast<double>(min));
}

uint64_t makeResult(int index, bool exact)
{
    // The low 32 bits hold the index and bit 32 the exact flag; the uint32_t cast keeps a negative
    // index out of the flag.
    return static_cast<uint64_t>(static_cast<uint32_t>(index)) | (exact ? uint64_t(1) << 32 : 0);
}

uint64_t binarySearch(const GraphSortedData* sorted, int count, int64_t time)
{
    if (count <= 0) return makeResult(0, false);
    // Finds the first of equal times: in 10, 20, 20, 30 the time 20 gives index 1, exact, while 40
    // gives 4, which is count and must not be read.
    const GraphSortedData* found = std::lower_bound(
        sorted, sorted + count, time, [](const GraphSortedData& point, int64_t t) { return point.time < t; });
    const int index = static_cast<int>(found - sorted);
    return makeResult(index, index < count && found->time == time);
}

namespace
{
int regionCode(int64_t x, int64_t y, const CGraphRange& r)
{
    int code = 0;
    if (x < r.Xmin)
        code |= 1;
    else if (x > r.Xmax)
        code |= 2;
    if (y < r.Ymin)
        code |= 4;
    else if (y > r.Ymax)
        code |= 8;
    return code;
}

int64_t along(int64_t from, __int128 num, int64_t den)
{
    return static_cast<int64_t>(from + num / den);
}
} // namespace

// Cohen-Sutherland clipping. In a window of 0 to 10 both ways, (0,0) to (10,20) passes Ymax, so
// its second end becomes x = 10 * 10 / 20 = 5, y = 10. The ends may already have moved when it
// returns false.
bool GraphClipSegment(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, const CGraphRange& r)
{
    int c1 = regionCode(x1, y1, r);
    int c2 = regionCode(x2, y2, r);
    // Each pass moves one end onto an edge, which clears that bit for good.
    for (int pass = 0; pass < 8; ++pass)
    {
        if ((c1 | c2) == 0) return true;
        if (c1 & c2) return false;
        const int out = c1 ? c1 : c2;
        int64_t x = 0, y = 0;
        const __int128 dx = static_cast<__int128>(x2) - x1;
        const __int128 dy = static_cast<__int128>(y2) - y1;
        if (out & 8)
        {
            if (dy == 0) return false;
            x = along(x1, (static_cast<__int128>(r.Ymax) - y1) * dx, static_cast<int64_t>(dy));
            y = r.Ymax;
        }
        else if (out & 4)
        {
            if (dy == 0) return false;
            x = along(x1, (static_cast<__int128>(r.Ymin) - y1) * dx, static_cast<int64_t>(dy));
            y = r.Ymin;
        }
        else if (out & 2)
        {
            if (dx == 0) return false;
            y = along(y1, (static_cast<__int128>(r.Xmax) - x1) * dy, static_cast<int64_t>(dx));
            x = r.Xmax;
        }
        else
        {
            if (dx == 0) return false;
            y = along(y1, (static_cast<__int128>(r.Xmin) - x1) * dy, static_cast<int64_t>(dx));
            x = r.Xmin;
        }
        if (out == c1)
        {
            x1 = x;
            y1 = y;
            c1 = regionCode(x1, y1, r);
        }
        else
        {
            x2 = x;
            y2 = y;
            c2 = regionCode(x2, y2, r);
        }
    }
    return (c1 | c2) == 0;
}

int64_t GraphMinSpan(int plotWidth, int gridX)
{
    if (gridX < 1) gridX = 1;
    return std::max<int64_t>(1, (plotWidth / gridX) / 4);
}

GraphWheelStep GraphWheelWindow(const CGraphRange& r, int delta, int plotWidth, int gridX)
{
    GraphWheelStep step;
    if (plotWidth <= 0 || r.Xmax <= r.Xmin) return step;
    // A positive delta narrows the window: 240 makes f about 0.841, so 0 to 1000 has h = 500, h2 =
    // 420 and becomes 80 to 920.
    const double f = std::exp(-delta * 0.1732867951399863 / 240);
    const int64_t h = truncToI64(difference(r.Xmax, r.Xmin)) / 2;
    const int64_t c = r.Xmin + h;
    int64_t h2 = truncToI64(h * f);
    // Below 11 µs a step back would round to the same window for ever.
    if (f > 1 && h2 <= h) h2 = h + 1;
    const int64_t s = 2 * h2;
    if (f < 1 && s < GraphMinSpan(plotWidth, gridX))
    {
        step.What = GraphWheelStep::MaxReached;
        return step;
    }
    int64_t xmin = saturatedAdd(c, -h2);
    int64_t xmax = saturatedAdd(c, h2);
    const double fullSpan = difference(r.MaxXmax, r.MaxXmin);
    if (fullSpan > static_cast<double>(s))
    {
        // A window past one end is moved, not cut, so it keeps its span s.
        if (xmin < r.MaxXmin)
        {
            xmin = r.MaxXmin;
            xmax = r.MaxXmin + s;
        }
        else if (xmax > r.MaxXmax)
        {
            xmax = r.MaxXmax;
            xmin = r.MaxXmax - s;
        }
    }
    else
    {
        // The times now cover everything; the result is FullRange only if the vertical range does
        // too, otherwise a window with the full times.
        const double fullY = difference(r.MaxYmax, r.MaxYmin);
        if (fullY <= 2.0 * static_cast<double>(truncToI64(difference(r.Ymax, r.Ymin)) / 2))
        {
            step.What = GraphWheelStep::FullRange;
            return step;
        }
        xmin = r.MaxXmin;
        xmax = r.MaxXmax;
    }
    step.What = GraphWheelStep::Window;
    step.Xmin = xmin;
    step.Xmax = xmax;
    return step;
}

void GraphZoomWindow(const GraphScale& s, int x1, int x2, int gridX, int64_t& xmin, int64_t& xmax)
{
    xmin = x1 - s.Plot.left() <= 2 ? s.Xmin : s.TimeAt(x1);
    xmax = s.Plot.right() - x2 <= 2 ? s.Xmax : s.TimeAt(x2);
    const int64_t minSpan = GraphMinSpan(s.PlotWidth(), gridX);
    if (difference(xmax, xmin) >= static_cast<double>(minSpan)) return;
    const int64_t half = minSpan / 2;
    if (s.Xmin > saturatedAdd(xmin, -half))
    {
        xmin = s.Xmin;
        xmax = saturatedAdd(s.Xmin, minSpan);
    }
    else
    {
        const int64_t start = xmin;
        xmin = saturatedAdd(start, -half);
        xmax = saturatedAdd(start, minSpan - (minSpan + half) / 2);
    }
    if (xmax > s.Xmax)
    {
        xmin = saturatedAdd(s.Xmax, -minSpan);
        xmax = s.Xmax;
    }
    // A window already narrower than the minimum span stays as it is: a zoom
    // never reaches outside the window it was made in.
    if (xmin < s.Xmin)
    {
        xmin = s.Xmin;
        xmax = s.Xmax;
    }
}

bool GraphScrollShift(int dx, int plotWidth, int64_t span, int64_t& accumulator, int64_t& shift)
{
    shift = 0;
    if (dx == 0 || span <= 0 || plotWidth <= 0) return false;
    if (span <= plotWidth)
    {
        const int64_t ppu = plotWidth / span;
        // A unit is at least one pixel wide here, so small moves add up first: with ppu 8, two
        // moves of 5 make 10, and the next call shifts by 10 / 8 = 1 and restarts from 0.
        if (ppu >= (accumulator < 0 ? -accumulator : accumulator))
        {
            accumulator += dx;
            return false;
        }
        shift = accumulator / ppu;
    }
    else
        shift = static_cast<int64_t>(static_cast<__int128>(dx) * span / plotWidth);
    accumulator = 0;
    return true;
}

int64_t GraphClampPosition(int64_t pos, int64_t dx, int64_t largest)
{
    // The lower limit is applied last, so a negative largest gives 0.
    return std::max<int64_t>(std::min(saturatedAdd(pos, dx), largest), 0);
}
