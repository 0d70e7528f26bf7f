#pragma once
// The loading loop of a document: new record, read, post-process, until the
// end of the input, a cancel, a row limit, or the first ten attempts failing.
// The document loader runs it behind its progress dialog; the command-line
// tools run it as it is.

#include "TqReader.h"
#include "TqTable.h"
#include "tqexcept.h"

#include <cstdint>

// What a load reports to its caller while it runs. The calls come from the
// loading thread.
class TqLoadMonitor
{
public:
    virtual ~TqLoadMonitor() = default;
    // Called about every hundredth of the input, or as often as the options'
    // ProgressSteps ask (every 2^20 units read of an input of unknown size),
    // and after each MiB that a scan through damaged bytes covers; when
    // LooksAtTable, after every record kept so far is post-processed and
    // while no helper thread touches the table. false cancels the load.
    virtual bool Progress(int64_t bytesRead, int64_t size);
    // Whether Progress looks at the table being loaded. When it does not, the
    // loading thread does not wait for the helper to catch up before each
    // call: a hundred such waits cost a tenth of a large load.
    virtual bool LooksAtTable() const { return true; }
    // One bad record (any reader exception other than the end of the input).
    // A helper thread may still be post-processing earlier records: look at
    // the exception, not at the table.
    virtual void BadRecord(const Halvo::TqExcept& e);
    // The load ended early because memory ran out: message is "Not enough
    // memory: %d records of %s were loaded", for the user. Called once, after
    // the last record, when the table is complete and marked partial.
    virtual void NotEnoughMemory(const char* message);
};

// Whether a load uses helper threads: one that post-processes the records
// while the loading thread reads on (for a table that starts empty), and for
// CSV files and text logs on three processors or more, workers that parse
// the lines, and for large raw, data and list files on three processors or
// more, one that reads the file ahead. The result is the same either way.
enum class TqHelperThreads
{
    Never,
    WithSeveralProcessors,
    Always,
};

struct TqLoadOptions
{
    int MaxRows = -1;          // attempts allowed; negative: no limit
    bool TcpFlag = false;      // PROT becomes 1 instead of 0
    bool SkipFlagless = false; // records with FLAGS 0 are neither processed nor kept
    bool StopAtSize = true;    // stop when the bytes read reach the size
    int ProgressSteps = 100;   // monitor calls over an input of known size
    TqHelperThreads HelperThreads = TqHelperThreads::WithSeveralProcessors;
};

struct TqLoadStats
{
    int32_t Attempts = 0;
    int32_t Errors = 0;
    int64_t Bytes = 0;
    bool Cancelled = false;
    bool TooManyErrors = false; // the first ten attempts all failed
    bool OutOfMemory = false;   // a record block could not be had: the records so far stay
    int32_t ReadyBlocks = 0;    // record blocks the helper had (partly) faulted in
};

// Loads the records of an opened reader into table. A record block (or the
// reader's buffer) that cannot be had ends the load like a cancel: the
// records read so far stay, the table is marked partial and the monitor is
// told (TqNotEnoughMemoryText). Any other exception of post-processing leaves
// the table partly processed: it is then only fit to be released.
TqLoadStats TqLoadRecords(TqTable& table, TqReader& reader, int64_t size, const TqLoadOptions& options,
                          TqLoadMonitor* monitor);

// "Not enough memory: %d records of %s were loaded" for table (its record
// count and path), in a scratch buffer.
const char* TqNotEnoughMemoryText(const TqTable& table);

// The reader of a native record file by its extension (tq, tqtcp, tqudp,
// tqd; case-insensitive), not yet opened; null for other files.
TqReader* TqCreateNativeReader(const char* path);

// Whether a load found nothing readable: the first ten attempts failed, or
// it ended with no record kept and at least one bad one, whatever a
// resynchronising reader made of the garbage. A cancelled load is not judged.
bool TqLoadGaveUp(const TqLoadStats& stats, const TqTable& table);

// The file that path names now (after links) by device and inode, with
// records as the count it holds; not Known when there is none. A document's
// own file is the one its reader opened (TqReader::OpenedFile), not this.
TqTable::SourceFile TqSourceFileOf(const char* path, int64_t records = -1);

// Whether path names the very file that source stands for, under any name.
bool TqIsSourceFile(const TqTable::SourceFile& source, const char* path);

// Reads a raw trace file into a new table without any dialog (the companion
// file of a TCP capture); null when it is no regular file, cannot be opened,
// gave up (TqLoadGaveUp) or was cancelled through monitor. stats (when
// given) receive the loop's counts.
TqTable* TqLoadTqFileSilent(const char* path, bool skipFlagless, const PrefTqTable& prefs,
                            TqLoadMonitor* monitor = nullptr, TqLoadStats* stats = nullptr);
