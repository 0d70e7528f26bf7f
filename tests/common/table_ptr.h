#pragma once
// A table held for one scope: tables count their references, so the end of
// the scope releases it instead of deleting it.

#include "TqTable.h"

#include <memory>

struct TableReleaser
{
    void operator()(TqTable* table) const { table->Release(); }
};
using TablePtr = std::unique_ptr<TqTable, TableReleaser>;
