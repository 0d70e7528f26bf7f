#pragma once
// One node of a thread's profiler call tree: a distinct call path, named by
// the function of its first enter record.

#include <cstdint>

class TqTable;
class TqdRecord;

class FuncNode
{
public:
    FuncNode* Next = nullptr;    // next sibling
    const char* Name = nullptr;  // FUNC of the first enter record; null for the root
    TqdRecord* Record = nullptr; // the first enter record; null for the root
    FuncNode* FirstCallee = nullptr;
    FuncNode* LastCallee = nullptr;
    int32_t NumCallees = 0;

    FuncNode() = default;
    FuncNode(const char* name, TqdRecord* record) : Name(name), Record(record) {}
    FuncNode(const FuncNode&) = delete;
    FuncNode& operator=(const FuncNode&) = delete;
    ~FuncNode();

    FuncNode* FindCallee(const char* name) const;
    FuncNode* AddCallee(const char* name, TqdRecord* record);
    // Appends one row per named node to dest, parent before children,
    // children in the order of their first call.
    void ProcessNode(TqTable* dest) const;
};
