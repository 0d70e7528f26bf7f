#pragma once
// What the engine's benchmarks share: trace classes that print nothing (the
// work is measured, not the trace), a private scratch directory for the
// sample files, removed with the files in it at exit, and the stopwatch and
// paired comparisons of BenchPairs.h.

#include "BenchGoals.h"
#include "BenchPairs.h"
#include "TqGenerator.h"
#include "TqReader.h"
#include "TqTable.h"
#include "tq.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <algorithm>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Resident memory now (VmRSS) and at its peak since the last resetPeak
// (VmHWM), in MB.
inline double benchStatusMb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0) return std::stod(line.substr(n + 1)) / 1024.0;
    return 0;
}
inline double residentMb()
{
    return benchStatusMb("VmRSS");
}
inline double peakMb()
{
    return benchStatusMb("VmHWM");
}
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Wall and user time at a moment, and between two.
struct BenchTimes
{
    double Wall = 0, User = 0;
    static BenchTimes Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {std::chrono::duration<double>(BenchClock::now().time_since_epoch()).count(),
                usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6};
    }
    BenchTimes operator-(const BenchTimes& from) const { return {Wall - from.Wall, User - from.User}; }
};

inline void benchQuietTrace()
{
    static bool done = false;
    if (done) return;
    done = true;
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
}

// The options of the sample trace files: several processes and threads,
// calls nested up to 12 deep.
inline TqGenOptions benchSample(int64_t records)
{
    TqGenOptions o;
    o.Records = records;
    o.Processes = 4;
    o.Threads = 16;
    o.MaxDepth = 12;
    return o;
}

// The memory file system when there is one, else /tmp.
inline const char* benchMemoryDir()
{
    struct stat st;
    return stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
}

class BenchDir
{
public:
    // A new directory "bench-NAME-XXXXXX" under base.
    explicit BenchDir(const char* name, const char* base = "/tmp")
    {
        std::string pattern = std::string(base) + "/bench-" + name + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!mkdtemp(buffer.data()))
        {
            perror(pattern.c_str());
            abort();
        }
        Dir = buffer.data();
    }
    ~BenchDir()
    {
        for (const std::string& f : Made)
            unlink(f.c_str());
        rmdir(Dir.c_str());
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    // The path of a file in the directory, removed with it.
    std::string File(const char* name)
    {
        Made.push_back(Dir + "/" + name);
        return Made.back();
    }

private:
    std::string Dir;
    std::vector<std::string> Made;
};
