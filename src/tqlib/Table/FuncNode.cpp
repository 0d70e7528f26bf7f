/*
 * Builds a call tree whose siblings form a linked list in order of insertion, and writes it out as
 * table rows. Each node owns its callees but not its Name or Record, which must stay valid while
 * the tree is used.
 */
#include "FuncNode.h"

#include "TqTable.h"

#include <cstring>

FuncNode::~FuncNode()
{
    for (FuncNode* c = FirstCallee; c;)
    {
        FuncNode* next = c->Next;
        delete c;
        c = next;
    }
}

FuncNode* FuncNode::FindCallee(const char* name) const
{
    for (FuncNode* c = FirstCallee; c; c = c->Next)
        if (strcmp(c->Name, name) == 0) return c;
    return nullptr;
}

FuncNode* FuncNode::AddCallee(const char* name, TqdRecord* record)
{
    FuncNode* node = new FuncNode(name, record);
    if (LastCallee)
        LastCallee->Next = node;
    else
        FirstCallee = node;
    LastCallee = node;
    ++NumCallees;
    return node;
}

void FuncNode::ProcessNode(TqTable* dest) const
{
    if (Name && Record)
    {
        TqdRecord* row = dest->NewRecord();
        static_cast<TqdMsg&>(*row) = static_cast<const TqdMsg&>(*Record);
        row->ProcessLine4Client(true);
    }
    // A node without name or record adds no row, yet its callees still do.
    for (const FuncNode* c = FirstCallee; c; c = c->Next)
        c->ProcessNode(dest);
}
