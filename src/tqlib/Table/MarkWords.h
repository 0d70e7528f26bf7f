#pragma once
// The filter, bookmarks and selections as the list file stores them: u32
// words, read where they lie in the section's bytes (which need not be
// aligned).

#include <cstdint>
#include <cstring>

// The word numbered at of data.
inline uint32_t markWordAt(const char* data, int64_t at)
{
    uint32_t w;
    memcpy(&w, data + at * 4, sizeof w);
    return w;
}
