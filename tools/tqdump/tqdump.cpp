// tqdump: loads a native trace file (raw tq/tqtcp/tqudp or data tqd) the way
// the viewer does and prints its records, its outline tree or its functions
// table as tab-separated text.

#include "TqDump.h"
#include "FileTq.h"
#include "FileTqd.h"
#include "TqLoad.h"
#include "ptq.h"
#include "tqdump_expr.h"
#include "tqdump_import.h"
#include "tqdump_list.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

const char USAGE[] = "usage: tqdump [--outline | --functions | --count] [--type tq|tqd] FILE\n"
                     "\n"
                     "Loads a trace file (raw: .tq .tqtcp .tqudp, data: .tqd) as the viewer does\n"
                     "and prints on standard output:\n"
                     "  (default)    a line of the 25 field keys and ERR, then one line per record:\n"
                     "               its 25 display strings and its error code, tab-separated\n"
                     "               (tab, line feed and backslash inside texts as \\t \\n \\\\)\n"
                     "  --outline    the outline tree (thread name, then trace class)\n"
                     "  --functions  the profiler's functions table, one line per call path\n"
                     "  --count      only the last line\n"
                     "The last line is always \"# records N bad M\". Reader warnings go to\n"
                     "standard error. --type reads FILE as a raw (tq) or data (tqd) file\n"
                     "whatever its extension.\n"
                     "Exit status: 0 when the file loaded (bad records are counted), 1 when it\n"
                     "could not be opened or read at all, or memory ran out before its end (the\n"
                     "records that fitted are printed), 2 for a wrong command line.\n";

enum class Mode
{
    Records,
    Outline,
    Functions,
    Count
};

int usage(FILE* out, int status)
{
    fputs(USAGE, out);
    fputs(TQDUMP_EXPR_USAGE, out);
    fputs(TQDUMP_IMPORT_USAGE, out);
    fputs(TQDUMP_LIST_USAGE, out);
    return status;
}

// The reader for path, by --type or by extension.
TqReader* createReader(const char* path, const char* type)
{
    if (!type) return TqCreateNativeReader(path);
    std::string fake = std::string("x.") + type;
    std::unique_ptr<TqReader> probe(TqCreateNativeReader(fake.c_str()));
    if (!probe) return nullptr;
    if (dynamic_cast<FileTqd*>(probe.get())) return new FileTqd(path);
    return new FileTq(path);
}

} // namespace

int main(int argc, char** argv)
{
    int exprStatus = 0;
    if (TqDumpExpressionCommand(argc, argv, &exprStatus)) return exprStatus;
    Mode mode = Mode::Records;
    const char* type = nullptr;
    const char* path = nullptr;
    const char* formatFile = nullptr;
    const char* formatName = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        const int listOption = TqDumpListOption(argc, argv, i);
        if (listOption < 0) return usage(stderr, 2);
        if (listOption > 0) continue;
        if (!strcmp(a, "--outline"))
            mode = Mode::Outline;
        else if (!strcmp(a, "--functions"))
            mode = Mode::Functions;
        else if (!strcmp(a, "--count"))
            mode = Mode::Count;
        else if (!strcmp(a, "--import-format") && i + 2 < argc)
        {
            formatFile = argv[++i];
            formatName = argv[++i];
        }
        else if (!strcmp(a, "--type") && i + 1 < argc)
            type = argv[++i];
        else if (!strcmp(a, "-h") || !strcmp(a, "--help"))
            return usage(stdout, 0);
        else if (a[0] == '-' && a[1])
            return usage(stderr, 2);
        else if (path)
            return usage(stderr, 2);
        else
            path = a;
    }
    if (!path) return usage(stderr, 2);

    // Reader warnings reach standard error through the trace client's console.
    Halvo::PTQ::Init(nullptr);
    if (Halvo::PTQ* console = Halvo::PTQ::ArrayPtq[Halvo::PTQ::ID_STD])
        console->Level = Halvo::TRDATA_WARNING; // warnings and errors, not the tables' lifecycle
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 1, false);
    TqTable::Tq.Construct(1);
    TqReader::Tq.Construct(1);

    TqReader* listReader = formatFile || type ? nullptr : TqDumpListReader(path);
    std::unique_ptr<TqReader> reader(listReader   ? listReader
                                     : formatFile ? nullptr
                                                  : createReader(path, type));
    if (!reader && !type)
    {
        std::string error;
        reader.reset(TqDumpImportReader(path, formatFile, formatName, &error));
        if (!reader)
        {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    if (!reader)
    {
        fprintf(stderr, "Not a native trace file (tq, tqtcp, tqudp, tqd): \"%s\"\n", path);
        return 1;
    }
    if (reader->Open() != 0)
    {
        fprintf(stderr, "Error opening file \"%s\"\n", path);
        return 1;
    }
    const char* slash = strrchr(path, '/');
    std::string title = slash ? slash + 1 : path;
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos && dot > 0) title.resize(dot);
    TqTable* table = new TqTable(path, title.c_str(), prefTqTable);
    TqLoadOptions options;
    const size_t n = strlen(path);
    options.TcpFlag = n >= 6 && !strcmp(path + n - 6, ".tqtcp");
    const TqLoadStats stats = TqLoadRecords(*table, *reader, reader->GetSize(), options, nullptr);
    if (stats.TooManyErrors)
    {
        fprintf(stderr, "Too many errors while reading %s\n", path);
        table->Release();
        return 1;
    }
    // the records that fitted are printed all the same
    if (stats.OutOfMemory) fprintf(stderr, "%s\n", TqNotEnoughMemoryText(*table));
    if (!TqDumpListAfterLoad(*table, *reader))
    {
        table->Release();
        return 1;
    }

    static char buffer[1 << 20];
    setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
    int records = table->RecordCount;
    switch (mode)
    {
        case Mode::Records:
            TqDumpHeader(stdout);
            TqDumpRecords(*table, stdout);
            break;
        case Mode::Outline:
            TqDumpOutline(*table, stdout);
            break;
        case Mode::Functions:
        {
            TqTable* functions = table->CreateFuncTable();
            TqDumpHeader(stdout);
            TqDumpRecords(*functions, stdout);
            records = functions->RecordCount;
            functions->Release();
            break;
        }
        case Mode::Count:
            break;
    }
    TqDumpListLines(*table, *reader, stdout);
    TqDumpCount(records, stats.Errors, stdout);
    table->Release();
    return fflush(stdout) == 0 && !stats.OutOfMemory ? 0 : 1;
}
