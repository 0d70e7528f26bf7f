// The program-wide ring of scratch buffers, AutoStr over it, and StrDyn.
// The ring index is one atomic counter: taking a buffer is a single
// fetch-and-add, with the same order of buffers a lock would give.
#include "str.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace Halvo
{

namespace
{
static_assert((AUTOSTR_RING & (AUTOSTR_RING - 1)) == 0, "the ring index wraps by masking");

alignas(64) char AutostrBuffers[AUTOSTR_RING][AUTOSTR_BUFSIZE];
alignas(64) std::atomic<uint64_t> AutostrIndex{0};
} // namespace

char* autostrGet()
{
    const uint64_t index = AutostrIndex.fetch_add(1, std::memory_order_relaxed);
    return AutostrBuffers[index & (AUTOSTR_RING - 1)];
}

AutoStr::AutoStr() : StrBase(autostrGet(), AUTOSTR_MAXLEN) {}

AutoStr::AutoStr(const char* text) : StrBase(autostrGet(), AUTOSTR_MAXLEN)
{
    Copy(text);
}

StrDyn* StrDyn::Create(uint32_t capacity)
{
    void* block = malloc(sizeof(StrDyn) + static_cast<size_t>(capacity) + 1);
    if (!block) return nullptr;
    StrDyn* s = new (block) StrDyn;
    s->Attach(reinterpret_cast<char*>(s + 1), capacity);
    return s;
}

void StrDyn::Release(StrDyn* s)
{
    if (!s) return;
    s->~StrDyn();
    free(s);
}

} // namespace Halvo
