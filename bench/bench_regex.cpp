// Throughput of whole-string matches: the text-log template of the "SysLog"
// import format over typical lines, and two search patterns over 100-byte
// texts, each also through PCRE2's interpreter (no JIT) for comparison.
// Goals: no slower than twice PCRE2's interpreter on each pattern (the
// ratios are printed at the end), and each pattern over its 4,096 texts at
// most so many times a plain substring search (memmem for "error") over the
// same texts, measured in pairs of this thread's processor time beside it:
// 12 times for the template, 5 for "error" and 9 for the alternatives.
#include "BenchGoals.h"
#include "BenchPairs.h"
#include "regexp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// The template that the predefined "SysLog" format compiles to: its five
// field expressions and the optional line end.
const char* const kSysLogTemplate =
    "(\\w{3}[\\d\\W]+)\\s(\\(?\\w+\\)?)\\s[\\w\\.]+?(\\w+)\\s([^:]+):?\\s(.*)\\r?\\n?";
const char* const kErrorPattern = ".*error.*";
const char* const kAlternativesPattern = ".*(error|warning|fatal).*";

constexpr int kPool = 4096;
constexpr int kLines = 1000000;

std::string Pad(std::string line, std::mt19937& rng)
{
    static const char* const kWords[] = {"session", "opened",   "for",        "user",   "root",
                                         "by",      "uid",      "connection", "closed", "port",
                                         "request", "accepted", "from",       "client", "timeout"};
    while (line.size() < 100)
    {
        line += ' ';
        line += kWords[rng() % 15];
    }
    line.resize(100);
    return line;
}

std::vector<std::string> SysLogLines()
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "Dec", "Nov"};
    static const char* const kHosts[] = {"web01", "db", "(gateway)", "node17", "backup"};
    static const char* const kLevels[] = {"kern.info", "daemon.notice", "auth.warning", "user.err",
                                          "cron.info"};
    static const char* const kNames[] = {"sshd[2231]", "kernel", "CRON[991]", "systemd-logind[12]",
                                         "app worker"};
    std::mt19937 rng(1);
    std::vector<std::string> lines;
    for (int i = 0; i < kPool; ++i)
    {
        auto two = [&rng](unsigned range, char fill)
        {
            const unsigned value = static_cast<unsigned>(rng() % range);
            return (value < 10 ? std::string(1, fill) : std::string()) + std::to_string(value);
        };
        const std::string head = std::string(kMonths[rng() % 6]) + " " + two(28, ' ') + " " + two(24, '0') +
                                 ":" + two(60, '0') + ":" + two(60, '0');
        lines.push_back(Pad(head + " " + kHosts[rng() % 5] + " " + kLevels[rng() % 5] + " " +
                                kNames[rng() % 5] + ": message",
                            rng));
    }
    return lines;
}

// 100-byte texts; one in ten holds one of the searched words.
std::vector<std::string> SearchTexts()
{
    static const char* const kWords[] = {"error", "warning", "fatal"};
    std::mt19937 rng(2);
    std::vector<std::string> texts;
    for (int i = 0; i < kPool; ++i)
    {
        std::string text = Pad("request " + std::to_string(rng() % 100000), rng);
        if (i % 10 == 0)
        {
            const std::string word = kWords[rng() % 3];
            text.replace(20 + rng() % 60, word.size(), word);
        }
        texts.push_back(text);
    }
    return texts;
}

const std::vector<std::string>& TextsFor(const char* pattern)
{
    static const std::vector<std::string> lines = SysLogLines();
    static const std::vector<std::string> texts = SearchTexts();
    return pattern == kSysLogTemplate ? lines : texts;
}

void BM_Engine(benchmark::State& state, const char* pattern)
{
    const CRegexpT<char> regexp(pattern);
    const std::vector<std::string>& texts = TextsFor(pattern);
    size_t i = 0;
    int64_t matched = 0;
    for (auto _ : state)
    {
        const std::string& text = texts[i++ % texts.size()];
        const MatchResult result = regexp.MatchExact(text.data(), static_cast<int>(text.size()));
        matched += result.IsMatched();
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(state.iterations());
}

void BM_Pcre2(benchmark::State& state, const char* pattern)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
    if (!code)
    {
        state.SkipWithError("PCRE2 does not compile the pattern");
        return;
    }
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const std::vector<std::string>& texts = TextsFor(pattern);
    size_t i = 0;
    int64_t matched = 0;
    for (auto _ : state)
    {
        const std::string& text = texts[i++ % texts.size()];
        const int rc =
            pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
        matched += rc > 0;
        benchmark::DoNotOptimize(rc);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["matched"] = static_cast<double>(matched) / static_cast<double>(state.iterations());
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}

BENCHMARK_CAPTURE(BM_Engine, SysLog, kSysLogTemplate)->Iterations(kLines);
BENCHMARK_CAPTURE(BM_Pcre2, SysLog, kSysLogTemplate)->Iterations(kLines);
BENCHMARK_CAPTURE(BM_Engine, Error, kErrorPattern)->Iterations(kLines);
BENCHMARK_CAPTURE(BM_Pcre2, Error, kErrorPattern)->Iterations(kLines);
BENCHMARK_CAPTURE(BM_Engine, Alternatives, kAlternativesPattern)->Iterations(kLines);
BENCHMARK_CAPTURE(BM_Pcre2, Alternatives, kAlternativesPattern)->Iterations(kLines);

// Keeps the time per match of every run for the closing table of ratios.
class RatioReporter : public BenchGoalReporter
{
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            m_times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        BenchGoalReporter::ReportRuns(reports);
    }

    void PrintRatios() const
    {
        std::printf("\n%-14s %16s %16s %8s\n", "pattern", "engine lines/s", "pcre2 lines/s", "ratio");
        for (const char* name : {"SysLog", "Error", "Alternatives"})
        {
            const auto engine = m_times.find(std::string("BM_Engine/") + name + "/iterations:1000000");
            const auto pcre = m_times.find(std::string("BM_Pcre2/") + name + "/iterations:1000000");
            if (engine == m_times.end() || pcre == m_times.end() || engine->second <= 0 || pcre->second <= 0)
                continue;
            // CPU times in nanoseconds per match, as the items per second.
            std::printf("%-14s %16.0f %16.0f %7.2fx  (goal: ratio <= 2)\n", name, 1e9 / engine->second,
                        1e9 / pcre->second, engine->second / pcre->second);
            benchAtMost(std::string(name) + " engine beside pcre2", engine->second / pcre->second, 2);
        }
    }

private:
    std::map<std::string, double> m_times;
};

// The engine over every text of its pool beside a plain substring search over
// the same texts: the speed of a match with the machine's own speed divided
// out.
void substringGoal(const char* name, const char* pattern, double goal)
{
    const CRegexpT<char> regexp(pattern);
    const std::vector<std::string>& texts = TextsFor(pattern);
    int64_t matched = 0, found = 0;
    const BenchPair pair = benchAlternateThreadTime(
        5,
        [&]
        {
            matched = 0;
            for (const std::string& text : texts)
                matched += regexp.MatchExact(text.data(), static_cast<int>(text.size())).IsMatched();
            benchmark::DoNotOptimize(matched);
        },
        [&]
        {
            found = 0;
            for (const std::string& text : texts)
                found += memmem(text.data(), text.size(), "error", 5) != nullptr;
            benchmark::DoNotOptimize(found);
        },
        goal);
    if (matched == 0) abort(); // the engine matched some texts
    std::printf("%s: %zu texts in %.3f ms, the substring search in %.3f ms\n", name, texts.size(),
                pair.Work * 1e3, pair.Reference * 1e3);
    benchPairAtMost(std::string(name) + " engine beside a substring search", pair, goal);
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::printf("\n");
    substringGoal("SysLog", kSysLogTemplate, 12);
    substringGoal("Error", kErrorPattern, 5);
    substringGoal("Alternatives", kAlternativesPattern, 9);
    return benchGoalsExit();
}
