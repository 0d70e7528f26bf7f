// tqdump: loads a native trace file (raw tq/tqtcp/tqudp or data tqd) the way
// the viewer does and prints its records, its outline tree or its functions
// table as tab-separated text.

#include "DocLoader.h"
#include "FileNameCodec.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TqDump.h"
#include "ptq.h"
#include "tqdump_expr.h"
#include "tqdump_import.h"
#include "tqdump_list.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const char USAGE[] = "usage: tqdump [--outline | --functions | --count] [--type tq|tqd] [--max-rows N] FILE\n"
                     "\n"
                     "Loads a trace file (raw: .tq .tqtcp .tqudp, data: .tqd) as the viewer does\n"
                     "and prints on standard output:\n"
                     "  (default)    a line of the 25 field keys and ERR, then one line per record:\n"
                     "               its 25 display strings and its error code, tab-separated\n"
                     "               (tab, line feed and backslash inside texts as \\t \\n \\\\)\n"
                     "  --outline    the outline tree (thread name, then trace class)\n"
                     "  --functions  the profiler's functions table, one line per call path\n"
                     "  --count      only the last line\n"
                     "The last line is always \"# records N bad M\"; a TCP capture (.tqtcp) whose\n"
                     "companion (.tqudp) was attached has \"# satellite N\" (its rows) before it.\n"
                     "The loader's messages and reader warnings go to standard error. --type reads\n"
                     "FILE as a raw (tq) or data (tqd) file whatever its extension; --max-rows\n"
                     "makes at most N read attempts. The user's settings are never read: the\n"
                     "built-in defaults and the predefined import formats are used.\n"
                     "Exit status: 0 when the file loaded (bad records are counted), 1 when it\n"
                     "could not be opened or read at all, or memory ran out before its end (the\n"
                     "records that fitted are printed), 2 for a wrong command line.\n";

// What is printed between the load and the closing count lines. When several mode options are
// given, the last one wins.
enum class Mode
{
    Records,
    Outline,
    Functions,
    Count
};

// Help asked for goes to standard output with status 0; a wrong command line gets the same text on
// standard error with status 2.
int usage(FILE* out, int status)
{
    fputs(USAGE, out);
    fputs(TQDUMP_EXPR_USAGE, out);
    fputs(TQDUMP_IMPORT_USAGE, out);
    fputs(TQDUMP_LIST_USAGE, out);
    return status;
}

// The loader's messages on standard error, each once (a report is a System
// Log line and a box of the same text).
class StderrMessages : public ShellMessages
{
public:
    void PrintToSystemLog(const QString& text) override
    {
        fprintf(stderr, "%s\n", text.toUtf8().constData());
        Last = text;
    }
    // Skips a box that repeats the line just logged. Last is then cleared, so only one box is
    // swallowed per log line: log "X", box "X", box "X" prints two lines.
    int Information(const QString& text, bool) override
    {
        if (text != Last) fprintf(stderr, "%s\n", text.toUtf8().constData());
        Last.clear();
        return 0;
    }

private:
    QString Last;
};

// Accepts a whole decimal number from 0 to INT32_MAX. Empty text, "12x", "-1" and larger numbers
// return false and leave value unchanged.
bool parseCount(const char* text, int& value)
{
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    const long n = strtol(text, &end, 10);
    if (end == text || *end || errno == ERANGE || n < 0 || n > INT32_MAX) return false;
    value = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // names that are no UTF-8 open and save by their bytes, as in the viewer
    FileNameCodec::Install();
    int exprStatus = 0;
    // When this returns true the expression command has taken over the run, and its status is the
    // exit status; no file is loaded below.
    if (TqDumpExpressionCommand(argc, argv, &exprStatus)) return exprStatus;
    Mode mode = Mode::Records;
    const char* type = nullptr;
    const char* path = nullptr;
    const char* formatFile = nullptr;
    const char* formatName = nullptr;
    // -1 means that no --max-rows was given; parseCount never yields a negative number, so the two
    // cannot be confused.
    int maxRows = -1;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        // The list options get the first look at each argument: a negative result is a wrong
        // command line, a positive one means the argument was taken, and 0 passes it on to the
        // tests below.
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
            // Both values are known to exist here. With one missing, the option falls through to
            // the unknown-option branch.
            formatFile = argv[++i];
            formatName = argv[++i];
        }
        else if (!strcmp(a, "--type") && i + 1 < argc)
            type = argv[++i];
        else if (!strcmp(a, "--max-rows") && i + 1 < argc)
        {
            if (!parseCount(argv[++i], maxRows)) return usage(stderr, 2);
        }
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
    tqGui.Construct(1);
    tqSysLog.Construct(1);
    StderrMessages messages;
    // Installed before the load so that the loader's messages go to standard error and standard
    // output holds only the dump.
    ShellMessages::Install(&messages);
    // the built-in defaults only: never the user's settings
    PrefGlobal::Reset();

    int docType = 0;
    if (!TqDumpDocumentType(path, type, formatFile, formatName, &docType)) return 1;
    DocLoader loader(QFileInfo(QFile::decodeName(path)), docType);
    TqTable* table = loader.Load(maxRows);
    // Null means that nothing could be loaded. A load that ran out of memory part way still
    // returns its table and is recognised by the loader's statistics.
    if (!table) return 1;
    const bool list = docType == DocLoader::TYPE_LIST;
    if (!TqDumpListAfterLoad(*table, PrefGlobal::ImportModesList)) return 1;
    // the records that fitted are printed all the same
    const bool outOfMemory = loader.Stats().OutOfMemory;
    if (outOfMemory) fprintf(stderr, "%s\n", TqNotEnoughMemoryText(*table));

    // setvbuf has to come before the first output to the stream. The buffer is static because
    // stdout keeps using it until the program exits, after main's locals are gone.
    static char buffer[1 << 20];
    setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
    // The count for the last line is that of the loaded table, except in functions mode, which
    // replaces it with the rows of the table it prints.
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
            // A separate table with a reference of its own, so its count is read before it is
            // released.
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
    if (list) TqDumpListLines(*table, stdout);
    // Written before the count so that "# records" stays the last line.
    if (table->Satellite) fprintf(stdout, "# satellite %d\n", table->Satellite->RecordCount);
    // The bad-record number is always the loader's, in functions mode too.
    TqDumpCount(records, loader.Stats().Errors, stdout);
    // Flushing here, not at exit, lets a failed write such as a full disk show in the status.
    // Running out of memory also gives 1, though the records that fitted were printed.
    return fflush(stdout) == 0 && !outOfMemory ? 0 : 1;
}
