// The cursor: a time and a table row. A time is turned into the record at
// it or, between two records, into the nearer one (the visible one when
// only one of them is in the window); a row is taken as it is. Every row
// handed on is checked against the rows in view: the graph's rows were
// fixed when it was built.
#include "QSimpleGraph.h"

#include "GraphHost.h"
#include "TqTable.h"

#include <QAction>

#include <cstdlib>

namespace
{
constexpr int BookmarkAction = 80;

// Distance between two times without overflow.
uint64_t distance(int64_t a, int64_t b)
{
    return a < b ? static_cast<uint64_t>(b) - static_cast<uint64_t>(a)
                 : static_cast<uint64_t>(a) - static_cast<uint64_t>(b);
}
} // namespace

TqdRecord* QSimpleGraph::RowRecord(int row) const
{
    if (row < 0 || row >= Table.Size) return nullptr;
    return &Table[row];
}

bool QSimpleGraph::ifTimeInsideScreen(int64_t time) const
{
    return time >= Xmin && time <= Xmax;
}

void QSimpleGraph::SetHereCurrentPos(int x, bool isAddBackInfo)
{
    CurX = x;
    if (Scale.HasRange()) SetHereCurrentValue(Scale.TimeAt(x), isAddBackInfo, true);
}

int QSimpleGraph::CheckNearestRecByTime(int64_t time, int row, int index) const
{
    if (row < 0 || index < 0 || index >= Model.SortedCount) return -1;
    const GraphSortedData* sorted = Model.Sorted;
    if (sorted[index].time != time) return sorted[index].row;
    int best = sorted[index].row;
    int64_t bestDistance = Table.Size;
    for (int i = index; i < Model.SortedCount && sorted[i].time == time; ++i)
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

int QSimpleGraph::SearchBySortedTime(int64_t time, GraphRecordInd* left, GraphRecordInd* right, int row,
                                     int64_t) const
{
    const int count = Model.SortedCount;
    if (count == 0) return -1;
    const GraphSortedData* sorted = Model.Sorted;
    const auto fill = [&](GraphRecordInd* out, int i)
    {
        if (!out) return;
        out->time = sorted[i].time;
        out->row = sorted[i].row;
        out->record = RowRecord(sorted[i].row);
        out->nearestRow = CheckNearestRecByTime(sorted[i].time, row, i);
    };
    // b: the first point at or after the time; all before it are earlier.
    const int b = resultIndex(binarySearch(time));
    if (b < count && sorted[b].time == time)
    {
        fill(right, b);
        return sorted[b].row;
    }
    fill(left, b > 0 ? b - 1 : 0);
    fill(right, b < count ? b : count - 1);
    return -1;
}

void QSimpleGraph::SetHereCurrentValue(int64_t time, bool isAddBackInfo, bool bUpdate)
{
    if (isAddBackInfo) AddBackInfo();
    GraphRecordInd left, right;
    if (Model.IsEmpty())
    {
        CurTime = SelectionKey = time;
        CurX = Scale.HasRange() ? Scale.X(time) : -1;
        return;
    }
    if (SearchBySortedTime(time, &left, &right, CurRow) >= 0)
    {
        MoveCursorTo(right, bUpdate);
        return;
    }
    const bool leftShown = ifTimeInsideScreen(left.time);
    const bool rightShown = ifTimeInsideScreen(right.time);
    if (leftShown == rightShown)
        MoveCursorTo(distance(time, left.time) < distance(right.time, time) ? left : right, bUpdate);
    else
        MoveCursorTo(leftShown ? left : right, bUpdate);
}

void QSimpleGraph::MoveCursorTo(const GraphRecordInd& chosen, bool bUpdate)
{
    CursorRowChanged(chosen.nearestRow >= 0 ? chosen.nearestRow : chosen.row, chosen.time, bUpdate);
}

void QSimpleGraph::SetHereCurrentValueFromRow(int row, bool isAddBackInfo, bool bUpdate)
{
    const TqdRecord* record = RowRecord(row);
    if (!record) return;
    if (isAddBackInfo) AddBackInfo();
    CursorRowChanged(row, static_cast<int64_t>(record->Time), bUpdate);
}

void QSimpleGraph::CursorRowChanged(int row, int64_t time, bool bUpdate)
{
    CurTime = SelectionKey = time;
    CurX = Scale.HasRange() ? Scale.X(time) : -1;
    CurRow = row;
    const TqdRecord* record = RowRecord(row);
    if (QAction* bookmark = Host.GraphAction(BookmarkAction))
        bookmark->setChecked(record && record->Bkmark != nullptr);
    const TqdRecord* before = row >= 1 ? RowRecord(row - 1) : nullptr;
    PrevRow = before ? row - 1 : row;
    PrevRowTime = before ? static_cast<int64_t>(before->Time) : time;
    if (!record) return;
    Host.ShowGoToRow(row);
    if (bUpdate) Host.SetSourceCurrentRow(row);
}
