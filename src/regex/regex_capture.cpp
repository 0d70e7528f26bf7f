#include "regex_elx.h"

// Capture entries live on the context's capture stack: group, start, end (-1
// while open), a nesting field that counts re-entries of an open group by
// recursion, and the group's entry before this one. A group's capture is its
// latest closed entry.

int CBracketElxT::Match(CContext* pContext) const
{
    const int g = m_nnumber;
    if (g < 0) return 0;
    if (g >= pContext->m_captureindex.GetSize()) pContext->m_captureindex.Prepare(g + 1, -1);
    const int latest = pContext->FindLatestEntry(g);
    if (!m_bRight)
    {
        if (latest >= 0 && pContext->Entry(latest)[CContext::kEnd] == -1)
        {
            --pContext->Entry(latest)[CContext::kNesting];
            return 1;
        }
        pContext->m_captureindex[g] = pContext->EntryCount();
        pContext->m_capturestack.Push(g);
        pContext->m_capturestack.Push(pContext->m_nCurrentPos);
        pContext->m_capturestack.Push(-1);
        pContext->m_capturestack.Push(0);
        pContext->m_capturestack.Push(latest);
        return 1;
    }
    if (latest < 0) return 1;
    int* entry = pContext->Entry(latest);
    if (entry[CContext::kNesting] < 0)
        ++entry[CContext::kNesting];
    else
        entry[CContext::kEnd] = pContext->m_nCurrentPos;
    return 1;
}

int CBracketElxT::MatchNext(CContext* pContext) const
{
    const int g = m_nnumber;
    if (g < 0) return 0;
    const int latest = pContext->FindLatestEntry(g);
    if (latest < 0) return 0;
    int* entry = pContext->Entry(latest);
    if (m_bRight)
    {
        if (entry[CContext::kEnd] == -1)
        {
            --entry[CContext::kNesting];
        }
        else
        {
            entry[CContext::kEnd] = -1;
            entry[CContext::kNesting] = 0;
        }
        return 0;
    }
    if (entry[CContext::kNesting] < 0)
    {
        ++entry[CContext::kNesting];
        return 0;
    }
    const int top = pContext->EntryCount() - 1;
    const int previous = pContext->Entry(top)[CContext::kGroup] == g
                             ? pContext->Entry(top)[CContext::kPrevious]
                             : pContext->FindEntryFrom(g, top - 1);
    pContext->m_capturestack.Restore(pContext->m_capturestack.GetSize() - CContext::kEntrySize);
    pContext->m_captureindex[g] = previous;
    return 0;
}

CBackrefElxT::CBackrefElxT(int nnumber, int rightleft, int ignorecase, const unsigned char* upper)
    : m_nnumber(nnumber), m_bRightLeft(rightleft), m_bIgnoreCase(ignorecase), m_pUpper(upper)
{
}

bool CBackrefElxT::Equal(const unsigned char* a, const unsigned char* b, int length) const
{
    for (int i = 0; i < length; ++i)
    {
        if (a[i] != b[i] && (!m_bIgnoreCase || m_pUpper[a[i]] != m_pUpper[b[i]])) return false;
    }
    return true;
}

// The referenced text is taken from the group's own latest entry, the one the
// capture edges and the result use, so a back reference always repeats what
// the group is reported to hold.
int CBackrefElxT::Match(CContext* pContext) const
{
    const int latest = pContext->FindLatestEntry(m_nnumber);
    if (latest < 0) return 0;
    const int pos = pContext->m_nCurrentPos;
    const int length = pContext->m_pMatchStringLength;
    if (pos < 0 || pos > length) return 0;
    const int* entry = pContext->Entry(latest);
    int from = entry[CContext::kStart];
    int to = entry[CContext::kEnd] == -1 ? pos : entry[CContext::kEnd];
    if (from > to)
    {
        const int swap = from;
        from = to;
        to = swap;
    }
    if (from < 0 || to > length) return 0;
    const int n = to - from;
    const unsigned char* text = pContext->m_pMatchString;
    if (!m_bRightLeft)
    {
        if (n > length - pos || !Equal(text + from, text + pos, n)) return 0;
        pContext->m_stack.Push(pos);
        pContext->m_nCurrentPos = pos + n;
    }
    else
    {
        if (n > pos || !Equal(text + from, text + pos - n, n)) return 0;
        pContext->m_stack.Push(pos);
        pContext->m_nCurrentPos = pos - n;
    }
    return 1;
}

int CBackrefElxT::MatchNext(CContext* pContext) const
{
    pContext->m_nCurrentPos = pContext->m_stack.Pop();
    return 0;
}
