/*
 * Fills and reads the 256-entry tables behind one-byte elements. Bracket classes and POSIX names
 * differ in how the table is filled, the first by Finish once its members are gathered, the second
 * in its constructor. Matching and the first-byte set then work on the table alone.
 */
#include "regex_class.h"

#include <cctype>
#include <cstring>

int CByteTableElxT::Match(CContext* pContext) const
{
    return MatchByteTable(m_table, m_brightleft, pContext);
}

// A single byte can match in just one way, so this gives back the byte Match took and reports
// failure; Match saved nothing on the stack.
int CByteTableElxT::MatchNext(CContext* pContext) const
{
    pContext->m_nCurrentPos += m_brightleft ? 1 : -1;
    return 0;
}

CFirstInfo CByteTableElxT::GetFirst() const
{
    // Right to left, the byte taken lies before the position, so the table says nothing about the
    // byte at it.
    if (m_brightleft) return CFirstInfo::Any();
    CFirstInfo info = CFirstInfo::Empty();
    info.nullable = false;
    for (int b = 0; b < 256; ++b)
    {
        if (m_table[b]) info.bytes.set(static_cast<size_t>(b));
    }
    return info;
}

bool CByteTableElxT::GetByteTable(unsigned char* table, int& rightleft) const
{
    std::memcpy(table, m_table, sizeof m_table);
    rightleft = m_brightleft;
    return true;
}

void CRangeElxT::Finish()
{
    bool member[256] = {};
    for (size_t i = 0; i + 1 < m_ranges.size(); i += 2)
    {
        for (int b = m_ranges[i]; b <= m_ranges[i + 1]; ++b)
            member[b] = true;
    }
    for (unsigned char c : m_chars)
        member[c] = true;
    for (const ElxInterface* embed : m_embeds)
    {
        unsigned char table[256];
        int rightleft = 0;
        if (!embed->GetByteTable(table, rightleft)) continue;
        for (int b = 0; b < 256; ++b)
            member[b] = member[b] || table[b];
    }
    // Negation is applied last, over embeds too: for [^a] m_byes is 0, so 'a' gets 0 and the other
    // bytes get 1.
    for (int b = 0; b < 256; ++b)
        m_table[b] = member[b] == (m_byes != 0);
}

namespace
{
struct PosixName
{
    const char* name;
    int (*fun)(int);
};

int IsAsciiByte(int c)
{
    return c >= 0 && c < 128;
}

const PosixName kPosixNames[] = {
    {"alnum:", isalnum}, {"alpha:", isalpha}, {"ascii:", IsAsciiByte}, {"cntrl:", iscntrl},
    {"digit:", isdigit}, {"graph:", isgraph}, {"lower:", islower},     {"print:", isprint},
    {"punct:", ispunct}, {"space:", isspace}, {"upper:", isupper},     {"xdigit:", isxdigit},
    {"blank:", isblank},
};
} // namespace

CPosixElxT::CPosixElxT(const char* posix, int brightleft) : CByteTableElxT(brightleft)
{
    if (*posix == ':') ++posix;
    if (*posix == '^')
    {
        m_byes = 0;
        ++posix;
    }
    for (const PosixName& entry : kPosixNames)
    {
        // The stored names include the ':' so that neither "alpha" without it nor "alphabet:"
        // passes as "alpha:".
        if (std::strncmp(posix, entry.name, std::strlen(entry.name)) == 0)
        {
            m_posixfun = entry.fun;
            break;
        }
    }
    if (!m_posixfun) return;
    for (int b = 0; b < 256; ++b)
        m_table[b] = (m_posixfun(b) != 0) == (m_byes != 0);
}
