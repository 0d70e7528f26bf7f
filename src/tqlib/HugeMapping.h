#pragma once
// Zero-filled memory at a 2 MiB boundary, with no advice on its page size.
// The boundary lets a kernel whose transparent huge pages are "always" back
// whole huge pages from free memory, and fall back to 4 KiB pages when none
// is free. Advising huge pages (MADV_HUGEPAGE) is what the kernel's usual
// "madvise" defrag setting compacts memory for in the fault path: with
// `tqdump --count` started 3 s after the last process ended, as a user opens
// a file, a raw file of 2 M records took 4 to 5 s with the advice and 0.3 s
// without it; run back to back, while the memory just freed is still free,
// the two were alike, which hid the stall. A child process inherits none
// of it: the program forks only to start another program, and a fork copies
// the page tables of what it inherits.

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
} // namespace HugeMapping
