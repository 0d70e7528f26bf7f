// Speed of the time texts: the table and the graph format a time per visible
// cell and label, and the text-log import reads one per line.
#include "BenchGoals.h"
#include "str.h"
#include "timer.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

using Halvo::StrBase;
using Halvo::TIMER;

// Local display of absolute times a few seconds apart, as a table column of
// one trace shows them.
void BM_Datetime2strRes3Local(benchmark::State& state)
{
    char out[64];
    int64_t t = 1721037600123456;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(StrBase::datetime2str(TIMER::ToLocal(t), out, 3));
        t += 1234567;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Datetime2strRes3Local);

void BM_Datetime2strRes3Duration(benchmark::State& state)
{
    char out[64];
    int64_t t = -5000000;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(StrBase::datetime2str(t, out, 3));
        t += 12345;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Datetime2strRes3Duration);

// Lines of one log: the same dates, changing times.
void BM_Str2timeSyslog(benchmark::State& state)
{
    const char* lines[] = {"Jul 15 12:00:00.123456 host", "Jul 15 12:00:01 host", "Jul 15 23:59:59.5 host",
                           "Jul 15 00:00:00 host"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrBase::str2time(lines[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Str2timeSyslog);

void BM_Str2timeDate(benchmark::State& state)
{
    const char* lines[] = {"2024-07-15 12:00:00.123456", "2024-07-15 12:00:01", "2024-07-15 23:59:59.5",
                           "2024-07-15 00:00:00"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrBase::str2time(lines[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Str2timeDate);

// Every text a new date: the cost of the C library's local midnight.
void BM_Str2timeDateEveryLineANewDate(benchmark::State& state)
{
    const char* lines[] = {"2024-07-15 12:00:00", "2024-07-16 12:00:00"};
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrBase::str2time(lines[i++ & 1]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Str2timeDateEveryLineANewDate);

// Winter and summer values interleaved: every lookup leaves its cached
// offset period.
void BM_LocalTimeDeltaAtAlternating(benchmark::State& state)
{
    const int64_t winter = 1705316400000000;
    const int64_t summer = 1721037600000000;
    int64_t k = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(TIMER::LocalTimeDeltaAt((k & 1) ? summer + k : winter + k));
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalTimeDeltaAtAlternating);

} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
