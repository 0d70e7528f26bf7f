/*
 * Builds the graph's lines from the table, keeps the range in view and drives the cursor's
 * blinking. BuildFrom fills the model, and AfterBuild derives the lookup lists from it and sets
 * the first range. SetRange stores a new window, works out the scroll positions and brings the
 * scale in line before asking for a repaint. A resize recomputes the plot rectangle first and the
 * scale after it. A timer alternates the blink phase, while Rupdate resets it for repaints that
 * follow a change.
 */
#include "QSimpleGraph.h"

#include "ComActionId.h"
#include "GraphBookmarks.h"
#include "GraphContextMenu.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "GraphMarks.h"
#include "GraphProbe.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "str.h"

#include <QFontMetrics>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>

// The parts receive the view while it is still being constructed; they are declared last in the
// class, so its other members are already initialised by then.
QSimpleGraph::QSimpleGraph(TqTable& table, GraphHost& host, QWidget* parent)
    : QWidget(parent), Table(table), Host(host), BackBrush(PrefGlobal::GraphBackBrush),
      GridPen(PrefGlobal::GraphGridBrush), LabelPen(PrefGlobal::GraphLabelBrush),
      AxisPen(PrefGlobal::GraphAxisBrush), RngPen(PrefGlobal::GraphRngPen),
      FrameRadius(PrefGlobal::GraphFrameRadius), GridX(std::max(1, PrefGlobal::GraphGridX)),
      GridY(std::max(1, PrefGlobal::GraphGridY)), ShowGrid(PrefGlobal::GraphShowGrid != 0),
      Tool(PrefGlobal::GraphMouseTool), CursorPart(std::make_unique<GraphCursor>(*this, table, host)),
      MarksPart(std::make_unique<GraphMarks>(*this, table, host)),
      BookmarksPart(std::make_unique<GraphBookmarks>(*this, table, host)),
      ProbePart(std::make_unique<GraphProbe>(*this, table, host)),
      MenuPart(std::make_unique<GraphContextMenu>(*this, table, host))
{
    // CalcRect and ResCalc are static and reach the range only through this pointer, so it must be
    // set before either runs.
    Range = this;
    if (VtlGlobals::ErrorIconArray[0]) ErrorIcon = *VtlGlobals::ErrorIconArray[0];
    // Keeps a reference on the table for the life of the view; the destructor gives it back.
    Table.AddRef();
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_MouseTracking);
    connect(&BlinkTimer, &QTimer::timeout, this, &QSimpleGraph::tick);
    BlinkTimer.start(400);
}

QSimpleGraph::~QSimpleGraph()
{
    Table.Release();
}

GraphBuildResult QSimpleGraph::BuildFrom(GraphBuildProgress* progress)
{
    // Each build puts the mouse tool back to 2, whatever the preferences gave the constructor.
    SetMouseTool(2);
    Model.Clear();
    const GraphBuildResult result = BuildGraph(Table, Model, progress);
    if (result.Result == GraphBuildResult::Built)
    {
        // arg() applies to the last piece only, so a title that contains %1 stays as it is.
        const QString text = QStringLiteral("Graph \"") + QString::fromUtf8(Table.Title()) +
                             QStringLiteral("\" opened: %1 points").arg(result.Total);
        ShellMessages::Current().PrintToSystemLog(text);
        Host.PrintToStatusBar(text);
    }
    // Runs after a cancel or failure too, because ByTid holds pointers to the model's elements and
    // must be refilled whenever the model changes.
    AfterBuild(result);
    return result;
}

void QSimpleGraph::AfterBuild(const GraphBuildResult& result)
{
    ByTid.clear();
    Monotonic.clear();
    SlotOf.clear();
    ErrorPointList.clear();
    for (CGraphElement* e = Model.Elements.First; e; e = e->Next)
        ByTid.push_back(e);
    // The position after this sort is the slot that ByTid, Monotonic and SlotOf share; sorting
    // ByTid again alone would break the lookups.
    std::sort(ByTid.begin(), ByTid.end(), [](CGraphElement* a, CGraphElement* b) { return a->TID < b->TID; });
    for (size_t slot = 0; slot < ByTid.size(); ++slot)
    {
        const CGraphElement* e = ByTid[slot];
        // Equal times count as ordered. The scan is done once here, so TimesOrdered is a mere
        // lookup.
        Monotonic.push_back(std::is_sorted(e->X, e->X + e->Count));
        SlotOf.emplace(e->TID, static_cast<int>(slot));
    }
    // The source is sorted by time, so picking from it in order keeps the error points in time
    // order.
    for (int i = 0; i < Model.SortedCount; ++i)
        if (Model.Sorted[i].record->Error != 0) ErrorPointList.push_back(Model.Sorted[i]);
    if (result.Result != GraphBuildResult::Built) return;
    // Replaces the grid rows from the preferences: a deepest nesting of 7 gives 10 rows over a Y
    // range of 0 to 10, one unit per row.
    GridY = result.MaxNest + 3;
    if (result.Total > 0) SetRange(result.Earliest, result.Latest, 0, result.MaxNest + 3, true, true, true);
    update();
}

TqdRecord* QSimpleGraph::RowRecord(int row) const
{
    if (row < 0 || row >= Table.Size) return nullptr;
    return &Table[row];
}

// A thread without a line gives false, the same answer as one whose times go back.
bool QSimpleGraph::TimesOrdered(uint64_t tid) const
{
    const auto slot = SlotOf.find(tid);
    return slot != SlotOf.end() && Monotonic[static_cast<size_t>(slot->second)];
}

bool QSimpleGraph::LineShown(uint64_t tid) const
{
    const auto slot = SlotOf.find(tid);
    return slot != SlotOf.end() && ByTid[static_cast<size_t>(slot->second)]->IsShown();
}

QWidget* QSimpleGraph::DialogParent() const
{
    QWidget* parent = Host.DialogParent();
    return parent ? parent : TearOffMain::Me;
}

bool QSimpleGraph::SetRange(int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax, bool bUpdate, bool setMax,
                            bool isAddBackInfo)
{
    // Must come before the base class call, while the old window is still the current one.
    if (isAddBackInfo) AddBackInfo();
    CGraphRange::SetRange(xmin, xmax, ymin, ymax, bUpdate, setMax, isAddBackInfo);
    // The full range says nothing here: shown at the opening or by "show
    // all" it is no limit the user ran into (the wheel reports that).
    if (xmin != MaxXmin || xmax != MaxXmax)
        Host.PrintToStatusBar(QStringLiteral("Range from %2 to %3 is set").arg(xmin).arg(xmax));
    else
        Host.SetActionEnabled(ZoomOutCommand, false);
    // Subtracts in unsigned arithmetic, since the distance between two times may overflow int64_t.
    // With a full range of 0 to 1000 and a window of 200 to 500, XPos becomes 200 and XPosMax 700.
    const auto span = [](int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(b) - a); };
    XPos = span(MaxXmin, xmin);
    XPosMax = std::llabs(span(MaxXmin, MaxXmax) - span(xmin, xmax));
    YPos = span(MaxYmin, ymin);
    YPosMax = std::llabs(span(MaxYmin, MaxYmax) - span(ymin, ymax));
    ResCalc(this);
    if (bUpdate) Rupdate();
    return true;
}

void QSimpleGraph::SetRMaxRange(bool bUpdate, bool isAddBackInfo)
{
    // Does nothing when Zoomed is already clear, so a repeated call adds no further entry to the
    // back stack.
    if (!Zoomed) return;
    Zoomed = false;
    SetRange(MaxXmin, MaxXmax, MaxYmin, MaxYmax, bUpdate, false, isAddBackInfo);
}

void QSimpleGraph::CalcRect(CGraphDrawData* data)
{
    const CGraphRange& r = *data->Range;
    const QFontMetrics label(data->LabelFont);
    const QFontMetrics title(data->TitleFont);
    // Negating in unsigned arithmetic is defined even for INT64_MIN. The larger magnitude sets the
    // width kept for the Y labels: a range of 0 to 12 measures "12".
    const uint64_t ymin = r.Ymin < 0 ? 0 - static_cast<uint64_t>(r.Ymin) : static_cast<uint64_t>(r.Ymin);
    const uint64_t ymax = r.Ymax < 0 ? 0 - static_cast<uint64_t>(r.Ymax) : static_cast<uint64_t>(r.Ymax);
    const int wY = label.horizontalAdvance(QString::number(std::max(ymin, ymax)));
    // the last X label as it is drawn, so that it fits beside the plot
    const QString xText = TimeLabel(r.Xmax);
    data->Scale.Plot =
        GraphCalcRect(data->OuterRect, wY, label.horizontalAdvance(xText), label.height(), title.height());
}

// Has to run after each change of the range or the plot rectangle, or the scale keeps mapping the
// old window.
void QSimpleGraph::ResCalc(CGraphDrawData* data)
{
    const CGraphRange& r = *data->Range;
    data->Scale.Xmin = r.Xmin;
    data->Scale.Xmax = r.Xmax;
    data->Scale.Ymin = r.Ymin;
    data->Scale.Ymax = r.Ymax;
    data->Scale.ResCalc();
}

QString QSimpleGraph::TimeLabel(int64_t t)
{
    char buffer[128];
    const int n = Halvo::StrBase::datetime2str(t, buffer, 3);
    // A negative length from the formatter gives an empty label.
    return QString::fromLatin1(buffer, std::max(0, n));
}

uint64_t QSimpleGraph::binarySearch(int64_t time) const
{
    return ::binarySearch(Model.Sorted, Model.SortedCount, time);
}

void QSimpleGraph::Rupdate()
{
    Blink = 0;
    update();
}

void QSimpleGraph::tick()
{
    // During a drag the timer paints nothing and holds the phase at 0.
    if (Dragging)
    {
        Blink = 0;
        return;
    }
    // The counter flips between 0 and 1, so the phase alternates between 1 and 2, starting with 2,
    // which hides the cursor.
    BlinkCounter ^= 1;
    Blink = BlinkCounter ? 2 : 1;
    // Only this repaint may reuse the picture of the last paint: any other
    // paint may follow a change of what is shown.
    BlinkOnly = true;
    // repaint() paints before it returns, so the flag covers exactly this paint; with update() the
    // paint would come after the flag is cleared.
    repaint();
    BlinkOnly = false;
}

void QSimpleGraph::SetBlinkPhase(int phase)
{
    Blink = phase;
}

void QSimpleGraph::resizeEvent(QResizeEvent* event)
{
    OuterRect = QRect(0, 0, width(), height());
    CalcRect(this);
    ResCalc(this);
    // No longer matches a real window, so the next paint cuts its slice again for the new size.
    SliceXmin = SliceXmax = -1;
    QWidget::resizeEvent(event);
}

void QSimpleGraph::SetFrameRadius(int radius)
{
    FrameRadius = radius;
    Rupdate();
}

void QSimpleGraph::SetGridShown(bool on)
{
    ShowGrid = on;
    Rupdate();
}

int QSimpleGraph::SetMouseTool(int tool)
{
    // A tool outside 1 to 3 is refused with 0 and the current one stays.
    if (tool < 1 || tool > 3) return 0;
    Tool = tool;
    return 1;
}

void QSimpleGraph::ShowDragRectangle(int tool, int x1, int x2)
{
    Tool = tool;
    // Also stops the blinking, since tick returns early while this is set.
    Dragging = true;
    DragState = 1;
    DragStart = QPoint(x1, Scale.Plot.top());
    DragEnd = QPoint(x2, Scale.Plot.bottom());
    Rupdate();
}
