#pragma once
// The two-level outline tree of a table: records grouped by the whole value of
// a first field and, inside each group, of a second field. Nodes keep their
// own copies of the values and are found through a hash of the value.

#include "pagealloc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class AuxTreeList;
class TqdRecord;

struct AuxTreeNode2
{
    AuxTreeNode2* Next;
    const char* Value;
    uint32_t Number; // the parent's child count when it was made
    uint32_t Hash;
    uint32_t Length;
    AuxTreeNode2* HashNext;
    const void* Parent;
};

struct AuxTreeNode1
{
    AuxTreeNode1* Next;
    const char* Value;
    uint32_t Number; // the count of level-1 nodes when it was made
    uint32_t Hash;
    uint32_t Length;
    AuxTreeNode2* First;
    AuxTreeNode2* Last;
    int32_t Count;
    AuxTreeNode1* HashNext;
    AuxTreeList* Owner;
    // recent children with values of at most 8 bytes, by a hash of the value
    static constexpr int SHORT_BITS = 4;
    AuxTreeNode2* Short[1 << SHORT_BITS];

    AuxTreeNode2* FindSubnode(const char* value) const;
};

// The nodes a caller's last record was filed under (one per thread): the next
// record of that thread usually goes to the same nodes, which a comparison of
// the two values confirms without hashing.
struct AuxTreeMemo
{
    AuxTreeNode1* Node1 = nullptr;
    AuxTreeNode2* Node2 = nullptr;
    uint32_t Generation = 0;
};

class AuxTreeList
{
public:
    AuxTreeNode1* First = nullptr;
    AuxTreeNode1* Last = nullptr;
    int32_t Count = 0;
    int32_t Field1 = -1;
    int32_t Field2 = -1;

    AuxTreeList() = default;
    AuxTreeList(const AuxTreeList&) = delete;
    AuxTreeList& operator=(const AuxTreeList&) = delete;

    // Empties the tree and takes the two fields (-1 none).
    void Reset(int field1, int field2);
    void AddRecord(const TqdRecord& r, AuxTreeMemo* memo = nullptr);
    AuxTreeNode1* FindRecordByField1(const TqdRecord& r) const;
    AuxTreeNode1* FindNode1(const char* value) const;
    AuxTreeNode2* FindNode2(const AuxTreeNode1* parent, const char* value) const;
    void Destruct();
    int Pages1() const { return Pool1.Pages(); }

private:
    Halvo::SimplePageAlloc<AuxTreeNode1, 100> Pool1;
    Halvo::SimplePageAlloc<AuxTreeNode2, 100> Pool2;
    std::vector<AuxTreeNode1*> Buckets1;
    std::vector<AuxTreeNode2*> Buckets2;
    int32_t Count2 = 0;
    uint32_t Generation = 1; // changes whenever the nodes are freed
    std::vector<std::unique_ptr<char[]>> Texts;
    size_t TextUsed = 0;

    const char* CopyText(const char* value, size_t length);
    AuxTreeNode1* AddNode1(const char* value, size_t length, uint32_t hash);
    AuxTreeNode2* AddNode2(AuxTreeNode1* parent, const char* value, size_t length, uint32_t hash);
    AuxTreeNode1* Lookup1(const char* value, size_t length, uint32_t hash) const;
    AuxTreeNode2* Lookup2(const AuxTreeNode1* parent, const char* value, size_t length, uint32_t hash) const;
    // The node of a value, made when there is none.
    AuxTreeNode1* Node1Of(const char* value);
    AuxTreeNode2* Node2Of(AuxTreeNode1* parent, const char* value);
    void Grow1();
    void Grow2();
};
