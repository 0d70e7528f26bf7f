#pragma once
// One thread's step line: its points in the order they were built, each with
// its time, depth, kind and the table row that produced it.

#include <QColor>
#include <QPen>

#include <cstdint>

// What joins a point to the one before it.
enum GraphPointKind : int32_t
{
    GRAPH_GAP = 0,  // nothing: the line breaks here
    GRAPH_STEP = 1, // a change of depth at the record's time
    GRAPH_HOLD = 2, // the depth held up to this time
};

class CGraphElement
{
public:
    // links of the view's element list (creation order)
    CGraphElement* Next = nullptr;
    CGraphElement* Prev = nullptr;

    static constexpr uint32_t SHOWN = 1;

    const uint64_t TID;
    uint32_t Flags = SHOWN;
    int32_t Count = 0;
    int32_t Capacity = 0;
    int64_t* X = nullptr;
    int64_t* Y = nullptr;
    int32_t* Kind = nullptr;
    int32_t* Row = nullptr;
    QPen LinePen;
    QPen DashedPen;

    explicit CGraphElement(uint64_t tid);
    virtual ~CGraphElement();
    CGraphElement(const CGraphElement&) = delete;
    CGraphElement& operator=(const CGraphElement&) = delete;

    // Makes room for n points and sets Count to n; -1 (the element emptied)
    // when an array cannot grow. Never shrinks the arrays.
    int Allocate(int n);
    void Clear();
    void SetColor(QColor c);
    void SetShow(bool on);
    bool IsShown() const { return (Flags & SHOWN) != 0; }
};
