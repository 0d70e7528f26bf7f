#pragma once
// The table view's vertical scroll bar. Over the toolkit's bar it marks
// where the selection ranges, the bookmarks and the current row lie in the
// whole table.

#include "ScrollBarMarks.h"

#include <QScrollBar>

class TabTable;
class TqTable;

class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(TabTable* tab);

    // The y of a row's mark on a bar `height` pixels high whose page step
    // plus range is `span` (positive).
    static int MarkY(int row, int height, int span) { return ScrollBarMarks::MarkY(row, height, span); }

    TabTable* Tab;
    TqTable* Table;
    // The range and bookmark marks, kept between repaints.
    ScrollBarMarks Marks;

protected:
    void paintEvent(QPaintEvent* event) override;
};
