#pragma once

#include "regex_elx.h"

#include <climits>
#include <string>
#include <vector>

// Fixed count {n}. Its iterations lie on the backtrack stack in order.
class CRepeatElxT : public ElxInterface
{
public:
    CRepeatElxT(ElxInterface* pelx, int ntimes) : m_pelx(pelx), m_nfixed(ntimes) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    void SetFollow(const CFollowInfo& follow) override;

    ElxInterface* m_pelx;
    int m_nfixed;

protected:
    int MatchFixed(CContext* pContext) const;
    int MatchNextFixed(CContext* pContext) const;

private:
    int MatchFixedFrom(CContext* pContext, int done) const;
};

// Greedy * + ? {n,m}: longest first.
class CGreedyElxT : public CRepeatElxT
{
public:
    CGreedyElxT(ElxInterface* pelx, int nmin, int nmax)
        : CRepeatElxT(pelx, nmin), m_nvart(nmax == INT_MAX ? INT_MAX - nmin : nmax - nmin)
    {
    }

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;

    int m_nvart;
    // Skip ways that reach a boundary where every way already failed; sound
    // for unbounded repeats while captures cannot change what follows.
    bool m_bDedupe = false;

protected:
    int MatchVart(CContext* pContext) const;
    int MatchNextVart(CContext* pContext) const;

private:
    bool IsDead(const CContext* pContext, int base, int pos) const;
    bool SettleIteration(CContext* pContext, int base, int start) const;
    int AddIterations(CContext* pContext, int base, int count) const;
    void PushFrame(CContext* pContext, int base, int count) const;
};

// Possessive *+ ++ ?+ {n,m}+: the greedy first try, never given back.
class CPossessiveElxT : public CGreedyElxT
{
public:
    CPossessiveElxT(ElxInterface* pelx, int nmin, int nmax) : CGreedyElxT(pelx, nmin, nmax) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    void SetFollow(const CFollowInfo& follow) override;
};

// Lazy *? +? ?? {n,m}?: the fewest iterations first.
class CReluctantElxT : public CRepeatElxT
{
public:
    CReluctantElxT(ElxInterface* pelx, int nmin, int nmax)
        : CRepeatElxT(pelx, nmin), m_nvart(nmax == INT_MAX ? INT_MAX - nmin : nmax - nmin)
    {
    }

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;

    int m_nvart;

private:
    int MatchNextVart(CContext* pContext) const;
};

// Any of the four repeats of an item that matches exactly one byte. Its ways
// are counts, so it runs as a loop over a byte table and gives back by moving
// the position; what follows it may let it skip positions where the follower
// cannot start. Behaves as the general repeat of the same kind.
class CByteRepeatElxT : public ElxInterface
{
public:
    enum Kind
    {
        Fixed,
        Greedy,
        Reluctant,
        Possessive
    };

    CByteRepeatElxT(const unsigned char* table, int rightleft, int nmin, int nmax, Kind kind);

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    void SetFollow(const CFollowInfo& follow) override;

private:
    int Scan(const CContext* pContext, int pos, int limit) const;
    bool FollowerMayStart(const CContext* pContext, int pos) const;
    bool PrefixFits(const CContext* pContext, int pos) const;
    int GiveBack(CContext* pContext, int start, int count) const;
    int Extend(CContext* pContext, int start, int count, bool offerCount) const;

    unsigned char m_table[256];
    unsigned char m_follow[256];
    int m_bRightLeft;
    int m_nMin;
    int m_nMax;
    Kind m_kind;
    bool m_bAllBytes = false;
    int m_nStopByte = -1; // the one byte the table excludes, when there is one
    bool m_bHasFollow = false;
    int m_nFollowByte = -1;              // the one byte that may follow, when there is one
    std::vector<std::string> m_prefixes; // texts one of which must follow, when known
};
