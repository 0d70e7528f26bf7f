/*
 * Groups records into a two-level tree of distinct texts: the text of Field1 finds or creates a
 * first-level node, and the text of Field2 a child below it. Every node sits in two structures, a
 * Next list that keeps the order of first appearance and a hash chain used for lookup. Nodes come
 * from pools and their texts from shared chunks, all released together by Destruct. Reset must run
 * before records are added, since it sets the fields and prepares the pools. Generation changes
 * with each Destruct, which makes memos held by callers stale.
 */
#include "AuxTree.h"

#include "TqdRecord.h"

#include <cstring>

namespace
{
constexpr size_t TEXT_CHUNK = 64 * 1024;

// A hash of a text, eight bytes at a time; also gives its length.
uint32_t hashText(const char* s, size_t& length)
{
    length = strlen(s);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t w;
        // memcpy allows the text to start at any address, where a direct 64-bit read would need
        // alignment.
        memcpy(&w, s + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    // Packs the last 0 to 7 bytes with the first one lowest: "abc" gives 0x636261.
    for (size_t k = 0; i + k < length; ++k)
        tail |= static_cast<uint64_t>(static_cast<uint8_t>(s[i + k])) << (8 * k);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// Mixes the parent's address into a child's hash, so the same text under different parents tends
// to land in different buckets. The hash is therefore valid only while that parent node lives.
uint32_t mixParent(uint32_t hash, const void* parent)
{
    uint64_t v = reinterpret_cast<uintptr_t>(parent) * 0x9E3779B97F4A7C15ull;
    return hash ^ static_cast<uint32_t>(v >> 32);
}
} // namespace

AuxTreeNode2* AuxTreeNode1::FindSubnode(const char* value) const
{
    return Owner->FindNode2(this, value);
}

void AuxTreeList::Destruct()
{
    Pool1.Destruct();
    Pool2.Destruct();
    Buckets1.clear();
    Buckets2.clear();
    Texts.clear();
    TextUsed = 0;
    First = Last = nullptr;
    Count = 0;
    Count2 = 0;
    // AddRecord compares this number before it follows a memo's node pointers, which would
    // otherwise lead into released pools.
    ++Generation;
}

void AuxTreeList::Reset(int field1, int field2)
{
    Destruct();
    Field1 = field1;
    // A second level needs a first, so without Field1 the second field is switched off too.
    Field2 = field1 >= 0 ? field2 : -1;
    Pool1.AddPage();
    Pool2.AddPage();
}

const char* AuxTreeList::CopyText(const char* value, size_t length)
{
    // Text and terminator must fit one chunk together, so length + 1 may not exceed TEXT_CHUNK.
    // The unused end of the previous chunk is left alone. Growing the vector moves only the chunk
    // pointers, so texts handed out earlier stay where they are.
    if (Texts.empty() || TextUsed + length + 1 > TEXT_CHUNK)
    {
        Texts.emplace_back(new char[TEXT_CHUNK]);
        TextUsed = 0;
    }
    char* copy = Texts.back().get() + TextUsed;
    memcpy(copy, value, length);
    copy[length] = 0;
    TextUsed += length + 1;
    return copy;
}

void AuxTreeList::Grow1()
{
    // The size starts at 64 and doubles, so it stays a power of two and size - 1 works as a bit
    // mask. Chains are rebuilt from the Next list, overwriting each old HashNext.
    std::vector<AuxTreeNode1*> buckets(Buckets1.empty() ? 64 : Buckets1.size() * 2, nullptr);
    for (AuxTreeNode1* n = First; n; n = n->Next)
    {
        AuxTreeNode1*& head = buckets[n->Hash & (buckets.size() - 1)];
        n->HashNext = head;
        head = n;
    }
    Buckets1.swap(buckets);
}

void AuxTreeList::Grow2()
{
    std::vector<AuxTreeNode2*> buckets(Buckets2.empty() ? 64 : Buckets2.size() * 2, nullptr);
    // Children are listed only under their own parent, so every parent has to be walked to rehash
    // them all.
    for (AuxTreeNode1* p = First; p; p = p->Next)
        for (AuxTreeNode2* n = p->First; n; n = n->Next)
        {
            AuxTreeNode2*& head = buckets[n->Hash & (buckets.size() - 1)];
            n->HashNext = head;
            head = n;
        }
    Buckets2.swap(buckets);
}

AuxTreeNode1* AuxTreeList::FindNode1(const char* value) const
{
    // Before the first node there are no buckets, and the mask below would have nothing to index.
    if (Buckets1.empty()) return nullptr;
    size_t length;
    const uint32_t hash = hashText(value, length);
    for (AuxTreeNode1* n = Buckets1[hash & (Buckets1.size() - 1)]; n; n = n->HashNext)
        if (n->Hash == hash && n->Length == length && memcmp(n->Value, value, length) == 0) return n;
    return nullptr;
}

AuxTreeNode2* AuxTreeList::FindNode2(const AuxTreeNode1* parent, const char* value) const
{
    if (Buckets2.empty()) return nullptr;
    size_t length;
    const uint32_t hash = mixParent(hashText(value, length), parent);
    // The parent is compared as well, because all children share one bucket array and equal texts
    // may exist under several parents.
    for (AuxTreeNode2* n = Buckets2[hash & (Buckets2.size() - 1)]; n; n = n->HashNext)
        if (n->Hash == hash && n->Parent == parent && n->Length == length &&
            memcmp(n->Value, value, length) == 0)
            return n;
    return nullptr;
}

AuxTreeNode1* AuxTreeList::AddNode1(const char* value, size_t length, uint32_t hash)
{
    // Keeps at most one node per bucket on average: the first node creates 64 buckets and the 65th
    // doubles them to 128. Growing comes before the new node is linked, so the rehash does not see
    // it and the bucket is picked from the final array.
    if (static_cast<size_t>(Count + 1) > Buckets1.size()) Grow1();
    AuxTreeNode1* n = Pool1.Alloc();
    n->Value = CopyText(value, length);
    n->Length = static_cast<uint32_t>(length);
    n->Number = static_cast<uint32_t>(Count);
    n->Hash = hash;
    n->Owner = this;
    if (Last)
        Last->Next = n;
    else
        First = n;
    Last = n;
    ++Count;
    AuxTreeNode1*& head = Buckets1[hash & (Buckets1.size() - 1)];
    n->HashNext = head;
    head = n;
    return n;
}

AuxTreeNode2* AuxTreeList::AddNode2(AuxTreeNode1* parent, const char* value, size_t length, uint32_t hash)
{
    // Count2 covers the children of all parents, as the bucket array does, while Number below is
    // the position within this one parent.
    if (static_cast<size_t>(Count2 + 1) > Buckets2.size()) Grow2();
    AuxTreeNode2* n = Pool2.Alloc();
    n->Value = CopyText(value, length);
    n->Length = static_cast<uint32_t>(length);
    n->Number = static_cast<uint32_t>(parent->Count);
    n->Hash = hash;
    n->Parent = parent;
    if (parent->Last)
        parent->Last->Next = n;
    else
        parent->First = n;
    parent->Last = n;
    ++parent->Count;
    ++Count2;
    AuxTreeNode2*& head = Buckets2[hash & (Buckets2.size() - 1)];
    n->HashNext = head;
    head = n;
    return n;
}

namespace
{
bool sameText(const char* value, uint32_t length, const char* text)
{
    // The order matters: strncmp succeeds only if text has at least length characters, so reading
    // text[length] stays within the string.
    return strncmp(value, text, length) == 0 && text[length] == 0;
}
} // namespace

void AuxTreeList::AddRecord(const TqdRecord& r, AuxTreeMemo* memo)
{
    if (Field1 < 0) return;
    char text1[FIELDTEXT_MAX], text2[FIELDTEXT_MAX];
    const char* a = r.DisplayText(Field1, text1);
    const char* b = Field2 >= 0 ? r.DisplayText(Field2, text2) : nullptr;
    // Consecutive records often repeat the same texts, and then the memo saves the hashing and
    // lookup. Without a second field only the first node has to match.
    if (memo && memo->Generation == Generation && memo->Node1 &&
        sameText(memo->Node1->Value, memo->Node1->Length, a) &&
        (!b || (memo->Node2 && sameText(memo->Node2->Value, memo->Node2->Length, b))))
        return;
    size_t length;
    const uint32_t hash = hashText(a, length);
    AuxTreeNode1* node = nullptr;
    if (!Buckets1.empty())
        for (AuxTreeNode1* n = Buckets1[hash & (Buckets1.size() - 1)]; n; n = n->HashNext)
            if (n->Hash == hash && n->Length == length && memcmp(n->Value, a, length) == 0)
            {
                node = n;
                break;
            }
    if (!node) node = AddNode1(a, length, hash);
    AuxTreeNode2* child = nullptr;
    if (b)
    {
        // The parent has to be settled first, since its address goes into this hash. length is
        // reused here and now holds the second text's length.
        const uint32_t hash2 = mixParent(hashText(b, length), node);
        if (!Buckets2.empty())
            for (AuxTreeNode2* n = Buckets2[hash2 & (Buckets2.size() - 1)]; n && !child; n = n->HashNext)
                if (n->Hash == hash2 && n->Parent == node && n->Length == length &&
                    memcmp(n->Value, b, length) == 0)
                    child = n;
        if (!child) child = AddNode2(node, b, length, hash2);
    }
    if (memo) *memo = AuxTreeMemo{node, child, Generation};
}

AuxTreeNode1* AuxTreeList::FindRecordByField1(const TqdRecord& r) const
{
    char text[FIELDTEXT_MAX];
    // The result is null when no first field is set or no node has this record's text.
    return Field1 < 0 ? nullptr : FindNode1(r.DisplayText(Field1, text));
}
