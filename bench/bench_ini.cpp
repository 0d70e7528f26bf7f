// Loading and saving a settings-sized INI file: 500 sections of ten keys with
// comments, as the settings and import-format files grow to.
#include "BenchGoals.h"
#include "inifile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
} // namespace

int main(int argc, char** argv)
{
    return benchRunWithGoals(argc, argv);
}
