#include "regex_repeat.h"

#include <algorithm>

// Iterations lie on the backtrack stack in order, so asking the sub-element
// for its next way always reaches the latest iteration. Every iteration tried
// counts as a step, which bounds nested repeats of elements that cannot fail.

int CRepeatElxT::MatchFixedFrom(CContext* pContext, int done) const
{
    while (done < m_nfixed)
    {
        if (!pContext->Step()) return 0;
        if (m_pelx->Match(pContext))
        {
            ++done;
            continue;
        }
        do
        {
            if (--done < 0) return 0;
        } while (!m_pelx->MatchNext(pContext));
        ++done;
    }
    return 1;
}

int CRepeatElxT::MatchFixed(CContext* pContext) const
{
    return m_nfixed == 0 ? 1 : MatchFixedFrom(pContext, 0);
}

int CRepeatElxT::MatchNextFixed(CContext* pContext) const
{
    if (m_nfixed == 0) return 0;
    int done = m_nfixed - 1;
    while (!m_pelx->MatchNext(pContext))
    {
        if (--done < 0) return 0;
    }
    return MatchFixedFrom(pContext, done + 1);
}

int CRepeatElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    return MatchFixed(pContext);
}

int CRepeatElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    return MatchNextFixed(pContext);
}

CFirstInfo CRepeatElxT::GetFirst() const
{
    CFirstInfo info = m_pelx->GetFirst();
    info.nullable = info.nullable || m_nfixed == 0;
    return info;
}

// After an iteration comes another iteration or what follows the repeat.
void CRepeatElxT::SetFollow(const CFollowInfo& follow)
{
    CFollowInfo next;
    next.bytes = m_pelx->GetFirst().bytes | follow.bytes;
    m_pelx->SetFollow(next);
}

// Greedy frame. Each iteration leaves its own entries on the backtrack stack
// and then the position where it began; above the last iteration lie the end
// positions already offered (ascending; kept only where they are used), their
// number, and the count.
//
// Ways are offered in plain backtracking order. An iteration that matches
// empty is no iteration: its next ways are asked for until one moves, and
// without one it is withdrawn. For an unbounded repeat whose captures cannot
// change what follows, every offered end that failed is a dead boundary:
// the ways beyond it were all tried before it was offered. A way that reaches
// a dead boundary again is skipped, which bounds nested repetitions without
// losing a way that could succeed.

bool CGreedyElxT::IsDead(const CContext* pContext, int base, int pos) const
{
    if (!m_bDedupe) return false;
    const int* first = pContext->m_tried.GetBuffer() + base;
    const int* last = pContext->m_tried.GetBuffer() + pContext->m_tried.GetSize();
    const int* at = std::lower_bound(first, last, pos);
    return at != last && *at == pos;
}

// Asks the iteration just matched (or re-matched) for ways until one moves
// away from its start and reaches no dead boundary; false when it is
// withdrawn.
bool CGreedyElxT::SettleIteration(CContext* pContext, int base, int start) const
{
    for (;;)
    {
        if (pContext->m_nCurrentPos != start && !IsDead(pContext, base, pContext->m_nCurrentPos)) return true;
        if (!pContext->Step() || !m_pelx->MatchNext(pContext)) return false;
    }
}

int CGreedyElxT::AddIterations(CContext* pContext, int base, int count) const
{
    while (count < m_nvart && pContext->Step())
    {
        const int start = pContext->m_nCurrentPos;
        if (!m_pelx->Match(pContext) || !SettleIteration(pContext, base, start)) break;
        pContext->m_stack.Push(start);
        ++count;
    }
    return count;
}

void CGreedyElxT::PushFrame(CContext* pContext, int base, int count) const
{
    CBufferT<int>& tried = pContext->m_tried;
    CBufferT<int>& stack = pContext->m_stack;
    if (m_bDedupe)
    {
        const int end = pContext->m_nCurrentPos;
        int* first = tried.GetBuffer() + base;
        const int index =
            static_cast<int>(std::lower_bound(first, first + (tried.GetSize() - base), end) - first) + base;
        tried.Push(0);
        for (int i = tried.GetSize() - 1; i > index; --i)
            tried[i] = tried[i - 1];
        tried[index] = end;
    }
    for (int i = base; i < tried.GetSize(); ++i)
        stack.Push(tried[i]);
    stack.Push(tried.GetSize() - base);
    stack.Push(count);
}

int CGreedyElxT::MatchVart(CContext* pContext) const
{
    const int base = pContext->m_tried.GetSize();
    const int count = AddIterations(pContext, base, 0);
    PushFrame(pContext, base, count);
    pContext->m_tried.Restore(base);
    return 1;
}

int CGreedyElxT::MatchNextVart(CContext* pContext) const
{
    CBufferT<int>& stack = pContext->m_stack;
    CBufferT<int>& tried = pContext->m_tried;
    int count = stack.Pop();
    const int ntried = stack.Pop();
    if (count < 0 || ntried < 0 || ntried > stack.GetSize() || !pContext->Step(ntried >> 4))
    {
        pContext->m_bAborted = 1;
        return 0;
    }
    // The offered ends wait in the scratch buffer while the iterations below
    // are asked for their next ways.
    const int base = tried.GetSize();
    for (int i = stack.GetSize() - ntried; i < stack.GetSize(); ++i)
        tried.Push(stack[i]);
    stack.Restore(stack.GetSize() - ntried);

    int result = 0;
    while (count > 0 && pContext->Step())
    {
        const int start = stack.Pop();
        if (pContext->Step() && m_pelx->MatchNext(pContext) && SettleIteration(pContext, base, start))
        {
            stack.Push(start);
            count = AddIterations(pContext, base, count);
            result = 1;
            break;
        }
        // The last iteration is withdrawn: the way ends where it began,
        // unless that boundary is known to be dead.
        --count;
        if (!IsDead(pContext, base, pContext->m_nCurrentPos))
        {
            result = 1;
            break;
        }
    }
    if (result) PushFrame(pContext, base, count);
    tried.Restore(base);
    return result && !pContext->m_bAborted;
}

int CGreedyElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    if (!MatchFixed(pContext)) return 0;
    return MatchVart(pContext);
}

int CGreedyElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    if (MatchNextVart(pContext)) return 1;
    if (pContext->m_bAborted || !MatchNextFixed(pContext)) return 0;
    return MatchVart(pContext);
}

// The body keeps its first way whatever follows, so its own repeats must
// not skip ways on the grounds of what follows the repeat.
void CPossessiveElxT::SetFollow(const CFollowInfo&)
{
    m_pelx->SetFollow(CFollowInfo::Any());
}

int CPossessiveElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    const int stacksize = pContext->m_stack.GetSize();
    const int pos = pContext->m_nCurrentPos;
    const int capturesize = pContext->m_capturestack.GetSize();
    if (!MatchFixed(pContext))
    {
        pContext->m_stack.Restore(stacksize);
        return 0;
    }
    MatchVart(pContext);
    pContext->m_stack.Restore(stacksize);
    pContext->m_stack.Push(pos);
    pContext->m_stack.Push(capturesize);
    return 1;
}

int CPossessiveElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    pContext->m_capturestack.Restore(pContext->m_stack.Pop());
    pContext->m_nCurrentPos = pContext->m_stack.Pop();
    return 0;
}

int CReluctantElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    if (!MatchFixed(pContext)) return 0;
    pContext->m_stack.Push(0);
    return 1;
}

// Frame: for each variable iteration the position where it began, above that
// iteration's own entries, and the count on top.
int CReluctantElxT::MatchNextVart(CContext* pContext) const
{
    CBufferT<int>& stack = pContext->m_stack;
    const int pos = pContext->m_nCurrentPos;
    int count = stack.Pop();
    if (count < m_nvart && pContext->Step() && m_pelx->Match(pContext))
    {
        for (;;)
        {
            if (pContext->m_nCurrentPos != pos)
            {
                stack.Push(pos);
                stack.Push(count + 1);
                return 1;
            }
            if (!pContext->Step() || !m_pelx->MatchNext(pContext)) break;
        }
    }
    for (;;)
    {
        if (count < 1 || pContext->m_bAborted) return 0;
        const int start = stack.Pop();
        while (m_pelx->MatchNext(pContext))
        {
            if (pContext->m_nCurrentPos != start)
            {
                stack.Push(start);
                stack.Push(count);
                return 1;
            }
            if (!pContext->Step()) return 0;
        }
        if (count == 1) return 0;
        --count;
    }
}

int CReluctantElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    if (MatchNextVart(pContext)) return 1;
    if (pContext->m_bAborted || !MatchNextFixed(pContext)) return 0;
    pContext->m_stack.Push(0);
    return 1;
}
