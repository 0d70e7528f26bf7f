#pragma once
// Small tables and tabs for the tests of selections, filter, bookmarks and
// the operation history.

#include "PrefData.h"
#include "TabTestPeer.h"
#include "TabTable.h"
#include "TqTable.h"
#include "trdata.h"

#include <memory>
#include <string>

namespace selfilter
{
// One record of a fixture: its text, thread, flags (function enter 0x2,
// leave 0x4) and function; the call depth comes from post-processing, as
// in a load.
struct Rec
{
    std::string Text;
    uint64_t Tid = 1;
    uint32_t Flags = 0;
    const char* Func = nullptr;
};

inline TqdRecord& addRecord(TqTable& table, const Rec& rec)
{
    static uint64_t time = 0;
    TqdRecord* r = table.NewRecord();
    TqdProt image{};
    image.Magic = TqdProt::MAGIC;
    image.Flags = rec.Flags;
    image.Time = ++time;
    image.Pid = 1;
    image.Tid = rec.Tid;
    const char* strings[TQFLD_Nums] = {};
    strings[TQFLD_TEXT] = rec.Text.c_str();
    strings[TQFLD_FUNC] = rec.Func;
    image.SetTextValues(strings, nullptr);
    static_cast<TqdProt&>(*r) = image;
    r->ProcessLine4Client(false);
    return *r;
}

// A table of n records whose TEXT is "row <i>".
inline TqTable* tableOf(int n)
{
    auto* table = new TqTable("/data/run.tq", "run", prefTqTable);
    for (int i = 0; i < n; ++i)
        addRecord(*table, Rec{"row " + std::to_string(i)});
    return table;
}

// A table tab whose graph is open: closing it is recorded.
class TabWithGraph : public TabTable
{
public:
    using TabTable::TabTable;
    void CloseGraph() override
    {
        ++GraphsClosed;
        TabTestPeer::SetGraphRole(*this, 0);
    }
    int GraphsClosed = 0;
};

// A table tab (or a subclass of one) over table with the TEXT column, built
// as the shell builds one.
template <class Tab = TabTable> std::unique_ptr<Tab> tabOver(TqTable* table)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    prefs.Fields.Field[0] = FIELD_TEXT;
    prefs.Fields.Count = 1;
    std::unique_ptr<Tab> tab(new Tab(table, &prefs, nullptr));
    tab->PostConstruct();
    return tab;
}
} // namespace selfilter
