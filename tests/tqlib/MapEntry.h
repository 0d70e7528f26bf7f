#pragma once
// The entry the ordered map's tests keep: a key and the index it was given.

#include <cstdint>

struct MapEntry
{
    MapEntry(uint64_t key, uint32_t index) : Key(key), Index(index) {}
    uint64_t Key;
    uint32_t Index;
};
