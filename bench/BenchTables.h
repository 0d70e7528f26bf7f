#pragma once
// A generated native file loaded into a table, held by its one reference:
// what the table-tab benchmarks start from.

#include "PrefTqTable.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"

#include <cstdio>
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

// A native file of `records` records over 16 threads written to path and
// loaded; null, after saying why, when either fails.
inline BenchTablePtr benchGenerateNative(const std::string& path, int64_t records)
{
    TqGenOptions options;
    options.Records = records;
    options.Threads = 16;
    std::string error;
    if (!TqGenerate(path.c_str(), options, &error))
    {
        fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    return benchLoadNative(path);
}
