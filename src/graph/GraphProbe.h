#pragma once
// What lies under the mouse in a graph view: the threads whose lines cross
// a pixel column, the step points near it, and the presentation-error
// icons; what the tool tip says of them and what goes to the System Log.

#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

class CGraphElement;
class GraphHost;
class QSimpleGraph;
class TqTable;
class TqdRecord;

class GraphProbe
{
public:
    // A point of the visible slice whose record has a presentation error.
    struct ErrorData
    {
        TqdRecord* record;
        int row;
    };

    GraphProbe(QSimpleGraph& view, TqTable& table, GraphHost& host);

    // --- Threads under a pixel column ---
    // Finds the threads whose drawn lines cross the column of p.
    void FindThreadsAt(QPoint p);
    // The threads found last (their indexes in the table's thread list).
    const QList<int>& Threads() const { return Found; }
    // Selects the threads found in the source tab's auxiliary tree.
    void SelectThreadsInTree();

    // --- Step points ---
    // The rows of the step points at pos (their markers, or with
    // wholeColumn every point within three pixels of its x) to the log.
    void PointsToLog(QPoint pos, bool wholeColumn);
    // "Line info to System Log": the step points near the last mouse x.
    void LineInfoToLog();

    // --- Presentation errors ---
    // The error icons at p; their records are kept for ErrorsToLog.
    int FindErrorsAt(QPoint p);
    const std::vector<ErrorData>& Errors() const { return ErrorsFound; }
    void ErrorsToLog();

    // What the tool tip at p shows; empty when it shows nothing.
    QString ToolTipText(QPoint p);

private:
    QSimpleGraph& View;
    TqTable& Table;
    GraphHost& Host;
    QList<int> Found;
    std::vector<ErrorData> ErrorsFound;

    bool LinePassesColumn(const CGraphElement& e, int x) const;
    QString ThreadName(uint64_t tid) const;
    int ThreadIndex(uint64_t tid) const;
};
