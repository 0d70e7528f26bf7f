#pragma once
// The pinned phrases of a tab, in pin order. Each phrase holds one share of
// its compiled expression; the list gives it back when the phrase goes, so
// no path that removes phrases can leak or keep an expression alive.

#include "PrefTable.h"

#include <QList>
#include <QString>

class ScriptLogicalExpParser;

class PinnedList
{
public:
    PinnedList() = default;
    PinnedList(const PinnedList&) = delete;
    PinnedList& operator=(const PinnedList&) = delete;
    ~PinnedList() { Clear(); }

    int size() const { return Items.size(); }
    bool isEmpty() const { return Items.isEmpty(); }
    const PinnedStruct& operator[](int i) const { return Items[i]; }
    QList<PinnedStruct>::const_iterator begin() const { return Items.begin(); }
    QList<PinnedStruct>::const_iterator end() const { return Items.end(); }
    // What the list file saves.
    const QList<PinnedStruct>& List() const { return Items; }

    // The first phrase equal to text (case-sensitive), -1 when none.
    int IndexOf(const QString& text) const;
    // Appends without an expression; the new phrase's index.
    int Append(const QString& phrase, const QColor& color, int mode, bool matchCase);
    void SetLook(int i, const QColor& color, int mode, bool matchCase);
    // Phrase i takes a share of expr and gives back the one it held.
    void SetExpr(int i, ScriptLogicalExpParser* expr);
    // False for an index out of range.
    bool RemoveAt(int i);
    void Clear();

private:
    QList<PinnedStruct> Items;
};
