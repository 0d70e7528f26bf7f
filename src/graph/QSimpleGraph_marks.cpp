// Selections from the graph: the mark-in and mark-out pair, which selects
// the rows between the two marks, and the drag selection of a pixel span.
// Rows are selected on the table tab the graph was made from (through the
// host, which falls back to the graph tab once that tab is gone).
#include "QSimpleGraph.h"

#include "GraphHost.h"
#include "ShellMessages.h"
#include "TqTable.h"

#include <algorithm>

// A span that lies wholly past the rows in view (rows gone since the graph
// was built) selects nothing rather than the last row.
void QSimpleGraph::AddSelection(int WkStartRow, int WkEndRow, bool AddOrDeleteMode)
{
    const int rows = Table.Size;
    const int start = std::max(WkStartRow, 0);
    const int end = std::min(WkEndRow, rows - 1);
    if (start < rows && end >= 0) Host.AddOrRemoveRowSelection(start, end, AddOrDeleteMode);
    Rupdate();
}

void QSimpleGraph::ClearSelection(int WkStartRow, int WkEndRow)
{
    AddSelection(WkStartRow, WkEndRow, false);
}

void QSimpleGraph::MarksChanged(const char* function, const char* text)
{
    Halvo::TQ::Print(tqGui, 0, 1, function, "%s", text);
    Rupdate();
    Host.RepaintSlider();
}

void QSimpleGraph::startGraphSelect()
{
    const int64_t k = SelectionKey == NotSet ? NotSet - 1 : SelectionKey;
    const int r = CurRow;
    const bool endSet = EndMarkTime != NotSet;
    if (StartMarkTime == NotSet)
    {
        StartMarkTime = k;
        StartMarkRow = r;
        if (endSet)
        {
            if (k > EndMarkTime)
            {
                std::swap(StartMarkTime, EndMarkTime);
                std::swap(StartMarkRow, EndMarkRow);
            }
            AddSelection(StartMarkRow, EndMarkRow, true);
        }
    }
    else if (!endSet)
    {
        StartMarkTime = k;
        StartMarkRow = r;
    }
    else if (k < StartMarkTime)
    {
        StartMarkTime = k;
        StartMarkRow = r;
        AddSelection(r, EndMarkRow, true);
    }
    else if (k > EndMarkTime)
    {
        StartMarkTime = k;
        StartMarkRow = r;
        EndMarkTime = NotSet;
    }
    else
    {
        ClearSelection(StartMarkRow, EndMarkRow);
        StartMarkTime = k;
        StartMarkRow = r;
        AddSelection(r, EndMarkRow, true);
    }
    MarksChanged("startGraphSelect", "stat select");
}

void QSimpleGraph::endGraphSelect()
{
    const int64_t k = SelectionKey == NotSet ? NotSet - 1 : SelectionKey;
    const int r = CurRow;
    const bool startSet = StartMarkTime != NotSet;
    if (EndMarkTime == NotSet)
    {
        EndMarkTime = k;
        EndMarkRow = r;
        if (startSet)
        {
            if (k < StartMarkTime)
            {
                std::swap(StartMarkTime, EndMarkTime);
                std::swap(StartMarkRow, EndMarkRow);
            }
            AddSelection(StartMarkRow, EndMarkRow, true);
        }
    }
    else if (!startSet)
    {
        EndMarkTime = k;
        EndMarkRow = r;
    }
    else if (k < StartMarkTime)
    {
        StartMarkTime = k;
        StartMarkRow = r;
        EndMarkTime = NotSet;
    }
    else
    {
        if (k <= EndMarkTime) ClearSelection(StartMarkRow, EndMarkRow);
        EndMarkTime = k;
        EndMarkRow = r;
        AddSelection(StartMarkRow, r, true);
    }
    MarksChanged("endGraphSelect", "end select");
}

bool QSimpleGraph::RowSelected(int row) const
{
    const TqdRecord* record = RowRecord(row);
    return record && record->Range != nullptr;
}

// A drag that starts or ends inside selected rows first frees the selected
// run before its start and the one after its end, so that the new
// selection is not merged into them. Each run is one call (one history
// entry): the ranges are walked, not the rows.
void QSimpleGraph::DeselectAround(int s, int e)
{
    const TqTableRange* range = RowRecord(s)->Range;
    while (range->Prev && range->Prev->Count > 0 && range->Prev->Last() == range->First - 1)
        range = range->Prev;
    Host.AddOrRemoveRowSelection(std::max(range->First, 0), s, false);
    if (e + 1 >= Table.Size || !RowSelected(e + 1)) return;
    range = RowRecord(e + 1)->Range;
    while (range->Next && range->Next->First == range->Last() + 1)
        range = range->Next;
    Host.AddOrRemoveRowSelection(e + 1, std::min(range->Last(), Table.Size - 1), false);
}

void QSimpleGraph::AddStrangeSelection(int WkStartRow, int WkEndRow)
{
    const int a = std::min(WkStartRow, WkEndRow);
    const int b = std::max(WkStartRow, WkEndRow);
    SetHereCurrentPos(a, false);
    // On row 0 there is no row before the cursor to look at.
    if (CurRow >= 1 && RowSelected(CurRow - 1))
    {
        const int s = CurRow - 1;
        SetHereCurrentPos(b, false);
        if (RowSelected(CurRow)) DeselectAround(s, CurRow);
    }
    SetHereCurrentPos(a, false);
    StartMarkTime = EndMarkTime = NotSet;
    startGraphSelect();
    SetHereCurrentPos(b, false);
    endGraphSelect();
}
