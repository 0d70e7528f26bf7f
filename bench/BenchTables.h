#pragma once
// A generated native file loaded into a table, held by its one reference:
// what the table-tab benchmarks start from.

#include "PrefTqTable.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"

#include <memory>
#include <string>

struct BenchTableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};
using BenchTablePtr = std::unique_ptr<TqTable, BenchTableReleaser>;

// Null when the file cannot be opened.
inline BenchTablePtr benchLoadNative(const std::string& path)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    BenchTablePtr table(new TqTable(path.c_str(), "bench", prefTqTable));
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    return table;
}
