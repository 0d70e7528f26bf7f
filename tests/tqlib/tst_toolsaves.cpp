// tqdump's --save-list keeps the viewer's rule for list files: never over
// the file it read unless that is a list file read whole, never under a
// name that another reader claims. A refusal names its reason on standard
// error, ends with status 1 and leaves the file byte for byte.
#include "ImportGenerator.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using vtltest::readFile;
using vtltest::shellQuote;

namespace
{
// What tqdump said last on standard error, and how it ended.
struct Said
{
    int Status = -1;
    std::string Last;
};

Said tqdumpSays(const std::string& args)
{
    const ToolRun run = vtltest::runCommand(std::string(TQDUMP_PATH) + " " + args + " 2>&1 >/dev/null");
    Said said;
    said.Status = run.Status;
    std::string out = run.Out;
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    const size_t start = out.rfind('\n');
    said.Last = start == std::string::npos ? out : out.substr(start + 1);
    return said;
}

// The refusal of a list file over path, which the document "own" was read from.
std::string readFrom(const std::string& path, const std::string& kind)
{
    return "Document \"own\" was read from " + path + ", " + kind +
           ": it is not saved over that file as a list file";
}

bool isListName(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tql") == 0;
}

std::string namedAs(const std::string& path, const std::string& kind)
{
    return path + " is named as " + kind + ": a list file is saved under a name ending in .tql";
}
} // namespace

// Over the file read, of every kind, whole and cut by the row limit; and
// through a link whose name is a list file's.
TEST(ToolSaves, SaveListOverTheFileItRead)
{
    TempDir dir;
    const int records = 12;
    const std::string raw = dir.File("own.tq"), data = dir.File("own.tqd"), list = dir.File("own.tql"),
                      csv = dir.File("own.csv"), formats = dir.File("TqFormats.ini"),
                      log = dir.File("own.log"), alias = dir.File("alias.tql");
    std::string error;
    TqGenOptions o;
    o.Records = records;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    o.Kind = TqFileKind::Data;
    ASSERT_TRUE(TqGenerate(data.c_str(), o, &error)) << error;
    TqGenTextOptions text;
    text.Lines = records;
    ASSERT_TRUE(TqGenerateCsv(csv.c_str(), formats.c_str(), text, &error)) << error;
    ASSERT_TRUE(TqGenerateSyslog(log.c_str(), text, &error)) << error;
    ASSERT_EQ(tqdumpSays("--save-list " + list + " " + raw).Status, 0);
    ASSERT_EQ(symlink(raw.c_str(), alias.c_str()), 0);
    const std::string csvFormat = "--import-format " + formats + " " + TQGEN_CSV_FORMAT + " ";

    struct Case
    {
        const char* Name;
        std::string Args;    // before the file read
        std::string Read;    // the file read
        std::string Target;  // --save-list
        std::string Refusal; // empty: written
    };
    const Case cases[] = {
        {"trace", "", raw, raw, readFrom(raw, "a trace file")},
        {"trace cut short", "--max-rows 3 ", raw, raw, readFrom(raw, "a trace file")},
        {"trace through a list file's name", "", raw, alias, readFrom(alias, "a trace file")},
        {"data file", "", data, data, readFrom(data, "a data file")},
        {"CSV file", csvFormat, csv, csv, readFrom(csv, "a CSV file")},
        {"text log", "", log, log, readFrom(log, "a text log")},
        {"list file cut short", "--max-rows 3 ", list, list,
         "Document \"own\" holds only part of " + list + " (3 of " + std::to_string(records) +
             " records): it is not saved over that file"},
        {"list file whole", "--bookmark-rows 1 ", list, list, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string before = readFile(c.Read);
        ASSERT_FALSE(before.empty());
        const Said said = tqdumpSays(c.Args + "--save-list " + c.Target + " " + c.Read);
        if (c.Refusal.empty())
        {
            EXPECT_EQ(said.Status, 0) << said.Last;
            EXPECT_FALSE(readFile(c.Read) == before) << "the bookmark was to be written";
            const ToolRun reread = runTqdump("--count " + c.Read);
            EXPECT_EQ(reread.Status, 0);
            EXPECT_NE(reread.Out.find("# bookmarks 1\n"), std::string::npos) << reread.Out;
            EXPECT_NE(reread.Out.find("# records " + std::to_string(records) + " bad 0"), std::string::npos)
                << reread.Out;
        }
        else
        {
            EXPECT_EQ(said.Status, 1);
            EXPECT_EQ(said.Last, c.Refusal);
            EXPECT_TRUE(readFile(c.Read) == before) << "the file read was changed";
        }
    }
    struct stat status;
    ASSERT_EQ(lstat(alias.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// New names of every kind, free and taken: those another reader claims are
// refused and a taken one stays as it was; a list file's name, or one that
// no reader claims, is written.
TEST(ToolSaves, SaveListUnderNamesOfEveryKind)
{
    TempDir dir;
    const std::string raw = dir.File("source.tq");
    std::string error;
    TqGenOptions o;
    o.Records = 5;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    const std::string rawBytes = readFile(raw);
    struct Case
    {
        const char* Name;
        const char* Kind; // null: written
        bool Taken;
    };
    const Case cases[] = {
        {"out.tq", "a trace file", true},    {"out.TqTcp", "a trace file", false},
        {"out.tqudp", "a trace file", true}, {"out.tqd", "a data file", false},
        {"out.csv", "a CSV file", true},     {"out.LOG", "a text log", false},
        {"out.tql", nullptr, false},         {"taken.tql", nullptr, true},
        {"out.list", nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string target = dir.File(c.Name);
        if (c.Taken) vtltest::writeFile(target, std::string("the bytes of ") + c.Name);
        const std::string before = c.Taken ? readFile(target) : std::string();
        const Said said = tqdumpSays("--save-list " + shellQuote(target) + " " + raw);
        if (c.Kind)
        {
            EXPECT_EQ(said.Status, 1);
            EXPECT_EQ(said.Last, namedAs(target, c.Kind));
            struct stat status;
            EXPECT_EQ(c.Taken, stat(target.c_str(), &status) == 0);
            if (c.Taken)
            {
                EXPECT_TRUE(readFile(target) == before) << "the taken file was changed";
            }
        }
        else
        {
            EXPECT_EQ(said.Status, 0) << said.Last;
            EXPECT_FALSE(readFile(target) == before) << "nothing was written";
            // a name no reader claims is read as nothing: only a list file's is read back
            if (isListName(c.Name))
            {
                EXPECT_NE(runTqdump("--count " + shellQuote(target)).Out.find("# records 5 bad 0"),
                          std::string::npos);
            }
        }
        EXPECT_TRUE(readFile(raw) == rawBytes) << "the trace read was changed";
    }
}
