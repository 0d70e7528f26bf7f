#pragma once
// Sample files that the load benchmarks share: raw, data, CSV and SysLog
// files of one size, a CSV file with its import format taken into the
// settings, and a TCP capture with its companion.

#include "BenchFiles.h"
#include "DocLoader.h"
#include "ImportGenerator.h"
#include "PrefData.h"

#include <string>
#include <vector>

// Writes `lines` lines of CSV to csv and its format beside it, loads the
// formats into PrefGlobal::ImportModesList and returns the format's index.
inline int benchWriteCsv(BenchDir& dir, const std::string& csv, int64_t lines)
{
    std::string error;
    TqGenTextOptions t;
    t.Lines = lines;
    const std::string formats = dir.File("TqFormats.ini");
    TqGenerateCsv(csv.c_str(), formats.c_str(), t, &error);
    LoadImportFile(formats.c_str(), PrefGlobal::ImportModesList, false, false);
    for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
        if (PrefGlobal::ImportModesList[i].Name == TQGEN_CSV_FORMAT) return static_cast<int>(i);
    return -1;
}

// "capture.tqtcp" and its companion "capture.tqudp" of the same size; the
// path of the first.
inline std::string benchWriteCapture(BenchDir& dir, int64_t records)
{
    std::string error;
    TqGenOptions o = benchSample(records);
    const std::string tcp = dir.File("capture.tqtcp");
    TqGenerate(tcp.c_str(), o, &error);
    o.Seed = 2;
    TqGenerate(dir.File("capture.tqudp").c_str(), o, &error);
    return tcp;
}

// A sample file: its name in the figures, its path and the type it is
// opened as.
struct BenchSample
{
    const char* Name;
    std::string Path;
    int Type;
};

// Raw, data, CSV and SysLog samples of `records` records or lines each,
// in that order.
inline std::vector<BenchSample> benchWriteSamples(BenchDir& dir, int64_t records)
{
    std::vector<BenchSample> samples;
    std::string error;
    TqGenOptions o = benchSample(records);
    samples.push_back({"raw", dir.File("sample.tq"), DocLoader::TYPE_RAW});
    TqGenerate(samples.back().Path.c_str(), o, &error);
    o.Kind = TqFileKind::Data;
    samples.push_back({"data", dir.File("sample.tqd"), DocLoader::TYPE_DATA});
    TqGenerate(samples.back().Path.c_str(), o, &error);
    samples.push_back({"csv", dir.File("sample.csv"), -1});
    samples.back().Type = benchWriteCsv(dir, samples.back().Path, records);
    TqGenTextOptions t;
    t.Lines = records;
    samples.push_back({"syslog", dir.File("sample.log"), 0});
    TqGenerateSyslog(samples.back().Path.c_str(), t, &error);
    return samples;
}
