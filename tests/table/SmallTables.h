#pragma once
// Tables whose records have empty texts, for the tests where only the number
// of rows and their marks count, and table tabs over them.

#include "PrefData.h"
#include "TabTable.h"
#include "TqTable.h"

#include <initializer_list>
#include <memory>

inline TqTable* blankTable(int n)
{
    auto* table = new TqTable("/data/blank.tq", "blank", prefTqTable);
    for (int i = 0; i < n; ++i)
    {
        TqdRecord* r = table->NewRecord();
        const char* strings[TQFLD_Nums] = {"", "", "", "", "", "", "", "", "", ""};
        r->SetTextValues(strings, nullptr);
        r->ProcessLine4Client(false);
    }
    return table;
}

// The same as a load leaves it: nothing changed.
inline TqTable* cleanBlankTable(int n)
{
    TqTable* table = blankTable(n);
    table->ClearChanged();
    return table;
}

// A tab with the default columns, built as the shell builds one once it
// knows how the table was made (-2 raw file, -1 list file; -4, a blank
// document, unless said otherwise).
inline std::unique_ptr<TabTable> shellTabOver(TqTable* table, int sourceKind = -4)
{
    auto tab = std::make_unique<TabTable>(table, nullptr, nullptr);
    tab->SetSourceKind(sourceKind);
    tab->PostConstruct();
    return tab;
}

// A tab showing the columns given, in that order (-1 and unknown ids too).
inline std::unique_ptr<TabTable> tabShowing(TqTable* table, std::initializer_list<int> columns)
{
    PrefTable prefs = PrefGlobal::ParamsTabTable;
    int i = 0;
    for (int c : columns)
        prefs.Fields.Field[i++] = c;
    prefs.Fields.Count = i;
    std::unique_ptr<TabTable> tab(new TabTable(table, &prefs, nullptr));
    tab->PostConstruct();
    return tab;
}
