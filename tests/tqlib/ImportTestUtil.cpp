/*
 * Carries text through an import reader into a table and compares printed results with stored
 * files. A test writes its input, builds a format, loads with a reader opened here, and passes its
 * own rendering of the outcome to the comparison.
 */
#include "ImportTestUtil.h"

#include <gtest/gtest.h>

#include "TqTestUtil.h"

#include <cstdio>
#include <cstdlib>

void writeText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    // A failed ASSERT leaves this helper, not the calling test, which goes on.
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

void expectImportGolden(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(VANTREL_TEST_DATA) + "/" + name;
    // In update mode the file is rewritten and then read back, so the comparison below still runs.
    if (getenv("VANTREL_UPDATE_GOLDEN")) writeText(path, actual);
    const std::string expected = readFile(path);
    ASSERT_FALSE(expected.empty()) << "missing " << path;
    if (actual == expected) return;
    // the first line that differs, not the whole file
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // Searches back from the byte before the difference: "ab\ncd" against "ab\nxd" differs at 3,
    // and the line starts there.
    const size_t start = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    ADD_FAILURE() << name << " differs at byte " << at
                  << "\n  actual:   " << actual.substr(from, actual.find('\n', from) - from)
                  << "\n  expected: " << expected.substr(from, expected.find('\n', from) - from);
}

TqTable* loadWith(TqReader& reader, TqLoadStats* stats)
{
    // On failure stats stays untouched.
    if (reader.Open() != 0) return nullptr;
    TqTable* table = new TqTable("import", "import", prefTqTable);
    const TqLoadStats s = TqLoadRecords(*table, reader, reader.GetSize(), TqLoadOptions(), nullptr);
    if (stats) *stats = s;
    return table;
}

ImportFormatData csvFormat(const std::vector<std::string>& keys, const char* delimiter)
{
    ImportFormatData f;
    f.Name = "Csv";
    f.Extension = "csv";
    f.Mode = 0;
    f.Delimiter = delimiter;
    f.Visual = 2;
    int position = 0;
    for (const std::string& k : keys)
        f.Fields.push_back({k, position++, ""});
    return f;
}
