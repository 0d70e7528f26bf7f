/*
 * Keeps the four parallel arrays of one thread's line growing and freed together, so one Capacity
 * and one Count hold for all of them.
 */
#include "GraphElement.h"

#include "GraphAlloc.h"
#include "PrefData.h"

#include <cstdlib>

namespace
{
template <typename T> bool grow(T*& array, int n)
{
    // The old pointer is replaced only on success, so after a failure Clear can still free it.
    T* grown = static_cast<T*>(graphRealloc(array, sizeof(T) * static_cast<size_t>(n)));
    if (!grown) return false;
    array = grown;
    return true;
}
} // namespace

CGraphElement::CGraphElement(uint64_t tid)
    : TID(tid), LinePen(PrefGlobal::GraphElementPen), DashedPen(PrefGlobal::GraphElementPen)
{
    LinePen.setStyle(Qt::SolidLine);
    DashedPen.setStyle(Qt::DashLine);
}

CGraphElement::~CGraphElement()
{
    Clear();
}

int CGraphElement::Allocate(int n)
{
    if (n < 0) n = 0;
    if (Capacity < n)
    {
        if (!grow(X, n) || !grow(Y, n) || !grow(Kind, n) || !grow(Row, n))
        {
            Clear();
            return -1;
        }
        Capacity = n;
    }
    Count = n;
    return 0;
}

void CGraphElement::Clear()
{
    graphFree(X);
    graphFree(Y);
    graphFree(Kind);
    graphFree(Row);
    X = Y = nullptr;
    Kind = Row = nullptr;
    Count = Capacity = 0;
}

void CGraphElement::SetColor(QColor c)
{
    // QPen(c) is a new solid pen: whatever else the preference pen held is dropped, and the dash
    // has to be set again.
    LinePen = QPen(c);
    DashedPen = QPen(c);
    DashedPen.setStyle(Qt::DashLine);
}

void CGraphElement::SetShow(bool on)
{
    if (on)
        Flags |= SHOWN;
    else
        Flags &= ~SHOWN;
}
