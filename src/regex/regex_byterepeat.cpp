/*
 * Matches a run of bytes from one 256-entry table as a single element, for the fixed, possessive,
 * greedy and reluctant kinds. Match scans the run and leaves on the context's stack what MatchNext
 * needs to try another count: start and count for greedy and reluctant, start alone for
 * possessive, nothing for fixed. SetFollow supplies the bytes and prefixes that may come next,
 * which lets GiveBack and Extend pass over counts that are bound to fail.
 */
#include "regex_repeat.h"

#include <cstring>

CByteRepeatElxT::CByteRepeatElxT(const unsigned char* table, int rightleft, int nmin, int nmax, Kind kind)
    : m_bRightLeft(rightleft), m_nMin(nmin), m_nMax(nmax), m_kind(kind)
{
    std::memcpy(m_table, table, sizeof m_table);
    std::memset(m_follow, 1, sizeof m_follow);
    int excluded = 0;
    for (int b = 0; b < 256; ++b)
    {
        if (!m_table[b])
        {
            ++excluded;
            m_nStopByte = b;
        }
    }
    // The loop leaves the last excluded byte here, which is useful only if it is the sole one: a
    // table lacking just the line feed gives 10, and Scan can then search with memchr.
    if (excluded != 1) m_nStopByte = -1;
    m_bAllBytes = excluded == 0;
}

// How many bytes from pos on (or before it, right to left), at most limit,
// are in the table.
int CByteRepeatElxT::Scan(const CContext* pContext, int pos, int limit) const
{
    const unsigned char* text = pContext->m_pMatchString;
    if (!m_bRightLeft)
    {
        // Expects pos within 0 to the text length, as Match checks beforehand; otherwise the count
        // given to memchr could turn negative and become huge as a size_t.
        const int available = pContext->m_pMatchStringLength - pos;
        const int n = limit < available ? limit : available;
        if (m_bAllBytes) return n;
        if (m_nStopByte >= 0)
        {
            const void* stop = std::memchr(text + pos, m_nStopByte, static_cast<size_t>(n));
            return stop ? static_cast<int>(static_cast<const unsigned char*>(stop) - (text + pos)) : n;
        }
        int i = 0;
        while (i < n && m_table[text[pos + i]])
            ++i;
        return i;
    }
    // Right to left, the byte before pos comes first: pos 5 with limit 3 looks at 4, 3 and 2.
    const int n = limit < pos ? limit : pos;
    int i = 0;
    while (i < n && m_table[text[pos - 1 - i]])
        ++i;
    return i;
}

bool CByteRepeatElxT::PrefixFits(const CContext* pContext, int pos) const
{
    if (m_prefixes.empty()) return true;
    const int available = pContext->m_pMatchStringLength - pos;
    const unsigned char* text = pContext->m_pMatchString + pos;
    for (const std::string& prefix : m_prefixes)
    {
        const int n = static_cast<int>(prefix.size());
        // The length test comes first so that text[0] is not read at the end of the text.
        if (n > available || text[0] != static_cast<unsigned char>(prefix[0])) continue;
        // A one-byte prefix is accepted before memcmp, where n - 2 would be -1.
        if (n == 1 || (text[1] == static_cast<unsigned char>(prefix[1]) &&
                       std::memcmp(text + 2, prefix.data() + 2, static_cast<size_t>(n - 2)) == 0))
            return true;
    }
    return false;
}

bool CByteRepeatElxT::FollowerMayStart(const CContext* pContext, int pos) const
{
    // Right to left there is no follow set, so this returns before pos is used; callers can
    // therefore pass start + count for either direction.
    if (!m_bHasFollow) return true;
    return pos < pContext->m_pMatchStringLength && m_follow[pContext->m_pMatchString[pos]] &&
           PrefixFits(pContext, pos);
}

// Next smaller count at which what follows may start; gives the iteration
// back by moving the position, no call per byte.
int CByteRepeatElxT::GiveBack(CContext* pContext, int start, int count) const
{
    int found = -1;
    if (!m_bHasFollow)
    {
        if (count > m_nMin) found = count - 1;
    }
    else
    {
        // Only left to right: bytes start .. start + count - 1 are in the text.
        const unsigned char* text = pContext->m_pMatchString + start;
        // After c repeats the next element starts at text[c], so c is both a count and an offset.
        // For \w* before b on "abcbd", count 5 gives back to 3, then to 1, and then fails.
        int c = count - 1;
        while (c >= m_nMin)
        {
            if (m_nFollowByte >= 0)
            {
                // Covers the offsets m_nMin to c, the counts still allowed, and jumps straight to
                // the largest one with the wanted byte.
                const void* at = memrchr(text + m_nMin, m_nFollowByte, static_cast<size_t>(c - m_nMin + 1));
                if (!at) break;
                c = static_cast<int>(static_cast<const unsigned char*>(at) - text);
            }
            else if (!m_follow[text[c]])
            {
                --c;
                continue;
            }
            if (PrefixFits(pContext, start + c))
            {
                found = c;
                break;
            }
            --c;
        }
        // One step is charged per 16 counts passed over: going from 40 down to 5 costs 2.
        pContext->Step((count - c) >> 4);
    }
    if (found < 0)
    {
        // On failure the position returns to start and nothing is pushed, so the stack is as it
        // was before this element matched.
        pContext->m_nCurrentPos = start;
        return 0;
    }
    pContext->m_stack.Push(start);
    pContext->m_stack.Push(found);
    pContext->m_nCurrentPos = m_bRightLeft ? start - found : start + found;
    return 1;
}

// Next larger count, one more byte of the table at a time, at which what
// follows may start; the given count itself is offered when asked to.
int CByteRepeatElxT::Extend(CContext* pContext, int start, int count, bool offerCount) const
{
    const unsigned char* text = pContext->m_pMatchString;
    const int length = pContext->m_pMatchStringLength;
    int c = count;
    bool offer = offerCount;
    for (;;)
    {
        // For \d+? before x on "12x", count 1 is refused because '2' follows; the loop takes that
        // byte and offers count 2.
        if (offer && FollowerMayStart(pContext, start + c))
        {
            pContext->m_stack.Push(start);
            pContext->m_stack.Push(c);
            pContext->m_nCurrentPos = m_bRightLeft ? start - c : start + c;
            return 1;
        }
        // Also ends the loop when the byte is not in the table or the context refuses another
        // step.
        if (c >= m_nMax) break;
        const int at = m_bRightLeft ? start - c - 1 : start + c;
        if (at < 0 || at >= length || !m_table[text[at]] || !pContext->Step()) break;
        ++c;
        offer = true;
    }
    pContext->m_nCurrentPos = start;
    return 0;
}

int CByteRepeatElxT::Match(CContext* pContext) const
{
    if (pContext->m_bAborted) return 0;
    const int start = pContext->m_nCurrentPos;
    if (start < 0 || start > pContext->m_pMatchStringLength) return 0;
    // Fixed and reluctant start from the minimum, so they do not scan further than that; the other
    // two take as much as they can.
    const int limit = m_kind == Fixed || m_kind == Reluctant ? m_nMin : m_nMax;
    const int n = Scan(pContext, start, limit);
    // The charge grows with the run, 3 steps for 40 bytes. Too short a run fails here before
    // anything is pushed.
    if (!pContext->Step(1 + (n >> 4)) || n < m_nMin) return 0;
    switch (m_kind)
    {
        case Fixed:
            pContext->m_nCurrentPos = m_bRightLeft ? start - n : start + n;
            return 1;
        case Possessive:
            pContext->m_stack.Push(start);
            pContext->m_nCurrentPos = m_bRightLeft ? start - n : start + n;
            return 1;
        case Greedy:
            if (FollowerMayStart(pContext, start + n))
            {
                pContext->m_stack.Push(start);
                pContext->m_stack.Push(n);
                pContext->m_nCurrentPos = m_bRightLeft ? start - n : start + n;
                return 1;
            }
            return GiveBack(pContext, start, n);
        case Reluctant:
            return Extend(pContext, start, m_nMin, true);
    }
    return 0;
}

int CByteRepeatElxT::MatchNext(CContext* pContext) const
{
    if (pContext->m_bAborted || !pContext->Step()) return 0;
    switch (m_kind)
    {
        case Fixed:
            // The length is known to be m_nMin, so the start is recomputed and no stack entry is
            // needed.
            pContext->m_nCurrentPos += m_bRightLeft ? m_nMin : -m_nMin;
            return 0;
        case Possessive:
            pContext->m_nCurrentPos = pContext->m_stack.Pop();
            return 0;
        case Greedy:
        case Reluctant:
            break;
    }
    // Popped in reverse order of the pushes: count lies on top of start.
    const int count = pContext->m_stack.Pop();
    const int start = pContext->m_stack.Pop();
    const int length = pContext->m_pMatchStringLength;
    const int reach = m_bRightLeft ? start - count : start + count;
    // Entries that do not describe a place in the text abort the match, since GiveBack and Extend
    // read the text at offsets derived from them.
    if (count < 0 || start < 0 || start > length || reach < 0 || reach > length)
    {
        pContext->m_bAborted = 1;
        return 0;
    }
    if (m_kind == Greedy) return GiveBack(pContext, start, count);
    return Extend(pContext, start, count, false);
}

CFirstInfo CByteRepeatElxT::GetFirst() const
{
    if (m_bRightLeft) return CFirstInfo::Any();
    CFirstInfo info = CFirstInfo::Empty();
    for (int b = 0; b < 256; ++b)
    {
        if (m_table[b]) info.bytes.set(static_cast<size_t>(b));
    }
    info.nullable = m_nMin == 0;
    return info;
}

void CByteRepeatElxT::SetFollow(const CFollowInfo& follow)
{
    m_bHasFollow = false;
    m_nFollowByte = -1;
    m_prefixes.clear();
    // Fixed and possessive have no other count to try, and a full set would filter nothing.
    if (m_bRightLeft || follow.bytes.all() || (m_kind != Greedy && m_kind != Reluctant)) return;
    m_bHasFollow = true;
    for (int b = 0; b < 256; ++b)
        m_follow[b] = follow.bytes.test(static_cast<size_t>(b));
    if (follow.bytes.count() == 1)
    {
        for (int b = 0; b < 256; ++b)
        {
            if (follow.bytes.test(static_cast<size_t>(b))) m_nFollowByte = b;
        }
    }
    // A longer list is left out; PrefixFits takes the empty list as no restriction, so the follow
    // bytes alone decide.
    if (follow.prefixes.size() <= CFollowInfo::kMaxPrefixes) m_prefixes = follow.prefixes;
}
