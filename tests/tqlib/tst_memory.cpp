// Running out of memory: a load under an address-space limit (in a child
// process, so that the limit stays there) ends as a partial table with its
// message, for every kind of file; an insert or a copy that cannot get its
// blocks fails and leaves the table as it was.

#include "FileTql.h"
#include "ImportGenerator.h"
#include "ImportReader.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"
#include "memory_limit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Keeps the message of a load as text. It appends, so a second message in one load would show in
// the report instead of replacing the first.
class MessageMonitor : public TqLoadMonitor
{
public:
    void NotEnoughMemory(const char* message) override { Message += message; }
    std::string Message;
};

// Loads with the reader; "records partial message".
std::string loadReport(TqReader* created, const std::string& path)
{
    // Owns the reader from here on, so every return frees it. importReader hands over null when it
    // finds no format, and that ends as "no reader".
    std::unique_ptr<TqReader> reader(created);
    if (!reader || reader->Open() != 0) return "no reader";
    TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
    MessageMonitor monitor;
    const TqLoadStats stats = TqLoadRecords(*t, *reader, reader->GetSize(), TqLoadOptions(), &monitor);
    // For example "90000 partial oom Not enough memory: ...". The count and the flags come first
    // as single words, so that the test can split them with sscanf; without "oom" the third word
    // would be the start of the message.
    return std::to_string(t->RecordCount) + " " + (t->IsPartial() ? "partial" : "whole") + " " +
           (stats.OutOfMemory ? "oom " : "") + monitor.Message;
}

// Picks the format in one of two ways: with no formats file, by the file itself among the
// predefined ones; otherwise by name from the formats file, where the last of equal names wins.
// name may be null only in the first case, since only the second compares it.
TqReader* importReader(const std::string& path, const std::string& formats, const char* name)
{
    std::vector<ImportFormatData> list;
    int index = -1;
    if (formats.empty())
    {
        list = ImportPredefinedFormats();
        index = ImportFindFormatForFile(list, path.c_str());
    }
    else
    {
        LoadImportFile(formats.c_str(), list, true, false);
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].Name == name) index = static_cast<int>(k);
    }
    DocLoaderImportFormat columns;
    std::string error;
    return index < 0 ? nullptr : ImportCreateReader(list, index, path.c_str(), columns, &error);
}

constexpr int64_t RECORDS = 150000; // blocks for more than the headroom of underMemoryLimit

} // namespace

TEST(Memory, LoadUnderAnAddressSpaceLimitEndsPartial)
{
    TempDir dir;
    TqGenOptions o;
    o.Records = RECORDS;
    const std::string raw = dir.File("big.tq");
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, nullptr));
    o.Kind = TqFileKind::Data;
    const std::string data = dir.File("big.tqd");
    ASSERT_TRUE(TqGenerate(data.c_str(), o, nullptr));
    TqGenTextOptions text;
    text.Lines = RECORDS;
    const std::string csv = dir.File("big.csv"), formats = dir.File("formats.ini"), log = dir.File("big.log");
    std::string error;
    ASSERT_TRUE(TqGenerateCsv(csv.c_str(), formats.c_str(), text, &error)) << error;
    ASSERT_TRUE(TqGenerateSyslog(log.c_str(), text, &error)) << error;
    const std::string list = dir.File("big.tql");
    {
        // The list file is written from the loaded raw file. The block ends the table's life
        // before the limited loads start, so its memory does not count in them.
        TablePtr t(loadFile(raw));
        ASSERT_TRUE(FileTql(list.c_str()).Create(*t));
    }

    // The readers are made by functions, not here, so that each is created inside the limited run,
    // like its table.
    const struct
    {
        std::string Path;
        std::function<TqReader*()> Reader;
    } files[] = {
        {raw, [&] { return TqCreateNativeReader(raw.c_str()); }},
        {data, [&] { return TqCreateNativeReader(data.c_str()); }},
        {csv, [&] { return importReader(csv, formats, TQGEN_CSV_FORMAT); }},
        {log, [&] { return importReader(log, "", nullptr); }},
        {list, [&] { return new FileTql(list.c_str()); }},
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.Path);
        const std::string report = vtltest::underMemoryLimit([&] { return loadReport(f.Reader(), f.Path); });
        ASSERT_FALSE(report.empty()) << "the child did not end normally";
        int records = -1;
        // The widths 15 and 7 in the sscanf leave room for the closing NUL. A report of "no
        // reader" has no leading number, converts nothing and stops the test here.
        char partial[16] = {}, oom[8] = {};
        ASSERT_EQ(sscanf(report.c_str(), "%d %15s %7s", &records, partial, oom), 3) << report;
        EXPECT_GT(records, 0);
        EXPECT_LT(records, RECORDS);
        EXPECT_STREQ(partial, "partial");
        EXPECT_STREQ(oom, "oom");
        // The count in the message has to be the one the table really holds, not the number read
        // or expected.
        EXPECT_NE(report.find("Not enough memory: " + std::to_string(records) + " records of " + f.Path +
                              " were loaded"),
                  std::string::npos)
            << report;
    }
}

TEST(Memory, InsertAndCopyWithoutMemoryLeaveTheTableAsItWas)
{
    const std::string report = vtltest::underMemoryLimit(
        []
        {
            // a destination of two full blocks and a source that needs more
            // blocks than the limit leaves
            TablePtr dest(new TqTable(nullptr, "dest", prefTqTable));
            // Seq equals the row number, and src counts from 1000000, so a moved, lost or foreign
            // row shows in the comparison at the end.
            for (int i = 0; i < 2 * TqTblock::SIZE; ++i)
                dest->NewRecord()->Seq = static_cast<uint32_t>(i);
            TablePtr src(new TqTable(nullptr, "src", prefTqTable));
            std::string out;
            try
            {
                for (int i = 0; i < 20 * TqTblock::SIZE; ++i)
                    src->NewRecord()->Seq = 1000000u + static_cast<uint32_t>(i);
                out += "src fitted ";
            }
            catch (const std::bad_alloc&)
            {
                out += "src cut ";
            }
            // SIZE is the border between the two full blocks of dest. A copy has to get its blocks
            // before it changes dest: rows left from a failed one would alter the counts checked
            // below.
            for (int pos : {-1, TqTblock::SIZE})
            {
                try
                {
                    src->CopyAllRecords(*dest, pos);
                    out += "copied ";
                }
                catch (const std::bad_alloc&)
                {
                    out += "copy failed ";
                }
            }
            // fill every mapping left, then insert into a full block
            std::vector<TablePtr> hogs;
            // The exception is the only way out of the endless loop. hogs is declared outside the
            // try, so the memory is still taken when the insert comes.
            try
            {
                for (;;)
                {
                    hogs.emplace_back(new TqTable(nullptr, "hog", prefTqTable));
                    for (int i = 0; i < TqTblock::SIZE; ++i)
                        hogs.back()->NewRecord();
                }
            }
            catch (const std::bad_alloc&)
            {
            }
            try
            {
                // Row 5 lies in the first of two full blocks, so the insert needs a new block.
                dest->InsertRecord(5);
                out += "inserted ";
            }
            catch (const std::bad_alloc&)
            {
                out += "insert failed ";
            }
            bool same = dest->RecordCount == 2 * TqTblock::SIZE && dest->BlockCount() == 2;
            for (int i = 0; same && i < dest->Size; ++i)
                same = (*dest)[i].Seq == static_cast<uint32_t>(i);
            out += same ? "unchanged" : "changed";
            // Gives the memory back before the report is returned, so that passing it on does not
            // run with nothing left.
            hogs.clear();
            return out;
        });
    EXPECT_EQ(report, "src cut copy failed copy failed insert failed unchanged");
}

TEST(Memory, RunsOfInsertsFillTheBlocksTheySplit)
{
    TablePtr t(new TqTable(nullptr, "t", prefTqTable));
    for (int i = 0; i < TqTblock::SIZE; ++i)
        t->NewRecord()->Seq = static_cast<uint32_t>(i);
    // a paste of 3 blocks' worth at one row of a full block
    for (int k = 0; k < 3 * TqTblock::SIZE; ++k)
        t->InsertRecord(100 + k)->Seq = 1000000u + static_cast<uint32_t>(k);
    // Four blocks' worth of rows need at least 4 blocks; one more is allowed for the split.
    // Splitting anew at each insert and leaving the parts half full would take more.
    EXPECT_LE(t->BlockCount(), 5);
    for (int i = 0; i < t->Size; ++i)
    {
        // Row 99 keeps 99, row 100 holds 1000000, and row 100 + 3 * SIZE holds 100, the first old
        // row pushed back by the paste.
        const uint32_t want = i < 100                        ? static_cast<uint32_t>(i)
                              : i < 100 + 3 * TqTblock::SIZE ? 1000000u + static_cast<uint32_t>(i - 100)
                                                             : static_cast<uint32_t>(i - 3 * TqTblock::SIZE);
        ASSERT_EQ((*t)[i].Seq, want) << i;
    }
}
