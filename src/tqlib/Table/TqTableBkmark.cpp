#include "TqTableBkmark.h"

#include "TqTable.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A free slot is poisoned: a bookmark used after its delete is still caught.
#define BKMARK_POISON(slot) ASAN_POISON_MEMORY_REGION(slot, sizeof(BkmarkSlot))
#define BKMARK_UNPOISON(slot) ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(BkmarkSlot))
#else
#define BKMARK_POISON(slot) (void)(slot)
#define BKMARK_UNPOISON(slot) (void)(slot)
#endif

namespace
{
union BkmarkSlot
{
    BkmarkSlot* NextFree;
    alignas(TqTableBkmark) unsigned char Bytes[sizeof(TqTableBkmark)];
};
constexpr size_t SLAB_SLOTS = 4096;

// Each thread reuses the slots it freed; the slabs themselves live as long
// as the process, so a slot freed on another thread is never lost memory.
thread_local BkmarkSlot* FreeSlots = nullptr;

void PushFree(BkmarkSlot* slot)
{
    slot->NextFree = FreeSlots;
    FreeSlots = slot;
    BKMARK_POISON(slot);
}

void AddSlab()
{
    static std::mutex lock;
    static std::vector<BkmarkSlot*>* slabs = new std::vector<BkmarkSlot*>;
    BkmarkSlot* slab = new BkmarkSlot[SLAB_SLOTS];
    {
        std::lock_guard<std::mutex> hold(lock);
        slabs->push_back(slab);
    }
    // linked in address order, so that bookmarks set in a row lie in a row
    for (size_t k = SLAB_SLOTS; k-- > 0;)
        PushFree(&slab[k]);
}
} // namespace

void* TqTableBkmark::operator new(size_t size)
{
    if (size != sizeof(TqTableBkmark)) return ::operator new(size);
    if (!FreeSlots) AddSlab();
    BkmarkSlot* slot = FreeSlots;
    BKMARK_UNPOISON(slot);
    FreeSlots = slot->NextFree;
    return slot;
}

void TqTableBkmark::operator delete(void* entry, size_t size) noexcept
{
    if (!entry) return;
    if (size != sizeof(TqTableBkmark))
        ::operator delete(entry);
    else
        PushFree(static_cast<BkmarkSlot*>(entry));
}

TqTableBkmarks::~TqTableBkmarks()
{
    Halvo::TQ::Print(TqTable::Tq, 0, 3, "~TqTableBkmarks", "TqTableBkmarks::~TqTableBkmarks");
    Clear();
}

void TqTableBkmarks::Insert(TqTableBkmark* entry, bool atEnd)
{
    if (atEnd)
    {
        Add(entry);
        return;
    }
    // Entries arrive mostly in ascending order: look for the place from the end.
    TqTableBkmark* bk = Last;
    while (bk && bk->Index > entry->Index)
        bk = bk->Prev;
    TQ_ASSERT(TqTable::Tq, !bk || entry->Index != bk->Index);
    AddAfter(bk, entry);
}

void TqTableBkmarks::RecalcAfterDel(int i)
{
    // ordered by index: only the tail moves
    for (TqTableBkmark* bk = Last; bk && bk->Index > i; bk = bk->Prev)
        --bk->Index;
}
