#pragma once
// An ordered map from a 64-bit key to entries of type T, plus the array of at
// most N entries in order of arrival. A key is entered only while the array
// has room, so every entry of the map is also in the array.

#include <cstdint>
#include <map>
#include <tuple>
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
        auto it = Map.find(key);
        if (it != Map.end()) return &it->second;
        if (Count >= N) return nullptr;
        auto placed = Map.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                  std::forward_as_tuple(key, static_cast<uint32_t>(Count)));
        T* entry = &placed.first->second;
        Array[Count++] = entry;
        isNew = true;
        return entry;
    }

    T* Find(uint64_t key)
    {
        auto it = Map.find(key);
        return it == Map.end() ? nullptr : &it->second;
    }
    const T* Find(uint64_t key) const
    {
        auto it = Map.find(key);
        return it == Map.end() ? nullptr : &it->second;
    }

    int Length() const { return Count; }
    bool IsFull() const { return Count >= N; }
    T* operator[](int i) const { return Array[i]; }

    void Clear()
    {
        Map.clear();
        Count = 0;
    }

    static constexpr int Capacity = N;

private:
    std::map<uint64_t, T> Map;
    T* Array[N] = {};
    int Count = 0;
};

} // namespace Halvo
