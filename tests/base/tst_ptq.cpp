// The output channels: the binary and text trace file, its rollover, the
// console channel, and the abort handler in a crashing child process.
#include "tq_support.h"
#include "case_printer.h"

#include "temp_dir.h"

#include "tqproc.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using Halvo::PTQ;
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
bool makeSocket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool fits = path.size() < sizeof address.sun_path;
    if (fits) memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = fits && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd); // the name stays
    return bound;
}

enum class Node
{
    Fifo,
    Socket,
    DanglingLink
};

bool makeNode(Node kind, const std::string& path)
{
    switch (kind)
    {
        case Node::Fifo:
            return mkfifo(path.c_str(), 0600) == 0;
        case Node::Socket:
            return makeSocket(path);
        case Node::DanglingLink:
            return symlink("nothing-here", path.c_str()) == 0;
    }
    return false;
}

struct NodeCase
{
    const char* Name;
    Node Kind;
    bool AtBackup; // else at the trace file's own name
};

void PrintTo(const NodeCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name);
}

// The node's kind and inode: the same after the start when it was left.
std::pair<mode_t, ino_t> nodeOf(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0) return {0, 0};
    return {status.st_mode & S_IFMT, status.st_ino};
}
} // namespace

// A FIFO or socket at the trace file's name or at its backup's is the
// user's: it is neither moved nor replaced nor written. With one at the
// backup's name the file is not rolled over and grows on; with one (or a
// link that names nothing) at the file's own name there is no file channel.
TEST_F(TqFile, NodesAtEitherNameAreLeftAndTheRolloverSkipped)
{
    const NodeCase cases[] = {
        {"FIFO at the file", Node::Fifo, false},
        {"FIFO at the backup", Node::Fifo, true},
        {"socket at the file", Node::Socket, false},
        {"socket at the backup", Node::Socket, true},
        {"link to nothing at the file", Node::DanglingLink, false},
    };
    int n = 0;
    for (const NodeCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string log = Dir.File("case" + std::to_string(++n) + ".tq");
        const std::string node = c.AtBackup ? log + ".bak" : log;
        ASSERT_TRUE(makeNode(c.Kind, node));
        const auto before = nodeOf(node);
        if (c.AtBackup) writeFile(log, "previous run");

        // a limit of two records: the second asks for a rollover
        const uint32_t mask = PTQ::NewFile(log.c_str(), 164, false);
        for (const char* text : {"ab1", "ab2", "ab3"})
            TQ::Traces(Cls, 0, text);
        PTQ::End();

        EXPECT_EQ(nodeOf(node), before) << "the node was moved or replaced";
        if (c.AtBackup)
        {
            ASSERT_EQ(mask, FILE_MASK);
            const std::string content = readFile(log);
            ASSERT_EQ(content.substr(0, 12), "previous run");
            EXPECT_EQ(tqtest::splitRecords(content.substr(12)).size(), 3u);
        }
        else
        {
            EXPECT_EQ(mask, 0u);
            EXPECT_EQ(nodeOf(log + ".bak").first, 0u) << "something took the backup's name";
            EXPECT_EQ(nodeOf(Dir.File("nothing-here")).first, 0u) << "a file was made through the link";
        }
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
