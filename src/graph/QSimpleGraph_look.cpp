// How the graph looks and which lines it shows: the grid switch, the
// background colour, hiding thread lines from the auxiliary-tree pane, and
// the shift of every time when the table's time zero moves.
#include "QSimpleGraph.h"

#include "ComActionId.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "GraphMarks.h"
#include "PrefData.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QTreeWidgetItem>

namespace
{
int64_t shifted(int64_t t, int64_t time0)
{
    return static_cast<int64_t>(static_cast<uint64_t>(t) - static_cast<uint64_t>(time0));
}
} // namespace

void QSimpleGraph::GridOnOff()
{
    const QAction* grid = Host.GraphAction(GridCommand);
    ShowGrid = grid ? grid->isChecked() : !ShowGrid;
    Rupdate();
}

void QSimpleGraph::SetBackColor()
{
    SetBackColor(Host.GraphBackColorOn() ? Host.GraphBackColor() : PrefGlobal::GraphBackBrush, true);
}

void QSimpleGraph::SetBackColor(const QColor& colour, bool update)
{
    BackBrush = QBrush(colour);
    if (update) Rupdate();
}

void QSimpleGraph::SelectColorScheme()
{
    SelectColorScheme(sender() ? sender()->objectName() : QString());
}

void QSimpleGraph::SelectColorScheme(const QString& senderName)
{
    const bool background = senderName == QLatin1String("ColorGraphBg");
    const QColor chosen = UserDialogs::Current().GetColor(background ? Host.GraphBackColor() : QColor(),
                                                          DialogParent(), QString());
    if (!chosen.isValid() || !background) return;
    Host.SetGraphBackColor(chosen);
    SetBackColor(Host.GraphBackColorOn() ? chosen : PrefGlobal::GraphBackBrush, true);
}

void QSimpleGraph::ShowOrHideRElements(const QList<QTreeWidgetItem*>& items, bool show)
{
    for (CGraphElement* e = Model.Elements.First; e; e = e->Next)
        e->SetShow(items.isEmpty() ? show : !show);
    for (const QTreeWidgetItem* item : items)
        if (CGraphElement* e =
                item ? Model.GetElement(VtlGlobals::GetTIDFromString(item->text(1)), false) : nullptr)
            e->SetShow(show);
    // Until the next paint the hit tests must not find the lines just hidden.
    DrawnPoints.clear();
    Rupdate();
}

// Everything that holds a time moves first, so that the one SetRange at
// the end pushes a back-stack entry in the new times.
void QSimpleGraph::RecalculateTime(int64_t time0)
{
    for (int i = 0; i < Model.SortedCount; ++i)
        Model.Sorted[i].time = shifted(Model.Sorted[i].time, time0);
    for (CGraphElement* e = Model.Elements.First; e; e = e->Next)
        for (int j = 0; j < e->Count; ++j)
            e->X[j] = shifted(e->X[j], time0);
    for (GraphSortedData& error : ErrorPointList)
        error.time = shifted(error.time, time0);
    MaxXmin = shifted(MaxXmin, time0);
    MaxXmax = shifted(MaxXmax, time0);
    CursorPart->ShiftTimes(time0);
    MarksPart->ShiftTimes(time0);
    for (UndoStruct& entry : BackStack)
    {
        entry.xmin = shifted(entry.xmin, time0);
        entry.xmax = shifted(entry.xmax, time0);
        entry.cursorTime = shifted(entry.cursorTime, time0);
    }
    const int64_t xmin = shifted(Xmin, time0);
    const int64_t xmax = shifted(Xmax, time0);
    Xmin = xmin;
    Xmax = xmax;
    SetRange(xmin, xmax, Ymin, Ymax, true, false, true);
    Host.RepaintSlider();
}
