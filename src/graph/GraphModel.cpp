/*
 * Looks elements up by walking the list from its first entry, and empties the model while leaving
 * it ready to be filled again.
 */
#include "GraphModel.h"

#include "GraphAlloc.h"

#include <cstdlib>
#include <new>

CGraphElement* GraphModel::GetElement(uint64_t tid, bool create)
{
    for (CGraphElement* e = Elements.First; e; e = e->Next)
        if (e->TID == tid) return e;
    if (!create) return nullptr;
    CGraphElement* e = new (std::nothrow) CGraphElement(tid);
    if (e) Elements.Add(e);
    return e;
}

void GraphModel::Clear()
{
    Elements.DeleteAll();
    graphFree(Sorted);
    Sorted = nullptr;
    SortedCount = 0;
}
