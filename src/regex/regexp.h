#pragma once

// The regular-expression engine: a backtracking matcher for 8-bit text.
// Patterns compile once and are then only read; CRegexpT<char>::MatchExact
// matches a whole text.

#include "regex_builder.h"

#include <vector>

class CContext;

// Result of a whole-string match: empty when there is no match; otherwise
// entry 0 is 1, entry 1 the highest group number N, and entries 2 + 2g and
// 3 + 2g the start and end of group g (-1 when the group took no part).
template <int x> class MatchResultT
{
public:
    MatchResultT() = default;
    MatchResultT(CContext* pContext, int nMaxNumber);

    int IsMatched() const { return Get(0) == 1; }
    // The match spent its step budget before it could decide: neither a
    // match nor a no-match, and the caller must not take it for either.
    bool GaveUp() const { return m_bGaveUp; }
    static MatchResultT GaveUpResult()
    {
        MatchResultT result;
        result.m_bGaveUp = true;
        return result;
    }
    int MaxGroupNumber() const { return Get(1); }
    int GetStart() const { return Get(2); }
    int GetEnd() const { return Get(3); }
    int GetGroupStart(int nGroupNumber) const { return nGroupNumber < 0 ? -1 : Get(2 + 2 * nGroupNumber); }
    int GetGroupEnd(int nGroupNumber) const { return nGroupNumber < 0 ? -1 : Get(3 + 2 * nGroupNumber); }

    // The raw array; an index beyond it reads as -1.
    int GetSize() const { return m_nSize; }
    int Get(int index) const { return index >= 0 && index < m_nSize ? Data()[index] : -1; }
    int operator[](int index) const { return Get(index); }

private:
    // Results of up to 30 groups stay inside the object, so that a match
    // returns its result without touching the heap.
    static constexpr int kInline = 64;

    const int* Data() const { return m_heap.empty() ? m_inline : m_heap.data(); }

    int m_inline[kInline] = {};
    std::vector<int> m_heap;
    int m_nSize = 0;
    bool m_bGaveUp = false;
};

using MatchResult = MatchResultT<0>;

template <class CHART> class CRegexpT;

template <> class CRegexpT<char> : public CBuilderT<char>
{
public:
    // Compiles the zero-terminated pattern with the mode flags; a null
    // pattern gives an object on which every match fails.
    explicit CRegexpT(const char* pattern = nullptr, int flags = 0);

    // Matches the whole text; the context (optional) holds the match state,
    // a thread-local one is used when none is given.
    MatchResult MatchExact(const char* tstring, int length, CContext* pContext = nullptr) const;
};

// Receives a diagnostic text when a match gives up because its step budget is
// spent (the result then says GaveUp). The default does nothing; the program routes it to its trace.
using RegexDiagnosticHook = void (*)(const char* text);
void SetRegexDiagnosticHook(RegexDiagnosticHook hook);
