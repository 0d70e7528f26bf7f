/*
 * Runs a body as a single decision for look-arounds, independent groups and conditions, and
 * forwards to a target element for recursion. Where Match leaves values of its own on the
 * backtrack stack, MatchNext pops them in reverse order, so the two must change together. Captures
 * sit on a separate stack that is not cut on success: what a body captured stays visible
 * afterwards and is dropped when the element is undone.
 */
#include "regex_structure.h"

// Elements that run a body and keep at most one way of it cut the backtrack
// stack back to its size at their entry; that is what makes them atomic.

int CAssertElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    const int pos = pContext->m_nCurrentPos;
    const int stacksize = pContext->m_stack.GetSize();
    const int capturesize = pContext->m_capturestack.GetSize();
    int result = m_pelx->Match(pContext);
    // Inverting before the clean-up lets both kinds share it; a negative look-around succeeds when
    // its body has no way.
    if (!m_byes) result = !result;
    pContext->m_stack.Restore(stacksize);
    // Restored on either outcome, since a look-around consumes nothing.
    pContext->m_nCurrentPos = pos;
    if (!result)
    {
        // Needed when the body of a negative look-around did match: its captures must not outlive
        // the failure.
        pContext->m_capturestack.Restore(capturesize);
        return 0;
    }
    pContext->m_stack.Push(capturesize);
    return 1;
}

int CAssertElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    // There is no second way to offer. Only the captures need undoing, as Match left the position
    // where it was.
    pContext->m_capturestack.Restore(pContext->m_stack.Pop());
    return 0;
}

void CAssertElxT::SetFollow(const CFollowInfo&)
{
    // What follows the look-around starts where the look-around itself started, not where its body
    // ends, so it says nothing about the body.
    m_pelx->SetFollow(CFollowInfo::Any());
}

int CIndependentElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    const int stacksize = pContext->m_stack.GetSize();
    const int pos = pContext->m_nCurrentPos;
    const int capturesize = pContext->m_capturestack.GetSize();
    const int result = m_pelx->Match(pContext);
    // Dropping the body's entries removes its other ways: "(?>a*)ab" cannot match "aab", because
    // a* keeps both letters and cannot give one back.
    pContext->m_stack.Restore(stacksize);
    if (!result) return 0;
    // The body can no longer undo itself once its entries are gone, so the position and capture
    // size at entry are saved in their place.
    pContext->m_stack.Push(pos);
    pContext->m_stack.Push(capturesize);
    return 1;
}

int CIndependentElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    pContext->m_capturestack.Restore(pContext->m_stack.Pop());
    pContext->m_nCurrentPos = pContext->m_stack.Pop();
    return 0;
}

// The body commits to its first way whatever follows, so its own repeats
// must not skip ways on the grounds of what follows the group.
void CIndependentElxT::SetFollow(const CFollowInfo&)
{
    m_pelx->SetFollow(CFollowInfo::Any());
}

bool CConditionElxT::Decide(CContext* pContext) const
{
    // Only the existence of an entry counts here, not whether it has been closed.
    if (m_nnumber >= 0) return pContext->FindLatestEntry(m_nnumber) >= 0;
    if (!m_pelxask) return true;
    const int stacksize = pContext->m_stack.GetSize();
    const int pos = pContext->m_nCurrentPos;
    const int result = m_pelxask->Match(pContext);
    // The test is decided once and its other ways are dropped. Its captures remain, which is why
    // Match notes the capture size before calling Decide.
    pContext->m_stack.Restore(stacksize);
    pContext->m_nCurrentPos = pos;
    return result != 0;
}

int CConditionElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    const int capturesize = pContext->m_capturestack.GetSize();
    const bool truth = Decide(pContext);
    const ElxInterface* branch = truth ? m_pelxyes : m_pelxno;
    // A missing branch matches empty. A branch that fails has undone its own work, so the restore
    // below removes what the test captured.
    if (branch && !branch->Match(pContext))
    {
        pContext->m_capturestack.Restore(capturesize);
        return 0;
    }
    pContext->m_stack.Push(capturesize);
    // The decision is stored because captures may have changed by the time MatchNext runs, and it
    // must resume the branch that was actually taken.
    pContext->m_stack.Push(truth ? 1 : 0);
    return 1;
}

int CConditionElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    const int truth = pContext->m_stack.Pop();
    const int capturesize = pContext->m_stack.Pop();
    const ElxInterface* branch = truth ? m_pelxyes : m_pelxno;
    // The branch's own entries lie below the two values just popped, and both go back on top if it
    // finds another way. The other branch is not tried.
    if (branch && branch->MatchNext(pContext))
    {
        pContext->m_stack.Push(capturesize);
        pContext->m_stack.Push(truth);
        return 1;
    }
    pContext->m_capturestack.Restore(capturesize);
    return 0;
}

CFirstInfo CConditionElxT::GetFirst() const
{
    CFirstInfo info = CFirstInfo::Empty();
    // A missing branch can match without consuming a byte. The bytes of both branches are united,
    // as the choice is not known at compile time.
    info.nullable = !m_pelxyes || !m_pelxno;
    for (const ElxInterface* branch : {m_pelxyes, m_pelxno})
    {
        if (!branch) continue;
        const CFirstInfo item = branch->GetFirst();
        info.bytes |= item.bytes;
        info.nullable = info.nullable || item.nullable;
    }
    return info;
}

void CConditionElxT::SetFollow(const CFollowInfo& follow)
{
    if (m_pelxask) m_pelxask->SetFollow(CFollowInfo::Any());
    if (m_pelxyes) m_pelxyes->SetFollow(follow);
    if (m_pelxno) m_pelxno->SetFollow(follow);
}

int CDelegateElxT::Match(CContext* pContext) const
{
    // Without a target the element matches empty, and MatchNext accordingly has nothing to undo.
    if (!m_pelx) return 1;
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    if (pContext->m_nRecursionBudget < 1) return 0;
    // Given back as soon as the target returns, so the budget limits how deeply recursions nest
    // within Match, not how many take place. A target that reaches itself again without consuming
    // anything therefore ends in failure.
    --pContext->m_nRecursionBudget;
    const int result = m_pelx->Match(pContext);
    ++pContext->m_nRecursionBudget;
    return result;
}

int CDelegateElxT::MatchNext(CContext* pContext) const
{
    if (!m_pelx) return 0;
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    // Match pushed nothing of its own, so the target finds its entries directly on top of the
    // stack.
    return m_pelx->MatchNext(pContext);
}
