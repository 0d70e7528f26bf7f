// Cost of trace calls: a call dropped by its class level, and binary records
// written through the file channel.
#include "BenchGoals.h"
#include "ptq.h"
#include "tq.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{

constexpr int FILTERED_CALLS = 10000000;
constexpr int FILE_RECORDS = 1000000;
constexpr uint32_t FILE_MASK = 2;

Halvo::TQCLASS BenchClass("BENCH");

// Goal: 10 million dropped calls in under 50 ms. The memory clobber makes
// every call read the class level again, as calls spread over a program do.
void BM_FilteredOutCalls(benchmark::State& state)
{
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    BenchClass.Construct(0);
    for (auto _ : state)
    {
        for (int i = 0; i < FILTERED_CALLS; ++i)
        {
            Halvo::TQ::Print(BenchClass, 0, 5, "BM_FilteredOutCalls", "value %d", i);
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * FILTERED_CALLS);
    benchRateGoal(state, "calls", static_cast<double>(state.iterations()) * FILTERED_CALLS,
                  FILTERED_CALLS / 0.05);
}
BENCHMARK(BM_FilteredOutCalls)->Unit(benchmark::kMillisecond);

// Goal: 1 million formatted binary records through the file channel in under
// one second.
void BM_BinaryRecordsToFile(benchmark::State& state)
{
    char pattern[] = "/tmp/vtl_bench_trace_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string log = dir + "/bench.tq";
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    BenchClass.Construct(FILE_MASK);
    for (auto _ : state)
    {
        state.PauseTiming();
        Halvo::PTQ::Init(nullptr);
        if (Halvo::PTQ::NewFile(log.c_str(), 0x7fffffff, false) != FILE_MASK)
        {
            state.SkipWithError("cannot create the trace file");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < FILE_RECORDS; ++i)
            Halvo::TQ::Print(BenchClass, 0x1000 + i, 1, "BM_BinaryRecordsToFile", "record %d of %d", i,
                             FILE_RECORDS);
        Halvo::PTQ::End();
    }
    state.SetItemsProcessed(state.iterations() * FILE_RECORDS);
    benchRateGoal(state, "records", static_cast<double>(state.iterations()) * FILE_RECORDS, FILE_RECORDS);
    unlink(log.c_str());
    unlink((log + ".bak").c_str());
    rmdir(dir.c_str());
}
BENCHMARK(BM_BinaryRecordsToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
