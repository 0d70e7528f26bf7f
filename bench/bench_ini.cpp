// Loading and saving a settings-sized INI file: 500 sections of ten keys with
// comments, as the settings and import-format files grow to.
//
// Goals, each beside a plain program over the same file in the same run (in
// pairs of this thread's processor time, the median of their ratios): a load at most 13 times the time of
// reading the file's bytes and splitting them into lines and keys; one
// changed value and a save of the loaded file at most 22 times writing the
// same bytes to a file beside it as the save does (synced, then renamed over
// the old one). The paired files are in memory (/dev/shm) where there is one.
#include "BenchGoals.h"
#include "BenchPairs.h"
#include "inifile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
class IniFixture
{
public:
    IniFixture()
    {
        char pattern[] = "/tmp/vtl_bench_ini_XXXXXX";
        const char* made = mkdtemp(pattern);
        Dir = made ? made : ".";
        Path = Dir + "/bench.ini";
        std::ofstream out(Path, std::ios::binary);
        out << "; settings written by the benchmark\n";
        for (int s = 0; s < 500; ++s)
        {
            out << "[Format" << s << "] ; section " << s << "\n";
            for (int k = 0; k < 10; ++k)
                out << "Key" << k << " = value " << s * 10 + k << " ; note\n";
            out << "Template=^(\\d+);(\\w+)\\s+(.*)$\n;comment before the next header\n";
        }
    }
    ~IniFixture() { std::filesystem::remove_all(Dir); }

    std::string Dir;
    std::string Path;
};

IniFixture& fixture()
{
    static IniFixture f;
    return f;
}

void BM_IniLoad(benchmark::State& state)
{
    for (auto _ : state)
    {
        Halvo::IniFile ini;
        ini.Construct(fixture().Path.c_str(), nullptr, nullptr, false);
        benchmark::DoNotOptimize(ini.GetStr("Format499", "Key9"));
    }
}
BENCHMARK(BM_IniLoad)->Unit(benchmark::kMillisecond);

void BM_IniLoadAndSave(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state)
    {
        Halvo::IniFile ini;
        ini.Construct(fixture().Path.c_str(), nullptr, nullptr, false);
        ini.SetStr("Format250", "Key5", (round++ & 1) ? "one" : "two");
        if (!ini.Flush(false)) state.SkipWithError("flush failed");
    }
}
BENCHMARK(BM_IniLoadAndSave)->Unit(benchmark::kMillisecond);
// The reference of a load: the file's bytes read whole, split into lines,
// and each line's key found; returns the keys found.
size_t plainRead(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    char buffer[65536];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(got));
    close(fd);
    size_t keys = 0;
    for (const char *at = bytes.data(), *end = at + bytes.size(); at < end;)
    {
        const char* lineEnd = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
        if (!lineEnd) lineEnd = end;
        keys += *at != ';' && *at != '[' && memchr(at, '=', static_cast<size_t>(lineEnd - at)) != nullptr;
        at = lineEnd + 1;
    }
    return keys;
}

// The reference of a save: the bytes written to a file beside the target,
// synced and renamed over it.
bool plainWrite(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".plain";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(fd) == 0;
    return close(fd) == 0 && written && rename(temporary.c_str(), path.c_str()) == 0;
}

void pairedGoals()
{
    // In memory where the machine has a memory file system: a sync to disk
    // on a shared machine takes from 1 to 50 ms, which would drown the work
    // compared.
    std::string bytes;
    if (plainRead(fixture().Path, bytes) != 5500) abort(); // the reference reads every key
    char pattern[] = "/dev/shm/vtl_bench_ini_XXXXXX";
    const char* made = access("/dev/shm", W_OK) == 0 ? mkdtemp(pattern) : nullptr;
    const std::string dir = made ? made : fixture().Dir;
    const std::string path = dir + "/paired.ini";
    const std::string copy = dir + "/plain.ini";
    if (!plainWrite(path, bytes)) abort();

    constexpr double LoadGoal = 13, SaveGoal = 22;
    const BenchPair load = benchAlternateThreadTime(
        5,
        [&]
        {
            Halvo::IniFile ini;
            ini.Construct(path.c_str(), nullptr, nullptr, false);
            benchmark::DoNotOptimize(ini.GetStr("Format499", "Key9"));
        },
        [&] { benchmark::DoNotOptimize(plainRead(path, bytes)); }, LoadGoal);
    printf("loading %zu bytes: IniFile %.3f ms, read and split %.3f ms\n", bytes.size(), load.Work * 1e3,
           load.Reference * 1e3);
    benchPairAtMost("load beside reading the lines", load, LoadGoal);

    // The model stays loaded: the load's share is the goal above.
    Halvo::IniFile ini;
    ini.Construct(path.c_str(), nullptr, nullptr, false);
    int round = 0;
    const BenchPair save = benchAlternateThreadTime(
        5,
        [&]
        {
            ini.SetStr("Format250", "Key5", (round++ & 1) ? "one" : "two");
            if (!ini.Flush(false)) abort();
        },
        [&]
        {
            if (!plainWrite(copy, bytes)) abort();
        },
        SaveGoal);
    printf("change and save: IniFile %.3f ms, write %.3f ms\n", save.Work * 1e3, save.Reference * 1e3);
    benchPairAtMost("save beside writing the bytes", save, SaveGoal);
    if (made) std::filesystem::remove_all(dir);
}
} // namespace

int main(int argc, char** argv)
{
    pairedGoals();
    return benchRunWithGoals(argc, argv);
}
