// Post-processing: names, call depth and error codes, the thread list limit,
// and the profiler's functions table.

#include "FuncNode.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t ENTER = 0x2, LEAVE = 0x4;

struct Step
{
    uint32_t flags;
    const char* func;
    uint64_t time;
    int nest;
    uint32_t error;
};

void run(TqTable& t, const std::vector<Step>& steps, uint64_t tid = 1)
{
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const Step& s = steps[i];
        const TqdRecord& r = addRecord(t, {s.flags, s.time, 1, tid, "T", nullptr, nullptr, s.func, nullptr});
        EXPECT_EQ(r.Nest, s.nest) << "step " << i;
        EXPECT_EQ(r.Error, s.error) << "step " << i;
        EXPECT_EQ(std::string(r.DisplayString(FIELD_NEST)), std::to_string(s.nest)) << "step " << i;
    }
}
} // namespace

TEST(Process, CallDepthAndErrorCodes)
{
    TablePtr t = emptyTable();
    run(*t, {
                {ENTER, "A", 10, 1, TqdRecord::NoErrors},
                {ENTER, "B", 20, 2, TqdRecord::NoErrors},
                {LEAVE, "B", 70, 2, TqdRecord::NoErrors},
                {LEAVE, "A", 100, 1, TqdRecord::NoErrors},
                {LEAVE, "A", 110, 0, TqdRecord::FuncLeaveUnexpected},
                {ENTER, "C", 120, 1, TqdRecord::NoErrors},
                {LEAVE, "D", 130, 1, TqdRecord::FuncLeaveNameIncorrect},
                {0, nullptr, 125, 0, TqdRecord::TidTimeRollback},
                {ENTER, "E", 140, 1, TqdRecord::NoErrors},
                {LEAVE, "F", 135, 1, TqdRecord::TidTimeRollback},
            });
    // both records of a matched pair carry its duration, in the column's format
    EXPECT_EQ((*t)[1].ETime, 50u);
    EXPECT_STREQ((*t)[1].DisplayString(FIELD_ETIME), "0.000050");
    EXPECT_STREQ((*t)[2].DisplayString(FIELD_ETIME), "0.000050");
    EXPECT_EQ((*t)[0].ETime, 90u);
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TEXT), "A"); // enter records show their function
}

TEST(Process, CallsDeeperThanTheStackAreCountedNotMisfiled)
{
    TablePtr t = emptyTable();
    std::vector<Step> steps;
    for (int i = 1; i <= 53; ++i)
        steps.push_back({ENTER, "R", static_cast<uint64_t>(i), i <= 50 ? i : 50,
                         i <= 50 ? TqdRecord::NoErrors : TqdRecord::FuncStackOverflown});
    for (int i = 53; i >= 1; --i)
        steps.push_back({LEAVE, "R", static_cast<uint64_t>(200 - i), i <= 50 ? i : 50, TqdRecord::NoErrors});
    steps.push_back({ENTER, "After", 300, 1, TqdRecord::NoErrors});
    steps.push_back({LEAVE, "After", 301, 1, TqdRecord::NoErrors});
    steps.push_back({LEAVE, "R", 302, 0, TqdRecord::FuncLeaveUnexpected});
    run(*t, steps);
    // the innermost call that reached the stack is paired with the right leave
    EXPECT_EQ((*t)[49].ETime, (*t)[56].ETime);
    EXPECT_EQ((*t)[49].ETime, static_cast<uint32_t>(200 - 50 - 50));
}

TEST(Process, NamesFromListRecordsAndEarlierRecords)
{
    TablePtr t = emptyTable();
    addRecord(*t, {0x1000, 1, 10, 0, nullptr, nullptr, nullptr, nullptr, "Thread: worker-1, tid=0x2A"});
    addRecord(*t, {0x400, 2, 10, 0, nullptr, nullptr, nullptr, nullptr, "Process: server, pid=10"});
    const TqdRecord& r = addRecord(*t, {0, 3, 10, 42});
    EXPECT_STREQ(r.DisplayString(FIELD_TNAME), "worker-1");
    EXPECT_STREQ(r.SlotString(TQFLD_TNAME), "worker-1"); // stored in its own area
    EXPECT_STREQ(r.DisplayString(FIELD_PNAME), "server");
    // an unknown process shows its PID until its name is learned; then the
    // first name learned stays
    const TqdRecord& u = addRecord(*t, {0, 4, 77, 43});
    EXPECT_STREQ(u.DisplayString(FIELD_PNAME), "77");
    EXPECT_STREQ(u.DisplayString(FIELD_TNAME), "43");
    addRecord(*t, {0, 5, 77, 43, "named", "other"});
    addRecord(*t, {0x400, 6, 77, 43, nullptr, nullptr, nullptr, nullptr, "Process: third, pid=77"});
    EXPECT_STREQ(addRecord(*t, {0, 7, 77, 43}).DisplayString(FIELD_PNAME), "other");
    EXPECT_STREQ(addRecord(*t, {0, 8, 77, 43}).DisplayString(FIELD_TNAME), "named");
}

TEST(Process, SatelliteNamesThreads)
{
    TablePtr t = emptyTable();
    TqTable* udp = new TqTable(nullptr, "udp", prefTqTable);
    addRecord(*udp, {0, 1, 1, 9, "rx-thread"});
    t->SatelliteSet(udp);
    EXPECT_STREQ(addRecord(*t, {0, 1, 1, 9}).DisplayString(FIELD_TNAME), "rx-thread");
    EXPECT_NE(t->Tids.Find(9), nullptr);
}

TEST(Process, MoreThan1024ThreadsAreRefusedWhole)
{
    TablePtr t = emptyTable();
    for (uint64_t tid = 1; tid <= 1024; ++tid)
        EXPECT_EQ(addRecord(*t, {0, tid, 1, tid}).Error, TqdRecord::NoErrors);
    for (uint32_t flags : {ENTER, LEAVE, 0u})
    {
        const TqdRecord& r = addRecord(*t, {flags, 2000, 1, 5000, nullptr, nullptr, nullptr, "F"});
        EXPECT_EQ(r.Error, TqdRecord::TidListBroken);
        EXPECT_EQ(r.Nest, 0);
    }
    EXPECT_EQ(t->Tids.Length(), 1024);
    EXPECT_EQ(t->Tids.Find(5000), nullptr); // not half-registered
    EXPECT_GE(t->Tids.Refused, 1);
    // the profiler leaves the refused thread's calls out
    addRecord(*t, {ENTER, 3000, 1, 1, nullptr, nullptr, nullptr, "G"});
    addRecord(*t, {LEAVE, 3001, 1, 1, nullptr, nullptr, nullptr, "G"});
    TablePtr functions(t->CreateFuncTable());
    ASSERT_NE(functions, nullptr);
    ASSERT_EQ(functions->Size, 1);
    EXPECT_STREQ((*functions)[0].DisplayString(FIELD_FUNC), "G");
}

TEST(Process, FunctionsTableCountsCallsPerCaller)
{
    TablePtr t = emptyTable();
    uint64_t time = 0;
    auto call = [&](uint32_t flags, const char* f) {
        addRecord(*t, {flags, ++time, 1, 1, nullptr, nullptr, nullptr, f});
    };
    for (int a = 0; a < 2; ++a)
    {
        call(ENTER, "A");
        if (a == 0)
            for (int b = 0; b < 3; ++b)
            {
                call(ENTER, "B");
                call(LEAVE, "B");
            }
        call(LEAVE, "A");
    }
    TablePtr functions(t->CreateFuncTable());
    ASSERT_EQ(functions->Size, 2);
    EXPECT_STREQ(functions->Title(), "t:functions");
    EXPECT_STREQ((*functions)[0].DisplayString(FIELD_FUNC), "A");
    EXPECT_EQ((*functions)[0].Count, 2);
    EXPECT_STREQ((*functions)[0].DisplayString(FIELD_COUNT), "2");
    EXPECT_STREQ((*functions)[1].DisplayString(FIELD_FUNC), "B");
    EXPECT_EQ((*functions)[1].Count, 3);
    EXPECT_EQ((*functions)[1].Nest, 2);
    // profiling does not disturb the post-processing of later records
    const TqdRecord& after = addRecord(*t, {ENTER, 100, 1, 1, nullptr, nullptr, nullptr, "C"});
    EXPECT_EQ(after.Nest, 1);
}

TEST(Process, CountStopsAtItsLimit)
{
    TablePtr t = emptyTable();
    for (int i = 0; i < 70000; ++i)
    {
        addRecord(*t, {ENTER, static_cast<uint64_t>(2 * i), 1, 1, nullptr, nullptr, nullptr, "X"});
        addRecord(*t, {LEAVE, static_cast<uint64_t>(2 * i + 1), 1, 1, nullptr, nullptr, nullptr, "X"});
    }
    TablePtr functions(t->CreateFuncTable());
    ASSERT_EQ(functions->Size, 1);
    EXPECT_EQ((*functions)[0].Count, 65535);
}

// Rows inserted or deleted while calls are open move the enter records: the
// leaves that follow must pair with their own enters by name and duration,
// and never write into whatever record now sits where an enter was.
TEST(Process, EditsWhileCallsAreOpenDoNotMisfileLeaves)
{
    struct Edit
    {
        const char* name;
        void (*apply)(TqTable&);
    };
    const Edit edits[] = {
        {"delete before", [](TqTable& t) { t.DelRecord(0); }},
        {"insert before", [](TqTable& t) { t.InsertRecord(0); }},
        {"delete all",
         [](TqTable& t)
         {
             while (t.RecordCount > 0)
                 t.DelRecord(t.RecordCount - 1);
         }},
    };
    for (const Edit& e : edits)
    {
        SCOPED_TRACE(e.name);
        TablePtr t = emptyTable();
        run(*t, {
                    {0, nullptr, 5, 0, TqdRecord::NoErrors},
                    {ENTER, "A", 10, 1, TqdRecord::NoErrors},
                    {ENTER, "B", 20, 2, TqdRecord::NoErrors},
                });
        e.apply(*t);
        std::vector<uint32_t> etimes;
        for (int i = 0; i < t->RecordCount; ++i)
            etimes.push_back((*t)[i].ETime);
        const int kept = t->RecordCount;
        run(*t, {
                    {LEAVE, "B", 50, 2, TqdRecord::NoErrors},
                    {LEAVE, "A", 100, 1, TqdRecord::NoErrors},
                    {ENTER, "C", 110, 1, TqdRecord::NoErrors},
                    {LEAVE, "D", 120, 1, TqdRecord::FuncLeaveNameIncorrect},
                });
        EXPECT_EQ((*t)[kept].ETime, 30u);
        EXPECT_EQ((*t)[kept + 1].ETime, 90u);
        // the records that were there before the leaves are left alone
        for (int i = 0; i < kept; ++i)
            EXPECT_EQ((*t)[i].ETime, etimes[static_cast<size_t>(i)]) << "row " << i;
    }
}

TEST(Process, ChangingTheTimeOriginDuringACallKeepsItsDuration)
{
    TablePtr t = emptyTable();
    run(*t, {{ENTER, "A", 1000, 1, TqdRecord::NoErrors}, {0, nullptr, 1200, 1, TqdRecord::NoErrors}});
    t->NormalizeTimeOn(ViewIndex(1));
    run(*t, {{LEAVE, "A", 1500, 1, TqdRecord::NoErrors}});
    EXPECT_EQ((*t)[2].ETime, 500u);
    EXPECT_EQ((*t)[0].ETime, 500u);
    // a later record of the thread is compared in the same time frame
    run(*t, {{0, nullptr, 1100, 0, TqdRecord::TidTimeRollback}});
}

// Calls deeper than the 50 that post-processing follows: the profiler files
// every call that reached the stack under its own caller, and the deeper ones
// under none (they are not counted as calls of the 50th level's caller).
TEST(Process, FunctionsTableOfCallsDeeperThanTheStack)
{
    TablePtr t = emptyTable();
    uint64_t time = 0;
    auto call = [&](uint32_t flags, const char* f) {
        addRecord(*t, {flags, ++time, 1, 1, nullptr, nullptr, nullptr, f});
    };
    for (int i = 0; i < 53; ++i)
        call(ENTER, "R");
    for (int i = 0; i < 53; ++i)
        call(LEAVE, "R");
    call(ENTER, "After");
    call(LEAVE, "After");
    TablePtr functions(t->CreateFuncTable());
    ASSERT_EQ(functions->Size, 51);
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ((*functions)[i].Nest, i + 1) << "row " << i;
        EXPECT_EQ((*functions)[i].Count, 1) << "row " << i;
    }
    EXPECT_STREQ((*functions)[50].DisplayString(FIELD_FUNC), "After");
    EXPECT_EQ((*functions)[50].Nest, 1);
}
