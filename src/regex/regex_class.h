#pragma once

#include "regex_elx.h"

#include <string>
#include <vector>

// A bracket class, '.', or a class escape. The members are kept as compiled;
// matching uses one table of all 256 byte values built from them, with every
// byte compared as unsigned.
class CRangeElxT : public ElxInterface
{
public:
    CRangeElxT(int brightleft, int byes) : m_brightleft(brightleft), m_byes(byes) {}

    // Builds the byte table from ranges, bytes and embedded elements.
    void Finish();

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    bool GetByteTable(unsigned char* table, int& rightleft) const override;

    std::vector<unsigned char> m_ranges; // pairs (low, high), inclusive
    std::vector<unsigned char> m_chars;
    std::vector<ElxInterface*> m_embeds;
    int m_brightleft;
    int m_byes;

private:
    unsigned char m_table[256] = {};
};

// [:name:] and [:^name:]. The classification of the locale in force when the
// pattern is compiled is taken into a table.
class CPosixElxT : public ElxInterface
{
public:
    CPosixElxT(const char* posix, int brightleft);

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    bool GetByteTable(unsigned char* table, int& rightleft) const override;

    int (*m_posixfun)(int) = nullptr; // none: the name was not recognised
    int m_brightleft;
    int m_byes = 1;

private:
    unsigned char m_table[256] = {};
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
