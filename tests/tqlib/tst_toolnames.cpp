// The command-line tools name files as the system has them: a name that is
// no UTF-8 opens, saves and reopens by its bytes, as in the viewer; and a
// file a tool refuses is named with the system's reason.
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using vtltest::shellQuote;
using vtltest::writeFile;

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

// Names that are no UTF-8. Alone in a name: the first and last byte of each
// kind (continuation bytes, the leads that only spell too long a form, the
// leads of two, three and four bytes, and the bytes no UTF-8 holds). Then
// every byte 0x80..0xFF once, in two names in which each stands between
// letters, so that none makes a character with its neighbours. tqdump reads
// each name as the name's plain twin, writes a list file of such a name with
// --save-list, and reads that list file back. A tool run costs far more than
// a name's length, so the bytes share names.
namespace
{
std::vector<std::string> namesNotUtf8()
{
    std::vector<std::string> names;
    for (const int edge : {0x80, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF})
        names.push_back(std::string(1, static_cast<char>(edge)));
    for (const int from : {0x80, 0xC0})
    {
        std::string many;
        for (int byte = from; byte < from + 0x40; ++byte)
            many += std::string(1, static_cast<char>(byte)) + "x";
        names.push_back(many);
    }
    return names;
}

std::string hexBytes(const std::string& bytes)
{
    std::string out;
    char hex[4];
    for (const char c : bytes)
    {
        snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}
} // namespace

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

    const std::vector<std::string> names = namesNotUtf8();
    std::set<unsigned char> bytes;
    for (const std::string& bad : names)
    {
        SCOPED_TRACE(hexBytes(bad));
        bytes.insert(bad.begin(), bad.end());
        const std::string name = dir.File("n" + bad + ".tq");
        ASSERT_EQ(link(raw.c_str(), name.c_str()), 0);
        const std::string list = dir.File("l" + bad + ".tql");

        const ToolRun opened = runTqdump("--save-list " + shellQuote(list) + " " + shellQuote(name));
        ASSERT_EQ(opened.Status, 0) << refusalOf(shellQuote(name)).Out;
        EXPECT_EQ(opened.Out, plain.Out);
        ASSERT_TRUE(isRegularFile(list)) << "the list file went under another name";
        const ToolRun reopened = runTqdump("--count " + shellQuote(list));
        ASSERT_EQ(reopened.Status, 0) << refusalOf(shellQuote(list)).Out;
        EXPECT_EQ(lastLine(reopened.Out), "# records 12 bad 0");
    }
    bytes.erase('x');
    EXPECT_EQ(bytes.size(), 0x80u) << "every byte 0x80..0xFF in a name";
    EXPECT_EQ(*bytes.begin(), 0x80);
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

namespace
{
// A target no save may replace, made at path, and the reason tqgen gives.
struct RefusedTarget
{
    const char* Name;
    const char* Reason;
    mode_t Kind;
};

const RefusedTarget REFUSED_TARGETS[] = {
    {"FIFO", "Not a regular file", S_IFIFO},
    {"directory", "Is a directory", S_IFDIR},
    {"link to nothing", "No such file or directory", S_IFLNK},
};

bool makeRefused(const RefusedTarget& target, const TempDir& dir, const std::string& path)
{
    if (target.Kind == S_IFIFO) return mkfifo(path.c_str(), 0600) == 0;
    if (target.Kind == S_IFDIR) return mkdir(path.c_str(), 0700) == 0;
    return symlink(dir.File("missing").c_str(), path.c_str()) == 0;
}

mode_t kindOf(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

ToolRun tqgenCsv(const std::string& formats, const std::string& out)
{
    return vtltest::runCommand("timeout 60 " + std::string(TQGEN_PATH) + " --csv " + shellQuote(formats) +
                               " --lines 5 " + shellQuote(out) + " 2>&1 >/dev/null");
}
} // namespace

// tqgen --csv has two outputs, the CSV file and its format file, and judges
// both before it writes either: when one is refused, the other is neither
// made nor changed, whichever of them is refused and whether the other is
// there or not.
TEST(ToolNames, TqgenCsvWritesNothingWhenEitherTargetIsRefused)
{
    const std::string usersText = "the user's own text\n";
    for (const RefusedTarget& target : REFUSED_TARGETS)
        for (const bool formatRefused : {false, true})
            for (const bool otherThere : {false, true})
            {
                SCOPED_TRACE(std::string(target.Name) +
                             (formatRefused ? " as the format file" : " as the output") +
                             (otherThere ? ", the other there" : ", the other not there"));
                TempDir dir;
                const std::string formats = dir.File("formats.ini"), out = dir.File("out.csv");
                const std::string& refused = formatRefused ? formats : out;
                const std::string& other = formatRefused ? out : formats;
                ASSERT_TRUE(makeRefused(target, dir, refused));
                if (otherThere) writeFile(other, usersText);

                const ToolRun run = tqgenCsv(formats, out);
                EXPECT_EQ(run.Status, 1) << run.Out;
                EXPECT_EQ(lastLine(run.Out), "tqgen: cannot create " + refused + ": " + target.Reason);
                EXPECT_EQ(kindOf(refused), target.Kind) << "the refused target was replaced";
                if (otherThere)
                {
                    EXPECT_EQ(readFile(other), usersText) << "the other target was written";
                }
                else
                {
                    EXPECT_EQ(kindOf(other), 0u) << "the other target was made";
                }
                EXPECT_EQ(dir.Entries(), otherThere ? 2u : 1u) << "a file left beside the targets";
            }
}

// The same file named as both outputs would lose the format file to the
// CSV file written after it: refused, and what has the name is kept.
TEST(ToolNames, TqgenCsvRefusesOneFileForBothOutputs)
{
    TempDir dir;
    const std::string name = dir.File("both.csv"), twin = dir.File("twin.csv");
    const std::string usersText = "the user's own text\n";
    const ToolRun missing = tqgenCsv(name, name);
    EXPECT_EQ(missing.Status, 1) << missing.Out;
    EXPECT_EQ(lastLine(missing.Out), "tqgen: the format file and the output are one file: " + name);
    EXPECT_EQ(dir.Entries(), 0u) << "a file was made";

    writeFile(name, usersText);
    ASSERT_EQ(link(name.c_str(), twin.c_str()), 0);
    const ToolRun linked = tqgenCsv(twin, name);
    EXPECT_EQ(linked.Status, 1) << linked.Out;
    EXPECT_EQ(lastLine(linked.Out), "tqgen: the format file and the output are one file: " + name);
    EXPECT_EQ(readFile(name), usersText);
    EXPECT_EQ(dir.Entries(), 2u) << "a file was made";

    // Two names of two files are written as usual.
    ASSERT_EQ(unlink(twin.c_str()), 0);
    const ToolRun apart = tqgenCsv(twin, name);
    EXPECT_EQ(apart.Status, 0) << apart.Out;
    EXPECT_NE(readFile(name), usersText);
    EXPECT_NE(readFile(twin).find("GenCsv"), std::string::npos);
}

// A CSV file that cannot be written whole (here the file size limit, as a
// full disk would) takes the format file with it: the format file is
// written only once the CSV file is, and the CSV file's name is left too.
TEST(ToolNames, TqgenCsvWhoseWriteFailsLeavesTheFormatFileAsItWas)
{
    const std::string usersText = "the user's own text\n";
    for (const bool formatThere : {false, true})
    {
        SCOPED_TRACE(formatThere ? "a format file there" : "no format file there");
        TempDir dir;
        const std::string formats = dir.File("formats.ini"), out = dir.File("out.csv");
        if (formatThere) writeFile(formats, usersText);
        // a limit of a few blocks holds the format file, not 100,000 lines;
        // the signal is ignored so that the write fails with its reason
        const ToolRun run = vtltest::runCommand("trap '' XFSZ; ulimit -f 2; timeout 60 " +
                                                std::string(TQGEN_PATH) + " --csv " + shellQuote(formats) +
                                                " --lines 100000 " + shellQuote(out) + " 2>&1 >/dev/null");
        EXPECT_EQ(run.Status, 1) << run.Out;
        EXPECT_EQ(lastLine(run.Out), "tqgen: write error: File too large");
        if (formatThere)
        {
            EXPECT_EQ(readFile(formats), usersText) << "the format file was written";
        }
        else
        {
            EXPECT_EQ(kindOf(formats), 0u) << "the format file was made";
        }
        EXPECT_EQ(kindOf(out), 0u) << "a part of the CSV file took its name";
        EXPECT_EQ(dir.Entries(), formatThere ? 1u : 0u) << "a file left beside the targets";
    }
}
