/*
 * Builds import formats, small files and column lists for the loader tests. The format builders
 * only fill an ImportFormatData; a test must pass it to AddFormat, whose returned index is the
 * document type to load with.
 */
#include "LoaderFixture.h"

#include "Fields.h"
#include "TqGenerator.h"

#include <fstream>

ImportFormatData logFormat(const char* name, const std::vector<ImportFormatField>& fields, int visual)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = "log";
    f.Mode = 1;
    f.Visual = visual;
    f.Fields = fields;
    return f;
}

ImportFormatData csvFormat(const char* name, const std::vector<const char*>& keys, const char* delimiter)
{
    ImportFormatData f;
    f.Name = name;
    f.Extension = "csv";
    f.Mode = 0;
    f.Delimiter = delimiter;
    f.Visual = 2;
    // Positions count up from 0 in key order, so keys {"NUM1", "TEXT"} become columns 0 and 1,
    // each with the same delimiter.
    int position = 0;
    for (const char* key : keys)
        f.Fields.push_back({key, position++, delimiter});
    return f;
}

void writeText(const std::string& path, const std::string& text)
{
    vtltest::writeFile(path, text);
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeRecords(const std::string& path, int64_t records, bool data, uint64_t seed)
{
    TqGenOptions o;
    o.Records = records;
    o.Seed = seed;
    o.Kind = data ? TqFileKind::Data : TqFileKind::Raw;
    std::string error;
    // A fatal failure returns from this helper only; the calling test runs on unless it checks for
    // the failure.
    ASSERT_TRUE(TqGenerate(path.c_str(), o, &error)) << error;
}

std::vector<std::string> columnKeys(const PrefTable& view)
{
    std::vector<std::string> keys;
    // A negative field number has no row in enumTable_FIELD, so it is written as "-1" instead of
    // being used as an index.
    for (int i = 0; i < view.Fields.Count; ++i)
        keys.push_back(view.Fields.Field[i] < 0 ? "-1" : enumTable_FIELD[view.Fields.Field[i]].Key);
    return keys;
}
