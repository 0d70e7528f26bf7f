#pragma once

#include "regex_context.h"

#include <bitset>
#include <string>
#include <vector>

// Bytes that may come first, used for the compile-time analysis that lets
// single-byte repeats skip positions where what follows cannot start.
using CByteSet = std::bitset<256>;

struct CFirstInfo
{
    CByteSet bytes; // bytes that a non-empty way may start with
    bool nullable;  // some way may match without consuming a byte

    static CFirstInfo Any()
    {
        CFirstInfo info;
        info.bytes.set();
        info.nullable = true;
        return info;
    }
    static CFirstInfo Empty()
    {
        CFirstInfo info;
        info.nullable = true;
        return info;
    }
};

// What may follow an element: the bytes it may start with (all bits set:
// unknown) and, when known, literal texts one of which must start there.
struct CFollowInfo
{
    static constexpr size_t kMaxPrefixes = 16;

    CByteSet bytes;
    std::vector<std::string> prefixes; // empty: not known

    static CFollowInfo Any()
    {
        CFollowInfo info;
        info.bytes.set();
        return info;
    }
};

// One matching element. Match tries the first way at the current position;
// MatchNext withdraws the current way and tries the next. On failure both
// leave the context as it was before the element's Match.
class ElxInterface
{
public:
    virtual int Match(CContext* pContext) const = 0;
    virtual int MatchNext(CContext* pContext) const = 0;
    virtual ~ElxInterface() = default;

    // Compile-time analysis. The defaults say "anything may come" and suit
    // every element whose ways cannot be predicted.
    virtual CFirstInfo GetFirst() const { return CFirstInfo::Any(); }
    // Tells the element what may follow it.
    virtual void SetFollow(const CFollowInfo& follow) { (void)follow; }
    // Literal texts one of which starts every way of the element; false when
    // there is no such list.
    virtual bool GetPrefixes(std::vector<std::string>& prefixes) const
    {
        (void)prefixes;
        return false;
    }
    // True for elements that match exactly one byte out of a set; fills the
    // set and the direction.
    virtual bool GetByteTable(unsigned char* table, int& rightleft) const
    {
        (void)table;
        (void)rightleft;
        return false;
    }
};

class CEmptyElxT : public ElxInterface
{
public:
    int Match(CContext*) const override { return 1; }
    int MatchNext(CContext*) const override { return 0; }
    CFirstInfo GetFirst() const override { return CFirstInfo::Empty(); }
};

// A run of literal bytes. With ignore case both sides go through the
// pattern's upper-case table.
class CStringElxT : public ElxInterface
{
public:
    CStringElxT(const std::string& bytes, int rightleft, int ignorecase, const unsigned char* upper);

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    bool GetByteTable(unsigned char* table, int& rightleft) const override;
    bool GetPrefixes(std::vector<std::string>& prefixes) const override;

    std::string m_szPattern;
    int m_bRightLeft;
    int m_bIgnoreCase;

private:
    const unsigned char* m_pUpper;
    std::string m_szUpper; // the bytes already mapped to upper case
};

class CBoundaryElxT : public ElxInterface
{
public:
    enum
    {
        BOUNDARY_FILE_BEGIN = 0,
        BOUNDARY_FILE_END = 1,
        BOUNDARY_FILE_END_N = 2,
        BOUNDARY_LINE_BEGIN = 3,
        BOUNDARY_LINE_END = 4,
        BOUNDARY_WORD_EDGE = 7
    };

    CBoundaryElxT(int type, int positive) : m_nType(type), m_bPositive(positive) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext*) const override { return 0; }
    CFirstInfo GetFirst() const override { return CFirstInfo::Empty(); }

    int m_nType;
    int m_bPositive;

private:
    bool Test(const unsigned char* text, int length, int pos) const;
};

// \G: true where the match attempt began.
class CGlobalElxT : public ElxInterface
{
public:
    int Match(CContext* pContext) const override { return pContext->m_nCurrentPos == pContext->m_nBeginPos; }
    int MatchNext(CContext*) const override { return 0; }
    CFirstInfo GetFirst() const override { return CFirstInfo::Empty(); }
};

class CBackrefElxT : public ElxInterface
{
public:
    CBackrefElxT(int nnumber, int rightleft, int ignorecase, const unsigned char* upper);

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;

    int m_nnumber; // -1 while a name is pending, -3 for an unknown name
    int m_bRightLeft;
    int m_bIgnoreCase;
    std::string m_szNamed;

private:
    bool Equal(const unsigned char* a, const unsigned char* b, int length) const;
    const unsigned char* m_pUpper;
};

// One edge of a capturing group; see the .cpp for the entry protocol.
class CBracketElxT : public ElxInterface
{
public:
    CBracketElxT(int nnumber, int bright) : m_nnumber(nnumber), m_bRight(bright) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override { return CFirstInfo::Empty(); }

    int m_nnumber;
    int m_bRight; // 0: opens the capture entry, 1: closes it
    std::string m_szNamed;
};
