#pragma once
// Helpers of the selection, bookmark, filter and list-file tests: small
// tables whose records carry their original index in SEQ, and the table's
// marks printed as short texts, each checked against the records' links.

#include "TqTestUtil.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// A blank (editable) table of n records: SEQ i, TIME 1000 + i.
inline TablePtr numberedTable(int n)
{
    TablePtr t(new TqTable(nullptr, "t", PrefTqTable()));
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = t->NewRecord();
        r->Seq = static_cast<uint32_t>(i);
        r->Time = 1000 + static_cast<uint64_t>(i);
        r->Magic = TqdProt::MAGIC;
    }
    t->Changed = false;
    return t;
}

// The ranges as "first+count:kind ...", or a text naming the first
// inconsistency between the ranges, the rows' links and NumSelected.
inline std::string rangesText(const TqTable& t)
{
    std::ostringstream out;
    std::vector<const TqTableRange*> owner(static_cast<size_t>(t.Size), nullptr);
    int total = 0, entries = 0;
    const TqTableRange* prev = nullptr;
    for (const TqTableRange* r = t.Ranges.First; r; prev = r, r = r->Next)
    {
        if (r->Prev != prev) return "BAD prev link";
        if (r->Count <= 0 || r->First < 0 || r->Last() >= t.Size) return "BAD range bounds";
        if (prev && prev->Last() >= r->First) return "BAD order";
        for (int v = r->First; v <= r->Last(); ++v)
            owner[static_cast<size_t>(v)] = r;
        out << (entries ? " " : "") << r->First << "+" << r->Count << ":" << r->Kind;
        total += r->Count;
        ++entries;
    }
    if (t.Ranges.Last != prev || t.Ranges.Count != static_cast<uint32_t>(entries)) return "BAD list ends";
    if (total != t.NumSelected) return "BAD NumSelected";
    for (int v = 0; v < t.Size; ++v)
        if (t[v].Range != owner[static_cast<size_t>(v)]) return "BAD link of row " + std::to_string(v);
    return out.str();
}

// Visible bookmarks as view indices, then " | " and the hidden ones as
// original indices when there are any; checks links and order.
inline std::string bookmarksText(const TqTable& t)
{
    std::ostringstream out;
    int linked = 0;
    auto list = [&](const TqTableBkmarks& l, bool hidden) -> bool
    {
        int n = 0;
        const TqTableBkmark* prev = nullptr;
        for (const TqTableBkmark* bk = l.First; bk; prev = bk, bk = bk->Next, ++n)
        {
            if (bk->Prev != prev || (prev && prev->Index >= bk->Index) || bk->Table != &t) return false;
            const TqdRecord& rec =
                hidden ? t.GetRecordByOriginalIndex(OriginalIndex(bk->Index)) : t[bk->Index];
            if (rec.Bkmark != bk) return false;
            if (hidden && !t.OriginalToView(OriginalIndex(bk->Index)).IsNone()) return false;
            out << (n ? " " : "") << bk->Index;
        }
        linked += n;
        return l.Last == prev && l.Length() == n;
    };
    if (!list(t.Bkmarks, false)) return "BAD visible list";
    if (!t.BkmarksHiden.IsEmpty())
    {
        out << " | ";
        if (!list(t.BkmarksHiden, true)) return "BAD hidden list";
    }
    int marked = 0;
    for (int j = 0; j < t.RecordCount; ++j)
        marked += t.GetRecordByOriginalIndex(OriginalIndex(j)).Bkmark != nullptr;
    if (marked != linked) return "BAD stray bookmark links";
    return out.str();
}

// "off", or the original indices of the rows in view.
inline std::string filterText(const TqTable& t)
{
    if (!t.FilterOn) return t.Size == t.RecordCount ? "off" : "BAD size";
    if (static_cast<int>(t.Filtered.size()) != t.Size) return "BAD size";
    std::ostringstream out;
    out << "[";
    for (size_t k = 0; k < t.Filtered.size(); ++k)
        out << (k ? " " : "") << t.Filtered[k];
    out << "]";
    return out.str();
}

// The SEQ of every row in view.
inline std::string seqsText(const TqTable& t)
{
    std::ostringstream out;
    for (int v = 0; v < t.Size; ++v)
        out << (v ? " " : "") << t[v].Seq;
    return out.str();
}

// Selects view rows first..last with kind.
inline void selectRows(TqTable& t, int first, int last, unsigned kind)
{
    t.SelRangeSet(first, last, true, kind);
}
