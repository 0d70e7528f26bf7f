/*
 * Turns compact rows into a TqTable and graph results back into text, so a case can state both its
 * input and its expected outcome as literals. A table made here is handed to a fixture, which owns
 * it and builds the view from it at once. The dump functions only read the model or the view and
 * write plain numbers in a fixed layout.
 */
#include "GraphTestUtil.h"

#include <QApplication>

#include <algorithm>
#include <set>

TablePtr makeGraphTable(const std::vector<GraphRow>& rows, const std::vector<uint64_t>& extra,
                        const std::vector<uint64_t>& refused)
{
    TablePtr table(new TqTable("", "graph test", prefTqTable));
    const std::set<uint64_t> left(refused.begin(), refused.end());
    for (const GraphRow& row : rows)
    {
        TqdRecord* r = table->NewRecord();
        r->Time = static_cast<uint64_t>(row.Time);
        r->Tid = row.Tid;
        r->Nest = static_cast<uint16_t>(row.Nest);
        r->Flags = row.Flags;
        r->Error = row.Error;
        // A refused thread keeps its rows but gets no entry in the list, so a build meets rows
        // whose thread it cannot look up.
        if (!left.count(row.Tid)) table->Tids.AddNewData(row.Tid, nullptr);
    }
    for (uint64_t tid : extra)
        table->Tids.AddNewData(tid, nullptr);
    table->RelativeTime = true;
    return table;
}

GraphFixture::GraphFixture(TablePtr table, int width, int height) : Table(std::move(table))
{
    View = std::make_unique<QSimpleGraph>(*Table, Host);
    View->resize(width, height);
    View->BuildFrom(nullptr);
}

QImage GraphFixture::Picture()
{
    return View->grab().toImage();
}

std::vector<std::string> dumpElements(const GraphModel& model)
{
    std::vector<std::string> lines;
    for (const CGraphElement* e = model.Elements.First; e; e = e->Next)
    {
        std::string line = std::to_string(e->TID) + ":";
        for (int j = 0; j < e->Count; ++j)
            line += " " + std::to_string(e->X[j]) + "," + std::to_string(e->Y[j]) + "," +
                    std::to_string(e->Kind[j]) + "," + std::to_string(e->Row[j]);
        lines.push_back(line);
    }
    return lines;
}

std::string dumpIndex(const GraphModel& model)
{
    std::string out;
    // The inner loop alone advances k. The first entry it tests supplied t, so every pass consumes
    // at least one entry.
    for (int k = 0; k < model.SortedCount;)
    {
        const int64_t t = model.Sorted[k].time;
        std::vector<std::string> same;
        for (; k < model.SortedCount && model.Sorted[k].time == t; ++k)
        {
            const GraphSortedData& d = model.Sorted[k];
            same.push_back(std::to_string(d.TID) + "/" + std::to_string(d.index) + "/" +
                           std::to_string(d.row));
        }
        // Text order puts 1/10/4 before 1/2/1, which makes the dump independent of how the index
        // orders ties.
        std::sort(same.begin(), same.end());
        out += std::to_string(t) + ":{";
        for (size_t i = 0; i < same.size(); ++i)
            out += (i ? " " : "") + same[i];
        out += "} ";
    }
    return out;
}

std::vector<std::string> dumpDrawn(const QSimpleGraph& view)
{
    std::vector<std::string> lines;
    for (const CGraphDrawData::OnePointStruct& p : view.DrawnPoints)
        lines.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + " row " + std::to_string(p.row) +
                        " kind " + std::to_string(p.kind));
    return lines;
}
