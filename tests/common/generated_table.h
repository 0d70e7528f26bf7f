#pragma once
// A trace file from the generator, loaded whole as the program loads a
// native file, for tests that want realistic records in quantity.

#include "PrefTqTable.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"

#include <memory>
#include <string>

namespace vtltest
{

// Generates the file at path and loads it into a table named name; null when
// either step fails. The caller owns the table (it is released, not deleted).
inline TqTable* generateAndLoad(const std::string& path, const TqGenOptions& options, const char* name)
{
    std::string error;
    if (!TqGenerate(path.c_str(), options, &error)) return nullptr;
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    auto* table = new TqTable(path.c_str(), name, prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    return table;
}

} // namespace vtltest
