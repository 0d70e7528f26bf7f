#pragma once
// The tab's jumps to the previous or next stop point: a selection boundary,
// a bookmark, a highlighted match, a data warning or error, a presentation
// error.

#include <QString>

class TabBase;

class TabJumps
{
public:
    explicit TabJumps(TabBase& tab);
    TabJumps(const TabJumps&) = delete;
    TabJumps& operator=(const TabJumps&) = delete;

    // Jumps to the stop of kind (-1: every kind checked in the jump menu)
    // before or after the current row. bySignal: run by a command or a
    // button, where Shift selects the rows passed over.
    void MakeStopJump(int kind, bool forward, bool bySignal);

private:
    // What one jump looks for.
    struct JumpLooks
    {
        bool Selections = false;
        bool Bookmarks = false;
        bool Highlights = false;
        bool Warnings = false;
        bool DataErrors = false;
        bool ViewErrors = false;
        bool WalksRows() const { return Highlights || Warnings || DataErrors || ViewErrors; }
    };
    // False, after telling the user, when kind looks for nothing.
    bool JumpKindsFor(int kind, JumpLooks& looks) const;
    bool StopAt(int row, const JumpLooks& looks, QString& message) const;
    bool FindStop(bool forward, const JumpLooks& looks, int& target, QString& message) const;

    TabBase& Tab;
};
