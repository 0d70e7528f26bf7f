// The output channels: the binary and text trace file, its rollover, the
// console channel, and the abort handler in a crashing child process.
#include "tq_support.h"
#include "case_printer.h"

#include "file_size_limit.h"
#include "run_as_nobody.h"
#include "socket_file.h"
#include "temp_dir.h"

#include "tqproc.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using Halvo::PTQ;
using Halvo::PTQFILE;
using Halvo::TQ;
using Halvo::TQCLASS;
using tqtest::ExpectedRecord;
using vtltest::readFile;
using vtltest::TempDir;
using vtltest::writeFile;

namespace
{

constexpr uint32_t CONSOLE = 1;
constexpr uint32_t FILE_MASK = 2;
constexpr uint32_t NO_LIMIT = 0x7fffffff;

class TqFile : public tqtest::TqFixture
{
protected:
    TempDir Dir;
    std::string Log = Dir.File("vantrel.tq");
    TQCLASS Cls{"TEST"};

    void SetUp() override
    {
        TqFixture::SetUp();
        Cls.Construct(CONSOLE | FILE_MASK);
        said().clear();
        PTQFILE::SetReporter([](const char* line) { said().push_back(line); });
    }
    // What the trace file channel told the program, line by line.
    static std::vector<std::string>& said()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    std::vector<std::vector<uint8_t>> records(const std::string& path) const
    {
        return tqtest::splitRecords(readFile(path));
    }
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string textOf(const std::vector<uint8_t>& record)
{
    return tqtest::asRecord(record).String(TqProt::TEXT);
}

} // namespace

TEST_F(TqFile, BinaryFileHoldsTheRecordsBackToBack)
{
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
    Cls.Level = 5;
    TQ::Print(Cls, 0x77, 1, "fn", "v=%d", 5);
    TQ::Print(Cls, 0x77, 3, "fn", "level 3: console only");
    TQ::Error(Cls, 0, "e.cpp", 9, "Load", "boom\nsecond line");
    PTQ::End();

    ExpectedRecord first;
    first.Flags = 1;
    first.Level = 1;
    first.Key = 0x77;
    first.Cnt = 0;
    first.Strings = {{TqProt::TQNAME, "TEST"}, {TqProt::FUNC, "fn"}, {TqProt::TEXT, "v=5"}};
    ExpectedRecord second;
    second.Flags = 1;
    second.Level = -1;
    second.Cnt = 2;
    second.Line = 9;
    second.Strings = {{TqProt::TQNAME, "TEST"},
                      {TqProt::FILE, "e.cpp"},
                      {TqProt::FUNC, "Load"},
                      {TqProt::TEXT, "boom\nsecond line"}};

    const std::vector<std::vector<uint8_t>> written = records(Log);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(tqtest::masked(written[0]), first.Bytes());
    EXPECT_EQ(tqtest::masked(written[1]), second.Bytes());
    EXPECT_EQ(readFile(Log).size(), first.Bytes().size() + second.Bytes().size());
    EXPECT_EQ(Sink.Lines.size(), 3u);
    const TqProt& rec = tqtest::asRecord(written[0]);
    EXPECT_EQ(rec.Pid, static_cast<uint64_t>(getpid()));
    EXPECT_EQ(rec.Tid, static_cast<uint64_t>(gettid()));
}

TEST_F(TqFile, TextModeWritesTheConsolesDisplayLines)
{
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, true), FILE_MASK);
    TQ::Trace(Cls, 0, "first\nsecond");
    TQ::Warning(Cls, 0, "w.cpp", 3, "fn", "careful");
    PTQ::End();
    ASSERT_EQ(Sink.Lines.size(), 2u);
    EXPECT_EQ(readFile(Log), Sink.Lines[0] + "\n" + Sink.Lines[1] + "\n");
    EXPECT_NE(Sink.Lines[0].find(">> first"), std::string::npos);
    EXPECT_EQ(Sink.Lines[0].find("second"), std::string::npos);
}

TEST_F(TqFile, RecordsReachTheFileOnlyAfterAddPtqAll)
{
    TQ::Init(1, false, nullptr, CONSOLE, false);
    TQCLASS later("LATER");
    later.Construct(CONSOLE);
    const uint32_t mask = PTQ::NewFile(Log.c_str(), NO_LIMIT, false);
    ASSERT_EQ(mask, FILE_MASK);
    TQ::Trace(later, 0, "before");
    TQ::AddPtqAll(mask);
    TQ::Trace(later, 0, "after");
    PTQ::End();
    const auto written = records(Log);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(textOf(written[0]), "after");
    EXPECT_EQ(Sink.Lines.size(), 2u);
}

TEST_F(TqFile, FileTakesLevelsUpToTwoAndTheConsoleEverything)
{
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
    Cls.Level = 10;
    for (int level : {-6, 0, 2, 3, 9})
        TQ::Print(Cls, 0, level, "fn", "level %d", level);
    PTQ::End();
    const auto written = records(Log);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(textOf(written[2]), "level 2");
    EXPECT_EQ(Sink.Lines.size(), 5u);
}

TEST_F(TqFile, RolloverKeepsThePreviousFileAsBak)
{
    // "\0TEST\0abc\0" makes records of 82 bytes; the limit is two of them.
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), 164, false), FILE_MASK);
    const char* texts[] = {"ab1", "ab2", "ab3", "ab4", "ab5"};
    TQ::Traces(Cls, 0, texts[0]);
    TQ::Traces(Cls, 0, texts[1]);
    EXPECT_EQ(readFile(Log), "") << "the limit is reached: the next record starts a fresh file";
    ASSERT_EQ(records(Log + ".bak").size(), 2u);
    TQ::Traces(Cls, 0, texts[2]);
    PTQ::FlushAll();
    ASSERT_EQ(records(Log).size(), 1u);
    EXPECT_EQ(textOf(records(Log)[0]), "ab3");
    TQ::Traces(Cls, 0, texts[3]);
    TQ::Traces(Cls, 0, texts[4]);
    PTQ::End();
    const auto bak = records(Log + ".bak");
    ASSERT_EQ(bak.size(), 2u);
    EXPECT_EQ(textOf(bak[0]), "ab3");
    EXPECT_EQ(textOf(bak[1]), "ab4");
    const auto current = records(Log);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(textOf(current[0]), "ab5");
    EXPECT_TRUE(said().empty()) << said().front();
}

// Threads trace at once while the file rolls over: every record lands whole
// in the file or its backup, none is cut or written into a closed file.
TEST_F(TqFile, ThreadsTracingAtOnceRollOverCleanly)
{
    constexpr int THREADS = 4, EACH = 3000;
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), 40000, false), FILE_MASK);
    Cls.Mask = FILE_MASK; // the console sink of the tests is not for threads
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back(
            [this, t]
            {
                const char text[4] = {static_cast<char>('a' + t), 'b', 'c', 0};
                for (int i = 0; i < EACH; ++i)
                    TQ::Prints(Cls, 0, 1, "f", text);
            });
    for (std::thread& t : threads)
        t.join();
    PTQ::End();
    for (const std::string& path : {Log, Log + ".bak"})
    {
        SCOPED_TRACE(path);
        const std::string bytes = readFile(path);
        const auto all = records(path);
        ASSERT_FALSE(all.empty());
        size_t total = 0;
        for (const auto& r : all)
        {
            total += r.size();
            const std::string text = textOf(r);
            ASSERT_EQ(text.size(), 3u);
            EXPECT_TRUE(text[0] >= 'a' && text[0] < 'a' + THREADS && text.substr(1) == "bc") << text;
        }
        EXPECT_EQ(total, bytes.size()) << "no partial record";
    }
}

TEST_F(TqFile, NewFileKeepsAnExistingLogAsBak)
{
    writeFile(Log, "previous run");
    writeFile(Log + ".bak", "older run");
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
    PTQ::End();
    EXPECT_EQ(readFile(Log + ".bak"), "previous run");
    EXPECT_EQ(readFile(Log), "");
}

TEST_F(TqFile, FailedBackupAppendsInsteadOfTruncating)
{
    // A non-empty directory in the backup's place makes every rename fail.
    ASSERT_EQ(mkdir((Log + ".bak").c_str(), 0700), 0);
    writeFile(Log + ".bak/keep", "x");
    writeFile(Log, "OLD");
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), 164, false), FILE_MASK);
    for (const char* text : {"ab1", "ab2", "ab3"})
        TQ::Traces(Cls, 0, text); // the second reaches the limit, the rename fails
    PTQ::End();
    const std::string content = readFile(Log);
    ASSERT_EQ(content.substr(0, 3), "OLD");
    const auto written = tqtest::splitRecords(content.substr(3));
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(textOf(written[0]), "ab1");
    EXPECT_EQ(textOf(written[2]), "ab3");
}

namespace
{

// What a user may put at one of the trace file's names.
enum class Node
{
    Fifo,
    Socket,
    Device,
    Directory,
    LinkToFile,
    LinkToNothing,
    LinkLoop,
    ReadOnlyFile
};

constexpr const char* BEHIND = "behind.txt"; // the file a link to a file names
constexpr const char* USERS_FILE = "the user's own file";
// What a file the user may not write holds: the maker's (root's, when the
// suite runs as root), mode 0444.
constexpr const char* READ_ONLY_TEXT = "a file this user may not write";

// Makes the node at `path`; `finalName` is the name it will stand at (a
// loop names itself there). The null device's numbers: a program that
// wrongly wrote to the node would write nowhere.
bool makeNode(Node kind, const std::string& dir, const std::string& path, const std::string& finalName)
{
    switch (kind)
    {
        case Node::Fifo:
            return mkfifo(path.c_str(), 0666) == 0;
        case Node::Socket:
            return vtltest::makeSocketFile(path);
        case Node::Device:
            return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
        case Node::Directory:
            return mkdir(path.c_str(), 0777) == 0;
        case Node::LinkToFile:
            writeFile(dir + "/" + BEHIND, USERS_FILE);
            return chmod((dir + "/" + BEHIND).c_str(), 0666) == 0 && symlink(BEHIND, path.c_str()) == 0;
        case Node::LinkToNothing:
            return symlink("nothing-here", path.c_str()) == 0;
        case Node::LinkLoop:
            return symlink(finalName.c_str(), path.c_str()) == 0;
        case Node::ReadOnlyFile:
            writeFile(path, READ_ONLY_TEXT);
            return chmod(path.c_str(), 0444) == 0;
    }
    return false;
}

// The reason the channel gives for leaving the node.
std::string reasonFor(Node kind)
{
    switch (kind)
    {
        case Node::Directory:
            return Halvo::FileError::System(EISDIR).Text();
        case Node::LinkToFile:
            return "Is a symbolic link";
        case Node::LinkToNothing:
            return Halvo::FileError::System(ENOENT).Text();
        case Node::LinkLoop:
            return Halvo::FileError::System(ELOOP).Text();
        case Node::ReadOnlyFile:
            return Halvo::FileError::System(EACCES).Text();
        default:
            return Halvo::FileError::NotRegular().Text();
    }
}

struct NodeCase
{
    const char* Name;
    Node Kind;
    bool AtBackup;   // else at the trace file's own name
    bool AtRollover; // put there during the run, else before the start
};

void PrintTo(const NodeCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("AtBackup", c.AtBackup)("AtRollover", c.AtRollover);
}

std::vector<NodeCase> nodeCases()
{
    const std::pair<const char*, Node> kinds[] = {
        {"FIFO", Node::Fifo},
        {"socket", Node::Socket},
        {"device node", Node::Device},
        {"directory", Node::Directory},
        {"link to a file", Node::LinkToFile},
        {"link to nothing", Node::LinkToNothing},
        {"link in a loop", Node::LinkLoop},
        {"file the user may not write", Node::ReadOnlyFile},
    };
    std::vector<NodeCase> cases;
    for (const auto& [name, kind] : kinds)
        for (bool atBackup : {false, true})
            for (bool atRollover : {false, true})
                cases.push_back({name, kind, atBackup, atRollover});
    return cases;
}

// The node's kind and inode: the same afterwards when it was left.
std::pair<mode_t, ino_t> nodeOf(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return {0, 0};
    return {status.st_mode & S_IFMT, status.st_ino};
}

std::vector<std::string> entriesOf(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> textsOf(const std::string& bytes)
{
    std::vector<std::string> texts;
    for (const auto& record : tqtest::splitRecords(bytes))
        texts.push_back(textOf(record));
    return texts;
}
} // namespace

// Whatever is at the trace file's name or its backup's, when it is no
// regular file (a link too, whatever it names) or a file the user may not
// write, it is not the run's to take: it is neither moved nor replaced nor
// written, nor is the file behind a link.
// The channel says so once per cause: at the start, or at the rollover that
// finds the node. With one at the backup's name the file grows on past its
// limit; with one at the file's own name no (more) records are written.
TEST_F(TqFile, NodesAndLinksAtEitherNameAreLeftAndNamedOnce)
{
    // the nodes are met by a user of no privilege, as a user's run meets them
    vtltest::SharedDir shared;
    ASSERT_TRUE(shared.Ready);
    int n = 0;
    for (const NodeCase& c : nodeCases())
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string dir = shared.File("case" + std::to_string(++n));
        ASSERT_EQ(mkdir(dir.c_str(), 0777), 0);
        ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
        const std::string log = dir + "/Vantrel.tq", bak = log + ".bak", moved = dir + "/moved.tq";
        const std::string target = c.AtBackup ? bak : log, waiting = dir + "/waiting";
        const std::string finalName = c.AtBackup ? "Vantrel.tq.bak" : "Vantrel.tq";
        if (!makeNode(c.Kind, dir, waiting, finalName))
        {
            ADD_FAILURE() << (c.Kind == Node::Device && getuid() != 0
                                  ? "only root makes device nodes; this test runs as uid " +
                                        std::to_string(getuid())
                                  : std::string("the node was not made"));
            continue;
        }
        const auto node = nodeOf(waiting);
        ASSERT_NE(node.first, 0u) << "the node was not made";
        // Something to roll over, or to keep, beside a node put before the start.
        if (!c.AtRollover)
        {
            writeFile(c.AtBackup ? log : bak, c.AtBackup ? "previous run" : "older run");
            ASSERT_EQ(chmod((c.AtBackup ? log : bak).c_str(), 0666), 0);
            ASSERT_EQ(rename(waiting.c_str(), target.c_str()), 0);
        }

        // a limit of two records of 82 bytes: every second record asks for
        // a rollover
        const vtltest::NobodyRun run = vtltest::runBoundedAsNobody(
            [&]
            {
                said().clear();
                const uint32_t mask = PTQ::NewFile(log.c_str(), 164, false);
                TQ::Traces(Cls, 0, "ab1");
                if (c.AtRollover && !c.AtBackup && rename(log.c_str(), moved.c_str()) != 0)
                    return std::string();
                if (c.AtRollover && rename(waiting.c_str(), target.c_str()) != 0) return std::string();
                for (const char* text : {"ab2", "ab3", "ab4", "ab5", "ab6"})
                    TQ::Traces(Cls, 0, text);
                PTQ::End();
                std::string reply = std::to_string(mask) + "\n";
                for (const std::string& line : said())
                    reply += line + "\n";
                return reply;
            });
        ASSERT_FALSE(run.TimedOut) << "the run did not end";
        EXPECT_EQ(run.ExitCode, 0);
        const std::string& out = run.Said;
        ASSERT_FALSE(out.empty()) << "the run did not get to its end";
        std::vector<std::string> lines;
        for (size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
            lines.push_back(out.substr(from, end - from));
        const std::string mask = lines.front();
        lines.erase(lines.begin());

        const std::string reason = reasonFor(c.Kind);
        const std::vector<std::string> all = {"ab1", "ab2", "ab3", "ab4", "ab5", "ab6"};
        const std::string unlimited = "The trace file " + log + " is not rolled over: " + bak + ": " +
                                      reason +
                                      "; this run adds to it and no longer holds it to its size limit";
        std::vector<std::string> expectedLines, expectedNames{"Vantrel.tq"};
        if (!c.AtBackup && !c.AtRollover)
        {
            EXPECT_EQ(mask, "0");
            expectedLines = {"Cannot write the trace file " + log + ": " + reason +
                             "; this run writes no trace file"};
            EXPECT_EQ(readFile(bak), "older run");
            expectedNames.push_back("Vantrel.tq.bak");
        }
        else if (!c.AtBackup)
        {
            EXPECT_EQ(mask, std::to_string(FILE_MASK));
            expectedLines = {"Tracing stopped: " + log + ": " + reason +
                             "; this run writes no more to the trace file"};
            // The two records before the rollover, then nothing.
            EXPECT_EQ(textsOf(readFile(moved)), std::vector<std::string>(all.begin(), all.begin() + 2));
            expectedNames.push_back("moved.tq");
        }
        else
        {
            EXPECT_EQ(mask, std::to_string(FILE_MASK));
            std::string content = readFile(log);
            if (!c.AtRollover)
            {
                expectedLines = {"The trace file " + log + " is not rolled over: " + bak + ": " + reason +
                                 "; this run adds to it"};
                EXPECT_EQ(content.substr(0, 12), "previous run") << "the old file was moved or emptied";
                if (content.compare(0, 12, "previous run") == 0) content.erase(0, 12);
            }
            expectedLines.push_back(unlimited);
            EXPECT_EQ(textsOf(content), all) << "every record in the one file";
            expectedNames.push_back("Vantrel.tq.bak");
        }
        EXPECT_EQ(lines, expectedLines);
        EXPECT_EQ(nodeOf(target), node) << "the node was moved or replaced";
        if (c.Kind == Node::ReadOnlyFile)
        {
            EXPECT_EQ(readFile(target), READ_ONLY_TEXT) << "the file the user may not write was written";
        }
        if (c.Kind == Node::LinkToFile)
        {
            EXPECT_EQ(readFile(dir + "/" + BEHIND), USERS_FILE) << "the file behind the link was written";
            expectedNames.push_back(BEHIND);
        }
        std::sort(expectedNames.begin(), expectedNames.end());
        EXPECT_EQ(entriesOf(dir), expectedNames) << "a name was made or taken";
    }
}

// A node that goes away again lets the next rollover through, and a cause
// that comes back is said again.
TEST_F(TqFile, ARolloverThatWorksAgainEndsTheSilence)
{
    ASSERT_EQ(mkfifo((Log + ".bak").c_str(), 0600), 0);
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), 164, false), FILE_MASK);
    for (const char* text : {"ab1", "ab2", "ab3", "ab4"})
        TQ::Traces(Cls, 0, text); // two rollovers skipped
    ASSERT_EQ(said().size(), 1u);
    const std::string skipped = said()[0];
    ASSERT_EQ(unlink((Log + ".bak").c_str()), 0);
    TQ::Traces(Cls, 0, "ab5");
    TQ::Traces(Cls, 0, "ab6"); // rolls over
    EXPECT_EQ(said().size(), 1u) << "a rollover that works says nothing";
    ASSERT_EQ(textsOf(readFile(Log + ".bak")),
              std::vector<std::string>({"ab1", "ab2", "ab3", "ab4", "ab5", "ab6"}));
    ASSERT_EQ(unlink((Log + ".bak").c_str()), 0);
    ASSERT_EQ(mkfifo((Log + ".bak").c_str(), 0600), 0);
    TQ::Traces(Cls, 0, "ab7");
    TQ::Traces(Cls, 0, "ab8");
    PTQ::End();
    EXPECT_EQ(said(), std::vector<std::string>({skipped, skipped}));
    EXPECT_EQ(textsOf(readFile(Log)), std::vector<std::string>({"ab7", "ab8"}));
}

// A write the system refuses (here the file size limit, as a full disk
// would) ends the trace file for the run, and the channel says why once.
TEST_F(TqFile, AFailedWriteStopsTracingAndSaysWhy)
{
    struct Case
    {
        const char* Name;
        int Records; // enough to fill the stream's buffer, or one
        bool Flush;
    };
    const Case cases[] = {
        {"a full buffer", 1000, false},
        {"a flush", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        said().clear();
        PTQ::Init(nullptr);
        ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
        {
            vtltest::FileSizeLimit limit(50);
            ASSERT_TRUE(limit.Holds());
            for (int i = 0; i < c.Records; ++i)
                TQ::Prints(Cls, 0, 1, "f", "ab1");
            if (c.Flush) PTQ::FlushAll();
            for (int i = 0; i < 3; ++i)
            {
                TQ::Prints(Cls, 0, 1, "f", "ab2");
                PTQ::FlushAll();
            }
        }
        EXPECT_EQ(said(), std::vector<std::string>({"Tracing stopped: " + Log + ": " +
                                                    Halvo::FileError::System(EFBIG).Text() +
                                                    "; this run writes no more to the trace file"}));
        ASSERT_NE(PTQ::ArrayPtq[PTQ::ID_FILE], nullptr);
        const size_t lines = Sink.Lines.size();
        TQ::Traces(Cls, 0, "the console goes on");
        EXPECT_EQ(Sink.Lines.size(), lines + 1);
        PTQ::End();
        EXPECT_LE(readFile(Log).size(), 50u);
    }
}

TEST_F(TqFile, AFileThatCannotBeCreatedLeavesTheConsoleOnly)
{
    const std::string bad = Dir.File("missing/dir/vantrel.tq");
    EXPECT_EQ(PTQ::NewFile(bad.c_str(), NO_LIMIT, false), 0u);
    EXPECT_EQ(PTQ::ArrayPtq[PTQ::ID_FILE], nullptr);
    ASSERT_EQ(Sink.Lines.size(), 1u);
    const std::string& line = Sink.Lines[0];
    EXPECT_EQ(line.rfind("ERROR [ptq.cpp:", 0), 0u) << line;
    EXPECT_TRUE(endsWith(line, "] PTQFILE " + bad + " open failure")) << line;
    TQ::Traces(Cls, 0, "console still works");
    EXPECT_EQ(Sink.Lines.size(), 2u);
}

TEST_F(TqFile, ASecondFileChannelIsAFailedCheck)
{
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
    const std::string second = Dir.File("second.tq");
    EXPECT_DEATH(
        {
            Halvo::conpSetSink(nullptr);
            PTQ::NewFile(second.c_str(), NO_LIMIT, false);
        },
        "VERIFY failure  \\[ptq\\.cpp:[0-9]+\\] ArrayPtq\\[id\\]==0");
}

TEST_F(TqFile, ConsoleShowsErrorsToTheUserButNotWarningsOrFunctionRecords)
{
    TQ::Warning(Cls, 0, "w.cpp", 1, "fn", "warn");
    TQ::Error(Cls, 0, "e.cpp", 2, "fn", "fail");
    TQ::Funcs(Cls, 0, -1, "Enter", nullptr);
    ASSERT_EQ(Sink.Lines.size(), 3u);
    ASSERT_EQ(Sink.Critical.size(), 1u);
    EXPECT_EQ(Sink.Critical[0], Sink.Lines[1]);
    EXPECT_NE(Sink.Lines[0].find(">> WARNING [w.cpp:1] warn"), std::string::npos);
    EXPECT_NE(Sink.Lines[1].find(">> ERROR [e.cpp:2] fail"), std::string::npos);
    EXPECT_NE(Sink.Lines[2].find(">> -> Enter"), std::string::npos);
}

TEST_F(TqFile, OutputLineFollowsMasksAndChannelLevels)
{
    ASSERT_EQ(PTQ::NewFile(Log.c_str(), NO_LIMIT, false), FILE_MASK);
    TqProt rec;
    Halvo::TRMSG msg;
    msg.Name = "X";
    msg.Level = 1;
    const int length = Halvo::TqProc::Trmsg2Tqprot(&msg, &rec);
    PTQ::OutputLine(CONSOLE, length, &rec);
    PTQ::OutputLine(FILE_MASK, length, &rec);
    PTQ::OutputLine(4, length, &rec);
    rec.Level = 3;
    PTQ::OutputLine(CONSOLE | FILE_MASK | 4, length, &rec);
    PTQ::End();
    EXPECT_EQ(Sink.Lines.size(), 2u);
    EXPECT_EQ(records(Log).size(), 1u);
}

TEST_F(TqFile, WithoutASinkLinesGoToStandardError)
{
    const std::string captured = Dir.File("stderr.txt");
    const int saved = dup(STDERR_FILENO);
    const int fd = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_GE(dup2(fd, STDERR_FILENO), 0);
    close(fd);
    Halvo::conpSetSink(nullptr);
    TQ::Error(Cls, 0, "e.cpp", 7, "fn", "to stderr");
    dup2(saved, STDERR_FILENO);
    close(saved);
    const std::string err = readFile(captured);
    // One line: the error is not repeated for the box that no one can show.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(endsWith(err, ">> ERROR [e.cpp:7] to stderr\n")) << err;
}

// --- the abort handler, in a child process ---

namespace
{

// Stands for the debug panel and the message box: every line it receives is
// appended to a file, so that the parent can see what reached the GUI.
class GuiSink : public Halvo::ConpSink
{
public:
    explicit GuiSink(int fd) : Fd(fd) {}
    void Output(const char* text) override { append("OUTPUT ", text); }
    void OutCritical(const char* text) override { append("CRITICAL ", text); }

private:
    int Fd;
    void append(const char* kind, const char* text)
    {
        std::string line = std::string(kind) + text + "\n";
        if (write(Fd, line.data(), line.size()) < 0) _exit(98);
    }
};

// An address in the unmapped first page; read through a volatile so that the
// compiler cannot see the fault coming.
volatile uintptr_t BadAddress = 16;

void segfault()
{
    *reinterpret_cast<volatile int*>(BadAddress) = 1;
}

void failedAssert()
{
    const int one = getpid() > 0 ? 1 : 0;
    TQ_ASSERT(TQ::Sys, one == 2);
}

void crashAgain()
{
    segfault();
}

struct CrashCase
{
    const char* name;
    void (*crash)();
    void (*callback)();
    int signal;
    // The abort record crosses a limit of 200 bytes: the handler keeps
    // writing to the open file instead of rolling it over, which would
    // close, rename and reopen, that is free and allocate.
    unsigned sizeLimit = NO_LIMIT;
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("name", c.name)("crash", c.crash)("callback", c.callback)("signal", c.signal)(
        "sizeLimit", c.sizeLimit);
}

class TqAbort : public ::testing::TestWithParam<CrashCase>
{
protected:
    TempDir Dir;
    std::string Log = Dir.File("vantrel.tq");
    std::string Err = Dir.File("stderr.txt");
    std::string Gui = Dir.File("gui.txt");
    pid_t Child = 0;

    // The child sets up the client as the program does, traces one line and
    // crashes; it never returns.
    [[noreturn]] void runChild(const CrashCase& c)
    {
        const int err = open(Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int gui = open(Gui.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || gui < 0 || dup2(err, STDERR_FILENO) < 0) _exit(97);
        static GuiSink sink(gui);
        Halvo::conpSetSink(&sink);
        PTQ::Init(nullptr);
        const uint32_t mask = PTQ::NewFile(Log.c_str(), c.sizeLimit, false);
        TQ::Init(1, true, c.callback, CONSOLE, false);
        TQ::AddPtqAll(mask);
        TQ::Trace(TQ::Sys, 0, "before the crash");
        c.crash();
        _exit(99);
    }
};

} // namespace

TEST_P(TqAbort, CrashWritesTheAbortRecordAndBackTraceAndExitsWithOne)
{
    const CrashCase& c = GetParam();
    fflush(nullptr);
    Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) runChild(c);
    int status = 0;
    ASSERT_EQ(waitpid(Child, &status, 0), Child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);

    const auto written = tqtest::splitRecords(readFile(Log));
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(textOf(written[0]), "before the crash");
    size_t at = 1;
    if (c.signal == SIGABRT)
    {
        const TqProt& check = tqtest::asRecord(written[at++]);
        EXPECT_EQ(check.Level, -6);
        EXPECT_STREQ(check.String(TqProt::TEXT), "one == 2");
        EXPECT_STREQ(check.String(TqProt::FILE), "tst_ptq.cpp");
    }
    const TqProt& abortRecord = tqtest::asRecord(written[at++]);
    EXPECT_EQ(abortRecord.Level, -1);
    EXPECT_STREQ(abortRecord.String(TqProt::FILE), "<unknown>");
    EXPECT_EQ(std::string(abortRecord.String(TqProt::TEXT)),
              "PROCESS ABORT HANDLER: signal " + std::to_string(c.signal));
    EXPECT_EQ(abortRecord.Tid, static_cast<uint64_t>(Child)) << "the child's own thread id";

    const std::string header = textOf(written[at++]);
    ASSERT_EQ(header.rfind("BACKTRACE: ", 0), 0u) << header;
    ASSERT_TRUE(endsWith(header, " stack frames: ")) << header;
    const size_t frames = std::stoul(header.substr(11));
    EXPECT_GE(frames, 1u);
    EXPECT_LE(frames, 10u);
    ASSERT_EQ(written.size(), at + frames);
    for (size_t i = 0; i < frames; ++i)
    {
        const std::string frame = textOf(written[at + i]);
        const std::string number = (i < 10 ? " " : "") + std::to_string(i) + ". ";
        EXPECT_EQ(frame.substr(0, number.size()), number) << frame;
        EXPECT_TRUE(endsWith(frame, "]") && frame.find("[0x") != std::string::npos) << frame;
    }

    const std::string err = readFile(Err);
    EXPECT_NE(err.find(">> ERROR [<unknown>:0] PROCESS ABORT HANDLER: signal " + std::to_string(c.signal)),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("BACKTRACE: "), std::string::npos) << err;

    // The GUI saw what was traced before the signal (the failed check shows
    // its box then) and nothing of the handler.
    const std::string gui = readFile(Gui);
    EXPECT_NE(gui.find("OUTPUT TQ>> "), std::string::npos) << gui;
    EXPECT_EQ(gui.find("ABORT"), std::string::npos) << gui;
    EXPECT_EQ(gui.find("BACKTRACE"), std::string::npos) << gui;
    const size_t critical = gui.find("CRITICAL ");
    if (c.signal == SIGABRT)
        EXPECT_NE(gui.find("ASSERT failure [tst_ptq.cpp:", critical), std::string::npos) << gui;
    else
        EXPECT_EQ(critical, std::string::npos) << gui;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TqAbort,
    ::testing::Values(CrashCase{"Segfault", &segfault, nullptr, SIGSEGV},
                      CrashCase{"FailedAssert", &failedAssert, nullptr, SIGABRT},
                      CrashCase{"SecondSignalInTheCallback", &segfault, &crashAgain, SIGSEGV},
                      CrashCase{"LimitReachedInTheHandler", &segfault, nullptr, SIGSEGV, 200}),
    [](const auto& p) { return std::string(p.param.name); });
