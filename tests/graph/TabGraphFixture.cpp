/*
 * Sets up a table tab and its graph tab through the registered maker, and tears them down graph
 * first, before the maker is unregistered.
 */
#include "TabGraphFixture.h"

#include "GraphLink.h"
#include "TabGraphFactory.h"

TabGraphFixture::TabGraphFixture(const std::vector<GraphRow>& rows, bool open)
{
    TablePtr table = makeGraphTable(rows);
    table->Prefs.NormalizeTime = true;
    Tab = std::make_unique<TabTable>(table.release(), nullptr, nullptr);
    Tab->PostConstruct();
    if (open) Open();
}

TabGraphFixture::~TabGraphFixture()
{
    Graph.reset();
    Tab.reset();
    RegisterGraphTabMaker(nullptr);
}

TabGraph* TabGraphFixture::Open()
{
    RegisterGraphTab();
    Tab->CreateGraph();
    auto* made = qobject_cast<TabGraph*>(Tab->GraphTab());
    // A second call may return the tab already held; resetting to the same pointer would delete
    // it.
    if (made && made != Graph.get()) Graph.reset(made);
    return made;
}

std::vector<GraphRow> nestedRows(int rowsPerThread, int64_t start)
{
    std::vector<GraphRow> rows;
    int64_t time = start;
    const int depths[] = {0, 1, 2, 1};
    for (int i = 0; i < rowsPerThread; ++i)
        for (uint64_t tid : {101u, 202u, 303u})
        {
            // At i = 0 the ids 101, 202 and 303 give depths 1, 2 and 1.
            rows.push_back({tid, time, depths[(i + static_cast<int>(tid)) % 4]});
            time += 10;
        }
    return rows;
}
