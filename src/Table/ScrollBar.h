#pragma once
// The table view's vertical scroll bar. Over the toolkit's bar it marks
// where the selection ranges, the bookmarks and the current row lie in the
// whole table.

#include <QScrollBar>

#include <vector>

class TabTable;
class TqTable;

class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(TabTable* tab);

    // The y of a row's mark on a bar `height` pixels high whose page step
    // plus range is `span` (positive).
    static int MarkY(int row, int height, int span);

    TabTable* Tab;
    TqTable* Table;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Marks collapse to one colour per pixel row (the last drawn wins, as
    // overlapping rectangles would), so a table of a million ranges draws
    // at most one rectangle per pixel row.
    void PaintRangeMarks(QPainter& painter, int height, int span);
    void PaintBookmarkMarks(QPainter& painter, int height, int span);
    std::vector<uint32_t> Rows;
};
