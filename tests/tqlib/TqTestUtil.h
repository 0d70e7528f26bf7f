#pragma once
// Helpers of the engine's tests: temporary directories, record building and
// loading a file the way the viewer does.

#include "TqFileWriter.h"
#include "TqLoad.h"
#include "TqTable.h"
#include "run_command.h"
#include "table_ptr.h"
#include "temp_dir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using vtltest::TempDir;

// One record's image fields as tests write them.
struct TestRec
{
    uint32_t Flags = 0;
    uint64_t Time = 0;
    uint64_t Pid = 1;
    uint64_t Tid = 1;
    const char* Tname = nullptr;
    const char* Pname = nullptr;
    const char* Tqname = nullptr;
    const char* Func = nullptr;
    const char* Text = nullptr;
};

// Appends and post-processes one record, as the loader does.
TqdRecord& addRecord(TqTable& t, const TestRec& r);

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> encode(const TqdProt& rec, TqFileKind kind, bool swapped);
TqdProt makeImage(const TestRec& r);
// n raw records whose lengths each claim one byte more than their area, then
// a good one: each of the n is a bad record, found by the scan after the one
// before.
std::vector<unsigned char> recordsOneByteLong(int n);

// The outline tree as one line: number:value[number:value;...] per node.
std::string dumpOutline(const AuxTreeList& tree);

// Loads a native file into a new table; stats receive the loop's counts.
TqTable* loadFile(const std::string& path, TqLoadStats* stats = nullptr);

// An empty table of no file, its times shown absolute (or relative).
TablePtr emptyTable(bool relativeTime = false);

using vtltest::readFile;

// What print wrote to the FILE* it was given.
template <typename Print> std::string printed(Print print)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    print(out);
    fclose(out);
    std::string s(text, size);
    free(text);
    return s;
}

// What tools/tqdump printed on standard output (its standard error dropped)
// for args, and its exit code (-1 when it did not exit normally). env is put
// before the command, e.g. "TZ=UTC".
using ToolRun = vtltest::CommandRun;
ToolRun runTqdump(const std::string& args, const std::string& env = "");
