/*
 * Matches literal byte runs and tests zero-width places such as line ends and word edges. Match
 * checks bounds first, reads the context's text and moves the position only on success, so a
 * failed call leaves nothing to undo. A literal has a single way, and its MatchNext just steps
 * back over it. GetFirst, GetPrefixes and GetByteTable describe the same literal for compile-time
 * analysis and must agree with Match, or places that could match would be skipped.
 */
#include "regex_elx.h"

#include <cstring>

CStringElxT::CStringElxT(const std::string& bytes, int rightleft, int ignorecase, const unsigned char* upper)
    : m_szPattern(bytes), m_bRightLeft(rightleft), m_bIgnoreCase(ignorecase), m_pUpper(upper),
      m_szUpper(bytes)
{
    for (char& c : m_szUpper)
        c = static_cast<char>(m_pUpper[static_cast<unsigned char>(c)]);
}

int CStringElxT::Match(CContext* pContext) const
{
    const int n = static_cast<int>(m_szPattern.size());
    const int pos = pContext->m_nCurrentPos;
    const int length = pContext->m_pMatchStringLength;
    int from;
    if (!m_bRightLeft)
    {
        // Subtracting n from length avoids a sum that could overflow, and a literal longer than
        // the text gives a negative bound that no position passes. With length 5 and n 3, position
        // 2 is the last one accepted.
        if (pos < 0 || pos > length - n) return 0;
        from = pos;
    }
    else
    {
        // Right to left the literal ends at pos: from position 5 with n 3, bytes 2 to 4 are
        // compared and the position becomes 2.
        if (pos > length || pos < n) return 0;
        from = pos - n;
    }
    const unsigned char* text = pContext->m_pMatchString + from;
    if (!m_bIgnoreCase)
    {
        if (n && std::memcmp(text, m_szPattern.data(), static_cast<size_t>(n)) != 0) return 0;
    }
    else
    {
        const unsigned char* want = reinterpret_cast<const unsigned char*>(m_szUpper.data());
        for (int i = 0; i < n; ++i)
        {
            if (m_pUpper[text[i]] != want[i]) return 0;
        }
    }
    pContext->m_nCurrentPos = m_bRightLeft ? pos - n : pos + n;
    return 1;
}

int CStringElxT::MatchNext(CContext* pContext) const
{
    const int n = static_cast<int>(m_szPattern.size());
    // Match stores nothing on the backtrack stack because the length alone recovers the old
    // position. This holds only after a Match that succeeded.
    pContext->m_nCurrentPos += m_bRightLeft ? n : -n;
    return 0;
}

CFirstInfo CStringElxT::GetFirst() const
{
    // Matching leftwards meets the last byte of the literal first, so no claim is made from
    // m_szPattern[0].
    if (m_bRightLeft) return CFirstInfo::Any();
    CFirstInfo info = CFirstInfo::Empty();
    if (m_szPattern.empty()) return info;
    info.nullable = false;
    const unsigned char first = static_cast<unsigned char>(m_szPattern[0]);
    if (!m_bIgnoreCase)
    {
        info.bytes.set(first);
        return info;
    }
    for (int b = 0; b < 256; ++b)
    {
        // Collects every byte that folds to the same value as the first one, just as Match
        // compares them.
        if (m_pUpper[b] == m_pUpper[first]) info.bytes.set(static_cast<size_t>(b));
    }
    return info;
}

bool CStringElxT::GetPrefixes(std::vector<std::string>& prefixes) const
{
    // A prefix is an exact text read forwards, which neither a folded nor a right-to-left literal
    // can promise.
    if (m_bRightLeft || m_bIgnoreCase || m_szPattern.empty()) return false;
    prefixes.push_back(m_szPattern);
    return true;
}

bool CStringElxT::GetByteTable(unsigned char* table, int& rightleft) const
{
    if (m_szPattern.size() != 1) return false;
    const unsigned char c = static_cast<unsigned char>(m_szPattern[0]);
    for (int b = 0; b < 256; ++b)
        table[b] = m_bIgnoreCase ? m_pUpper[b] == m_pUpper[c] : b == c;
    rightleft = m_bRightLeft;
    return true;
}

namespace
{
bool IsWordByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
} // namespace

bool CBoundaryElxT::Test(const unsigned char* text, int length, int pos) const
{
    // Beyond either end the neighbour reads as 0, which is no word byte, so a word touching the
    // end of the text still has an edge there.
    const unsigned char before = pos > 0 ? text[pos - 1] : 0;
    const unsigned char at = pos < length ? text[pos] : 0;
    switch (m_nType)
    {
        case BOUNDARY_FILE_BEGIN:
            return pos <= 0;
        case BOUNDARY_FILE_END:
            return pos >= length;
        case BOUNDARY_FILE_END_N:
            // In "ab\r\n", of length 4, positions 2, 3 and 4 all pass.
            return pos >= length || (length >= 1 && text[length - 1] == '\n' && pos == length - 1) ||
                   (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n' && pos == length - 2);
        case BOUNDARY_LINE_BEGIN:
            // A CR LF pair is one line break: in "a\r\nb" a line ends at 1 and the next begins at
            // 3, while position 2, inside the pair, is neither.
            return pos <= 0 || before == '\n' || (before == '\r' && at != '\n');
        case BOUNDARY_LINE_END:
            return pos >= length || at == '\r' || (at == '\n' && before != '\r');
        case BOUNDARY_WORD_EDGE:
            return IsWordByte(before) != IsWordByte(at);
        default:
            return false;
    }
}

int CBoundaryElxT::Match(CContext* pContext) const
{
    const int pos = pContext->m_nCurrentPos;
    const int length = pContext->m_pMatchStringLength;
    // The range check precedes the negation, so a negated test cannot succeed outside the text.
    if (pos < 0 || pos > length) return 0;
    const bool result = Test(pContext->m_pMatchString, length, pos);
    return m_bPositive ? result : !result;
}
