// Bookmarks set and removed from the graph: a click near a bookmark removes
// it, a click on a record's time bookmarks that record, and a click between
// records asks which neighbour to bookmark. Bookmarks are set on the table
// tab the graph was made from (through the host).
#include "QSimpleGraph.h"

#include "GraphHost.h"
#include "ShellServices.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <cstdlib>

namespace
{
// Pixels within which a click hits a bookmark.
constexpr int BookmarkReach = 3;

int64_t bookmarkTime(const TqTable& table, const TqTableBkmark& b)
{
    return static_cast<int64_t>(table[b.Index].Time);
}
} // namespace

QWidget* QSimpleGraph::DialogParent() const
{
    QWidget* parent = Host.DialogParent();
    return parent ? parent : TearOffMain::Me;
}

void QSimpleGraph::SetBookmarkAt(int row)
{
    if (RowRecord(row)) Host.SetTableBookmark(row, true);
}

// True when the user chose a neighbour (and it was bookmarked), false after
// Cancel.
bool QSimpleGraph::AskNeighbour(const GraphRecordInd& left, const GraphRecordInd& right)
{
    const UserDialogs::NamedButtons buttons = {{QMessageBox::Yes, QStringLiteral("To Left")},
                                               {QMessageBox::No, QStringLiteral("To Right")},
                                               {QMessageBox::Cancel, QStringLiteral("Cancel")}};
    const QMessageBox::StandardButton answer = UserDialogs::Current().QuestionNamed(
        DialogParent(), QStringLiteral("Nearest record is far from here!"),
        QStringLiteral("Left at %1 Right at %2. Set bookmark?").arg(left.time).arg(right.time), buttons,
        QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        SetBookmarkAt(left.row);
    else if (answer == QMessageBox::No)
        SetBookmarkAt(right.row);
    else
        return false;
    return true;
}

void QSimpleGraph::AddBookmark(int64_t bookmark_value)
{
    if (Model.IsEmpty()) return;
    const int64_t time = bookmark_value;
    TqTableBkmark* nearest = Table.BookmarkFindNearest(time);
    // A bookmark the filter or a delete has left stale is no bookmark here.
    if (nearest && (nearest->Index < 0 || nearest->Index >= Table.Size)) nearest = nullptr;
    GraphRecordInd left, right;
    if (!nearest)
    {
        const int row = SearchBySortedTime(time, &left, &right, -1);
        if (row >= 0)
            SetBookmarkAt(row);
        else if (!AskNeighbour(left, right))
            return;
    }
    else if (Scale.HasRange() &&
             std::abs(Scale.X(bookmarkTime(Table, *nearest)) - Scale.X(time)) > BookmarkReach)
    {
        const int row = SearchBySortedTime(time, &left, &right, -1);
        if (row >= 0)
            SetBookmarkAt(row);
        else if (nearest->Index != left.row && nearest->Index != right.row)
        {
            if (!AskNeighbour(left, right)) return;
        }
        else if (ShellServices::Question(
                     QStringLiteral("Nearest record is far from here at and have bookmark\nRemove it?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
            Host.SetTableBookmark(nearest->Index, false);
    }
    else
        Host.SetTableBookmark(nearest->Index, false);
    SetHereCurrentValue(time, false, true);
    DoRRealCenterScroll(CurTime);
    Rupdate();
}

void QSimpleGraph::AddBookmarkAtCurrent()
{
    AddBookmark(CurTime);
}

void QSimpleGraph::AddBookmarkAtMouse()
{
    if (Scale.HasRange()) AddBookmark(Scale.TimeAt(DragStart.x()));
}

bool QSimpleGraph::CheckBookmark(int64_t bookmark_value)
{
    const TqTableBkmark* nearest = Table.BookmarkFindNearest(bookmark_value);
    if (!nearest || nearest->Index < 0 || nearest->Index >= Table.Size) return false;
    if (!Scale.HasRange()) return true;
    return std::abs(Scale.X(bookmarkTime(Table, *nearest)) - Scale.X(bookmark_value)) <= BookmarkReach;
}
