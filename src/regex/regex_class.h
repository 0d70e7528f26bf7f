#pragma once

#include "regex_elx.h"

#include <string>
#include <vector>

// An element that matches one byte out of a table of all 256 byte values,
// every byte compared as unsigned.
class CByteTableElxT : public ElxInterface
{
public:
    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    bool GetByteTable(unsigned char* table, int& rightleft) const override;

    int m_brightleft;

protected:
    explicit CByteTableElxT(int brightleft) : m_brightleft(brightleft) {}

    unsigned char m_table[256] = {};
};

// A bracket class, '.', or a class escape. The members are kept as compiled;
// matching uses the byte table built from them.
class CRangeElxT : public CByteTableElxT
{
public:
    CRangeElxT(int brightleft, int byes) : CByteTableElxT(brightleft), m_byes(byes) {}

    // Builds the byte table from ranges, bytes and embedded elements.
    void Finish();

    std::vector<unsigned char> m_ranges; // pairs (low, high), inclusive
    std::vector<unsigned char> m_chars;
    std::vector<ElxInterface*> m_embeds;
    int m_byes;
};

// [:name:] and [:^name:]. The classification of the locale in force when the
// pattern is compiled is taken into the table; an unknown name leaves it
// empty, so that the element never matches.
class CPosixElxT : public CByteTableElxT
{
public:
    CPosixElxT(const char* posix, int brightleft);

    int (*m_posixfun)(int) = nullptr; // none: the name was not recognised
    int m_byes = 1;
};

// One byte at the current position (or before it, right to left) against a
// table; advances on success.
inline int MatchByteTable(const unsigned char* table, int rightleft, CContext* pContext)
{
    const int pos = pContext->m_nCurrentPos;
    if (!rightleft)
    {
        if (pos < 0 || pos >= pContext->m_pMatchStringLength || !table[pContext->m_pMatchString[pos]])
            return 0;
        pContext->m_nCurrentPos = pos + 1;
        return 1;
    }
    if (pos <= 0 || pos > pContext->m_pMatchStringLength || !table[pContext->m_pMatchString[pos - 1]])
        return 0;
    pContext->m_nCurrentPos = pos - 1;
    return 1;
}
