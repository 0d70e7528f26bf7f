// What lies under the mouse: the threads whose lines cross a pixel column
// (from the geometry of the last paint, so threads that share a scheme
// colour are told apart and hidden lines are never found), the step points
// near it, and the presentation-error icons. Rows are checked against the
// rows in view before a record is read.
#include "GraphProbe.h"

#include "ErrCodes.h"
#include "Fields.h"
#include "GraphHost.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace
{
// A point whose marker (drawn 6 pixels wide around it) holds pos.
bool markerHolds(const CGraphDrawData::OnePointStruct& point, QPoint pos)
{
    return QRect(QPoint(point.x - 3, point.y - 3), QPoint(point.x + 2, point.y + 2)).contains(pos);
}

QString errorName(uint32_t code)
{
    const auto value = static_cast<int32_t>(code);
    if (value < 0) return QStringLiteral("None");
    if (value >= static_cast<int32_t>(TqRecErrors::ErrorType_Nums)) return QStringLiteral("INCORRECT VALUE");
    return QString::fromLatin1(enumTable_TqRecError[value]);
}
} // namespace

GraphProbe::GraphProbe(QSimpleGraph& view, TqTable& table, GraphHost& host)
    : View(view), Table(table), Host(host)
{
}

int GraphProbe::ThreadIndex(uint64_t tid) const
{
    const TqTid* thread = Table.Tids.Find(tid);
    return thread ? static_cast<int>(thread->Index) : -1;
}

// A thread the data engine refused has no entry: it shows with no name.
QString GraphProbe::ThreadName(uint64_t tid) const
{
    const TqTid* thread = Table.Tids.Find(tid);
    return thread ? QString::fromUtf8(thread->Name) : QString();
}

// Whether the element's drawn line has a pixel within one column of x, as
// a paint of the current window draws it: its points inside the window, the segments that
// join consecutive ones, and the segments into and out of the window.
bool GraphProbe::LinePassesColumn(const CGraphElement& e, int x) const
{
    if (!e.IsShown() || e.Count == 0) return false;
    const auto near = [&](int q) { return std::abs(View.Scale.X(e.X[q]) - x) <= 1; };
    const auto crosses = [&](int q)
    {
        if (q < 1 || q >= e.Count || e.Kind[q] == GRAPH_GAP) return false;
        const int a = View.Scale.X(e.X[q - 1]), b = View.Scale.X(e.X[q]);
        return std::min(a, b) <= x + 1 && std::max(a, b) >= x - 1;
    };
    if (View.TimesOrdered(e.TID))
    {
        const int lo = static_cast<int>(std::lower_bound(e.X, e.X + e.Count, View.Xmin) - e.X);
        const int hi = static_cast<int>(std::upper_bound(e.X, e.X + e.Count, View.Xmax) - e.X);
        if (lo >= hi) return false;
        const int c = static_cast<int>(
            std::partition_point(e.X, e.X + e.Count, [&](int64_t t) { return View.Scale.X(t) < x - 1; }) -
            e.X);
        if (c >= e.Count || c < lo || c > hi) return false;
        return near(c) || crosses(c);
    }
    // Times that go back: the paint joins a point in the window to the one
    // before it only when that one is in the window too, or when it is the
    // first point there; the last one is joined to the point after it.
    int last = -1;
    for (int q = 0; q < e.Count; ++q)
    {
        if (e.X[q] < View.Xmin || e.X[q] > View.Xmax) continue;
        if (near(q) || ((last < 0 || last == q - 1) && crosses(q))) return true;
        last = q;
    }
    return last >= 0 && last + 1 < e.Count && (near(last + 1) || crosses(last + 1));
}

void GraphProbe::FindThreadsAt(QPoint p)
{
    Found.clear();
    if (!View.Scale.HasRange()) return;
    QString names;
    for (const CGraphElement* e = View.Points().Elements.First; e; e = e->Next)
    {
        const int thread = ThreadIndex(e->TID);
        if (thread < 0 || Found.contains(thread) || !LinePassesColumn(*e, p.x())) continue;
        Found.append(thread);
        names += ThreadName(e->TID) + QStringLiteral(", ");
    }
    names.chop(2);
    Halvo::TQ::Print(tqGui, 0, 1, "FindInfoOnLine", "Found %d TIDs %s", Found.size(),
                     names.toUtf8().constData());
}

void GraphProbe::SelectThreadsInTree()
{
    QTreeWidget* tree = Host.SourceAuxTree();
    if (!tree) return;
    tree->clearSelection();
    std::unordered_set<uint64_t> tids;
    for (int thread : Found)
        if (thread >= 0 && thread < Table.Tids.Length()) tids.insert(Table.Tids[thread]->TID);
    if (tids.empty()) return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tids.count(VtlGlobals::GetTIDFromString((*it)->text(1)))) (*it)->setSelected(true);
}

void GraphProbe::PointsToLog(QPoint pos, bool wholeColumn)
{
    // The rows first: logging may repaint, which refills the point list.
    std::vector<int> rows;
    for (const CGraphDrawData::OnePointStruct& point : View.DrawnPoints)
    {
        if (point.kind != GRAPH_STEP) continue;
        if (wholeColumn ? std::abs(point.x - pos.x()) <= 3 : markerHolds(point, pos))
            rows.push_back(point.row);
    }
    for (int row : rows)
        if (View.RowRecord(row)) Host.CurrentRowInfoToLog(row);
}

void GraphProbe::LineInfoToLog()
{
    PointsToLog(View.LastMousePos(), true);
}

int GraphProbe::FindErrorsAt(QPoint p)
{
    const QPixmap& icon = View.ErrorMark();
    if (!Host.TablePrefs().ShowPresErrors || icon.isNull() || !View.Scale.HasRange()) return 0;
    const int iconW = icon.width();
    const int iconH = icon.height();
    const int top = View.Scale.Plot.bottom() - iconH - 10;
    const int height = static_cast<int>(1.5 * iconH);
    if (!QRect(View.Scale.Plot.left(), top, View.Scale.Plot.width(), height).contains(p)) return 0;
    ErrorsFound.clear();
    const std::vector<GraphSortedData>& points = View.ErrorPoints();
    const auto before = [](const GraphSortedData& a, int64_t t) { return a.time < t; };
    for (auto it = std::lower_bound(points.begin(), points.end(), View.Xmin, before);
         it != points.end() && it->time <= View.Xmax; ++it)
    {
        if (!View.LineShown(it->TID)) continue;
        TqdRecord* record = View.RowRecord(it->row);
        const int x = View.Scale.X(it->time);
        if (!record || record->Error == 0 || x < 0) continue;
        if (QRect(x - 7, top, iconW, height).contains(p)) ErrorsFound.push_back({record, it->row});
    }
    return static_cast<int>(ErrorsFound.size());
}

void GraphProbe::ErrorsToLog()
{
    ShellServices::PrintToSystemLog(QStringLiteral("Found %1 errors").arg(ErrorsFound.size()));
    const QString table = QString::fromUtf8(Table.Title());
    for (const ErrorData& error : ErrorsFound)
    {
        const TqdRecord* record = View.RowRecord(error.row);
        if (!record) continue;
        ShellServices::PrintToSystemLogNoTimestamp(
            QStringLiteral("Table: %1 Row: %2 Seq#: %3 Error: %4")
                .arg(table)
                .arg(int64_t{error.row} + 1)
                .arg(ShellServices::FromEngine(record->DisplayString(FIELD_SEQ)))
                .arg(errorName(record->Error)));
    }
}

QString GraphProbe::ToolTipText(QPoint p)
{
    const int icons = FindErrorsAt(p);
    if (icons >= 1) return QStringLiteral("Found %1 icons\n").arg(icons);
    struct Count
    {
        uint64_t tid;
        int points;
    };
    std::vector<Count> counts;
    int total = 0;
    int nameWidth = 0;
    for (const CGraphDrawData::OnePointStruct& point : View.DrawnPoints)
    {
        const TqdRecord* record = markerHolds(point, p) ? View.RowRecord(point.row) : nullptr;
        if (!record) continue;
        ++total;
        const uint64_t tid = record->Tid;
        auto known = std::find_if(counts.begin(), counts.end(), [&](const Count& c) { return c.tid == tid; });
        if (known != counts.end())
        {
            ++known->points;
            continue;
        }
        counts.push_back({tid, 1});
        nameWidth = std::max(nameWidth, ThreadName(tid).size());
    }
    if (total == 0) return QString();
    QString text = QStringLiteral("Found %1 points\n").arg(total);
    for (const Count& c : counts)
        text += QStringLiteral("TID: %1 %2 points\n")
                    .arg(QString::number(c.tid).leftJustified(nameWidth))
                    .arg(c.points);
    text.chop(1);
    return text;
}
