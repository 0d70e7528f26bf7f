/*
 * Matches a compiled pattern against a whole subject and turns the captures into a result.
 * MatchExact sets up the context, asks the top element for ways until one ends at the far end of
 * the text, and reports giving up separately from finding no match. The result is read out of the
 * context's capture entries, so it must be built before that context is reset. The diagnostic hook
 * is shared by all threads and therefore atomic.
 */
#include "regexp.h"

#include "regex_context.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<RegexDiagnosticHook> g_diagnosticHook{nullptr};

// The context used when the caller gives none: one per thread, so that the
// hot path reuses its stacks instead of allocating.
CContext& ThreadContext()
{
    static thread_local CContext context;
    return context;
}

void ReportBudgetSpent()
{
    // Loaded once, so that a hook cleared by another thread cannot become null between the test
    // and the call.
    const RegexDiagnosticHook hook = g_diagnosticHook.load(std::memory_order_relaxed);
    if (hook) hook("Regular expression: step budget spent, the match gave up");
}
} // namespace

void SetRegexDiagnosticHook(RegexDiagnosticHook hook)
{
    g_diagnosticHook.store(hook, std::memory_order_relaxed);
}

template <> MatchResultT<0>::MatchResultT(CContext* pContext, int nMaxNumber)
{
    if (!pContext || nMaxNumber < 0) return;
    // Two leading values, then a start and end for each group from 0 up: with nMaxNumber 3 that
    // makes 10, and group 3 occupies slots 8 and 9.
    m_nSize = 2 * nMaxNumber + 4;
    int* data = m_inline;
    if (m_nSize > kInline)
    {
        m_heap.assign(static_cast<size_t>(m_nSize), -1);
        data = m_heap.data();
    }
    else
    {
        for (int i = 0; i < m_nSize; ++i)
            data[i] = -1;
    }
    data[0] = 1;
    data[1] = nMaxNumber;
    for (int g = 0; g <= nMaxNumber; ++g)
    {
        const int latest = pContext->FindLatestEntry(g);
        // A group that took no part keeps its pair of -1.
        if (latest < 0) continue;
        const int* entry = pContext->Entry(latest);
        const int start = entry[CContext::kStart];
        const int end = entry[CContext::kEnd];
        if (end < 0 || start < 0) continue; // still open: the group has not completed
        // Right to left a capture starts at its higher end, so the pair is put in order: start 7
        // and end 4 are stored as 4 and 7.
        data[2 + 2 * g] = start < end ? start : end;
        data[3 + 2 * g] = start < end ? end : start;
    }
}

template class MatchResultT<0>;

CRegexpT<char>::CRegexpT(const char* pattern, int flags)
{
    m_nFlags = flags;
    if (pattern) Build(CBufferRefT<char>(pattern, static_cast<int>(std::strlen(pattern))), flags);
}

MatchResult CRegexpT<char>::MatchExact(const char* tstring, int length, CContext* pContext) const
{
    if (!m_pTopElx) return MatchResult();
    if (!tstring || length < 0)
    {
        tstring = "";
        length = 0;
    }
    const auto* text = reinterpret_cast<const unsigned char*>(tstring);
    // Rejects on the first byte before the context is touched; with this check on, an empty text
    // cannot match.
    if (m_bFirstCheck && (length == 0 || !m_firstBytes.test(text[0]))) return MatchResult();

    CContext* context = pContext ? pContext : &ThreadContext();
    context->Reset(text, length);
    const bool rightleft = (m_nFlags & kRightToLeft) != 0;
    const int start = rightleft ? length : 0;
    const int aim = rightleft ? 0 : length;
    context->m_nCurrentPos = start;
    context->m_nBeginPos = start;
    context->m_captureindex.Prepare(m_nMaxNumber + 1, -1);
    // Entry 0 stands for the whole match. It is opened by hand with its start, and its end is
    // written only once a way has been accepted.
    context->m_captureindex[0] = 0;
    context->m_capturestack.Push(0);
    context->m_capturestack.Push(start);
    context->m_capturestack.Push(-1);
    context->m_capturestack.Push(-1);
    context->m_capturestack.Push(-1);

    bool matched = m_pTopElx->Match(context) != 0;
    // A way that stops short counts as failed: for "a|ab" on "ab" the first way ends at 1 instead
    // of 2, so the next one is requested.
    while (matched && context->m_nCurrentPos != aim)
    {
        if (!context->Step() || !m_pTopElx->MatchNext(context))
        {
            matched = false;
            break;
        }
    }
    // Tested before matched, because an aborted run also ends without a match and would otherwise
    // pass for a real mismatch. A negative step count separates a spent budget from other causes.
    if (context->m_bAborted)
    {
        if (context->m_nSteps < 0) ReportBudgetSpent();
        return MatchResult::GaveUpResult();
    }
    if (!matched) return MatchResult();
    context->Entry(0)[CContext::kEnd] = context->m_nCurrentPos;
    return MatchResult(context, m_nMaxNumber);
}
