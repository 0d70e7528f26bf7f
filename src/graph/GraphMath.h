#pragma once
// The mathematics of the graph view as pure functions: time and depth to
// pixels and back, the layout of the plot, grid positions, the lower-bound
// search, the clip of selection bands and the windows of zoom and pan. No
// widget is needed to test them.

#include "GraphModel.h"
#include "GraphRange.h"

#include <QRect>

#include <cstdint>

// The plot rectangle with the visible range and the units per pixel.
struct GraphScale
{
    QRect Plot;
    int64_t Xmin = 0;
    int64_t Xmax = 0;
    int64_t Ymin = 0;
    int64_t Ymax = 0;
    double Xpp = 0; // microseconds per pixel
    double Ypp = 0; // depth units per pixel

    // Units per pixel from the plot and the range (0 when the plot is empty).
    void ResCalc();
    // Zero units per pixel or an empty plot: nothing can be mapped.
    bool HasRange() const { return Xpp > 0 && Ypp > 0 && Plot.width() > 0 && Plot.height() > 0; }
    int PlotWidth() const { return Plot.width(); }

    // Pixels of a time and a depth; -1 without a range. Far-off values are
    // held to a band that the painter can still draw.
    int X(int64_t t) const;
    int Y(int64_t v) const;
    // The same unrounded, for lines whose ends lie far outside the plot.
    double XExact(int64_t t) const;
    double YExact(int64_t v) const;
    // Time and depth of a pixel (callers check HasRange first).
    int64_t TimeAt(int x) const;
    int64_t ValueAt(int y) const;
};

// The plot rectangle inside outer, from the label widths and line heights:
// wY the widest Y label, wX and hX the size of the last X label, hT the line
// height of the title font.
QRect GraphCalcRect(const QRect& outer, int wY, int wX, int hX, int hT);

// Position i of a grid of `divisions` steps over [min, max].
int64_t GraphGridPosition(int i, int64_t min, int64_t max, int divisions);

// Lower bound in the time-sorted index, packed with an exact-match flag:
// the index in the low 32 bits, the flag in bit 32. A time after the last
// point gives the count (not exact); an empty index gives 0.
uint64_t makeResult(int index, bool exact);
inline int resultIndex(uint64_t result)
{
    return static_cast<int>(static_cast<uint32_t>(result));
}
inline bool resultExact(uint64_t result)
{
    return (result >> 32) != 0;
}
uint64_t binarySearch(const GraphSortedData* sorted, int count, int64_t time);

// Clips the segment (x1, y1)-(x2, y2) to the range (Cohen-Sutherland);
// false when nothing of it lies inside.
bool GraphClipSegment(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, const CGraphRange& r);

// What one wheel step does to the visible range.
struct GraphWheelStep
{
    enum Kind
    {
        Nothing,    // no range: the wheel does nothing
        MaxReached, // the window would be narrower than the maximum resolution
        FullRange,  // the window covers everything: the full range is set
        Window,     // [Xmin, Xmax] with the full Y range
    };
    Kind What = Nothing;
    int64_t Xmin = 0;
    int64_t Xmax = 0;
};
GraphWheelStep GraphWheelWindow(const CGraphRange& r, int delta, int plotWidth, int gridX);

// The narrowest window a zoom may set: a quarter of a grid column, never
// below one microsecond.
int64_t GraphMinSpan(int plotWidth, int gridX);

// The window of a rectangle zoom over pixel columns x1..x2 (x1 <= x2).
void GraphZoomWindow(const GraphScale& s, int x1, int x2, int gridX, int64_t& xmin, int64_t& xmax);

// The shift in microseconds of a pan by dx pixels (dx > 0: later times);
// small drags where a microsecond is wider than a pixel collect in
// accumulator. false: no shift (yet).
bool GraphScrollShift(int dx, int plotWidth, int64_t span, int64_t& accumulator, int64_t& shift);

// The new position of a scroll: pos + dx held to [0, largest].
int64_t GraphClampPosition(int64_t pos, int64_t dx, int64_t largest);
