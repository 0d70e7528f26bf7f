#pragma once
// A map from a 64-bit key to entries of type T, plus the array of at
// most N entries in order of arrival. A key is entered only while the array
// has room, so every entry of the map is also in the array.

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace Halvo
{

// T is constructed from (key, arrival index).
template <typename T, int N> class MapOrdered
{
public:
    MapOrdered() = default;
    MapOrdered(const MapOrdered&) = delete;
    MapOrdered& operator=(const MapOrdered&) = delete;

    // The entry of key; a new key gets a new entry (isNew true). Null when the
    // key is new and the array already holds N entries: nothing is entered.
    T* Insert(uint64_t key, bool& isNew)
    {
        isNew = false;
        if (T* known = Find(key)) return known;
        if (Count >= N) return nullptr;
        auto placed = Map.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(key, static_cast<uint32_t>(Count)));
        T* entry = &placed.first->second;
        Array[Count++] = entry;
        Remember(key, entry);
        isNew = true;
        return entry;
    }

    // Lookups of the same few keys repeat record after record; a small
    // direct-mapped cache in front of the tree answers most of them.
    T* Find(uint64_t key) const
    {
        const Cached& c = Cache[Slot(key)];
        if (c.Entry && c.Key == key) return c.Entry;
        auto it = Map.find(key);
        if (it == Map.end()) return nullptr;
        T* entry = const_cast<T*>(&it->second);
        Remember(key, entry);
        return entry;
    }

    int Length() const { return Count; }
    T* operator[](int i) const { return Array[i]; }

    void Clear()
    {
        Map.clear();
        Count = 0;
        for (Cached& c : Cache)
            c = Cached();
    }

    static constexpr int Capacity = N;

private:
    struct Cached
    {
        uint64_t Key = 0;
        T* Entry = nullptr;
    };
    static constexpr int CACHE = 64;

    static size_t Slot(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58); }
    void Remember(uint64_t key, T* entry) const { Cache[Slot(key)] = Cached{key, entry}; }

    // entries never move once placed: the array and the cache point into it
    std::unordered_map<uint64_t, T> Map;
    mutable Cached Cache[CACHE];
    T* Array[N] = {};
    int Count = 0;
};

} // namespace Halvo
