// The command-line tools name files as the system has them: a name that is
// no UTF-8 opens, saves and reopens by its bytes, as in the viewer; and a
// file a tool refuses is named with the system's reason.
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

using vtltest::shellQuote;

namespace
{
// What a tool wrote on standard error, and how it ended.
ToolRun refusalOf(const std::string& args)
{
    return vtltest::runCommand(std::string(TQDUMP_PATH) + " " + args + " 2>&1 >/dev/null");
}

bool isRegularFile(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string lastLine(const std::string& out)
{
    const size_t end = out.size() && out.back() == '\n' ? out.size() - 1 : out.size();
    const size_t start = out.rfind('\n', end ? end - 1 : 0);
    return out.substr(start == std::string::npos ? 0 : start + 1,
                      end - (start == std::string::npos ? 0 : start + 1));
}
} // namespace

// One name per byte 0x80..0xFF (each alone no UTF-8): tqdump reads it as
// the name's plain twin, writes a list file of such a name with
// --save-list, and reads that list file back.
TEST(ToolNames, TqdumpOpensSavesAndReopensNamesByTheirBytes)
{
    TempDir dir;
    const std::string raw = dir.File("plain.tq");
    TqGenOptions o;
    o.Records = 12;
    std::string error;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    const ToolRun plain = runTqdump(shellQuote(raw));
    ASSERT_EQ(plain.Status, 0);
    ASSERT_EQ(lastLine(plain.Out), "# records 12 bad 0");

    for (int byte = 0x80; byte <= 0xFF; ++byte)
    {
        SCOPED_TRACE(byte);
        const std::string name = dir.File("n" + std::string(1, static_cast<char>(byte)) + ".tq");
        ASSERT_EQ(link(raw.c_str(), name.c_str()), 0);
        const std::string list = dir.File("l" + std::string(1, static_cast<char>(byte)) + ".tql");

        const ToolRun opened = runTqdump("--save-list " + shellQuote(list) + " " + shellQuote(name));
        ASSERT_EQ(opened.Status, 0) << refusalOf(shellQuote(name)).Out;
        EXPECT_EQ(opened.Out, plain.Out);
        ASSERT_TRUE(isRegularFile(list)) << "the list file went under another name";
        const ToolRun reopened = runTqdump("--count " + shellQuote(list));
        ASSERT_EQ(reopened.Status, 0) << refusalOf(shellQuote(list)).Out;
        EXPECT_EQ(lastLine(reopened.Out), "# records 12 bad 0");
    }
}

// Every refusal ends with the file and the system's reason (the loader's
// lines and the trace warnings come before it).
TEST(ToolNames, TqdumpRefusalsNameTheReason)
{
    TempDir dir;
    const std::string raw = dir.File("a.tq"), fifo = dir.File("fifo");
    TqGenOptions o;
    o.Records = 3;
    std::string error;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.File("no/such.ini");
    struct Case
    {
        const char* Name;
        std::string Args;
        std::string Said;
    };
    const Case cases[] = {
        {"list file in no directory", "--save-list " + missing + " " + raw,
         "Cannot write the list file \"" + missing + "\": No such file or directory"},
        {"list file onto a FIFO", "--save-list " + fifo + " " + raw,
         "Cannot write the list file \"" + fifo + "\": Not a regular file"},
        {"import formats from a FIFO", "--import-format " + fifo + " CSV " + raw,
         "Cannot read the import-format file \"" + fifo + "\": Not a regular file"},
        {"import formats from nowhere", "--import-format " + missing + " CSV " + raw,
         "Cannot read the import-format file \"" + missing + "\": No such file or directory"},
        {"search in a FIFO", "--find x " + fifo, "Error opening file \"" + fifo + "\": Not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const ToolRun run = refusalOf(c.Args);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(lastLine(run.Out), c.Said) << run.Out;
    }
    struct stat status;
    ASSERT_EQ(lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO was replaced";
}

// The generator program refuses an output that no save may replace, with
// the system's reason as its last word, and leaves it as it was: a FIFO
// never holds it waiting for a reader (the run is bounded: a hang ends in
// the status of the bound, not in 1).
TEST(ToolNames, TqgenRefusesWhatNoSaveMayReplace)
{
    TempDir dir;
    const std::string fifo = dir.File("pipe.tq"), folder = dir.File("folder.tq"),
                      dangling = dir.File("dangling.tq");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(symlink(dir.File("missing.tq").c_str(), dangling.c_str()), 0);
    const struct
    {
        std::string Path;
        const char* Reason;
        mode_t Kind;
    } cases[] = {
        {fifo, "Not a regular file", S_IFIFO},
        {folder, "Is a directory", S_IFDIR},
        {dangling, "No such file or directory", S_IFLNK},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Path);
        const ToolRun run = vtltest::runCommand("timeout 60 " + std::string(TQGEN_PATH) + " --records 5 " +
                                                shellQuote(c.Path) + " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_EQ(lastLine(run.Out), "tqgen: cannot create " + c.Path + ": " + c.Reason);
        struct stat status;
        ASSERT_EQ(lstat(c.Path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.Kind) << "the output was replaced";
    }
    EXPECT_EQ(dir.Entries(), 3u) << "a file left beside the outputs";
}
