/*
 * Moves the current row to the nearest stop before or after it. MakeStopJump has JumpKindsFor turn
 * the requested kind into a set of looks, then runs FindStop under TableGuard. FindStop asks the
 * table for the nearest selection boundary or bookmark and walks the rows in front of it, with
 * StopAt judging each, so a closer highlight, warning or error wins. Nothing is kept between
 * jumps: the start is read from the table's preferences each time.
 */
#include "TabJumps.h"

#include "ErrCodes.h"
#include "ErrorTypeName.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TabBase.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "TqTableBkmark.h"
#include "TqTableSearch.h"
#include "tqexcept.h"

#include <QAction>

#include <algorithm>

TabJumps::TabJumps(TabBase& tab) : Tab(tab) {}

// Kind -1 combines the checked preferences, while a single kind ignores them and looks for itself
// alone. The looks are reset first, so nothing from the caller's struct survives.
bool TabJumps::JumpKindsFor(int kind, JumpLooks& looks) const
{
    const bool highlight = Tab.QuickSearch().HighlightMatchesOn();
    const PrefTable& prefs = Tab.ViewPrefs();
    looks = JumpLooks();
    switch (kind)
    {
        case -1:
            looks.Selections = prefs.Jumps[JUMP_SELECTIONS];
            looks.Bookmarks = prefs.Jumps[JUMP_BOOKMARKS];
            // The preference alone is not enough: with highlighting switched off there are no
            // highlighted rows to stop at.
            looks.Highlights = highlight && prefs.Jumps[JUMP_HIGHLIGHT];
            looks.Warnings = prefs.Jumps[JUMP_DATA_WARNINGS];
            looks.DataErrors = prefs.Jumps[JUMP_DATA_ERRORS];
            looks.ViewErrors = prefs.Jumps[JUMP_VIEW_ERRORS];
            if (looks.Selections || looks.Bookmarks || looks.Highlights || looks.Warnings ||
                looks.DataErrors || looks.ViewErrors)
                return true;
            ShellMessages::Current().Information(QStringLiteral("Please check on one of jump conditions"),
                                                 true);
            return false;
        case JUMP_SELECTIONS:
            looks.Selections = true;
            return true;
        case JUMP_BOOKMARKS:
            looks.Bookmarks = true;
            return true;
        case JUMP_HIGHLIGHT:
            if (!highlight || Tab.Pins().Phrases().isEmpty())
            {
                ShellMessages::Current().PrintToStatusBar(QStringLiteral("No highlight to jump"), false);
                return false;
            }
            looks.Highlights = true;
            return true;
        case JUMP_DATA_ERRORS:
            looks.DataErrors = true;
            return true;
        default:
            return false;
    }
}

// The stop at row r, or false. Shared by both directions.
bool TabJumps::StopAt(int r, const JumpLooks& looks, QString& message) const
{
    // Level 0 is a warning and a negative level a data error. The order of the tests picks the
    // message: a level 0 record with a nonzero Error is reported as a warning when both are looked
    // for.
    const TqdRecord& record = (*Tab.RecordTable())[r];
    const int level = record.Level;
    if (looks.Warnings && level == 0)
    {
        message = QStringLiteral("Jumped to warning");
        return true;
    }
    // the error code lies on another cache line: read only when asked for
    if ((looks.DataErrors && level < 0) || (looks.ViewErrors && record.Error != 0))
    {
        message = QStringLiteral("Jumped to error '%1'").arg(ErrorTypeName(static_cast<int>(record.Error)));
        return true;
    }
    if (!looks.Highlights) return false;
    const TabQuickSearch& quick = Tab.QuickSearch();
    const TabPins& pins = Tab.Pins();
    const TqTableSearch* search = quick.TableSearch();
    // The quick search counts only while no pin is current, its state is not negative and it has
    // an expression. It is tried before the pins, so its text names a row that both match.
    if (pins.Current() == -1 && search && search->SearchState >= 0 && search->SearchExpr &&
        search->SearchExpr->Match(record))
    {
        message = QStringLiteral("Jumped to highlight on condition '%1'").arg(quick.QuickSearchText());
        return true;
    }
    for (const PinnedStruct& pinned : pins.Phrases())
        if (pinned.Expr && pinned.Expr->Match(record))
        {
            message = QStringLiteral("Jumped to highlight on condition '%1'").arg(pinned.Phrase);
            return true;
        }
    return false;
}

bool TabJumps::FindStop(bool forward, const JumpLooks& looks, int& target, QString& message) const
{
    TqTable& table = *Tab.RecordTable();
    const int start = table.Prefs.CurPossition;
    int boundary = -1;
    if (looks.Selections)
    {
        boundary = forward ? table.SelRangeGetNextBoundary() : table.SelRangeGetPrevBoundary();
        message = forward ? QStringLiteral("Jumped to selected region")
                          : QStringLiteral("Jumped to selection region");
    }
    if (looks.Bookmarks)
    {
        // The nearer stop is the lower index going forward and the higher going back: boundary 12
        // and bookmark 9 give 9 forward, boundary 5 and bookmark 8 give 8 backward.
        const TqTableBkmark* nearest = table.BookmarkGetHelper(start, forward);
        const int b = nearest ? nearest->Index : -1;
        // on one row the bookmark names the stop
        const bool nearer = forward ? b >= 0 && (boundary < 0 || b <= boundary) : boundary <= b;
        // Going back, both values may be -1, which passes the comparison, so the bookmark's index
        // is tested again.
        if (nearer && b >= 0)
        {
            boundary = b;
            message = QStringLiteral("Jumped to bookmark");
        }
    }
    if (looks.WalksRows())
    {
        const int step = forward ? 1 : -1;
        const int end = forward ? table.Size : -1;
        // a current row past the end (or none) starts at the nearest row
        int r = forward ? std::max(start, -1) + 1 : std::min(start, table.Size) - 1;
        // The boundary row itself is not examined and keeps its own message: from row 4 with a
        // boundary at 9, rows 5 to 8 are tried. Going back from -1, r starts at -2 and has already
        // passed end, so the r >= 0 test is what stops the loop.
        for (; r != end && r >= 0 && r != boundary; r += step)
            if (StopAt(r, looks, message))
            {
                target = r;
                return true;
            }
    }
    target = boundary;
    return boundary >= 0;
}

void TabJumps::MakeStopJump(int kind, bool forward, bool bySignal)
{
    TqTable* table = Tab.RecordTable();
    if (!table || table->Size <= 0) return;
    JumpLooks looks;
    if (!JumpKindsFor(kind, looks)) return;
    // Read before SetCurrentPosition moves the row, because the Shift selection below still needs
    // the old position.
    const int start = table->Prefs.CurPossition;
    int target = -1;
    QString message;
    bool found = false;
    // If the search does not finish, found stays false and the jump is reported as "No jump".
    TableGuard(Tab, forward ? "MakeNextStopPos" : "MakePrevStopPos",
               [&] { found = FindStop(forward, looks, target, message); });
    if (!found || target < 0 || target >= table->Size)
    {
        ShellMessages::Current().PrintToStatusBar(QStringLiteral("No jump"), false);
        return;
    }
    message += QStringLiteral(" at row %1").arg(target + 1);
    // Previous selects on Shift only when run by a command or button.
    Tab.SetCurrentPosition(target);
    // The target row is left out: from 4 forward to 9 selects 4 to 8, and from 9 back to 4 selects
    // 9 to 5. Colour 0 stands for the tab's selection colour.
    if (Tab.QuickSearch().ShiftHeld() && start >= 0 && (forward || bySignal))
        Tab.Marks().AddOrRemoveRowSelection(start, forward ? target - 1 : target + 1, true, 0);
    // Printed last, since selecting the rows writes a status text of its own that would otherwise
    // replace this one.
    ShellMessages::Current().PrintToStatusBar(message, false);
}
