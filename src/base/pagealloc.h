#pragma once
// A pool of nodes handed out from zero-filled pages of a fixed number of nodes.
// Nodes are never given back one by one; Destruct frees every page at once.

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace Halvo
{

template <typename T, int PerPage = 100> class SimplePageAlloc
{
    static_assert(std::is_trivially_destructible<T>::value, "pages are freed without running destructors");

public:
    struct Page
    {
        Page* Next;
        int32_t Used;
        T Nodes[PerPage];
    };

    SimplePageAlloc() = default;
    SimplePageAlloc(const SimplePageAlloc&) = delete;
    SimplePageAlloc& operator=(const SimplePageAlloc&) = delete;
    ~SimplePageAlloc() { Destruct(); }

    // The next unused node, zero-filled; a full last page gets a new page.
    T* Alloc()
    {
        if (!Last || Last->Used == PerPage) AddPage();
        return &Last->Nodes[Last->Used++];
    }

    // Starts a fresh first page, so that the first Alloc needs no allocation.
    void AddPage()
    {
        void* memory = calloc(1, sizeof(Page));
        if (!memory) throw std::bad_alloc();
        Page* page = static_cast<Page*>(memory);
        if (Last)
            Last->Next = page;
        else
            First = page;
        Last = page;
        ++NumPages;
    }

    void Destruct()
    {
        for (Page* p = First; p;)
        {
            Page* next = p->Next;
            free(p);
            p = next;
        }
        First = Last = nullptr;
        NumPages = 0;
    }

    int Pages() const { return NumPages; }
    const Page* FirstPage() const { return First; }

private:
    Page* First = nullptr;
    Page* Last = nullptr;
    int NumPages = 0;
};

} // namespace Halvo
