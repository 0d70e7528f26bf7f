#pragma once
// Building a graph's points from a table: one step line per thread of the
// table's thread list, and the index of all points in time order.

#include "GraphModel.h"

#include <QString>

#include <cstdint>

class TqTable;

// How a long building shows its progress and learns of a cancel: a
// window-modal dialog in the program, a scripted fake in tests.
class GraphBuildProgress
{
public:
    virtual ~GraphBuildProgress() = default;
    // Shows the progress (range 0 to 100); called only for large tables.
    virtual void Show(const QString& label, const QString& cancelText) = 0;
    virtual void SetValue(int value) = 0;
    virtual bool WasCanceled() = 0;
    // Lets pending events run.
    virtual void ProcessEvents() = 0;
    virtual void Close() = 0;
};

struct GraphBuildResult
{
    enum Outcome
    {
        Built,
        Cancelled,
        NoMemory,
    };
    Outcome Result = Built;
    int64_t Earliest = INT64_MAX;
    int64_t Latest = 0;
    int32_t MaxNest = 0;
    int32_t Total = 0;       // points in the index
    int32_t SkippedRows = 0; // rows of threads the table refused
};

// Tables of more rows show the progress.
constexpr int GraphProgressRows = 10000;

// Fills model (which must be empty) from the table's rows. A cancel or a
// failed allocation leaves the model empty; running out of memory is also
// reported in the System Log. progress may be null.
GraphBuildResult BuildGraph(TqTable& table, GraphModel& model, GraphBuildProgress* progress);
