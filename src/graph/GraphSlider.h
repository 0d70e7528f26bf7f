#pragma once
// The overview slider under the graph view: the whole time range as a track,
// the visible window as a handle that the mouse drags, and the cursor,
// bookmarks, selection marks and selection ranges as small marks on it.

#include "GraphRange.h"
#include "GraphSliderGeometry.h"

#include <QAbstractSlider>

#include <cstdint>
#include <vector>

class QSimpleGraph;
class TqTable;

class GraphSlider : public QAbstractSlider, public CGraphRange
{
    Q_OBJECT

public:
    // minimum and maximum: the graph's full time range, kept in 64 bits.
    GraphSlider(int64_t minimum, int64_t maximum, QSimpleGraph* graph, QWidget* parent = nullptr);

    // The view's full range, which the marks are measured from.
    void SetFullRange(int64_t minimum, int64_t maximum);

    const SliderTrack& Track() const { return TrackRect; }
    SliderScale Scale() const;
    const SliderHandle& Handle() const { return HandleNow; }
    bool Pressed() const { return IsPressed; }
    // Track x of time t (from the full range's start).
    double CalcSliderValue(double t) const;

    // The handle, cursor and marks as the next paint takes them from the view.
    void TakeFromGraph();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSimpleGraph* Graph;
    SliderTrack TrackRect;
    SliderHandle HandleNow;
    int CursorX = 0;
    int LastX = 0;
    bool IsPressed = false;
    // One entry per track column, kept between paints: the view repaints
    // the slider with every paint of its own, the marks change far less.
    std::vector<uint8_t> BookmarkColumns;
    std::vector<uint32_t> RangeColumns;
    struct ColumnsKey
    {
        uint64_t Changes = ~uint64_t(0);
        uint64_t Reshapes = 0;
        int Size = -1;
        int64_t FullMin = 0;
        int64_t FullMax = 0;
        int Width = -1;
        bool operator==(const ColumnsKey& o) const
        {
            return Changes == o.Changes && Reshapes == o.Reshapes && Size == o.Size && FullMin == o.FullMin &&
                   FullMax == o.FullMax && Width == o.Width;
        }
    };
    ColumnsKey BookmarksFor;
    ColumnsKey RangesFor;
    ColumnsKey KeyOf(const TqTable& table, uint64_t changes) const;
    // The time of every row in view, read once while the rows and the time
    // origin stay (a graph keeps them still): many marks then cost an array
    // read each instead of a record's cache miss.
    std::vector<int64_t> RowTimes;
    ColumnsKey RowTimesFor;
    int64_t TimeOfRow(const TqTable& table, int row);
    void TakeRowTimes(const TqTable& table);
    void FillBookmarkColumns(const TqTable& table);
    void FillRangeColumns(const TqTable& table);

    void calcBufferRects();
    void ScrollGraph(int pixels);
    int TrackX(const QMouseEvent* event) const;
    void PaintHandle(QPainter& p) const;
    void PaintBookmarks(QPainter& p, const TqTable& table);
    void PaintMarks(QPainter& p) const;
    void PaintRanges(QPainter& p, const TqTable& table);
    void PaintCursor(QPainter& p) const;
};
