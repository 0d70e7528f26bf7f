// A load's helper thread: post-processing on a thread of its own must give
// the very table a load on one thread gives, and the hand-over must neither
// lose nor reorder runs. Where a test needs one thread to act while another
// waits, it waits until the other is seen waiting, never for a time.

#include "TqBlockSupply.h"
#include "TqDoorbell.h"
#include "TqDump.h"
#include "TqGenerator.h"
#include "TqPostThread.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Waits until ready() holds; false when it still does not after a bound that
// only a hang reaches: the test then fails instead of hanging.
template <class Ready> bool eventually(Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready())
    {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Everything a load leaves behind, as text.
struct ThreadedLoad
{
    TqLoadStats Stats;
    std::string Records, Outline, Functions, Version;
    int64_t Time0 = 0;
    int Threads = 0, Processes = 0;
};

// Cancels the load once half the input is read.
struct HalfWay : TqLoadMonitor
{
    bool Progress(int64_t bytesRead, int64_t size) override { return bytesRead < size / 2; }
};

struct Case
{
    const char* Name;
    const char* Scenario;
    const char* Damage;
    int64_t Records;
    TqFileKind Kind;
    bool Swapped;
    bool Relative;
    bool SkipFlagless;
    int MaxRows;
    bool Cancel;
};

ThreadedLoad load(const std::string& path, bool helpers, const Case& c)
{
    ThreadedLoad l;
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    EXPECT_TRUE(reader && reader->Open() == 0) << path;
    if (!reader) return l;
    PrefTqTable prefs = prefTqTable;
    prefs.NormalizeTime = c.Relative;
    prefs.Time0Index = -1;
    TablePtr t(new TqTable(path.c_str(), nullptr, prefs));
    TqLoadOptions options;
    options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
    options.SkipFlagless = c.SkipFlagless;
    options.MaxRows = c.MaxRows;
    HalfWay halfWay;
    l.Stats = TqLoadRecords(*t, *reader, reader->GetSize(), options, c.Cancel ? &halfWay : nullptr);
    l.Records = printed([&](FILE* out) { TqDumpRecords(*t, out); });
    l.Outline = printed([&](FILE* out) { TqDumpOutline(*t, out); });
    TablePtr functions(t->CreateFuncTable());
    if (functions) l.Functions = printed([&](FILE* out) { TqDumpRecords(*functions, out); });
    l.Version = t->Version() ? t->Version() : "";
    l.Time0 = t->Prefs.Time0;
    l.Threads = t->Tids.Length();
    l.Processes = t->Pids.Length();
    return l;
}
} // namespace

// Files of several blocks, so that runs cross block borders; the error
// scenario (calls deeper than the stack), more threads than the list holds, a
// file out of step, relative times (the first record sets the origin);
// records without flags skipped, a row limit, a load cancelled half way.
TEST(LoadThreads, GiveTheTableOfALoadOnOneThread)
{
    const Case cases[] = {
        {"mixed.tq", "mixed", "", 25000, TqFileKind::Raw, false, false, false, -1, false},
        {"mixed.tqd", "mixed", "", 25000, TqFileKind::Data, true, true, false, -1, false},
        {"errors.tq", "errors", "", 3000, TqFileKind::Raw, true, true, false, -1, false},
        {"threads.tq", "threads", "", 3000, TqFileKind::Raw, false, false, false, -1, false},
        {"badsync.tq", "mixed", "badsync", 3000, TqFileKind::Raw, false, false, false, -1, false},
        {"flagless.tq", "mixed", "", 12000, TqFileKind::Raw, false, true, true, -1, false},
        {"limited.tq", "mixed", "", 12000, TqFileKind::Raw, false, false, false, 10500, false},
        {"cancelled.tqd", "mixed", "", 25000, TqFileKind::Data, false, false, false, -1, true},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TqGenOptions o;
        o.Records = c.Records;
        o.Processes = 3;
        o.Threads = 9;
        o.MaxDepth = 7;
        o.Seed = 7;
        o.Scenario = c.Scenario;
        o.Damage = c.Damage;
        o.Kind = c.Kind;
        o.Swapped = c.Swapped;
        const std::string path = dir.File(c.Name);
        std::string error;
        ASSERT_TRUE(TqGenerate(path.c_str(), o, &error)) << error;

        const ThreadedLoad one = load(path, false, c);
        const ThreadedLoad helped = load(path, true, c);
        ASSERT_GT(one.Stats.Attempts, 0);
        EXPECT_EQ(helped.Stats.Attempts, one.Stats.Attempts);
        EXPECT_EQ(helped.Stats.Errors, one.Stats.Errors);
        EXPECT_EQ(helped.Stats.Bytes, one.Stats.Bytes);
        EXPECT_EQ(helped.Stats.Cancelled, c.Cancel);
        EXPECT_EQ(one.Stats.Cancelled, c.Cancel);
        EXPECT_TRUE(helped.Records == one.Records) << "records differ";
        EXPECT_TRUE(helped.Outline == one.Outline) << "outline trees differ";
        EXPECT_TRUE(helped.Functions == one.Functions) << "functions tables differ";
        EXPECT_EQ(helped.Version, one.Version);
        EXPECT_EQ(helped.Time0, one.Time0);
        EXPECT_EQ(helped.Threads, one.Threads);
        EXPECT_EQ(helped.Processes, one.Processes);
    }
}

// A table with records already in it is post-processed on the loading
// thread: appending a second file gives the same rows either way.
TEST(LoadThreads, AppendingToAFilledTable)
{
    TempDir dir;
    TqGenOptions o;
    o.Records = 12000;
    const std::string path = dir.File("a.tq");
    ASSERT_TRUE(TqGenerate(path.c_str(), o, nullptr));
    std::string rows[2];
    for (bool helpers : {false, true})
    {
        TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
        TqLoadOptions options;
        options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
        for (int pass = 0; pass < 2; ++pass)
        {
            std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
            ASSERT_EQ(reader->Open(), 0);
            TqLoadRecords(*t, *reader, reader->GetSize(), options, nullptr);
        }
        EXPECT_EQ(t->RecordCount, 24000);
        rows[helpers] = printed([&](FILE* out) { TqDumpRecords(*t, out); });
    }
    EXPECT_TRUE(rows[0] == rows[1]);
}

// Two threads take turns through a pair of doorbells, sleeping whenever the
// turn is the other's: a wake-up lost between the check and the sleep would
// leave both asleep for ever.
TEST(LoadThreads, DoorbellLosesNoWakeUp)
{
    constexpr int TURNS = 20000;
    std::atomic<int> turn{0};
    TqDoorbell bells[2];
    auto play = [&](int side)
    {
        for (int k = side; k < TURNS; k += 2)
        {
            bells[side].WaitUntil([&] { return turn.load() == k; });
            turn.store(k + 1);
            bells[1 - side].Ring();
        }
    };
    std::thread other(play, 1);
    play(0);
    other.join();
    EXPECT_EQ(turn.load(), TURNS);
}

// Runs arrive complete and in order while both sides wait in turn (the
// receiver stops every 97 runs until the sender sleeps for room, and waits
// for runs in between), and closing ends the receiver once it has taken
// everything.
TEST(LoadThreads, QueueKeepsRunsInOrder)
{
    constexpr int RUNS = 5000;
    constexpr int HOLD_EVERY = 97;
    TqPostThread::Queue queue;
    std::atomic<bool> allSent{false};
    std::vector<int32_t> seen;
    int holds = 0, senderAsleep = 0;
    std::thread receiver(
        [&]
        {
            TqPostThread::Run run;
            while (queue.Pop(run))
            {
                seen.push_back(run.Count);
                if (seen.size() % HOLD_EVERY != 0) continue;
                ++holds;
                EXPECT_TRUE(eventually([&] { return queue.SenderWaitsForRoom() || allSent.load(); }))
                    << "after " << seen.size() << " runs";
                senderAsleep += queue.SenderWaitsForRoom() ? 1 : 0;
            }
        });
    for (int i = 1; i <= RUNS; ++i)
    {
        TqPostThread::Run run;
        run.Count = i;
        ASSERT_TRUE(queue.Push(run));
    }
    allSent = true;
    queue.Close();
    receiver.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(RUNS));
    for (int i = 0; i < RUNS; ++i)
        ASSERT_EQ(seen[i], i + 1);
    // the sender has runs left to send at every hold but the last
    EXPECT_EQ(holds, RUNS / HOLD_EVERY);
    EXPECT_GE(senderAsleep, holds - 1) << "holds that found the sender asleep";
}

// A receiver that failed releases a sender waiting for room (with nobody
// taking runs, the push after the queue is full would wait for ever), and
// later pushes are refused at once.
TEST(LoadThreads, FailedReceiverReleasesTheSender)
{
    TqPostThread::Queue queue;
    TqPostThread::Run run;
    run.Count = 1;
    for (uint32_t i = 0; i < TqPostThread::Queue::SIZE; ++i) // full: the next push waits
        ASSERT_TRUE(queue.Push(run));
    bool failedWhileAsleep = false;
    std::thread failing(
        [&]
        {
            failedWhileAsleep = eventually([&] { return queue.SenderWaitsForRoom(); });
            queue.Fail();
        });
    EXPECT_FALSE(queue.Push(run));
    failing.join();
    EXPECT_TRUE(failedWhileAsleep) << "the receiver failed before the sender waited for room";
    EXPECT_FALSE(queue.Push(run));
    EXPECT_FALSE(queue.Pop(run));
}

namespace
{
// Sends count runs of one record each; false once a push is refused.
bool pushRuns(TqPostThread::Queue& queue, int count)
{
    TqPostThread::Run run;
    run.Count = 1;
    for (int i = 0; i < count; ++i)
        if (!queue.Push(run)) return false;
    return true;
}
} // namespace

// The sender waits until every run sent is done: with nothing sent, with runs
// sent before the receiver started (fewer than would wake it), and until a
// receiver that fails meanwhile gives up.
TEST(LoadThreads, WaitDoneWaitsForEveryRunSent)
{
    {
        TqPostThread::Queue queue;
        std::thread receiver(
            [&]
            {
                TqPostThread::Run run;
                while (queue.Pop(run))
                {
                }
            });
        queue.WaitDone();
        queue.Close();
        receiver.join();
    }
    {
        TqPostThread::Queue queue;
        ASSERT_TRUE(pushRuns(queue, 3));
        std::atomic<int> done{0};
        bool startedWhileWaited = false;
        std::thread receiver(
            [&]
            {
                startedWhileWaited = eventually([&] { return queue.SenderWaitsForDone(); });
                TqPostThread::Run taken;
                while (queue.Pop(taken))
                    done += taken.Count;
            });
        queue.WaitDone();
        EXPECT_EQ(done.load(), 3);
        queue.Close();
        receiver.join();
        EXPECT_TRUE(startedWhileWaited) << "the receiver took the runs before the sender waited";
    }
    {
        TqPostThread::Queue queue;
        ASSERT_TRUE(pushRuns(queue, 3));
        bool failedWhileWaited = false;
        std::thread receiver(
            [&]
            {
                TqPostThread::Run taken;
                queue.Pop(taken);
                failedWhileWaited = eventually([&] { return queue.SenderWaitsForDone(); });
                queue.Fail();
            });
        queue.WaitDone(); // would wait for ever for the two runs left
        receiver.join();
        EXPECT_TRUE(failedWhileWaited) << "the receiver failed before the sender waited";
        EXPECT_FALSE(pushRuns(queue, 1));
    }
}

// At each progress report the monitor sees the table as a load on one thread
// shows it at the same moment: every record kept so far post-processed,
// nothing touched meanwhile. Bad records are reported in the same order.
TEST(LoadThreads, MonitorSeesAWholeTable)
{
    struct Watcher : TqLoadMonitor
    {
        TqTable* Table = nullptr;
        std::vector<std::string> Seen;
        std::string State(int64_t at) const
        {
            return std::to_string(at) + " " + std::to_string(Table->RecordCount) + " " +
                   std::to_string(Table->Tids.Length()) + " " + std::to_string(Table->Pids.Length()) + " " +
                   dumpOutline(Table->AuxTree);
        }
        bool Progress(int64_t bytesRead, int64_t) override
        {
            Seen.push_back(State(bytesRead));
            return true;
        }
        // a bad record comes while the helper may still be at work: only
        // the exception counts
        void BadRecord(const Halvo::TqExcept& e) override
        {
            Seen.push_back("bad " + std::to_string(e.ERRCODE));
        }
    };
    TempDir dir;
    TqGenOptions o;
    o.Records = 25000;
    o.Threads = 9;
    o.Damage = "badsync";
    const std::string path = dir.File("watched.tq");
    ASSERT_TRUE(TqGenerate(path.c_str(), o, nullptr));
    std::vector<std::string> seen[2];
    for (bool helpers : {false, true})
    {
        std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
        ASSERT_EQ(reader->Open(), 0);
        TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
        Watcher watcher;
        watcher.Table = t.get();
        TqLoadOptions options;
        options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
        TqLoadRecords(*t, *reader, reader->GetSize(), options, &watcher);
        seen[helpers] = watcher.Seen;
    }
    ASSERT_GT(seen[0].size(), 50u);
    EXPECT_TRUE(seen[0] == seen[1]);
}

// A monitor that does not look at the table is called while the helper is
// still at work, as often as one that does, and the load comes out the same.
TEST(LoadThreads, BlindMonitorNeedsNoWaitForTheHelper)
{
    struct Blind : TqLoadMonitor
    {
        int Calls = 0;
        bool Looks = false;
        bool LooksAtTable() const override { return Looks; }
        bool Progress(int64_t, int64_t) override { return ++Calls > 0; }
    };
    TempDir dir;
    TqGenOptions o;
    o.Records = 25000;
    o.Threads = 9;
    const std::string path = dir.File("blind.tq");
    ASSERT_TRUE(TqGenerate(path.c_str(), o, nullptr));
    std::string records[2];
    int calls[2] = {};
    for (bool looks : {false, true})
    {
        std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
        ASSERT_EQ(reader->Open(), 0);
        TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
        Blind monitor;
        monitor.Looks = looks;
        TqLoadOptions options;
        options.HelperThreads = TqHelperThreads::Always;
        TqLoadRecords(*t, *reader, reader->GetSize(), options, &monitor);
        records[looks] = printed([&](FILE* out) { TqDumpRecords(*t, out); });
        calls[looks] = monitor.Calls;
    }
    EXPECT_GT(calls[0], 50);
    EXPECT_EQ(calls[0], calls[1]);
    EXPECT_TRUE(records[0] == records[1]);
}

namespace
{
bool allZero(const void* mapped)
{
    const char* bytes = static_cast<const char*>(mapped);
    for (size_t at = 0; at < TqTblock::MappedBytes(); ++at)
        if (bytes[at] != 0) return false;
    return true;
}
} // namespace

// Every mapping handed out is new, 2 MiB-aligned and zero-filled: whole ones
// once the steps are done, one half faulted in between steps, none when no
// step ran (no step runs before the supply is armed). One block is made ahead
// until the first is taken, then two. Mappings nobody took are given back.
TEST(LoadThreads, BlockSupplyHandsOutFreshMappings)
{
    std::vector<void*> taken;
    auto check = [&](void* mapped)
    {
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(mapped) % (uintptr_t(2) << 20), 0u);
        EXPECT_TRUE(allZero(mapped));
        for (void* earlier : taken)
            EXPECT_NE(mapped, earlier);
        // written by its taker, as a table fills it
        memset(mapped, 0x5a, TqTblock::MappedBytes());
        taken.push_back(mapped);
    };
    auto steps = [](TqBlockSupply& supply)
    {
        int n = 0;
        while (supply.Advance())
            ++n;
        return n;
    };
    // a mapping and a step per huge page
    const int perBlock = 1 + static_cast<int>(TqTblock::MappedBytes() >> 21);
    {
        TqBlockSupply supply(2);
        EXPECT_FALSE(supply.Advance());
        EXPECT_EQ(supply.Take(), nullptr);
        supply.Arm();
        EXPECT_EQ(steps(supply), perBlock);
        check(supply.Take());
        EXPECT_EQ(steps(supply), 2 * perBlock);
        check(supply.Take());
        check(supply.Take());
        EXPECT_EQ(supply.Take(), nullptr);
        ASSERT_TRUE(supply.Advance()); // maps the next
        ASSERT_TRUE(supply.Advance()); // faults in its first huge page
        check(supply.Take());          // taken half faulted in
        ASSERT_TRUE(supply.Advance());
        ASSERT_TRUE(supply.Advance());
        EXPECT_EQ(supply.Given(), 4);
    }
    for (void* mapped : taken)
        TqTblock::UnmapRecords(mapped);
}

// Threads step (several at once, as a load's workers do) while another
// takes, as in a load: each mapping is handed out once and whole or mid-way,
// never while a step writes to it.
TEST(LoadThreads, BlockSupplyStepsWhileTaken)
{
    TqBlockSupply supply(2);
    supply.Arm();
    std::atomic<bool> done{false};
    std::vector<std::thread> steppers;
    for (int i = 0; i < 3; ++i)
        steppers.emplace_back(
            [&]
            {
                while (!done)
                    if (!supply.Advance()) std::this_thread::yield();
            });
    std::vector<void*> taken;
    while (taken.size() < 12)
    {
        void* mapped = supply.Take();
        if (!mapped) continue;
        memset(mapped, 0x5a, TqTblock::MappedBytes());
        taken.push_back(mapped);
    }
    done = true;
    for (std::thread& stepper : steppers)
        stepper.join();
    for (void* mapped : taken)
    {
        const char* bytes = static_cast<const char*>(mapped);
        for (size_t at = 0; at < TqTblock::MappedBytes(); at += 4096)
            ASSERT_EQ(bytes[at], 0x5a);
        TqTblock::UnmapRecords(mapped);
    }
}

// Threads that only serve the supply sleep until it is armed, keep blocks
// ready while a taker takes them, and all end at Close, armed or not.
TEST(LoadThreads, BlockSupplyServedByThreadsOfItsOwn)
{
    {
        TqBlockSupply idle(2);
        std::thread server([&] { idle.Serve(); });
        idle.Close();
        server.join();
        EXPECT_EQ(idle.Take(), nullptr);
    }
    TqBlockSupply supply(2);
    std::vector<std::thread> servers;
    for (int i = 0; i < 2; ++i)
        servers.emplace_back([&] { supply.Serve(); });
    supply.Arm();
    std::vector<void*> taken;
    while (taken.size() < 12)
    {
        void* mapped = supply.Take();
        if (!mapped)
        {
            std::this_thread::yield();
            continue;
        }
        memset(mapped, 0x5a, TqTblock::MappedBytes());
        taken.push_back(mapped);
    }
    supply.Close();
    for (std::thread& server : servers)
        server.join();
    EXPECT_EQ(supply.Given(), 12);
    for (void* mapped : taken)
        TqTblock::UnmapRecords(mapped);
}

// Once closed (the load ended, an Abort above all), a supply that still
// has blocks to make ready starts no step: its threads end at once instead
// of faulting in memory that is given back unused. What it made so far is
// still handed out or given back.
TEST(LoadThreads, BlockSupplyStepsNoMoreOnceClosed)
{
    TqBlockSupply supply(2);
    supply.Arm();
    ASSERT_TRUE(supply.Advance()); // maps the first block
    ASSERT_TRUE(supply.HasStep());
    supply.Close();
    EXPECT_FALSE(supply.HasStep());
    EXPECT_FALSE(supply.Advance()) << "a step after Close";
    std::thread server([&] { supply.Serve(); });
    server.join();
    void* made = supply.Take();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(allZero(made));
    TqTblock::UnmapRecords(made);
}

// A table takes the records of its new blocks from its source, and maps its
// own when the source has none.
TEST(LoadThreads, TableTakesBlocksFromItsSource)
{
    struct Counted : TqBlockSource
    {
        int Taken = 0, Given = 0;
        void* Take() override
        {
            ++Taken;
            if (Taken % 2 == 0) return nullptr;
            ++Given;
            return TqTblock::MapRecords();
        }
    } source;
    TablePtr t(new TqTable("", nullptr, prefTqTable));
    t->SetBlockSource(&source);
    for (int i = 0; i < 4 * TqTblock::SIZE + 1; ++i)
        t->NewRecord()->Line = static_cast<uint32_t>(i);
    t->SetBlockSource(nullptr);
    t->NewRecord();
    EXPECT_EQ(t->BlockCount(), 5);
    EXPECT_EQ(source.Taken, 4);
    EXPECT_EQ(source.Given, 2);
    for (int i = 0; i < 4 * TqTblock::SIZE + 1; i += 997)
        EXPECT_EQ((*t)[i].Line, static_cast<uint32_t>(i));
}

namespace
{
constexpr int32_t REPORTED_RECORDS = 40000;

// The counts of a load of a generated file of REPORTED_RECORDS records with a
// monitor, and the size of the file.
struct Reported
{
    TqLoadStats Stats;
    int64_t Size = 0;
    int32_t Records = 0;
};

// Loads path with monitor, with a helper thread or without, the loop told
// the size of the input or (sized false) none.
Reported loadReporting(const std::string& path, bool sized, bool helpers, TqLoadMonitor& monitor,
                       int progressSteps = 100)
{
    Reported got;
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (reader->Open() != 0) return got;
    got.Size = reader->GetSize();
    TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
    TqLoadOptions options;
    options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
    options.ProgressSteps = progressSteps;
    got.Stats = TqLoadRecords(*t, *reader, sized ? got.Size : 0, options, &monitor);
    got.Records = t->RecordCount;
    return got;
}

std::string reportedFile(const TempDir& dir)
{
    TqGenOptions o;
    o.Records = REPORTED_RECORDS;
    const std::string path = dir.File("reported.tq");
    return TqGenerate(path.c_str(), o, nullptr) ? path : std::string();
}
} // namespace

// An input of unknown size is reported in steps of its own, not after every
// record: with a helper thread each report waits for it to catch up.
TEST(LoadThreads, ProgressOfAnInputOfUnknownSizeIsBounded)
{
    struct Counter : TqLoadMonitor
    {
        int Calls = 0;
        bool Progress(int64_t, int64_t size) override
        {
            EXPECT_EQ(size, 0);
            ++Calls;
            return true;
        }
    };
    TempDir dir;
    const std::string path = reportedFile(dir);
    ASSERT_FALSE(path.empty());
    for (bool helpers : {false, true})
    {
        Counter counter;
        const Reported got = loadReporting(path, false, helpers, counter);
        EXPECT_EQ(got.Records, REPORTED_RECORDS);
        ASSERT_GT(got.Stats.Bytes, int64_t(2) << 20);
        EXPECT_GE(counter.Calls, 1);
        EXPECT_LE(counter.Calls, got.Stats.Bytes / (int64_t(1) << 20));
    }
}

// An input of known size is reported about every hundredth of it, or as
// many times as asked (the window asks a thousand), with a helper thread or
// without: never after every record, never only at the end.
TEST(LoadThreads, ProgressOfASizedInputComesEveryHundredth)
{
    struct Steps : TqLoadMonitor
    {
        std::vector<int64_t> Bytes;
        bool Progress(int64_t bytesRead, int64_t) override
        {
            Bytes.push_back(bytesRead);
            return true;
        }
        bool LooksAtTable() const override { return false; }
    };
    TempDir dir;
    const std::string path = reportedFile(dir);
    ASSERT_FALSE(path.empty());
    for (const size_t asked : {size_t(100), size_t(1000)})
        for (bool helpers : {false, true})
        {
            SCOPED_TRACE(asked);
            Steps steps;
            const Reported got = loadReporting(path, true, helpers, steps, static_cast<int>(asked));
            EXPECT_EQ(got.Records, REPORTED_RECORDS);
            EXPECT_GE(steps.Bytes.size(), asked * 9 / 10);
            EXPECT_LE(steps.Bytes.size(), asked);
            int64_t previous = 0;
            for (const int64_t bytes : steps.Bytes)
            {
                EXPECT_GT(bytes - previous, got.Size / static_cast<int64_t>(asked));
                previous = bytes;
            }
        }
}

namespace
{
// A reader that, on the last record of each block of its table, waits until
// the load's block supply has a block ready: the helpers get the time they
// need however busy the machine, and the table's next block is one they made.
class WaitingForBlocks : public TqReader
{
public:
    WaitingForBlocks(TqReader* inner, TqTable& table) : Inner(inner), Table(table) {}
    int Open() override { return Inner->Open(); }
    int64_t GetSize() override { return Inner->GetSize(); }
    bool CarriesComputedFields() const override { return Inner->CarriesComputedFields(); }
    int ReadRecord() override
    {
        if (++Reads % TqTblock::SIZE == 0)
            if (auto* supply = dynamic_cast<TqBlockSupply*>(Table.GetBlockSource()))
            {
                ++Waits;
                Found += eventually([supply] { return supply->ReadyCount() > 0; }) ? 1 : 0;
            }
        Inner->Rec = Rec;
        return Inner->ReadRecord();
    }

    int Waits = 0, Found = 0;

private:
    std::unique_ptr<TqReader> Inner;
    TqTable& Table;
    int Reads = 0;
};
} // namespace

// A load whose helpers have the time they need takes every block after the
// first half from them, made ready, and fills them as a load on one thread
// fills its own.
TEST(LoadThreads, LoadTakesTheBlocksTheHelperMadeReady)
{
    TempDir dir;
    TqGenOptions o;
    o.Records = 60000;
    o.Threads = 9;
    const std::string path = dir.File("paused.tq");
    ASSERT_TRUE(TqGenerate(path.c_str(), o, nullptr));
    std::string rows[2];
    for (bool helpers : {false, true})
    {
        SCOPED_TRACE(helpers ? "helpers" : "one thread");
        TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
        WaitingForBlocks reader(TqCreateNativeReader(path.c_str()), *t);
        ASSERT_EQ(reader.Open(), 0);
        TqLoadOptions options;
        options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
        const TqLoadStats stats = TqLoadRecords(*t, reader, reader.GetSize(), options, nullptr);
        EXPECT_EQ(t->RecordCount, 60000);
        // the first block is the table's own: the supply starts half-way
        // through it
        const int later = t->BlockCount() - 1;
        ASSERT_EQ(later, 5);
        EXPECT_EQ(reader.Waits, helpers ? later : 0);
        EXPECT_EQ(reader.Found, reader.Waits) << "blocks not ready when the table needed them";
        EXPECT_EQ(stats.ReadyBlocks, helpers ? later : 0);
        rows[helpers] = printed([&](FILE* out) { TqDumpRecords(*t, out); });
    }
    EXPECT_TRUE(rows[0] == rows[1]);
}
