/*
 * Prepares a context for a new match and searches its capture stack backward for a group's entry.
 */
#include "regex_context.h"

void CContext::Reset(const unsigned char* text, int length)
{
    m_stack.Clear();
    m_capturestack.Clear();
    m_captureindex.Clear();
    m_tried.Clear();
    m_pMatchString = text;
    m_pMatchStringLength = length;
    m_nRecursionBudget = 100;
    m_nSteps = kStepBudget;
    m_nDepth = 0;
    m_bAborted = 0;
    // StackTooDeep measures from this frame, so Reset must run on the same machine stack as the
    // match.
    m_nStackBase = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
}

int CContext::FindEntryFrom(int group, int index) const
{
    const int last = EntryCount() - 1;
    if (index > last) index = last;
    for (; index >= 0; --index)
    {
        if (Entry(index)[kGroup] == group) return index;
    }
    return -1;
}
