#pragma once
// Zero-filled memory advised for huge pages before its first touch: first
// touch of fresh memory costs ten times less with huge pages than with 4 KiB
// pages, and a load from the page cache is dominated by it.

#include <cstddef>

namespace HugeMapping
{
constexpr size_t HUGE_PAGE = size_t(2) << 20;

// bytes rounded up to whole huge pages.
size_t RoundUp(size_t bytes);
// A mapping of RoundUp(bytes) at a 2 MiB boundary; null when the system
// gives none.
void* Map(size_t bytes);
// Gives back a mapping of Map(bytes); null is ignored.
void Unmap(void* memory, size_t bytes);
// Advises huge pages for the whole huge pages inside [memory, memory +
// bytes), a block of the heap not yet touched there: large blocks are
// mappings of their own, which are advised page by page otherwise.
void AdviseInside(void* memory, size_t bytes);
} // namespace HugeMapping
