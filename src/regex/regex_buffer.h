#pragma once

#include <cstdlib>
#include <new>
#include <type_traits>

// A view of bytes that the engine does not own (the pattern text).
template <class T> class CBufferRefT
{
public:
    CBufferRefT(const T* data = nullptr, int size = 0) : m_pRef(data), m_nSize(size) {}

    const T* GetBuffer() const { return m_pRef; }
    int GetSize() const { return m_nSize; }

    const T* m_pRef;
    int m_nSize;
};

// Growable stack of plain values. The match context keeps its stacks in these
// so that a reused context reaches a steady capacity and stops allocating.
template <class T> class CBufferT
{
    static_assert(std::is_trivially_copyable<T>::value, "plain values only");

public:
    CBufferT() = default;
    ~CBufferT() { std::free(m_pBuffer); }
    CBufferT(const CBufferT&) = delete;
    CBufferT& operator=(const CBufferT&) = delete;

    int GetSize() const { return m_nSize; }
    T* GetBuffer() { return m_pBuffer; }
    const T* GetBuffer() const { return m_pBuffer; }

    T& operator[](int index) { return m_pBuffer[index]; }
    const T& operator[](int index) const { return m_pBuffer[index]; }

    void Push(T value)
    {
        if (m_nSize == m_nCapacity) Grow(m_nSize + 1);
        m_pBuffer[m_nSize++] = value;
    }

    // Popping an empty stack yields a zero value, never a read outside it.
    T Pop() { return m_nSize > 0 ? m_pBuffer[--m_nSize] : T(); }

    // Cuts the stack back to a smaller size; a larger size is ignored.
    void Restore(int size)
    {
        if (size >= 0 && size < m_nSize) m_nSize = size;
    }

    // Grows to the given size, new entries set to the fill value.
    void Prepare(int size, T fill)
    {
        if (size > m_nCapacity) Grow(size);
        for (int i = m_nSize; i < size; ++i)
            m_pBuffer[i] = fill;
        if (size > m_nSize) m_nSize = size;
    }

    void Clear() { m_nSize = 0; }

private:
    void Grow(int needed)
    {
        int capacity = m_nCapacity ? m_nCapacity : 8;
        while (capacity < needed)
            capacity *= 2;
        void* grown = std::realloc(m_pBuffer, sizeof(T) * static_cast<size_t>(capacity));
        if (!grown) throw std::bad_alloc();
        m_pBuffer = static_cast<T*>(grown);
        m_nCapacity = capacity;
    }

    T* m_pBuffer = nullptr;
    int m_nSize = 0;
    int m_nCapacity = 0;
};
