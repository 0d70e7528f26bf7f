/*
 * Groups records into a two-level tree by the display text of one or two fields. A text is hashed
 * and looked up in a chained table, and a node is made only when no equal one is found. Nodes sit
 * on a list in order of creation and also on a hash chain; the tables are rebuilt from the lists
 * when they grow. Two shortcuts spare most of these lookups: the caller's memo of its last nodes
 * and a small table inside the first-level node. Reset must come before records are filed, since
 * without a first field AddRecord does nothing.
 */
#include "AuxTree.h"

#include "TqdRecord.h"

#include <cstring>

namespace
{
constexpr size_t TEXT_CHUNK = 64 * 1024;

// The bytes of a text of at most 8 bytes as one word, in at most three loads
// (nothing past the text is read).
uint64_t shortWord(const char* p, size_t length)
{
    uint64_t word = 0;
    int shift = 0;
    if (length & 8)
    {
        memcpy(&word, p, 8);
        return word;
    }
    // The word fills from its low bits up: a length of 7 loads 4, 2 and 1 bytes at shifts 0, 32
    // and 48, and a length of 0 leaves 0.
    if (length & 4)
    {
        uint32_t w;
        memcpy(&w, p, 4);
        word = w;
        p += 4;
        shift = 32;
    }
    if (length & 2)
    {
        uint16_t w;
        memcpy(&w, p, 2);
        word |= static_cast<uint64_t>(w) << shift;
        p += 2;
        shift += 16;
    }
    // Through uint8_t first: where char is signed, a byte of 0x80 or more would otherwise set all
    // the bits above it.
    if (length & 1) word |= static_cast<uint64_t>(static_cast<uint8_t>(*p)) << shift;
    return word;
}

// A hash of length bytes, eight bytes at a time.
uint32_t hashBytes(const char* s, size_t length)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    size_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        uint64_t w;
        memcpy(&w, s + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    // 0 to 7 bytes are left here: a text of 20 bytes has had two rounds and leaves a tail of 4,
    // one of 16 leaves a tail word of 0.
    h = (h ^ shortWord(s + i, length - i)) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    return static_cast<uint32_t>(h);
}

// The hash of a text; also gives its length.
uint32_t hashText(const char* s, size_t& length)
{
    length = strlen(s);
    return hashBytes(s, length);
}

// Folds the parent's address into a child's hash, so that equal values under different parents
// spread over Buckets2 instead of sharing one chain. The upper half of the product is taken
// because aligned addresses agree in their low bits. Adding and finding must mix alike, or
// FindNode2 would miss existing nodes.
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
    // Makes the memos filled so far stale; without this AddRecord would compare against nodes and
    // texts already freed.
    ++Generation;
}

void AuxTreeList::Reset(int field1, int field2)
{
    Destruct();
    Field1 = field1;
    // Second-level nodes need a parent, so without a first field the second is dropped too.
    Field2 = field1 >= 0 ? field2 : -1;
    Pool1.AddPage();
    Pool2.AddPage();
}

// Appends a NUL-terminated copy to the last chunk. With 65530 bytes used, a text of 10 would end
// at 65541, so it starts a new chunk and the old end stays unused. Growing Texts moves only the
// owning pointers, so the returned address holds until Destruct.
const char* AuxTreeList::CopyText(const char* value, size_t length)
{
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

// Doubles the table, starting at 64, and relinks the listed nodes by their stored hashes. The size
// must stay a power of two, because hash & (size - 1) picks the bucket.
void AuxTreeList::Grow1()
{
    std::vector<AuxTreeNode1*> buckets(Buckets1.empty() ? 64 : Buckets1.size() * 2, nullptr);
    for (AuxTreeNode1* n = First; n; n = n->Next)
    {
        AuxTreeNode1*& head = buckets[n->Hash & (buckets.size() - 1)];
        n->HashNext = head;
        head = n;
    }
    Buckets1.swap(buckets);
}

// Goes through the parents' child lists, as no single list holds all second-level nodes. The
// stored Hash already has the parent mixed in.
void AuxTreeList::Grow2()
{
    std::vector<AuxTreeNode2*> buckets(Buckets2.empty() ? 64 : Buckets2.size() * 2, nullptr);
    for (AuxTreeNode1* p = First; p; p = p->Next)
        for (AuxTreeNode2* n = p->First; n; n = n->Next)
        {
            AuxTreeNode2*& head = buckets[n->Hash & (buckets.size() - 1)];
            n->HashNext = head;
            head = n;
        }
    Buckets2.swap(buckets);
}

AuxTreeNode1* AuxTreeList::Lookup1(const char* value, size_t length, uint32_t hash) const
{
    // With no buckets yet there is no chain to index.
    if (Buckets1.empty()) return nullptr;
    for (AuxTreeNode1* n = Buckets1[hash & (Buckets1.size() - 1)]; n; n = n->HashNext)
        if (n->Hash == hash && n->Length == length && memcmp(n->Value, value, length) == 0) return n;
    return nullptr;
}

AuxTreeNode2* AuxTreeList::Lookup2(const AuxTreeNode1* parent, const char* value, size_t length,
                                   uint32_t hash) const
{
    if (Buckets2.empty()) return nullptr;
    for (AuxTreeNode2* n = Buckets2[hash & (Buckets2.size() - 1)]; n; n = n->HashNext)
        if (n->Hash == hash && n->Parent == parent && n->Length == length &&
            memcmp(n->Value, value, length) == 0)
            return n;
    return nullptr;
}

AuxTreeNode1* AuxTreeList::FindNode1(const char* value) const
{
    size_t length;
    const uint32_t hash = hashText(value, length);
    return Lookup1(value, length, hash);
}

AuxTreeNode2* AuxTreeList::FindNode2(const AuxTreeNode1* parent, const char* value) const
{
    size_t length;
    const uint32_t hash = mixParent(hashText(value, length), parent);
    return Lookup2(parent, value, length, hash);
}

// Makes no check for duplicates: the caller must have looked the value up first. Next, First,
// Last, Count and Short are not set here, so Alloc has to hand out zeroed nodes.
AuxTreeNode1* AuxTreeList::AddNode1(const char* value, size_t length, uint32_t hash)
{
    // Before the node joins the list: Grow1 relinks all listed nodes, so a node already there
    // would be chained twice and its HashNext could point to itself. The 65th node takes 64
    // buckets to 128.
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
    if (static_cast<size_t>(Count2 + 1) > Buckets2.size()) Grow2();
    AuxTreeNode2* n = Pool2.Alloc();
    n->Value = CopyText(value, length);
    n->Length = static_cast<uint32_t>(length);
    // Counts from 0 within this parent, while Count2 counts the children of all parents, which
    // share Buckets2.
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
// Whether text is value (of length bytes, no NUL inside). Values are short
// names; a loop of our own beats a library call on every record. A shorter
// text stops the loop at its NUL, which differs from every byte of value.
bool sameText(const char* value, uint32_t length, const char* text)
{
    for (uint32_t i = 0; i < length; ++i)
        if (value[i] != text[i]) return false;
    return text[length] == 0;
}
} // namespace

AuxTreeNode1* AuxTreeList::Node1Of(const char* value)
{
    size_t length;
    const uint32_t hash = hashText(value, length);
    AuxTreeNode1* n = Lookup1(value, length, hash);
    return n ? n : AddNode1(value, length, hash);
}

AuxTreeNode2* AuxTreeList::Node2Of(AuxTreeNode1* parent, const char* value)
{
    const size_t length = strlen(value);
    // Short values (class names, levels) are told apart by one word: a small
    // table per parent answers most of them without hashing.
    AuxTreeNode2** recent = nullptr;
    if (length <= 8)
    {
        const uint64_t word = shortWord(value, length);
        uint64_t h = (word ^ length) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
        // The top 4 bits, h >> 60, give a slot from 0 to 15.
        recent = &parent->Short[h >> (64 - AuxTreeNode1::SHORT_BITS)];
        AuxTreeNode2* known = *recent;
        // Another value may have landed in this slot. The word covers all of the at most 8 bytes,
        // so no memcmp is needed.
        if (known && known->Length == length && shortWord(known->Value, length) == word) return known;
    }
    const uint32_t hash = mixParent(hashBytes(value, length), parent);
    AuxTreeNode2* n = Lookup2(parent, value, length, hash);
    if (!n) n = AddNode2(parent, value, length, hash);
    // The latest value takes the slot; the one it displaces is still found through Lookup2.
    if (recent) *recent = n;
    return n;
}

void AuxTreeList::AddRecord(const TqdRecord& r, AuxTreeMemo* memo)
{
    if (Field1 < 0) return;
    char text1[FIELDTEXT_MAX], text2[FIELDTEXT_MAX];
    const char* a = r.DisplayText(Field1, text1);
    // A thread's records mostly repeat its last first-level value while the
    // second level varies more: each level is confirmed on its own.
    const bool known = memo && memo->Generation == Generation && memo->Node1;
    AuxTreeNode1* node =
        known && sameText(memo->Node1->Value, memo->Node1->Length, a) ? memo->Node1 : Node1Of(a);
    AuxTreeNode2* child = nullptr;
    if (Field2 >= 0)
    {
        const char* b = r.DisplayText(Field2, text2);
        // The remembered child counts only under the remembered parent: the same text under
        // another parent is another node.
        child = known && node == memo->Node1 && memo->Node2 &&
                        sameText(memo->Node2->Value, memo->Node2->Length, b)
                    ? memo->Node2
                    : Node2Of(node, b);
    }
    if (memo) *memo = AuxTreeMemo{node, child, Generation};
}

// Only looks up: a value never filed gives null, as does a tree without a first field.
AuxTreeNode1* AuxTreeList::FindRecordByField1(const TqdRecord& r) const
{
    char text[FIELDTEXT_MAX];
    return Field1 < 0 ? nullptr : FindNode1(r.DisplayText(Field1, text));
}
