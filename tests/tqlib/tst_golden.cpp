// tqdump over generated files, compared with the expected outputs under
// data/. The same content in both byte orders and both file kinds must give
// the same output. Set VANTREL_UPDATE_GOLDEN=1 to rewrite the expected files.

#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Each test makes its input in a temporary directory, runs tqdump on it and judges the exit
// status, the output or both. Input mostly comes from generate(), with a few files written
// directly where the content must be junk or plain text. Full dumps go through expectGolden to a
// stored file, while --count output is short enough to compare with a literal. Where a test loops
// over file kinds or byte orders, every variant is held against the same stored file, so a reader
// that treats one variant differently fails there.
ToolRun tqdump(const std::string& args)
{
    return runTqdump(args);
}

// In update mode the file is written first and then read back, so the comparison that follows
// holds for that call. In a loop over variants the last one's output stays on disk, and a
// difference between variants shows only on the next run without the variable.
void expectGolden(const std::string& name, const std::string& actual)
{
    const std::string path = std::string(VANTREL_TEST_DATA) + "/" + name;
    if (getenv("VANTREL_UPDATE_GOLDEN"))
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        fwrite(actual.data(), 1, actual.size(), f);
        fclose(f);
    }
    const std::string expected = readFile(path);
    // An empty expected text counts as a failure, so a run without output cannot be kept as a
    // golden file; tests that want no output compare with "" themselves. The ASSERT leaves this
    // function only, and the calling test goes on.
    ASSERT_FALSE(expected.empty()) << "missing " << path;
    // The four-iterator mismatch stops at the shorter text's end. If one text is a prefix of the
    // other, the byte reported is the shorter one's length.
    EXPECT_TRUE(actual == expected)
        << name << " differs; first difference at byte "
        << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
               actual.begin();
}

std::string generate(const TempDir& dir, const std::string& file, TqGenOptions o)
{
    const std::string path = dir.File(file);
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a path. After a failure the caller still runs tqdump on that path.
    EXPECT_TRUE(TqGenerate(path.c_str(), o, &error)) << error;
    return path;
}

// The stored mixed.* files and the literal count of 300 depend on these values, the seed included.
// The TCP test starts from them too, so a change here also calls for new tcp.records.
TqGenOptions mixed()
{
    TqGenOptions o;
    o.Records = 300;
    o.Processes = 3;
    o.Threads = 7;
    o.MaxDepth = 6;
    o.Seed = 42;
    return o;
}
} // namespace

TEST(Golden, MixedFileInEveryByteOrderAndKind)
{
    TempDir dir;
    for (TqFileKind kind : {TqFileKind::Raw, TqFileKind::Data})
        for (bool swapped : {false, true})
        {
            TqGenOptions o = mixed();
            o.Kind = kind;
            o.Swapped = swapped;
            // No --type is given for these names, so the extension has to match the kind set in
            // the options.
            const std::string path = generate(dir, kind == TqFileKind::Raw ? "mixed.tq" : "mixed.tqd", o);
            const ToolRun records = tqdump(path);
            EXPECT_EQ(records.Status, 0);
            expectGolden("mixed.records", records.Out);
            expectGolden("mixed.outline", tqdump("--outline " + path).Out);
            expectGolden("mixed.functions", tqdump("--functions " + path).Out);
            EXPECT_EQ(tqdump("--count " + path).Out, "# records 300 bad 0\n");
        }
}

TEST(Golden, ErrorCodesAndDeepNesting)
{
    TempDir dir;
    TqGenOptions o;
    o.Scenario = "errors";
    const std::string path = generate(dir, "errors.tq", o);
    expectGolden("errors.records", tqdump(path).Out);
    expectGolden("errors.functions", tqdump("--functions " + path).Out);
}

TEST(Golden, MoreThreadsThanTheTableKeeps)
{
    TempDir dir;
    TqGenOptions o;
    o.Scenario = "threads";
    // This scenario runs in the swapped order only; that both orders print alike is checked by the
    // mixed test.
    o.Swapped = true;
    const std::string path = generate(dir, "threads.tq", o);
    expectGolden("threads.records", tqdump(path).Out);
    expectGolden("threads.functions", tqdump("--functions " + path).Out);
    expectGolden("threads.outline", tqdump("--outline " + path).Out);
}

TEST(Golden, DamagedFiles)
{
    TempDir dir;
    // The list of damage names ends with a null pointer. Each name is also part of a golden file's
    // name, so a new kind of damage needs its own damaged-NAME.records.
    for (const char* const* d = TqGenDamages; *d; ++d)
        for (TqFileKind kind : {TqFileKind::Raw, TqFileKind::Data})
        {
            TqGenOptions o;
            o.Records = 40;
            o.Seed = 7;
            o.Kind = kind;
            o.Damage = *d;
            const std::string path = generate(dir, kind == TqFileKind::Raw ? "damaged.tq" : "damaged.tqd", o);
            const ToolRun run = tqdump(path);
            // Damage inside a file does not make the run fail: the status stays 0, and the effect
            // is judged by the dump.
            EXPECT_EQ(run.Status, 0) << *d;
            expectGolden(std::string("damaged-") + *d + ".records", run.Out);
        }
}

TEST(Golden, CommandLine)
{
    TempDir dir;
    // Status 2 stands for a command line that cannot be used, 1 for a file that cannot be loaded.
    // The two names tried after --help are never created in the directory.
    EXPECT_EQ(tqdump("").Status, 2);
    EXPECT_EQ(tqdump("--bogus x.tq").Status, 2);
    const ToolRun help = tqdump("--help");
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("usage: tqdump"), std::string::npos);
    EXPECT_EQ(tqdump(dir.File("missing.tq")).Status, 1);
    EXPECT_EQ(tqdump(dir.File("file.txt")).Status, 1);
    // a file the loader gives up on
    const std::vector<unsigned char> junk = recordsOneByteLong(12);
    writeBytes(dir.File("junk.tq"), junk);
    const ToolRun given = tqdump(dir.File("junk.tq"));
    EXPECT_EQ(given.Status, 1);
    EXPECT_EQ(given.Out, "");
    // --type reads any name
    TqGenOptions o;
    o.Records = 5;
    o.Kind = TqFileKind::Data;
    const std::string data = generate(dir, "plain.bin", o);
    // The extension .bin says nothing about the kind, so --type has to supply it for the data file
    // written above.
    EXPECT_EQ(tqdump("--count --type tqd " + data).Out, "# records 5 bad 0\n");
}

TEST(Golden, TcpCaptureCarriesItsCompanion)
{
    TempDir dir;
    TqGenOptions o = mixed();
    o.Records = 40;
    const std::string tcp = generate(dir, "cap.tqtcp", o);
    o.Records = 15;
    o.Seed = 43;
    // The companion shares the stem "cap" and differs in extension. Its own count and seed make
    // its records distinguishable from the 40 of the main file.
    generate(dir, "cap.tqudp", o);
    const ToolRun run = tqdump(tcp);
    EXPECT_EQ(run.Status, 0);
    expectGolden("tcp.records", run.Out);
    const ToolRun count = tqdump("--count " + tcp);
    EXPECT_EQ(count.Out.substr(0, 12), "# satellite ");
    // The satellite line is skipped up to its newline. The count after it is still 40, not 55, so
    // the companion's records are not added.
    EXPECT_EQ(count.Out.substr(count.Out.find('\n') + 1), "# records 40 bad 0\n");
    // without the exact suffix there is no companion
    const std::string upper = dir.File("cap2.TQTCP");
    // The options still hold 15 records and seed 43, so both upper-case files have 15. The count
    // below must start with the records line, with no satellite line before it.
    generate(dir, "cap2.TQTCP", o);
    generate(dir, "cap2.TQUDP", o);
    EXPECT_EQ(tqdump("--count " + upper).Out, "# records 15 bad 0\n");
}

TEST(Golden, RowLimitGarbageAndFifos)
{
    TempDir dir;
    TqGenOptions o;
    o.Records = 50;
    const std::string path = generate(dir, "fifty.tq", o);
    // The limit cuts the load itself, so the count shows the 10 rows kept and not the 50 in the
    // file.
    EXPECT_EQ(tqdump("--count --max-rows 10 " + path).Out, "# records 10 bad 0\n");
    EXPECT_EQ(tqdump("--max-rows x " + path).Status, 2);
    // garbage is never a document
    writeBytes(dir.File("ee.tq"), std::vector<unsigned char>(720, 0xEE));
    const ToolRun garbage = tqdump("--count " + dir.File("ee.tq"));
    EXPECT_EQ(garbage.Status, 1);
    EXPECT_EQ(garbage.Out, "");
    // a FIFO is refused at once, never waited on
    const std::string fifo = dir.File("pipe.tq");
    // Nothing ever writes to this FIFO. A plain blocking open for reading would wait for a writer
    // and hang the whole test run.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(tqdump("--count " + fifo).Status, 1);
}

TEST(Golden, TqdumpNeverTouchesTheUsersSettings)
{
    TempDir home;
    TempDir dir;
    const std::string settings = home.File("Vantrel");
    ASSERT_EQ(mkdir(settings.c_str(), 0700), 0);
    // the user's formats would take .log files away from SysLog
    vtltest::writeFile(settings + "/TqFormats.ini", "[Format0]\nEnabled=0\nVisual=1\n");
    vtltest::writeFile(settings + "/Vantrel.ini", "[Global]\nDebugLevel=9\n");
    const std::string before = readFile(settings + "/TqFormats.ini") + readFile(settings + "/Vantrel.ini");
    const std::string log = dir.File("a.log");
    vtltest::writeFile(log, "Jan  5 09:26:46 host kern.info app: one\n");
    // Both variables point at the temporary home, so a tool that looked up its settings either way
    // would land in the directory prepared above.
    const std::string env = "HOME=" + home.Path + " XDG_CONFIG_HOME=" + home.Path;
    // One record means the predefined SysLog format read the log, although the settings file
    // disables Format0.
    EXPECT_EQ(runTqdump("--count " + log, env).Out, "# records 1 bad 0\n");
    EXPECT_EQ(readFile(settings + "/TqFormats.ini") + readFile(settings + "/Vantrel.ini"), before);
    // The Vantrel directory is the single entry expected; anything the tool created beside it
    // would raise the number.
    EXPECT_EQ(home.Entries(), 1u);
}
