// Throughput of the scratch ring and the integer texts.
#include "BenchGoals.h"
#include "str.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
// Goal: at least 50 million takes a second on one thread.
void BM_AutostrGet(benchmark::State& state)
{
    for (auto _ : state)
    {
        char* buffer = Halvo::autostrGet();
        benchmark::DoNotOptimize(buffer);
    }
    state.SetItemsProcessed(state.iterations());
    // Four threads share the ring's one index, so each of their takes waits
    // for the others' cache line: their rate is shown beside the goal's,
    // not held to it.
    if (state.threads() == 1) benchRateGoal(state, "takes", static_cast<double>(state.iterations()), 50e6);
}
BENCHMARK(BM_AutostrGet);
BENCHMARK(BM_AutostrGet)->Threads(4);

// Values of every magnitude, so that the digit count varies as in real data.
int64_t mixedValue(uint64_t i)
{
    const uint64_t x = i * 0x9E3779B97F4A7C15ull;
    const int64_t v = static_cast<int64_t>(x >> (x % 60));
    return (i & 1) ? -v : v;
}

void BM_I64tostr(benchmark::State& state)
{
    char out[24];
    uint64_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Halvo::StrBase::i64tostr(mixedValue(i++), out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_I64tostr);

void BM_Decimal2str(benchmark::State& state)
{
    char out[32];
    uint64_t i = 0;
    const int decimals = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Halvo::StrBase::decimal2str(mixedValue(i++), decimals, out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decimal2str)->Arg(3)->Arg(6);
} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
