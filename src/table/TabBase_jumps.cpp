// Jumps to the previous or next stop point: a selection boundary, a
// bookmark, a highlighted match, a data warning or error, a presentation
// error.
#include "TabBase.h"

#include "ErrCodes.h"
#include "PrefData.h"
#include "ScriptLogicalExpParser.h"
#include "ShellMessages.h"
#include "TqTable.h"

#include <QAction>
#include "TqTableBkmark.h"
#include "TableGuard.h"
#include "TqTableSearch.h"
#include "tqexcept.h"

#include <algorithm>

namespace
{
// Moves the current row to the nearest stop in either direction. MakeStopJump drives it:
// JumpKindsFor turns the requested kind into a JumpLooks, FindStop searches from the current row,
// and StopAt judges single rows for it. Kind -1 stands for the set of kinds checked in the
// preferences, while other kinds ask for one sort of stop. The search itself changes nothing on
// the tab; the move, the optional selection and the status text follow only once a target is
// known.
QString errorName(int code)
{
    if (code < 0) return QStringLiteral("None");
    if (code >= static_cast<int>(TqRecErrors::ErrorType_Nums)) return QStringLiteral("INCORRECT VALUE");
    return QString::fromLatin1(enumTable_TqRecError[code]);
}
} // namespace

bool TabBase::JumpKindsFor(int kind, JumpLooks& looks) const
{
    const bool highlight = HighlightMatchesOn();
    // Starts from a cleared set, as the single kinds below switch on just one flag.
    looks = JumpLooks();
    switch (kind)
    {
        case -1:
            looks.Selections = Prefs.Jumps[JUMP_SELECTIONS];
            looks.Bookmarks = Prefs.Jumps[JUMP_BOOKMARKS];
            // With highlighting off this kind does not count, so if it is the only one checked the
            // user is asked to choose a condition.
            looks.Highlights = highlight && Prefs.Jumps[JUMP_HIGHLIGHT];
            looks.Warnings = Prefs.Jumps[JUMP_DATA_WARNINGS];
            looks.DataErrors = Prefs.Jumps[JUMP_DATA_ERRORS];
            looks.ViewErrors = Prefs.Jumps[JUMP_VIEW_ERRORS];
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
            if (!highlight || PinnedPhrases.isEmpty())
            {
                ShellMessages::Current().PrintToStatusBar(QStringLiteral("No highlight to jump"), false);
                return false;
            }
            looks.Highlights = true;
            return true;
        case JUMP_DATA_ERRORS:
            looks.DataErrors = true;
            return true;
        // Refuses without a message; JUMP_DATA_WARNINGS, for one, is reached only through the set
        // of kind -1.
        default:
            return false;
    }
}

// The stop at row r, or false. Shared by both directions.
bool TabBase::StopAt(int r, const JumpLooks& looks, QString& message) const
{
    // The row is not checked here, so the caller must pass one that exists in the table.
    const TqdRecord& record = (*Table)[r];
    const int level = record.Level;
    // Level 0 is a warning and a negative level a data error. The order of the tests decides the
    // message when a row qualifies in several ways: warning, error, then highlight.
    if (looks.Warnings && level == 0)
    {
        message = QStringLiteral("Jumped to warning");
        return true;
    }
    // the error code lies on another cache line: read only when asked for
    if ((looks.DataErrors && level < 0) || (looks.ViewErrors && record.Error != 0))
    {
        message = QStringLiteral("Jumped to error '%1'").arg(errorName(static_cast<int>(record.Error)));
        return true;
    }
    if (!looks.Highlights) return false;
    const TqTableSearch* search = QuickSearch();
    // The quick search expression counts only while CurrentPinned is -1, and it is tried before
    // the pinned phrases.
    if (CurrentPinned == -1 && search && search->SearchState >= 0 && search->SearchExpr &&
        search->SearchExpr->Match(record))
    {
        message = QStringLiteral("Jumped to highlight on condition '%1'").arg(QuickSearchText());
        return true;
    }
    for (const PinnedStruct& pinned : PinnedPhrases)
        if (pinned.Expr && pinned.Expr->Match(record))
        {
            message = QStringLiteral("Jumped to highlight on condition '%1'").arg(pinned.Phrase);
            return true;
        }
    return false;
}

bool TabBase::FindStop(bool forward, const JumpLooks& looks, int& target, QString& message) const
{
    const int start = Table->Prefs.CurPossition;
    // -1 means no stop so far. Selections and bookmarks are looked up directly, and the nearer of
    // them then limits how far the row walk has to go.
    int boundary = -1;
    if (looks.Selections)
    {
        boundary = forward ? Table->SelRangeGetNextBoundary() : Table->SelRangeGetPrevBoundary();
        message = forward ? QStringLiteral("Jumped to selected region")
                          : QStringLiteral("Jumped to selection region");
    }
    if (looks.Bookmarks)
    {
        const TqTableBkmark* nearest = Table->BookmarkGetHelper(start, forward);
        const int b = nearest ? nearest->Index : -1;
        // on one row the bookmark names the stop
        const bool nearer = forward ? b >= 0 && (boundary < 0 || b <= boundary) : boundary <= b;
        // Forward from row 10, a bookmark at 25 beats a selection boundary at 40; backward from
        // 50, a bookmark at 35 beats a boundary at 20. The extra test of b matters backward, where
        // two missing stops, both -1, also compare as nearer.
        if (nearer && b >= 0)
        {
            boundary = b;
            message = QStringLiteral("Jumped to bookmark");
        }
    }
    if (looks.WalksRows())
    {
        const int step = forward ? 1 : -1;
        const int end = forward ? Table->Size : -1;
        // a current row past the end (or none) starts at the nearest row
        int r = forward ? std::max(start, -1) + 1 : std::min(start, Table->Size) - 1;
        // With the current row at 10 and a boundary at 40, rows 11 to 39 are tested, and a hit at
        // 22 wins. Row 40 is left out because it is already a stop with its own message. The r >=
        // 0 test ends a backward walk with no current row, which starts at -2, already beyond its
        // end of -1.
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

void TabBase::MakeStopJump(int kind, bool forward)
{
    if (!Table || Table->Size <= 0) return;
    JumpLooks looks;
    if (!JumpKindsFor(kind, looks)) return;
    // Kept now because SetCurrentPosition changes the current row before the selection needs the
    // old one.
    const int start = Table->Prefs.CurPossition;
    int target = -1;
    QString message;
    bool found = false;
    TableGuard(*this, forward ? "MakeNextStopPos" : "MakePrevStopPos",
               [&] { found = FindStop(forward, looks, target, message); });
    // A search that failed under the guard leaves found false and is reported like one without a
    // stop.
    if (!found || target < 0 || target >= Table->Size)
    {
        ShellMessages::Current().PrintToStatusBar(QStringLiteral("No jump"), false);
        return;
    }
    // Rows count from 0 inside and from 1 for the user, so target 41 reads as row 42.
    message += QStringLiteral(" at row %1").arg(target + 1);
    // A slot run by a command or button selects on Shift; Previous only then.
    const bool bySignal = sender() != nullptr;
    SetCurrentPosition(target);
    // The starting row is included and the target is not: a jump from 10 to 15 selects 10 to 14,
    // and one from 15 to 10 selects 15 down to 11. Colour 0 asks for the current selection colour.
    if (ShiftHeld() && start >= 0 && (forward || bySignal))
        AddOrRemoveRowSelection(start, forward ? target - 1 : target + 1, true, 0);
    // Printed last, because selecting rows writes its own status text, which this one replaces.
    ShellMessages::Current().PrintToStatusBar(message, false);
}

void TabBase::MakePrevStopPos(int kind)
{
    MakeStopJump(kind, false);
}

void TabBase::MakeNextStopPos(int kind)
{
    MakeStopJump(kind, true);
}

void TabBase::JumpToPrevStopPos()
{
    MakePrevStopPos(-1);
}

void TabBase::JumpToNextStopPos()
{
    MakeNextStopPos(-1);
}
