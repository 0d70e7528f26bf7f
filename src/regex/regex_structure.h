/*
 * Declares the nodes that combine other nodes of a compiled pattern: sequences, alternations,
 * assertions, atomic groups, conditions and recursion. The matching methods are const and take the
 * changing state through CContext, so a node's own fields stay as they are while a match runs;
 * SetFollow is the non-const step that passes follow information down. Child nodes are held as
 * plain pointers, which these classes do not delete.
 */
#pragma once

#include "regex_elx.h"

#include <string>
#include <vector>

// A sequence; also a capturing group (opening edge, body, closing edge).
class CListElxT : public ElxInterface
{
public:
    explicit CListElxT(int brightleft) : m_brightleft(brightleft) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    void SetFollow(const CFollowInfo& follow) override;
    // Appends to the caller's list; after false the list may hold a partial result and must not be
    // used.
    bool GetPrefixes(std::vector<std::string>& prefixes) const override;

    // Kept in pattern order even for right-to-left matching; At does the reversal.
    std::vector<ElxInterface*> m_elxlist;
    int m_brightleft;

private:
    int MatchForward(CContext* pContext, int index) const;
    ElxInterface* At(int step) const;
};

// Alternation: branches tried in order.
class CAlternativeElxT : public ElxInterface
{
public:
    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    void SetFollow(const CFollowInfo& follow) override;
    bool GetPrefixes(std::vector<std::string>& prefixes) const override;

    std::vector<ElxInterface*> m_elxlist;

private:
    int MatchFrom(CContext* pContext, int index) const;
};

// Look-ahead and look-behind, and the text test of a condition.
class CAssertElxT : public ElxInterface
{
public:
    CAssertElxT(ElxInterface* pelx, int byes) : m_pelx(pelx), m_byes(byes) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    // Consumes nothing itself, whatever its body reads, so a sequence looks past it to the next
    // element for first bytes.
    CFirstInfo GetFirst() const override { return CFirstInfo::Empty(); }
    void SetFollow(const CFollowInfo& follow) override;

    ElxInterface* m_pelx;
    int m_byes;
};

// (?>...): keeps the first way of its body.
class CIndependentElxT : public ElxInterface
{
public:
    explicit CIndependentElxT(ElxInterface* pelx) : m_pelx(pelx) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    // Keeping one way of the body cannot widen what it starts with, so the body's answer holds
    // here too.
    CFirstInfo GetFirst() const override { return m_pelx->GetFirst(); }
    void SetFollow(const CFollowInfo& follow) override;
    bool GetPrefixes(std::vector<std::string>& prefixes) const override
    {
        return m_pelx->GetPrefixes(prefixes);
    }

    ElxInterface* m_pelx;
};

// (?(condition)yes|no).
class CConditionElxT : public ElxInterface
{
public:
    CConditionElxT() = default;

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;
    CFirstInfo GetFirst() const override;
    void SetFollow(const CFollowInfo& follow) override;

    int m_nnumber = -1; // group tested, -1: not a group test
    std::string m_szNamed;
    // The three children stay null until assigned after construction.
    ElxInterface* m_pelxask = nullptr;
    ElxInterface* m_pelxyes = nullptr;
    ElxInterface* m_pelxno = nullptr;

private:
    bool Decide(CContext* pContext) const;
};

// Recursion into the whole pattern or a group.
class CDelegateElxT : public ElxInterface
{
public:
    explicit CDelegateElxT(int ndata) : m_ndata(ndata) {}

    int Match(CContext* pContext) const override;
    int MatchNext(CContext* pContext) const override;

    // Starts null: the constructor takes the group number, not the node.
    ElxInterface* m_pelx = nullptr;
    int m_ndata; // target group number, -3 while a name is pending
    std::string m_szNamed;
};
