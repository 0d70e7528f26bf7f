#pragma once
// The cursor of a graph view: a time and a table row. A time is turned
// into the record at it or, between two records, into the nearer one (the
// visible one when only one of them is in the window); a row is taken as
// it is. Every row handed on is checked against the rows in view: the
// graph's rows were fixed when it was built.

#include <cstdint>

class GraphHost;
class QSimpleGraph;
class TqTable;
class TqdRecord;

class GraphCursor
{
public:
    // A search result: the point's record and time, its table row and the
    // row nearest the current row among the points of that time.
    struct GraphRecordInd
    {
        TqdRecord* record = nullptr;
        int64_t time = 0;
        int row = -1;
        int nearestRow = -1;
    };

    GraphCursor(QSimpleGraph& view, TqTable& table, GraphHost& host);

    // --- Moving the cursor ---
    // isAddBackInfo first keeps the view on the back stack; bUpdate moves
    // the source tab's current row too.
    void MoveToPixel(int x, bool isAddBackInfo);
    void MoveToTime(int64_t time, bool isAddBackInfo, bool bUpdate);
    void MoveToRow(int row, bool isAddBackInfo, bool bUpdate);
    // The times keep their place when the table's time zero moves.
    void ShiftTimes(int64_t time0);

    // --- Where it stands ---
    int64_t Time() const { return CurTime; }
    int Row() const { return CurRow; }
    int PreviousRow() const { return PrevRow; }
    int64_t PreviousRowTime() const { return PrevRowTime; }
    // The time the marks are set at.
    int64_t SelectionKey() const { return Key; }

    // --- Points by time ---
    // The row of the point at exactly `time` (in right), or -1 with both
    // neighbours filled (nothing filled without points).
    int SearchBySortedTime(int64_t time, GraphRecordInd* left, GraphRecordInd* right, int row,
                           int64_t time2 = 0) const;
    int CheckNearestRecByTime(int64_t time, int row, int index) const;

private:
    QSimpleGraph& View;
    TqTable& Table;
    GraphHost& Host;
    int64_t CurTime = 0;
    int CurRow = 0;
    int PrevRow = 0;
    int64_t PrevRowTime = 0;
    int64_t CurX = -1;
    int64_t Key = 0;

    bool InWindow(int64_t time) const;
    void MoveTo(const GraphRecordInd& chosen, bool bUpdate);
    void RowChanged(int row, int64_t time, bool bUpdate);
};
