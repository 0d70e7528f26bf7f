// Speed of the time texts: the table and the graph format a time per visible
// cell and label, and the text-log import reads one per line.
//
// Goals, each beside a plain loop over the same values in the same run (in
// pairs of this thread's processor time, the median of their ratios): reading 20,000 times of one day's log
// lines with str2time at most 0.6 times the time of taking their numbers
// apart with strtoll and adding them up; formatting 20,000 local times with
// datetime2str at most 0.17 times snprintf of the same fields from gmtime_r.
#include "BenchGoals.h"
#include "BenchPairs.h"
#include "str.h"
#include "timer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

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

constexpr int kTexts = 20000;

// Times of one day as a log writes them, a few milliseconds apart.
std::vector<std::string> dayTexts()
{
    std::vector<std::string> texts;
    char text[64];
    for (int i = 0; i < kTexts; ++i)
    {
        const int64_t micros = 43200000000LL + int64_t{i} * 3217123;
        const int64_t seconds = micros / 1000000;
        snprintf(text, sizeof text, "2024-07-15 %02d:%02d:%02d.%06d", static_cast<int>(seconds / 3600 % 24),
                 static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                 static_cast<int>(micros % 1000000));
        texts.push_back(text);
    }
    return texts;
}

// Days since 1970-01-01 of a civil date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The reference of reading: the seven numbers of each text by strtoll, as
// microseconds since 1970 (no time zone, no checks).
int64_t plainParse(const std::vector<std::string>& texts)
{
    int64_t sum = 0;
    for (const std::string& text : texts)
    {
        char* at = nullptr;
        const int64_t year = strtoll(text.c_str(), &at, 10);
        const int64_t month = strtoll(at + 1, &at, 10);
        const int64_t day = strtoll(at + 1, &at, 10);
        const int64_t hour = strtoll(at + 1, &at, 10);
        const int64_t minute = strtoll(at + 1, &at, 10);
        const int64_t second = strtoll(at + 1, &at, 10);
        const int64_t micros = *at == '.' ? strtoll(at + 1, &at, 10) : 0;
        sum += ((daysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60000000 + second * 1000000 +
               micros;
    }
    return sum;
}

int64_t engineParse(const std::vector<std::string>& texts)
{
    int64_t sum = 0;
    for (const std::string& text : texts)
        sum += StrBase::str2time(text.c_str());
    return sum;
}

// The reference of formatting: gmtime_r and snprintf of the same fields.
size_t plainFormat(const std::vector<int64_t>& times)
{
    char out[64];
    size_t length = 0;
    for (const int64_t t : times)
    {
        const time_t seconds = static_cast<time_t>(t / 1000000);
        tm fields{};
        gmtime_r(&seconds, &fields);
        length += static_cast<size_t>(snprintf(
            out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d.%03d", fields.tm_year + 1900, fields.tm_mon + 1,
            fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec, static_cast<int>(t / 1000 % 1000)));
    }
    return length;
}

size_t engineFormat(const std::vector<int64_t>& times)
{
    char out[64];
    size_t length = 0;
    for (const int64_t t : times)
        length += static_cast<size_t>(StrBase::datetime2str(TIMER::ToLocal(t), out, 3));
    return length;
}

void pairedGoals()
{
    const std::vector<std::string> texts = dayTexts();
    if (engineParse(texts) == 0) abort(); // the texts are read as times at all
    constexpr double ParseGoal = 0.6, FormatGoal = 0.17;
    const BenchPair parse = benchAlternateThreadTime(
        5, [&] { benchmark::DoNotOptimize(engineParse(texts)); },
        [&] { benchmark::DoNotOptimize(plainParse(texts)); }, ParseGoal);
    printf("reading %d times: str2time %.3f ms, strtoll %.3f ms\n", kTexts, parse.Work * 1e3,
           parse.Reference * 1e3);
    benchPairAtMost("str2time beside strtoll", parse, ParseGoal);

    std::vector<int64_t> times;
    for (int i = 0; i < kTexts; ++i)
        times.push_back(1721037600123456 + int64_t{i} * 1234567);
    const BenchPair format = benchAlternateThreadTime(
        5, [&] { benchmark::DoNotOptimize(engineFormat(times)); },
        [&] { benchmark::DoNotOptimize(plainFormat(times)); }, FormatGoal);
    printf("formatting %d times: datetime2str %.3f ms, snprintf %.3f ms\n", kTexts, format.Work * 1e3,
           format.Reference * 1e3);
    benchPairAtMost("datetime2str beside snprintf", format, FormatGoal);
}

} // namespace

int main(int argc, char** argv)
{
    pairedGoals();
    return benchRunWithGoals(argc, argv);
}
