#pragma once
// The bookmarks of a graph view: drawn as labelled lines, and set or
// removed by a click. A click near a bookmark removes it, a click on a
// record's time bookmarks that record, and a click between records asks
// which neighbour to bookmark. Bookmarks live on the table tab the graph
// was made from (set through the host).

#include <cstdint>

class GraphHost;
class QPainter;
class QSimpleGraph;
class TqTable;

class GraphBookmarks
{
public:
    GraphBookmarks(QSimpleGraph& view, TqTable& table, GraphHost& host);

    // --- Setting and removing ---
    // Sets or removes the bookmark at a time, then moves the cursor there.
    void Toggle(int64_t time);
    void ToggleAtCursor();
    // At the last mouse position (where the menu was opened).
    void ToggleAtMouse();
    // Whether a bookmark lies within a click's reach of the time.
    bool IsNear(int64_t time) const;

    // --- Drawing ---
    // A line per bookmark in the window, each with a label unless it would
    // overlap the one before.
    void Paint(QPainter& p) const;

private:
    QSimpleGraph& View;
    TqTable& Table;
    GraphHost& Host;

    void SetAt(int row);
    // False after Cancel, else the neighbour chosen was bookmarked.
    bool AskNeighbour(int64_t leftTime, int leftRow, int64_t rightTime, int rightRow);
};
