#pragma once
// The walk that draws the thread lines of one paint, element by element, and
// records every point it visits in the drawn-point list. What it draws is
// thinned to what the pixels can show: the vertical moves of a line inside
// one pixel column become one line, and a marker already stamped at the
// same pixel in the same column is not stamped again. The drawn-point list
// is not thinned.

#include "GraphDrawData.h"
#include "GraphElement.h"
#include "GraphMath.h"

#include <QImage>
#include <QLine>
#include <QPoint>

#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;
class TqTable;

class GraphWalk
{
public:
    GraphWalk(QPainter& painter, const GraphScale& scale, TqTable& table,
              std::vector<CGraphDrawData::OnePointStruct>& drawn);
    GraphWalk(const GraphWalk&) = delete;
    GraphWalk& operator=(const GraphWalk&) = delete;

    // A new element whose first visited point is first.
    void Begin(CGraphElement& e, int first);
    // The next visited point of the current element.
    void Point(int q);
    // The line leaves the window to the point after the last one visited;
    // what the element collected is drawn.
    void End();

private:
    QPainter& P;
    const GraphScale& S;
    TqTable& Table;
    std::vector<CGraphDrawData::OnePointStruct>& Drawn;
    CGraphElement* E = nullptr;
    int Prev = -1;
    int X0 = 0;
    int Y0 = 0;

    std::vector<QLine> Solid;
    std::vector<QLine> Dashed;
    std::vector<QPoint> Rings;
    std::vector<QPoint> DashedRings;
    std::vector<QPoint> Dots;
    std::vector<QPoint> Triangles;

    // the vertical moves inside the current pixel column
    static constexpr int NoColumn = INT32_MIN;
    int SpanX = NoColumn;
    int SpanLo = 0;
    int SpanHi = 0;
    // markers stamped in the current column, by pixel row
    std::vector<uint32_t> Stamped;
    uint32_t StampRun = 0;
    int StampX = NoColumn;

    // marker images by colour and kind
    std::unordered_map<uint64_t, QImage> Stamps;

    void Segment(int x, int y, bool dashed);
    void FlushSpan();
    bool Fresh(int x, int y);
    void Marker(std::vector<QPoint>& list, int x, int y);
    void TraceBrokenLine(int q);
    void DrawCollected();
    const QImage& Stamp(const QPen& pen, int kind);
};
