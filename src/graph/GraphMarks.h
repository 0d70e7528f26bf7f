#pragma once
// The mark-in and mark-out pair of a graph view, which selects the rows
// between the two marks, and the drag selection of a pixel span. Rows are
// selected on the table tab the graph was made from (through the host,
// which falls back to the graph tab once that tab is gone).

#include <cstdint>

class GraphHost;
class QSimpleGraph;
class TqTable;

class GraphMarks
{
public:
    static constexpr int NotSet = -999; // a mark without a time

    struct Mark
    {
        int64_t time;
        int row;
    };

    GraphMarks(QSimpleGraph& view, TqTable& table, GraphHost& host);

    // --- The two marks ---
    // A mark goes to the cursor; with both set the rows between them are
    // selected (and those of the pair they replace freed).
    void MarkIn();
    void MarkOut();
    Mark Start() const { return {StartTime, StartRow}; }
    Mark End() const { return {EndTime, EndRow}; }
    // The marks keep their place when the table's time zero moves.
    void ShiftTimes(int64_t time0);

    // --- Selections of rows ---
    // Rows outside those in view are left out.
    void Select(int startRow, int endRow, bool add);
    void Clear(int startRow, int endRow);
    // The rows under a drag from pixel x1 to x2 become the selection
    // between new marks.
    void SelectDragged(int x1, int x2);

private:
    QSimpleGraph& View;
    TqTable& Table;
    GraphHost& Host;
    int64_t StartTime = NotSet;
    int StartRow = 0;
    int64_t EndTime = NotSet;
    int EndRow = 0;

    void Changed(const char* function, const char* text);
    bool RowSelected(int row) const;
    void DeselectAround(int s, int e);
};
