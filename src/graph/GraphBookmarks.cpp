// Bookmarks set and removed from the graph: a click near a bookmark removes
// it, a click on a record's time bookmarks that record, and a click between
// records asks which neighbour to bookmark. Bookmarks are set on the table
// tab the graph was made from (through the host).
#include "GraphBookmarks.h"

#include "GraphCursor.h"
#include "GraphHost.h"
#include "QSimpleGraph.h"
#include "ShellServices.h"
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

GraphBookmarks::GraphBookmarks(QSimpleGraph& view, TqTable& table, GraphHost& host)
    : View(view), Table(table), Host(host)
{
}

void GraphBookmarks::SetAt(int row)
{
    if (View.RowRecord(row)) Host.SetTableBookmark(row, true);
}

bool GraphBookmarks::AskNeighbour(int64_t leftTime, int leftRow, int64_t rightTime, int rightRow)
{
    const UserDialogs::NamedButtons buttons = {{QMessageBox::Yes, QStringLiteral("To Left")},
                                               {QMessageBox::No, QStringLiteral("To Right")},
                                               {QMessageBox::Cancel, QStringLiteral("Cancel")}};
    const QMessageBox::StandardButton answer = UserDialogs::Current().QuestionNamed(
        View.DialogParent(), QStringLiteral("Nearest record is far from here!"),
        QStringLiteral("Left at %1 Right at %2. Set bookmark?").arg(leftTime).arg(rightTime), buttons,
        QMessageBox::NoButton);
    if (answer == QMessageBox::Yes)
        SetAt(leftRow);
    else if (answer == QMessageBox::No)
        SetAt(rightRow);
    else
        return false;
    return true;
}

void GraphBookmarks::Toggle(int64_t time)
{
    if (View.Points().IsEmpty()) return;
    TqTableBkmark* nearest = Table.BookmarkFindNearest(time);
    // A bookmark the filter or a delete has left stale is no bookmark here.
    if (nearest && (nearest->Index < 0 || nearest->Index >= Table.Size)) nearest = nullptr;
    GraphCursor::GraphRecordInd left, right;
    if (!nearest)
    {
        const int row = View.Cursor().SearchBySortedTime(time, &left, &right, -1);
        if (row >= 0)
            SetAt(row);
        else if (!AskNeighbour(left.time, left.row, right.time, right.row))
            return;
    }
    else if (View.Scale.HasRange() &&
             std::abs(View.Scale.X(bookmarkTime(Table, *nearest)) - View.Scale.X(time)) > BookmarkReach)
    {
        const int row = View.Cursor().SearchBySortedTime(time, &left, &right, -1);
        if (row >= 0)
            SetAt(row);
        else if (nearest->Index != left.row && nearest->Index != right.row)
        {
            if (!AskNeighbour(left.time, left.row, right.time, right.row)) return;
        }
        else if (ShellServices::Question(
                     QStringLiteral("Nearest record is far from here at and have bookmark\nRemove it?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
            Host.SetTableBookmark(nearest->Index, false);
    }
    else
        Host.SetTableBookmark(nearest->Index, false);
    View.Cursor().MoveToTime(time, false, true);
    View.DoRRealCenterScroll(View.Cursor().Time());
    View.Rupdate();
}

void GraphBookmarks::ToggleAtCursor()
{
    Toggle(View.Cursor().Time());
}

void GraphBookmarks::ToggleAtMouse()
{
    if (View.Scale.HasRange()) Toggle(View.Scale.TimeAt(View.LastMousePos().x()));
}

bool GraphBookmarks::IsNear(int64_t time) const
{
    const TqTableBkmark* nearest = Table.BookmarkFindNearest(time);
    if (!nearest || nearest->Index < 0 || nearest->Index >= Table.Size) return false;
    if (!View.Scale.HasRange()) return true;
    return std::abs(View.Scale.X(bookmarkTime(Table, *nearest)) - View.Scale.X(time)) <= BookmarkReach;
}
