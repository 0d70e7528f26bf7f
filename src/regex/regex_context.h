#pragma once

#include "regex_buffer.h"

#include <cstdint>

// All state of one match. Compiled patterns are never written by matching, so
// one pattern can serve several threads, each with its own context.
class CContext
{
public:
    // Steps one match may take before it gives up with no match.
    static constexpr long kStepBudget = 10000000;
    // Nested element calls allowed, and machine stack they may use, before
    // the way being tried fails instead of overrunning the stack.
    static constexpr int kMaxDepth = 6000;
    static constexpr std::uintptr_t kMaxStackBytes = 256 * 1024;

    CBufferT<int> m_stack;        // what elements need to find their next way
    CBufferT<int> m_capturestack; // capture entries of four ints
    CBufferT<int> m_captureindex; // per group: index of its latest entry, or -1

    int m_nCurrentPos = 0;
    int m_nBeginPos = 0;
    int m_nRecursionBudget = 100;

    const unsigned char* m_pMatchString = nullptr;
    int m_pMatchStringLength = 0;

    // Tried end positions of greedy repeats while their frame is off the stack.
    CBufferT<int> m_tried;

    long m_nSteps = kStepBudget;
    int m_nDepth = 0;
    int m_bAborted = 0;
    std::uintptr_t m_nStackBase = 0;

    // Capture entry fields. kPrevious is the group's latest entry below this
    // one (-1: none), so that withdrawing an entry finds the one before it
    // without searching the stack.
    enum
    {
        kGroup = 0,
        kStart = 1,
        kEnd = 2,
        kNesting = 3,
        kPrevious = 4,
        kEntrySize = 5
    };

    void Reset(const unsigned char* text, int length);

    int EntryCount() const { return m_capturestack.GetSize() / kEntrySize; }
    int* Entry(int index) { return &m_capturestack[index * kEntrySize]; }
    const int* Entry(int index) const { return &m_capturestack[index * kEntrySize]; }

    // The latest capture entry of group g, searched backward from where the
    // capture index points (that index may be left behind by a cut). -1: none.
    int FindLatestEntry(int group) const
    {
        if (group < 0 || group >= m_captureindex.GetSize()) return -1;
        const int index = m_captureindex[group];
        if (index < 0) return -1;
        if (index < EntryCount() && Entry(index)[kGroup] == group) return index;
        return FindEntryFrom(group, index);
    }
    // The latest entry of group g at or below the given entry index.
    int FindEntryFrom(int group, int index) const;

    // Counts one step; once the budget is spent the match is aborted.
    bool Step(long count = 1)
    {
        m_nSteps -= count;
        if (m_nSteps >= 0) return true;
        m_bAborted = 1;
        return false;
    }

    // Entry of a composite element's Match: false when the match was aborted,
    // the budget is spent or the nesting is too deep (that way then fails).
    bool Enter()
    {
        if (m_bAborted || !Step()) return false;
        if (++m_nDepth > kMaxDepth || StackTooDeep())
        {
            --m_nDepth;
            return false;
        }
        return true;
    }

    // Entry of a composite element's MatchNext. A MatchNext that cannot run
    // cannot undo its way either, so hitting the cap here ends the whole match.
    bool EnterNext()
    {
        if (m_bAborted || !Step()) return false;
        if (++m_nDepth > kMaxDepth || StackTooDeep())
        {
            --m_nDepth;
            m_bAborted = 1;
            return false;
        }
        return true;
    }

    void Leave() { --m_nDepth; }

private:
    bool StackTooDeep() const
    {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        return here < m_nStackBase && m_nStackBase - here > kMaxStackBytes;
    }
};

// Scoped Enter/Leave for composite elements.
class CEnterGuard
{
public:
    CEnterGuard(CContext* context, bool next)
        : m_pContext(context), m_bEntered(next ? context->EnterNext() : context->Enter())
    {
    }
    ~CEnterGuard()
    {
        if (m_bEntered) m_pContext->Leave();
    }
    CEnterGuard(const CEnterGuard&) = delete;
    CEnterGuard& operator=(const CEnterGuard&) = delete;

    bool Entered() const { return m_bEntered; }

private:
    CContext* m_pContext;
    bool m_bEntered;
};
