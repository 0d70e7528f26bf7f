/*
 * Runs sequences and alternations for the backtracking matcher and works out which bytes or texts
 * can start them. Match looks for the first way, MatchNext for another one after a success.
 * Elements are asked for their next way in the reverse of the order they matched in, because the
 * context's backtrack stack gives up the latest entries first. SetFollow hands each element what
 * can come after it, built from GetFirst and GetPrefixes of its successors.
 */
#include "regex_structure.h"

// Steps count in matching order: with m_brightleft set and three elements, step 0 is index 2.
ElxInterface* CListElxT::At(int step) const
{
    const int n = static_cast<int>(m_elxlist.size());
    return m_brightleft ? m_elxlist[static_cast<size_t>(n - 1 - step)] : m_elxlist[static_cast<size_t>(step)];
}

// Matches forward from the element at the given step; a failure asks the
// elements before it for their next way, last first.
int CListElxT::MatchForward(CContext* pContext, int index) const
{
    const int n = static_cast<int>(m_elxlist.size());
    while (index < n)
    {
        if (At(index)->Match(pContext))
        {
            ++index;
            continue;
        }
        // Take elements a, b, c with c failing: index drops to 1 and b is asked for its next way;
        // if it has one, index returns to 2 and c starts afresh with Match. Running below 0 means
        // no combination is left.
        do
        {
            if (--index < 0 || pContext->m_bAborted) return 0;
        } while (!At(index)->MatchNext(pContext));
        ++index;
    }
    return 1;
}

int CListElxT::Match(CContext* pContext) const
{
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    return MatchForward(pContext, 0);
}

int CListElxT::MatchNext(CContext* pContext) const
{
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    int index = static_cast<int>(m_elxlist.size()) - 1;
    // An empty sequence matches once, in Match, and has no second way.
    if (index < 0) return 0;
    while (!At(index)->MatchNext(pContext))
    {
        if (--index < 0) return 0;
    }
    return MatchForward(pContext, index + 1);
}

CFirstInfo CListElxT::GetFirst() const
{
    if (m_brightleft) return CFirstInfo::Any();
    CFirstInfo info = CFirstInfo::Empty();
    for (const ElxInterface* elx : m_elxlist)
    {
        const CFirstInfo item = elx->GetFirst();
        info.bytes |= item.bytes;
        if (!item.nullable)
        {
            info.nullable = false;
            break;
        }
    }
    return info;
}

namespace
{
// An element that never consumes a byte (edges, anchors, look-around).
bool IsZeroWidth(const CFirstInfo& first)
{
    return first.nullable && first.bytes.none();
}
} // namespace

void CListElxT::SetFollow(const CFollowInfo& follow)
{
    if (m_brightleft)
    {
        for (ElxInterface* elx : m_elxlist)
            elx->SetFollow(CFollowInfo::Any());
        return;
    }
    // The walk runs from the back so that next describes what comes after the current element. For
    // a, b?, c the b? gets {c} and a gets {b, c}.
    CFollowInfo next = follow;
    for (auto it = m_elxlist.rbegin(); it != m_elxlist.rend(); ++it)
    {
        (*it)->SetFollow(next);
        const CFirstInfo item = (*it)->GetFirst();
        if (IsZeroWidth(item)) continue;
        if (item.nullable)
        {
            next.bytes |= item.bytes;
            // An optional element may be skipped, so the bytes after it stay possible and the
            // known texts no longer cover every case.
            next.prefixes.clear();
            continue;
        }
        next.bytes = item.bytes;
        next.prefixes.clear();
        // GetPrefixes can fail after adding some texts; clearing drops that partial list, while
        // the bytes still apply.
        if (!(*it)->GetPrefixes(next.prefixes) || next.prefixes.size() > CFollowInfo::kMaxPrefixes)
            next.prefixes.clear();
    }
}

// The prefixes of the first element that consumes bytes, when nothing
// before it can.
bool CListElxT::GetPrefixes(std::vector<std::string>& prefixes) const
{
    if (m_brightleft) return false;
    for (const ElxInterface* elx : m_elxlist)
    {
        const CFirstInfo item = elx->GetFirst();
        if (IsZeroWidth(item)) continue;
        return !item.nullable && elx->GetPrefixes(prefixes);
    }
    return false;
}

int CAlternativeElxT::MatchFrom(CContext* pContext, int index) const
{
    const int n = static_cast<int>(m_elxlist.size());
    // once the match is aborted a later branch is no answer: the whole match
    // gives up
    for (; index < n && !pContext->m_bAborted; ++index)
    {
        if (m_elxlist[static_cast<size_t>(index)]->Match(pContext))
        {
            // Pushed above whatever the branch left, so MatchNext can pop it before asking that
            // branch.
            pContext->m_stack.Push(index);
            return 1;
        }
    }
    return 0;
}

int CAlternativeElxT::Match(CContext* pContext) const
{
    if (m_elxlist.empty()) return 1;
    CEnterGuard guard(pContext, false);
    if (!guard.Entered()) return 0;
    return MatchFrom(pContext, 0);
}

int CAlternativeElxT::MatchNext(CContext* pContext) const
{
    // Match pushed no index for an empty alternation, so there is none to pop.
    if (m_elxlist.empty()) return 0;
    CEnterGuard guard(pContext, true);
    if (!guard.Entered()) return 0;
    const int index = pContext->m_stack.Pop();
    if (index < 0 || index >= static_cast<int>(m_elxlist.size())) return 0;
    if (m_elxlist[static_cast<size_t>(index)]->MatchNext(pContext))
    {
        pContext->m_stack.Push(index);
        return 1;
    }
    return MatchFrom(pContext, index + 1);
}

CFirstInfo CAlternativeElxT::GetFirst() const
{
    CFirstInfo info = CFirstInfo::Empty();
    info.nullable = m_elxlist.empty();
    for (const ElxInterface* elx : m_elxlist)
    {
        const CFirstInfo item = elx->GetFirst();
        info.bytes |= item.bytes;
        info.nullable = info.nullable || item.nullable;
    }
    return info;
}

void CAlternativeElxT::SetFollow(const CFollowInfo& follow)
{
    for (ElxInterface* elx : m_elxlist)
        elx->SetFollow(follow);
}

bool CAlternativeElxT::GetPrefixes(std::vector<std::string>& prefixes) const
{
    if (m_elxlist.empty()) return false;
    for (const ElxInterface* elx : m_elxlist)
    {
        // All branches append to one list, so the limit applies to their total.
        if (!elx->GetPrefixes(prefixes) || prefixes.size() > CFollowInfo::kMaxPrefixes) return false;
    }
    return true;
}
