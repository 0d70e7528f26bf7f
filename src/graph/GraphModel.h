#pragma once
// The points of one graph: an element per thread, in creation order, and
// the index of every point of every element in time order.

#include "GraphElement.h"
#include "dlist.h"

#include <cstdint>

class TqdRecord;

// One point of the time-sorted index.
struct GraphSortedData
{
    int64_t time;
    uint64_t TID;
    int32_t index; // in the element's arrays
    int32_t row;   // table row (view index) of the record that produced it
    TqdRecord* record;
};

// Time order (signed).
inline bool struct_sorter(const GraphSortedData& a, const GraphSortedData& b)
{
    return a.time < b.time;
}

// Thread (unsigned TID), then position in the thread's element.
inline bool tid_sorter(const GraphSortedData& a, const GraphSortedData& b)
{
    if (a.TID != b.TID) return a.TID < b.TID;
    return a.index < b.index;
}

class GraphModel
{
public:
    Halvo::DList<CGraphElement> Elements;
    GraphSortedData* Sorted = nullptr;
    int32_t SortedCount = 0;

    GraphModel() = default;
    GraphModel(const GraphModel&) = delete;
    GraphModel& operator=(const GraphModel&) = delete;
    ~GraphModel() { Clear(); }

    // The element of tid; with create, a new one appended when there is none
    // (null only when it cannot be allocated).
    CGraphElement* GetElement(uint64_t tid, bool create);
    // Releases every element and the index.
    void Clear();
    bool IsEmpty() const { return SortedCount == 0; }
};
