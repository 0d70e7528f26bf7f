// tqdump over generated CSV files and text logs, clean and damaged, compared
// with the expected outputs under data/import/. The server time (STIME, the
// time of reading) is blanked; the zone is fixed, since lines without a time
// show a time relative to the first line's. VANTREL_UPDATE_GOLDEN=1 rewrites
// the expected files.

#include "ImportGenerator.h"
#include "ImportTestUtil.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

namespace
{

ToolRun importDump(const std::string& args)
{
    return runTqdump(args, "TZ=UTC");
}

// The dump with the first column of every record line replaced by "-".
std::string withoutServerTime(const std::string& dump)
{
    std::string out;
    size_t at = 0;
    bool header = true;
    while (at < dump.size())
    {
        size_t end = dump.find('\n', at);
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(at, end - at);
        const size_t tab = line.find('\t');
        if (header || line[0] == '#' || tab == std::string::npos)
            out += line;
        else
            out += "-" + line.substr(tab);
        out += '\n';
        header = false;
        at = end + 1;
    }
    return out;
}

TqGenTextOptions options(int64_t lines, uint64_t seed, const char* damage)
{
    TqGenTextOptions o;
    o.Lines = lines;
    o.Seed = seed;
    o.Damage = damage;
    o.IsoDates = true;
    return o;
}

} // namespace

TEST(ImportGolden, CsvFiles)
{
    for (const char* damage : {"", "bad"})
    {
        SCOPED_TRACE(damage);
        TempDir dir;
        const std::string csv = dir.File("gen.csv");
        const std::string formats = dir.File("TqFormats.ini");
        std::string error;
        ASSERT_TRUE(TqGenerateCsv(csv.c_str(), formats.c_str(), options(120, 7, damage), &error)) << error;
        const std::string args = "--import-format " + formats + " " + TQGEN_CSV_FORMAT + " " + csv;
        const ToolRun run = importDump(args);
        ASSERT_EQ(run.Status, 0);
        const std::string name = std::string("import/csv") + (*damage ? "-" : "") + damage + ".dump";
        expectImportGolden(name, withoutServerTime(run.Out));
        // the count line alone agrees with the full dump
        const ToolRun count = importDump("--count " + args);
        EXPECT_EQ(count.Out, run.Out.substr(run.Out.rfind("# records")));
    }
}

TEST(ImportGolden, SyslogFiles)
{
    for (const char* damage : {"", "garbage"})
    {
        SCOPED_TRACE(damage);
        TempDir dir;
        const std::string log = dir.File("gen.log");
        std::string error;
        ASSERT_TRUE(TqGenerateSyslog(log.c_str(), options(120, 11, damage), &error)) << error;
        // the predefined format by extension
        const ToolRun run = importDump(log);
        if (*damage)
        {
            // its binary garbage (NUL bytes) lies in the head: no text file
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Out, "");
            continue;
        }
        ASSERT_EQ(run.Status, 0);
        const std::string name = std::string("import/syslog") + (*damage ? "-" : "") + damage + ".dump";
        expectImportGolden(name, withoutServerTime(run.Out));
    }
}

TEST(ImportGolden, CommandLineErrors)
{
    TempDir dir;
    const std::string text = dir.File("plain.txt");
    writeText(text, "no format for this\n");
    EXPECT_EQ(importDump(text).Status, 1);
    EXPECT_EQ(importDump("--import-format " + dir.File("missing.ini") + " X " + text).Status, 1);
    const std::string formats = dir.File("TqFormats.ini");
    ASSERT_TRUE(SaveImportFile(formats.c_str(), ImportPredefinedFormats()));
    EXPECT_EQ(importDump("--import-format " + formats + " NoSuchName " + text).Status, 1);
    // a text file read as SysLog by name: no line matches, so no document
    EXPECT_EQ(importDump("--count --import-format " + formats + " SysLog " + text).Status, 1);
    // one matching line makes it a log, the other line a record of its text
    writeText(text, "no format for this\nJan  5 09:00:01 host app.info tag: one\n");
    const ToolRun run = importDump("--count --import-format " + formats + " SysLog " + text);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "# records 2 bad 0\n");
}
