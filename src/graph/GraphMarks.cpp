// Selections from the graph: the mark-in and mark-out pair, which selects
// the rows between the two marks, and the drag selection of a pixel span.
// Rows are selected on the table tab the graph was made from (through the
// host, which falls back to the graph tab once that tab is gone).
#include "GraphMarks.h"

#include "GraphCursor.h"
#include "GraphHost.h"
#include "QSimpleGraph.h"
#include "ShellMessages.h"
#include "TqTable.h"

#include <algorithm>

GraphMarks::GraphMarks(QSimpleGraph& view, TqTable& table, GraphHost& host)
    : View(view), Table(table), Host(host)
{
}

// A span that lies wholly past the rows in view (rows gone since the graph
// was built) selects nothing rather than the last row.
void GraphMarks::Select(int startRow, int endRow, bool add)
{
    const int rows = Table.Size;
    const int start = std::max(startRow, 0);
    const int end = std::min(endRow, rows - 1);
    if (start < rows && end >= 0) Host.AddOrRemoveRowSelection(start, end, add);
    View.Rupdate();
}

void GraphMarks::Clear(int startRow, int endRow)
{
    Select(startRow, endRow, false);
}

void GraphMarks::Changed(const char* function, const char* text)
{
    Halvo::TQ::Print(tqGui, 0, 1, function, "%s", text);
    View.Rupdate();
    Host.RepaintSlider();
}

void GraphMarks::MarkIn()
{
    const int64_t k = View.Cursor().SelectionKey() == NotSet ? NotSet - 1 : View.Cursor().SelectionKey();
    const int r = View.Cursor().Row();
    const bool endSet = EndTime != NotSet;
    if (StartTime == NotSet)
    {
        StartTime = k;
        StartRow = r;
        if (endSet)
        {
            if (k > EndTime)
            {
                std::swap(StartTime, EndTime);
                std::swap(StartRow, EndRow);
            }
            Select(StartRow, EndRow, true);
        }
    }
    else if (!endSet)
    {
        StartTime = k;
        StartRow = r;
    }
    else if (k < StartTime)
    {
        StartTime = k;
        StartRow = r;
        Select(r, EndRow, true);
    }
    else if (k > EndTime)
    {
        StartTime = k;
        StartRow = r;
        EndTime = NotSet;
    }
    else
    {
        Clear(StartRow, EndRow);
        StartTime = k;
        StartRow = r;
        Select(r, EndRow, true);
    }
    Changed("startGraphSelect", "stat select");
}

void GraphMarks::MarkOut()
{
    const int64_t k = View.Cursor().SelectionKey() == NotSet ? NotSet - 1 : View.Cursor().SelectionKey();
    const int r = View.Cursor().Row();
    const bool startSet = StartTime != NotSet;
    if (EndTime == NotSet)
    {
        EndTime = k;
        EndRow = r;
        if (startSet)
        {
            if (k < StartTime)
            {
                std::swap(StartTime, EndTime);
                std::swap(StartRow, EndRow);
            }
            Select(StartRow, EndRow, true);
        }
    }
    else if (!startSet)
    {
        EndTime = k;
        EndRow = r;
    }
    else if (k < StartTime)
    {
        StartTime = k;
        StartRow = r;
        EndTime = NotSet;
    }
    else
    {
        if (k <= EndTime) Clear(StartRow, EndRow);
        EndTime = k;
        EndRow = r;
        Select(StartRow, r, true);
    }
    Changed("endGraphSelect", "end select");
}

void GraphMarks::ShiftTimes(int64_t time0)
{
    for (int64_t* mark : {&StartTime, &EndTime})
        if (*mark != NotSet)
        {
            *mark = static_cast<int64_t>(static_cast<uint64_t>(*mark) - static_cast<uint64_t>(time0));
            // a set mark never reads as one not set
            if (*mark == NotSet) --*mark;
        }
}

bool GraphMarks::RowSelected(int row) const
{
    const TqdRecord* record = View.RowRecord(row);
    return record && record->Range != nullptr;
}

// A drag that starts or ends inside selected rows first frees the selected
// run before its start and the one after its end, so that the new
// selection is not merged into them. Each run is one call (one history
// entry): the ranges are walked, not the rows.
void GraphMarks::DeselectAround(int s, int e)
{
    const TqTableRange* range = View.RowRecord(s)->Range;
    while (range->Prev && range->Prev->Count > 0 && range->Prev->Last() == range->First - 1)
        range = range->Prev;
    Host.AddOrRemoveRowSelection(std::max(range->First, 0), s, false);
    if (e + 1 >= Table.Size || !RowSelected(e + 1)) return;
    range = View.RowRecord(e + 1)->Range;
    while (range->Next && range->Next->First == range->Last() + 1)
        range = range->Next;
    Host.AddOrRemoveRowSelection(e + 1, std::min(range->Last(), Table.Size - 1), false);
}

void GraphMarks::SelectDragged(int x1, int x2)
{
    const int a = std::min(x1, x2);
    const int b = std::max(x1, x2);
    View.Cursor().MoveToPixel(a, false);
    // On row 0 there is no row before the cursor to look at.
    if (View.Cursor().Row() >= 1 && RowSelected(View.Cursor().Row() - 1))
    {
        const int s = View.Cursor().Row() - 1;
        View.Cursor().MoveToPixel(b, false);
        if (RowSelected(View.Cursor().Row())) DeselectAround(s, View.Cursor().Row());
    }
    View.Cursor().MoveToPixel(a, false);
    StartTime = EndTime = NotSet;
    MarkIn();
    View.Cursor().MoveToPixel(b, false);
    MarkOut();
}
