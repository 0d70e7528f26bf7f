#pragma once
// An array of plain values kept in blocks of a fixed number of entries.
// Growing it never moves or copies what it holds, and a new block costs
// only its address space until entries are written to it, so an array
// filled a little at a time (a pass over millions of records in slices)
// never stalls on a copy or a large first touch, and its spare room is
// less than one block.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Halvo
{

template <typename T, int BlockBits = 14> class BlockArray
{
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "blocks are moved and freed without running constructors or destructors");

public:
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    class const_iterator
    {
    public:
        const_iterator(const BlockArray* array, size_t at) : Array(array), At(at) {}
        const T& operator*() const { return (*Array)[At]; }
        const T* operator->() const { return &(*Array)[At]; }
        const_iterator& operator++()
        {
            ++At;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return At == o.At; }
        bool operator!=(const const_iterator& o) const { return At != o.At; }

    private:
        const BlockArray* Array;
        size_t At;
    };

    BlockArray() = default;
    BlockArray(const BlockArray&) = delete;
    BlockArray& operator=(const BlockArray&) = delete;
    ~BlockArray() { Release(); }

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    size_t capacity() const { return Blocks.size() << BlockBits; }

    T& operator[](size_t i) { return Blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    const T& operator[](size_t i) const { return Blocks[i >> BlockBits][i & (BlockSize - 1)]; }
    T& back() { return (*this)[Count - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count}; }

    void push_back(const T& value)
    {
        if (Count == capacity()) AddBlock();
        new (&(*this)[Count]) T(value);
        ++Count;
    }

    // Grows with value-initialized entries (which touches their memory) or
    // drops entries from the end; the blocks stay.
    void resize(size_t count)
    {
        while (capacity() < count)
            AddBlock();
        for (size_t i = Count; i < count; ++i)
            new (&(*this)[i]) T();
        Count = count;
    }

    // Empties the array; its blocks stay, to be filled again.
    void clear() { Count = 0; }

    // Frees the blocks past the last entry.
    void shrink()
    {
        const size_t needed = (Count + BlockSize - 1) >> BlockBits;
        while (Blocks.size() > needed)
        {
            std::free(Blocks.back());
            Blocks.pop_back();
        }
        Blocks.shrink_to_fit();
    }

    // Empties the array and frees every block.
    void Release()
    {
        Count = 0;
        shrink();
    }

    void swap(BlockArray& other) noexcept
    {
        Blocks.swap(other.Blocks);
        std::swap(Count, other.Count);
    }

private:
    std::vector<T*> Blocks;
    size_t Count = 0;

    void AddBlock()
    {
        Blocks.push_back(nullptr);
        Blocks.back() = static_cast<T*>(std::malloc(sizeof(T) * BlockSize));
        if (!Blocks.back())
        {
            Blocks.pop_back();
            throw std::bad_alloc();
        }
    }
};

} // namespace Halvo
