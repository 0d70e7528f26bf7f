// The cursor: a time and a table row. A time is turned into the record at
// it or, between two records, into the nearer one (the visible one when
// only one of them is in the window); a row is taken as it is. Every row
// handed on is checked against the rows in view: the graph's rows were
// fixed when it was built.
#include "GraphCursor.h"

#include "ComActionId.h"
#include "GraphHost.h"
#include "QSimpleGraph.h"
#include "TqTable.h"

#include <QAction>

#include <cstdlib>

namespace
{
// Distance between two times without overflow.
uint64_t distance(int64_t a, int64_t b)
{
    return a < b ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                 : static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
}
} // namespace

GraphCursor::GraphCursor(QSimpleGraph& view, TqTable& table, GraphHost& host)
    : View(view), Table(table), Host(host)
{
}

bool GraphCursor::InWindow(int64_t time) const
{
    return time >= View.Xmin && time <= View.Xmax;
}

void GraphCursor::MoveToPixel(int x, bool isAddBackInfo)
{
    CurX = x;
    if (View.Scale.HasRange()) MoveToTime(View.Scale.TimeAt(x), isAddBackInfo, true);
}

int GraphCursor::CheckNearestRecByTime(int64_t time, int row, int index) const
{
    if (row < 0 || index < 0 || index >= View.Points().SortedCount) return -1;
    const GraphSortedData* sorted = View.Points().Sorted;
    if (sorted[index].time != time) return sorted[index].row;
    int best = sorted[index].row;
    int64_t bestDistance = Table.Size;
    for (int i = index; i < View.Points().SortedCount && sorted[i].time == time; ++i)
    {
        const int64_t d = std::llabs(static_cast<int64_t>(row) - sorted[i].row);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = sorted[i].row;
        }
    }
    return best;
}

int GraphCursor::SearchBySortedTime(int64_t time, GraphRecordInd* left, GraphRecordInd* right, int row,
                                    int64_t) const
{
    const int count = View.Points().SortedCount;
    if (count == 0) return -1;
    const GraphSortedData* sorted = View.Points().Sorted;
    const auto fill = [&](GraphRecordInd* out, int i)
    {
        if (!out) return;
        out->time = sorted[i].time;
        out->row = sorted[i].row;
        out->record = View.RowRecord(sorted[i].row);
        out->nearestRow = CheckNearestRecByTime(sorted[i].time, row, i);
    };
    // b: the first point at or after the time; all before it are earlier.
    const int b = resultIndex(View.binarySearch(time));
    if (b < count && sorted[b].time == time)
    {
        fill(right, b);
        return sorted[b].row;
    }
    fill(left, b > 0 ? b - 1 : 0);
    fill(right, b < count ? b : count - 1);
    return -1;
}

void GraphCursor::MoveToTime(int64_t time, bool isAddBackInfo, bool bUpdate)
{
    if (isAddBackInfo) View.AddBackInfo();
    GraphRecordInd left, right;
    if (View.Points().IsEmpty())
    {
        CurTime = Key = time;
        CurX = View.Scale.HasRange() ? View.Scale.X(time) : -1;
        return;
    }
    if (SearchBySortedTime(time, &left, &right, CurRow) >= 0)
    {
        MoveTo(right, bUpdate);
        return;
    }
    const bool leftShown = InWindow(left.time);
    const bool rightShown = InWindow(right.time);
    if (leftShown == rightShown)
        MoveTo(distance(time, left.time) < distance(right.time, time) ? left : right, bUpdate);
    else
        MoveTo(leftShown ? left : right, bUpdate);
}

void GraphCursor::MoveTo(const GraphRecordInd& chosen, bool bUpdate)
{
    RowChanged(chosen.nearestRow >= 0 ? chosen.nearestRow : chosen.row, chosen.time, bUpdate);
}

void GraphCursor::MoveToRow(int row, bool isAddBackInfo, bool bUpdate)
{
    const TqdRecord* record = View.RowRecord(row);
    if (!record) return;
    if (isAddBackInfo) View.AddBackInfo();
    RowChanged(row, static_cast<int64_t>(record->Time), bUpdate);
}

void GraphCursor::RowChanged(int row, int64_t time, bool bUpdate)
{
    CurTime = Key = time;
    CurX = View.Scale.HasRange() ? View.Scale.X(time) : -1;
    CurRow = row;
    const TqdRecord* record = View.RowRecord(row);
    if (QAction* bookmark = Host.GraphAction(BookmarkCommand))
        bookmark->setChecked(record && record->Bkmark != nullptr);
    const TqdRecord* before = row >= 1 ? View.RowRecord(row - 1) : nullptr;
    PrevRow = before ? row - 1 : row;
    PrevRowTime = before ? static_cast<int64_t>(before->Time) : time;
    if (!record) return;
    Host.ShowGoToRow(row);
    if (bUpdate) Host.SetSourceCurrentRow(row);
}

void GraphCursor::ShiftTimes(int64_t time0)
{
    for (int64_t* time : {&CurTime, &PrevRowTime, &Key})
        *time = static_cast<int64_t>(static_cast<uint64_t>(*time) - static_cast<uint64_t>(time0));
}
