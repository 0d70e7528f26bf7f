#pragma once
// A table whose records have empty texts, for the tests where only the
// number of rows and their marks count.

#include "PrefData.h"
#include "TqTable.h"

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
