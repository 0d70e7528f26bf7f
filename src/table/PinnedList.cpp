/*
 * Stores phrases with their look and match settings, and pairs each AddRef on a compiled
 * expression with one Release when the phrase is given another, removed or cleared. An index out
 * of range changes nothing.
 */
#include "PinnedList.h"

#include "ScriptLogicalExpParser.h"

int PinnedList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (Items[i].Phrase == text) return i;
    return -1;
}

int PinnedList::Append(const QString& phrase, const QColor& color, int mode, bool matchCase)
{
    PinnedStruct pinned;
    pinned.Phrase = phrase;
    pinned.Color = color;
    pinned.Mode = mode;
    pinned.MatchCase = matchCase;
    Items.append(pinned);
    return Items.size() - 1;
}

void PinnedList::SetLook(int i, const QColor& color, int mode, bool matchCase)
{
    if (i < 0 || i >= Items.size()) return;
    Items[i].Color = color;
    Items[i].Mode = mode;
    Items[i].MatchCase = matchCase;
}

void PinnedList::SetExpr(int i, ScriptLogicalExpParser* expr)
{
    if (i < 0 || i >= Items.size()) return;
    // The new share is taken before the old one goes back, so handing a phrase the expression it
    // already holds cannot drop the last share in between.
    if (expr) expr->AddRef();
    if (Items[i].Expr) Items[i].Expr->Release();
    Items[i].Expr = expr;
}

bool PinnedList::RemoveAt(int i)
{
    if (i < 0 || i >= Items.size()) return false;
    if (Items[i].Expr) Items[i].Expr->Release();
    Items.removeAt(i);
    return true;
}

void PinnedList::Clear()
{
    for (PinnedStruct& pinned : Items)
        if (pinned.Expr) pinned.Expr->Release();
    Items.clear();
}
