#pragma once
// What the table-tab benchmarks start from: a generated native file loaded
// into a table, held by its one reference, or a table built in memory.

#include "PrefTqTable.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"
#include "TqdProt.h"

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

// A record at time of thread tid with flags and text appended to table; a
// record with flags calls "call".
inline void benchAddRecord(TqTable& table, uint64_t time, uint64_t tid, uint32_t flags, const char* text)
{
    TqdRecord* r = table.NewRecord();
    TqdProt image{};
    image.Magic = TqdProt::MAGIC;
    image.Flags = flags;
    image.Time = time;
    image.Pid = 1;
    image.Tid = tid;
    const char* strings[TQFLD_Nums] = {};
    strings[TQFLD_TEXT] = text;
    strings[TQFLD_FUNC] = flags ? "call" : nullptr;
    image.SetTextValues(strings, nullptr);
    static_cast<TqdProt&>(*r) = image;
    r->ProcessLine4Client(false);
}

// n records of 16 threads at times 1 to n; every tenth one's text holds the
// needle.
inline TqTable* benchNeedleTable(int n)
{
    auto* table = new TqTable(nullptr, "bench", prefTqTable);
    table->ReserveRecords(n);
    char text[64];
    for (int i = 0; i < n; ++i)
    {
        snprintf(text, sizeof text, i % 10 == 0 ? "record %d needle" : "record %d", i);
        benchAddRecord(*table, static_cast<uint64_t>(i + 1), 1 + i % 16, 0, text);
    }
    return table;
}
