// The trace calls: levels, masks, flags, keys and texts of their records, the
// class list, the pre-initialised "SYS", antlr_tq and the thread ids.
#include "tq_support.h"

#include "antlr_tq.h"
#include "tqproc.h"

#include <functional>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

using Halvo::TQ;
using Halvo::TQCLASS;

namespace
{

constexpr uint32_t RECORDS = 4; // mask of the record channel
// Not zero, so that a record keeping the key can be told from one of Funce, which must hold 0.
constexpr uint64_t KEY = 0x55;

// Gives the tests a constructed class at level 1 whose mask holds the record bit alone. A line in
// Sink therefore comes from a call that reaches the console without the mask asking for it.
// GoogleTest makes a new fixture object for each test, so a changed level or mask of Cls does not
// reach the next one.
class TqCalls : public tqtest::TqFixture
{
protected:
    TQCLASS Cls{"TEST"};

    void SetUp() override
    {
        // The base goes first because Construct has to follow any Init: Init leaves classes
        // constructed before it out of the list, and SetLevelAll would then miss Cls.
        TqFixture::SetUp();
        Cls.Construct(RECORDS);
    }
};

struct CallCase
{
    const char* name;
    // Hides the different signatures of the calls behind one type. The class comes in as a
    // parameter because the lambdas of the table capture nothing and could not reach the fixture's
    // Cls.
    std::function<void(TQCLASS&)> call;
    int level;
    // Bits add up: Funcs sets 2 for the entry and 1 for a text, so it gives 3 with a format and 2
    // without.
    uint32_t flags;
    uint64_t key;
    const char* func;
    const char* file;
    uint32_t line;
    const char* text;
    // True for the calls that print although the class mask has no console bit.
    bool console;
    // True for the rows with a negative level; Warning, at 0, prints without being critical.
    bool critical;
};

} // namespace

TEST_F(TqCalls, EveryCallWritesItsLevelFlagsKeyAndText)
{
    // Rows with and without a format show what the text adds: CtrlTrace keeps 0x1500 as it is when
    // the format is null, but turns 0x20 into 0x21 when there is one. Prints, Traces and Assert
    // get texts with percent signs that must arrive unexpanded.
    const CallCase cases[] = {
        {"Print", [](TQCLASS& c) { TQ::Print(c, KEY, 1, "fn", "v=%d", 5); }, 1, 1, KEY, "fn", "", 0, "v=5",
         false, false},
        {"Prints", [](TQCLASS& c) { TQ::Prints(c, KEY, 0, "fn", "%d raw"); }, 0, 1, KEY, "fn", "", 0,
         "%d raw", false, false},
        {"FuncsWithFormat", [](TQCLASS& c) { TQ::Funcs(c, KEY, 1, "fn", "in %d", 1); }, 1, 3, KEY, "fn", "",
         0, "in 1", false, false},
        {"FuncsWithoutFormat", [](TQCLASS& c) { TQ::Funcs(c, KEY, 1, "fn", nullptr); }, 1, 2, KEY, "fn", "",
         0, "", false, false},
        {"FunceDropsTheKey", [](TQCLASS& c) { TQ::Funce(c, KEY, 1, "fn"); }, 1, 4, 0, "fn", "", 0, "", false,
         false},
        {"Trace", [](TQCLASS& c) { TQ::Trace(c, KEY, "t %s", "x"); }, 1, 1, KEY, "", "", 0, "t x", true,
         false},
        {"Traces", [](TQCLASS& c) { TQ::Traces(c, KEY, "%s"); }, 1, 1, KEY, "", "", 0, "%s", true, false},
        {"CtrlTraceWithoutFormat", [](TQCLASS& c) { TQ::CtrlTrace(c, KEY, 0x1500, nullptr); }, 1, 0x1500, KEY,
         "", "", 0, "", false, false},
        {"CtrlTraceVersion",
         [](TQCLASS& c) { TQ::CtrlTrace(c, KEY, 0x20, "%s version: %s, %s", "Vantrel", "2.1", "gcc"); }, 1,
         0x21, KEY, "", "", 0, "Vantrel version: 2.1, gcc", false, false},
        {"Warning", [](TQCLASS& c) { TQ::Warning(c, KEY, "w.cpp", 3, "fn", "w%d", 1); }, 0, 1, KEY, "fn",
         "w.cpp", 3, "w1", true, false},
        {"Error", [](TQCLASS& c) { TQ::Error(c, KEY, "e.cpp", 4, "fn", "e%d", 2); }, -1, 1, KEY, "fn",
         "e.cpp", 4, "e2", true, true},
        {"AssertIsLiteral",
         [](TQCLASS& c) { TQ::Assert(c, KEY, Halvo::TRDATA_ASR_ASSERT, "a.cpp", 5, "fn", "p && %s%n"); }, -6,
         0, KEY, "fn", "a.cpp", 5, "p && %s%n", true, true},
        {"Verify", [](TQCLASS& c) { TQ::Assert(c, KEY, Halvo::TRDATA_ASR_VERIFY, "v.cpp", 6, "fn", "ok"); },
         -5, 0, KEY, "fn", "v.cpp", 6, "ok", true, true},
    };
    for (const CallCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so what the row before left must go; otherwise Rec(0) would
        // still be its record and the counts would add up.
        Records->Records.clear();
        Sink.Lines.clear();
        Sink.Critical.clear();
        c.call(Cls);
        // Fatal on purpose, since Rec(0) below needs a record; a failure here ends the whole
        // table, not just the row.
        ASSERT_EQ(Records->Records.size(), 1u);
        const TqProt& rec = Records->Rec(0);
        EXPECT_EQ(rec.Level, c.level);
        EXPECT_EQ(rec.Flags, c.flags);
        EXPECT_EQ(rec.Key, c.key);
        EXPECT_STREQ(rec.String(TqProt::TQNAME), "TEST");
        EXPECT_STREQ(rec.String(TqProt::FUNC), c.func);
        EXPECT_STREQ(rec.String(TqProt::FILE), c.file);
        EXPECT_EQ(rec.Line, c.line);
        EXPECT_STREQ(rec.String(TqProt::TEXT), c.text);
        EXPECT_EQ(Sink.Lines.size(), c.console ? 1u : 0u);
        EXPECT_EQ(Sink.Critical.size(), c.critical ? 1u : 0u);
    }
}

// String() reads as "" for an absent string as well as for an empty one, so the table above cannot
// tell them apart. The offset can: 0 means absent, as the first real string starts at 1.
TEST_F(TqCalls, AbsentStringsHaveNoSlot)
{
    TQ::Funce(Cls, KEY, 1, "fn");
    TQ::CtrlTrace(Cls, KEY, 0x1500, nullptr);
    ASSERT_EQ(Records->Records.size(), 2u);
    EXPECT_EQ(Records->Rec(0).Offs[TqProt::TEXT], 0);
    EXPECT_EQ(Records->Rec(0).Offs[TqProt::FILE], 0);
    EXPECT_EQ(Records->Rec(1).Offs[TqProt::FUNC], 0);
    EXPECT_EQ(Records->Rec(1).Offs[TqProt::TEXT], 0);
}

// The class is at level 1, so a call at 2 is dropped before it makes a record or a line. Trace
// takes no level from the caller, and its record carries 1.
TEST_F(TqCalls, LevelAboveTheClassDropsOnlyLevelFilteredCalls)
{
    TQ::Print(Cls, 0, 2, "fn", "dropped");
    TQ::Prints(Cls, 0, 2, "fn", "dropped");
    TQ::Funcs(Cls, 0, 2, "fn", nullptr);
    TQ::Funce(Cls, 0, 2, "fn");
    EXPECT_TRUE(Records->Records.empty());
    EXPECT_TRUE(Sink.Lines.empty());

    TQ::Trace(Cls, 0, "kept");
    ASSERT_EQ(Records->Records.size(), 1u);
    EXPECT_EQ(Records->Rec(0).Level, 1);
    ASSERT_EQ(Sink.Lines.size(), 1u);
    // The class name is padded to ten columns and followed by a blank, hence seven blanks after
    // "TEST".
    EXPECT_NE(Sink.Lines[0].find("TEST       >> kept"), std::string::npos) << Sink.Lines[0];
}

TEST_F(TqCalls, LevelMinusOneSilencesPrintsButNotWarningsErrorsTracesAndAsserts)
{
    // Reaches Sys as well as Cls, so both are checked before the calls rely on the new limit.
    TQ::SetLevelAll(-1);
    EXPECT_EQ(Cls.Level, -1);
    EXPECT_EQ(TQ::Sys.Level, -1);
    TQ::Print(Cls, 0, 0, "fn", "no");
    TQ::Prints(Cls, 0, 0, "fn", "no");
    TQ::Print(Cls, 0, 1, "fn", "no");
    EXPECT_TRUE(Records->Records.empty());

    TQ::Warning(Cls, 0, "f.cpp", 1, "fn", "w");
    TQ::Error(Cls, 0, "f.cpp", 2, "fn", "e");
    TQ::Trace(Cls, 0, "t");
    TQ::Assert(Cls, 0, Halvo::TRDATA_ASR_VERIFY, "f.cpp", 3, "fn", "x");
    // A level equal to the limit passes, as a call is dropped when its level is greater. This is
    // the fifth record, but not a fifth line.
    TQ::Print(Cls, 0, -1, "fn", "error-level print passes");
    EXPECT_EQ(Records->Records.size(), 5u);
    EXPECT_EQ(Sink.Lines.size(), 4u); // the Print keeps the class mask: no console
}

// The level is checked before the missing construction is noticed: 1 is above the default 0 and
// vanishes without a word. The two calls that get past the filter each leave the complaint in
// place of their trace, and no record.
TEST_F(TqCalls, ANeverConstructedClassOnlyReportsItself)
{
    TQCLASS lone("LONE");
    TQ::Print(lone, 0, 1, "fn", "above the default level 0: dropped silently");
    EXPECT_TRUE(Sink.Lines.empty());
    TQ::Print(lone, 0, 0, "fn", "x");
    TQ::Error(lone, 0, "f.cpp", 1, "fn", "y");
    EXPECT_TRUE(Records->Records.empty());
    EXPECT_EQ(Sink.Lines, (std::vector<std::string>{"Non-constructed TQ-Class 'LONE'",
                                                    "Non-constructed TQ-Class 'LONE'"}));
}

TEST_F(TqCalls, SysBeforeInitWritesStraightToTheConsole)
{
    // Sets by hand the state the test is about. With Mask at 0 no channel is chosen, so the two
    // lines below show that Process_sys prints regardless of the mask.
    TQ::Sys.Proc = &Halvo::TqProc::Process_sys;
    TQ::Sys.Mask = 0;
    TQ::Sys.Level = -1;
    TQ::Traces(TQ::Sys, 0, "early");
    TQ::Print(TQ::Sys, 0, -1, "fn", "filtered only by level");
    EXPECT_TRUE(Records->Records.empty());
    ASSERT_EQ(Sink.Lines.size(), 2u);
    // Time and thread id differ from run to run, so the fixed parts of the line are looked for one
    // by one.
    EXPECT_EQ(Sink.Lines[0].substr(0, 5), "TQ>> ");
    EXPECT_NE(Sink.Lines[0].find(" TID("), std::string::npos);
    EXPECT_NE(Sink.Lines[0].find("SYS        >> early"), std::string::npos) << Sink.Lines[0];
    // Print passes neither file nor line, which shows as "[:0]". Level -1 gives the ERROR prefix,
    // yet on this path the line is not reported as critical.
    EXPECT_NE(Sink.Lines[1].find(">> ERROR [:0] filtered only by level"), std::string::npos) << Sink.Lines[1];
    EXPECT_TRUE(Sink.Critical.empty());
}

TEST_F(TqCalls, RecordsAreNumberedFromZeroAfterInit)
{
    TQ::Print(Cls, 0, 1, "fn", "a");
    TQ::Print(Cls, 0, 1, "fn", "b");
    // Starts the counter again but leaves the collected records alone, so the third record is
    // Rec(2) with Cnt 0.
    TQ::Init(1, false, nullptr, 1, false);
    TQ::Print(Cls, 0, 1, "fn", "c");
    ASSERT_EQ(Records->Records.size(), 3u);
    EXPECT_EQ(Records->Rec(0).Cnt, 0u);
    EXPECT_EQ(Records->Rec(1).Cnt, 1u);
    EXPECT_EQ(Records->Rec(2).Cnt, 0u);
}

// The list serves the calls that change all classes. A class dropped from it keeps its own level
// and mask and goes on tracing, but SetLevelAll and AddPtqAll no longer reach it.
TEST_F(TqCalls, InitLeavesEarlierClassesOutOfTheList)
{
    TQ::Init(1, false, nullptr, 1, false);
    TQCLASS later("LATER");
    later.Construct(RECORDS);
    TQ::SetLevelAll(3);
    TQ::AddPtqAll(8);
    EXPECT_EQ(later.Level, 3);
    // AddPtqAll adds its bit to those already set: 4 | 8 = 12.
    EXPECT_EQ(later.Mask, RECORDS | 8);
    EXPECT_EQ(Cls.Level, 1);
    EXPECT_EQ(Cls.Mask, RECORDS);
    TQ::Print(Cls, 0, 1, "fn", "still works");
    EXPECT_EQ(Records->Records.size(), 1u);
}

// The list is linked through the classes' own Next pointers, so entering a class a second time
// could make it point at itself and the walk would never end.
TEST_F(TqCalls, ConstructingTwiceKeepsOneEntry)
{
    Cls.Construct(RECORDS);
    int count = 0;
    // The limit of 10 ends the walk if Cls is linked to itself: count then grows with each step.
    for (TQCLASS* c = TQ::ListTqc; c && count < 10; c = c->Next)
        count += (c == &Cls);
    EXPECT_EQ(count, 1);
    TQ::SetLevelAll(2); // must end
    EXPECT_EQ(Cls.Level, 2);
}

TEST_F(TqCalls, SpoolerModeIsRefused)
{
    EXPECT_FALSE(TQ::Init(1, false, nullptr, 1, true));
    ASSERT_EQ(Sink.Lines.size(), 1u);
    // rfind from position 0 is a test for the beginning of the line. The source line number that
    // follows is left open, so edits in tq.cpp do not break the test.
    EXPECT_EQ(Sink.Lines[0].rfind("VERIFY failure  [tq.cpp:", 0), 0u) << Sink.Lines[0];
    // "] !spoolermode" has 14 characters.
    EXPECT_EQ(Sink.Lines[0].substr(Sink.Lines[0].size() - 14), "] !spoolermode");
    // A refused Init must not stand in the way of a regular one after it.
    EXPECT_TRUE(TQ::Init(1, false, nullptr, 1, false));
}

TEST_F(TqCalls, ExtremeLevelsAreKeptInTheEightBitRange)
{
    // High enough to let level 300 through the filter, so that its storing can be seen.
    Cls.Level = 1000;
    TQ::Print(Cls, 0, 300, "fn", "fine detail");
    TQ::Print(Cls, 0, -300, "fn", "beyond assert");
    ASSERT_EQ(Records->Records.size(), 2u);
    // The levels are clamped, not cut to eight bits: cutting would turn 300 into 44 and -300 into
    // -44, a quite different severity.
    EXPECT_EQ(Records->Rec(0).Level, 127);
    EXPECT_EQ(Records->Rec(1).Level, -128);
}

TEST_F(TqCalls, LongFormattedTextIsCutWithoutOverrun)
{
    const std::string huge(5000, 'h');
    TQ::Trace(Cls, 0, "%s", huge.c_str());
    ASSERT_EQ(Records->Records.size(), 1u);
    // "\0TEST\0" leaves 378 bytes: 377 characters and the NUL.
    EXPECT_EQ(std::string(Records->Rec(0).String(TqProt::TEXT)), std::string(377, 'h'));
    // The one line is the trace itself. Trace cuts its text without the notice that antlr_tq gives
    // for a long one.
    EXPECT_EQ(Sink.Lines.size(), 1u);
}

TEST_F(TqCalls, RecordsCarryTheKernelIdOfTheCallingThread)
{
    TQ::Print(Cls, 0, 1, "fn", "main");
    uint64_t workerId = 0;
    std::thread worker(
        [&]
        {
            // gettid() is the kernel's number for the thread, which std::thread::id does not give.
            workerId = static_cast<uint64_t>(gettid());
            TQ::Print(Cls, 0, 1, "fn", "worker");
        });
    // Joining before the checks makes workerId readable here and the worker's record complete.
    worker.join();
    ASSERT_EQ(Records->Records.size(), 2u);
    EXPECT_EQ(Records->Rec(0).Tid, static_cast<uint64_t>(gettid()));
    EXPECT_EQ(Records->Rec(1).Tid, workerId);
    EXPECT_NE(workerId, Records->Rec(0).Tid);
}

// Adds tqAntlr, the class antlr_tq writes to. Unlike Cls it outlives the fixture, so TearDown has
// to undo by hand what SetUp changed, or later tests would find it still switched on.
class TqAntlr : public TqCalls
{
protected:
    void SetUp() override
    {
        TqCalls::SetUp();
        tqAntlr.Construct(RECORDS);
        tqAntlr.Level = -1; // antlr_tq is not level-filtered
    }
    void TearDown() override
    {
        tqAntlr.Level = 0;
        tqAntlr.Mask = 0;
        tqAntlr.Proc = &TQCLASS::_NULLPROC_;
        TqCalls::TearDown();
    }
};

TEST_F(TqAntlr, DiagnosticsAreExpandedWithTheirRealArguments)
{
    // Mixes strings, integers and a double, so a wrongly passed argument list shows in the text.
    // The result is the length of the expanded text, its newline included.
    const int length =
        antlr_tq("%s(%d) : error %d : %s, at %.1f\n", "expr.g", 3, 4, "no viable alternative", 2.5);
    ASSERT_EQ(Records->Records.size(), 1u);
    const TqProt& rec = Records->Rec(0);
    const char* expected = "expr.g(3) : error 4 : no viable alternative, at 2.5\n";
    EXPECT_STREQ(rec.String(TqProt::TEXT), expected);
    EXPECT_EQ(length, static_cast<int>(strlen(expected)));
    EXPECT_STREQ(rec.String(TqProt::TQNAME), "ANTLR");
    EXPECT_EQ(rec.Level, 0);
    EXPECT_EQ(rec.Flags, 0u);
    EXPECT_EQ(rec.Key, 0u);
    EXPECT_EQ(rec.Offs[TqProt::FILE], 0);
    EXPECT_EQ(rec.Offs[TqProt::FUNC], 0);
    EXPECT_EQ(rec.Tid, static_cast<uint64_t>(gettid()));
}

TEST_F(TqAntlr, AnOverlongDiagnosticIsMarkedAndReported)
{
    const std::string token(600, 't');
    // The expanded text has 617 characters, more than the string area holds. The notice on the
    // console names the format, not the expanded text.
    antlr_tq("unexpected token %s", token.c_str());
    ASSERT_EQ(Records->Records.size(), 1u);
    const std::string text = Records->Rec(0).String(TqProt::TEXT);
    EXPECT_EQ(text.substr(text.size() - 13), " TRUNCATED...");
    EXPECT_EQ(Sink.Lines, (std::vector<std::string>{"Printed line is too long:", "unexpected token %s"}));
}

TEST(TraceRing, EachThreadFormatsInARingOfItsOwn)
{
    // While another thread holds a buffer, it is never handed out here,
    // however many this thread takes; this thread's own buffer comes back
    // after the ring.
    std::promise<char*> taken;
    // Keeps the other thread alive while this one takes buffers; if it ended early, its ring would
    // be given back and the comparison would prove nothing.
    std::promise<void> release;
    std::thread other(
        [&]
        {
            taken.set_value(Halvo::TqProc::AutostrGet());
            release.get_future().wait();
        });
    char* otherBuffer = taken.get_future().get();
    char* first = Halvo::TqProc::AutostrGet();
    bool sawOther = false;
    // The buffer in first counts as number 0, so four full rounds are taken and first must come
    // back at one, two and three times AUTOSTR_COUNT.
    for (uint32_t i = 1; i < 4 * Halvo::TqProc::AUTOSTR_COUNT; ++i)
    {
        char* buffer = Halvo::TqProc::AutostrGet();
        sawOther = sawOther || buffer == otherBuffer;
        if (i % Halvo::TqProc::AUTOSTR_COUNT == 0)
        {
            // Not fatal on purpose: returning here would destroy a std::thread that is still
            // joinable, which ends the program.
            EXPECT_EQ(buffer, first);
        }
    }
    // Has to come before join(), as the other thread waits for it.
    release.set_value();
    other.join();
    EXPECT_FALSE(sawOther);
}

namespace
{
// An object of the thread's own storage made before the thread's first
// trace: it ends after the thread's ring was given back, and traces then.
struct TracesAtThreadEnd
{
    // Where the destructor leaves the address of its buffer. While it is null, the destructor
    // still takes a buffer but reports nothing.
    char** Seen = nullptr;
    ~TracesAtThreadEnd()
    {
        char* buffer = Halvo::TqProc::AutostrGet();
        buffer[0] = 'x'; // the address sanitizer stops a freed buffer here
        if (Seen) *Seen = buffer;
    }
};
thread_local TracesAtThreadEnd EndTracer;
} // namespace

TEST(TraceRing, ATraceAfterTheThreadsRingWasGivenBackUsesTheSharedRing)
{
    char* own = nullptr;
    char* atEnd = nullptr;
    std::thread other(
        [&]
        {
            // Must stay ahead of AutostrGet. Objects of a thread's storage are destroyed in
            // reverse order of their construction, so touching EndTracer first makes it outlive
            // the ring.
            EndTracer.Seen = &atEnd;
            own = Halvo::TqProc::AutostrGet();
        });
    // The destructors of the thread's storage have run when join() returns, so atEnd is set by
    // now.
    other.join();
    ASSERT_NE(atEnd, nullptr);
    const char* shared = &Halvo::TqProc::Autostr[0][0];
    const char* sharedEnd = shared + sizeof(Halvo::TqProc::Autostr);
    EXPECT_TRUE(atEnd >= shared && atEnd < sharedEnd);
    // Shows that the thread had a ring of its own while it ran, so the shared one was used only at
    // its end. The addresses are compared, the buffers are not read.
    EXPECT_FALSE(own >= shared && own < sharedEnd);
}
