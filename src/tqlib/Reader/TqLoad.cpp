#include "TqLoad.h"

#include "FileTq.h"
#include "FileTqd.h"
#include "file.h"
#include "TqBlockSupply.h"
#include "TqLineWorkers.h"
#include "TqPostThread.h"
#include "str.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <memory>
#include <new>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

bool TqLoadMonitor::Progress(int64_t, int64_t)
{
    return true;
}
void TqLoadMonitor::BadRecord(const Halvo::TqExcept&) {}
void TqLoadMonitor::NotEnoughMemory(const char*) {}

const char* TqNotEnoughMemoryText(const TqTable& table)
{
    char* text = Halvo::autostrGet();
    snprintf(text, Halvo::AUTOSTR_BUFSIZE, "Not enough memory: %d records of %s were loaded",
             table.RecordCount, table.Path());
    return text;
}

namespace
{
constexpr int GIVE_UP_AFTER = 10;
// Progress steps of an input of unknown size, in the units the reader counts.
constexpr int64_t UNKNOWN_SIZE_STEP = int64_t(1) << 20;

void clearComputed(TqdProt& r)
{
    r.ETime = 0;
    r.Nest = 0;
    r.Count = 0;
    r.Num1 = 0;
    r.Num2 = 0;
}

enum class Outcome
{
    Read,
    Bad,
    End,
    Scanning, // a long scan through damaged bytes, neither a record nor a bad one
    NoMemory, // the reader could not get its buffer
};

// Reads the next record into r. Only the reader's signals are caught here: an
// error of post-processing is no bad record but ends the load.
Outcome readRecord(TqReader& reader, TqdRecord& r, bool clear, TqLoadStats& stats, TqLoadMonitor* monitor)
{
    reader.Rec = &r;
    try
    {
        const int consumed = reader.ReadRecord();
        if (clear) clearComputed(r);
        stats.Bytes += consumed;
        return Outcome::Read;
    }
    catch (const TqLibExcept& e)
    {
        if (e.ERRCODE == TQLIB_ERR_END_OF_STREAM) return Outcome::End;
        if (e.ERRCODE == TQLIB_SCANNING)
        {
            stats.Bytes += e.Scanned;
            return Outcome::Scanning;
        }
        ++stats.Errors;
        if (monitor) monitor->BadRecord(e);
    }
    catch (const Halvo::TqExcept& e)
    {
        if (e.ERRCODE == TQLIB_ERR_END_OF_STREAM) return Outcome::End;
        ++stats.Errors;
        if (monitor) monitor->BadRecord(e);
    }
    catch (int code)
    {
        // the line readers signal a bad line and the end of the file by a
        // plain code
        if (code == static_cast<int>(TQLIB_ERR_END_OF_STREAM)) return Outcome::End;
        ++stats.Errors;
        if (monitor) monitor->BadRecord(TqLibExcept(static_cast<uint32_t>(code)));
    }
    catch (const std::bad_alloc&)
    {
        return Outcome::NoMemory;
    }
    return Outcome::Bad;
}

// A fresh record, or null when its block cannot be had.
TqdRecord* newRecord(TqTable& table)
{
    try
    {
        return table.NewRecord();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void notEnoughMemory(TqTable& table, TqLoadMonitor* monitor)
{
    table.SetPartial(true);
    const char* text = TqNotEnoughMemoryText(table);
    Halvo::TQ::Warning(TqReader::Tq, 0, TQ_FILE_NAME, __LINE__, "TqLoadRecords", "%s", text);
    if (monitor) monitor->NotEnoughMemory(text);
}

// The processors a load may count on for its threads: those this process
// may run on, not those of the machine.
int processors(TqHelperThreads helpers)
{
    switch (helpers)
    {
        case TqHelperThreads::Never:
            return 1;
        case TqHelperThreads::Always:
            return INT32_MAX;
        case TqHelperThreads::WithSeveralProcessors:
            break;
    }
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
    return static_cast<int>(std::thread::hardware_concurrency());
}

// Makes the blocks a large load fills ready ahead, with the spare time of
// its post-processing thread, once the load has read half a block: a small
// input should not have blocks faulted in for nothing. The table maps its
// own blocks again once the load ends.
class ReadyBlocks
{
public:
    static constexpr int32_t ARM_AT = TqTblock::SIZE / 2;

    ReadyBlocks(TqTable& table, int processors) : Table(table)
    {
        if (processors >= 2 && TqPostThread::Serves(table)) Supply.reset(new TqBlockSupply);
    }

    ~ReadyBlocks()
    {
        if (!Supply) return;
        Close();
        for (std::thread& t : Touchers)
            t.join();
        Table.SetBlockSource(nullptr);
    }

    // Starts threads of their own that only fault in blocks; returns how
    // many the system gave.
    int AddTouchers(int count)
    {
        if (!Supply) return 0;
        try
        {
            for (int k = 0; k < count; ++k)
                Touchers.emplace_back([this] { Supply->Serve(); });
        }
        catch (const std::system_error&)
        {
            // fewer threads: the loading thread faults in the rest
        }
        return static_cast<int>(Touchers.size());
    }

    void Arm()
    {
        if (!Supply) return;
        Table.SetBlockSource(Supply.get());
        Supply->Arm();
    }

    // The load takes no more blocks: the steps under way, by whatever
    // thread, end at once, and none starts, so that the end of a load (an
    // Abort above all) waits for no memory it will not use.
    void Close()
    {
        if (Supply) Supply->Close();
    }

    TqBlockSupply* Get() const { return Supply.get(); }
    int Given() const { return Supply ? Supply->Given() : 0; }

private:
    TqTable& Table;
    std::unique_ptr<TqBlockSupply> Supply;
    std::vector<std::thread> Touchers;
};

// Parses the lines of a line reader on worker threads, beside the loading
// thread and the post-processing thread; null (the reader reads on the
// loading thread) for other readers, with fewer than three processors, or
// when the system gives no thread or no memory for the batches.
std::unique_ptr<TqLineWorkers> lineWorkers(TqReader& reader, int processors, TqBlockSupply* spare)
{
    constexpr int MOST = 8;
    auto* lines = dynamic_cast<TqLineReader*>(&reader);
    if (!lines || !lines->WorthWorkers() || processors < 3) return nullptr;
    try
    {
        return std::unique_ptr<TqLineWorkers>(
            new TqLineWorkers(*lines, processors - 2 < MOST ? processors - 2 : MOST, spare));
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// Threads that only fault in record blocks, for a reader parsing on the
// loading thread: it writes a record in less time than the first touch of
// its memory takes, and the post-processing thread alone, with records of
// its own to process, fell behind, leaving the loading thread to fault in a
// fifth of the blocks of a text log and half of those of a native file
// itself. Line workers fault in the blocks themselves while they have no
// lines to cut.
int touchersFor(TqReader& reader, int processors)
{
    constexpr int MOST = 2;
    const auto* lines = dynamic_cast<TqLineReader*>(&reader);
    if (lines && lines->WorthWorkers() && processors >= 3) return 0;
    return std::max(0, std::min(MOST, processors - 2));
}

// Post-processes the records a load keeps: on a helper thread where the
// options and the table allow and the system gives a thread, else on the
// loading thread.
class KeptRecords
{
public:
    KeptRecords(const TqTable& table, int processors, TqBlockSupply* spare) : First(table.Size == 0)
    {
        if (processors < 2 || !TqPostThread::Serves(table)) return;
        try
        {
            Post.reset(new TqPostThread(spare));
        }
        catch (const std::system_error&)
        {
            // no thread to be had: the records are processed here
        }
    }

    void Keep(TqdRecord* r)
    {
        if (Post)
            Post->Add(r);
        else
        {
            // the first record kept sets the time origin: records kept back
            // for their time may have made the table larger by then
            r->ProcessLine4Client(false, First);
            First = false;
        }
    }

    // Before the monitor is called: every record kept so far is
    // post-processed and nobody else touches the table.
    void Settle()
    {
        if (Post) Post->Drain();
    }

    void Finish()
    {
        if (Post) Post->Finish();
    }

private:
    std::unique_ptr<TqPostThread> Post;
    bool First;
};

// The records read before the first that carries a time: consecutive slots
// of the table, kept back from post-processing until a record brings the
// time they take. Only a count: a log whose template never matches keeps
// all its records back, without a list of them.
class AwaitingTime
{
public:
    // Whether the record just read (r, the table's last) is kept back. Only
    // records before the first that awaits no time may await one: once it
    // came, a record costs the load one test.
    bool Holds(TqTable& table, KeptRecords& kept, const TqReader& source, const TqdProt& r)
    {
        if (!Seeking) return false;
        if (source.AwaitsTime())
        {
            if (Count++ == 0) First = table.RecordCount - 1;
            return true;
        }
        Seeking = false;
        Release(table, kept, source.TimeForAwaiting(r));
        return false;
    }

    // Keeps the records held, with time when it is not 0 (else with their
    // own).
    void Release(TqTable& table, KeptRecords& kept, uint64_t time)
    {
        for (int32_t k = 0; k < Count; ++k)
        {
            TqdRecord& r = table.GetRecordByOriginalIndex(OriginalIndex(First + k));
            if (time != 0) r.Time = time;
            kept.Keep(&r);
        }
        Count = 0;
    }

private:
    bool Seeking = true;
    int32_t First = 0;
    int32_t Count = 0;
};
} // namespace

namespace
{
// While a load runs (its post-processing thread included) the table fills
// the images of its records as the reader asks; as before, after it.
class ImageFillOfLoad
{
public:
    ImageFillOfLoad(TqTable& table, const TqReader& reader) : Table(table), Before(table.ImageFill)
    {
        table.ImageFill = reader.ImageFill();
    }
    ~ImageFillOfLoad() { Table.ImageFill = Before; }
    ImageFillOfLoad(const ImageFillOfLoad&) = delete;
    ImageFillOfLoad& operator=(const ImageFillOfLoad&) = delete;

private:
    TqTable& Table;
    const TqImageFill Before;
};
} // namespace

TqLoadStats TqLoadRecords(TqTable& table, TqReader& reader, int64_t size, const TqLoadOptions& options,
                          TqLoadMonitor* monitor)
{
    TqLoadStats stats;
    const int64_t step = size > 0 ? size / std::max(1, options.ProgressSteps) : UNKNOWN_SIZE_STEP;
    // The monitor is next called once stats.Bytes passes this mark (at once
    // after a scan reported progress): one compare per record, the same with
    // a monitor as without. Testing the monitor, the bytes since the last
    // report and the scan on every record put about ten instructions a
    // record on the reading thread of a load with progress.
    int64_t reportAfter = monitor ? step : INT64_MAX;
    const bool clear = !reader.CarriesComputedFields();
    TqdRecord* r = nullptr;
    const int cpus = processors(options.HelperThreads);
    ReadyBlocks blocks(table, cpus);
    const int touchers = blocks.AddTouchers(touchersFor(reader, cpus));
    const std::unique_ptr<TqLineWorkers> workers = lineWorkers(reader, cpus - touchers, blocks.Get());
    TqReader& source = workers ? *workers : reader;
    const ImageFillOfLoad fill(table, reader);
    // With line workers or threads of their own to fault in the blocks, the
    // post-processing thread does not: a step of first touch can take
    // milliseconds, and the loading thread would wait for it with the queue
    // of records full.
    KeptRecords kept(table, cpus, workers || touchers > 0 ? nullptr : blocks.Get());
    AwaitingTime awaiting;
    // beside the loading and the post-processing thread
    if (cpus - touchers >= 3) reader.OfferReadAhead();
    for (;;)
    {
        if (options.MaxRows >= 0 && stats.Attempts >= options.MaxRows) break;
        if (stats.Errors == GIVE_UP_AFTER && stats.Attempts == GIVE_UP_AFTER)
        {
            stats.TooManyErrors = true;
            break;
        }
        if (stats.Bytes > reportAfter)
        {
            reportAfter = stats.Bytes + step;
            if (monitor->LooksAtTable()) kept.Settle();
            if (!monitor->Progress(stats.Bytes, size))
            {
                stats.Cancelled = true;
                break;
            }
        }
        if (!r) r = newRecord(table);
        const Outcome got = r ? readRecord(source, *r, clear, stats, monitor) : Outcome::NoMemory;
        stats.OutOfMemory = got == Outcome::NoMemory;
        if (got == Outcome::End || stats.OutOfMemory) break;
        if (got == Outcome::Scanning)
        {
            // the monitor may cancel a long scan
            if (monitor) reportAfter = INT64_MIN;
            continue;
        }
        if (got == Outcome::Read && !(options.SkipFlagless && r->Flags == 0))
        {
            // PROT is set before the display strings are built, so that
            // they show it
            r->Prot = options.TcpFlag ? 1 : 0;
            if (!awaiting.Holds(table, kept, source, *r)) kept.Keep(r);
            r = nullptr;
        }
        if (++stats.Attempts == ReadyBlocks::ARM_AT) blocks.Arm();
        if (options.StopAtSize && size > 0 && stats.Bytes >= size) break;
    }
    blocks.Close();
    // no record brought a time (or the load ended early): they keep their own
    awaiting.Release(table, kept, 0);
    kept.Finish();
    stats.ReadyBlocks = blocks.Given();
    if (r) table.DelRecord(table.Size - 1);
    table.Changed = false;
    if (stats.OutOfMemory) notEnoughMemory(table, monitor);
    return stats;
}

TqReader* TqCreateNativeReader(const char* path)
{
    const char* dot = path ? strrchr(path, '.') : nullptr;
    const char* slash = path ? strrchr(path, '/') : nullptr;
    if (!dot || (slash && dot < slash)) return nullptr;
    const char* ext = dot + 1;
    if (Halvo::StrBase::strcicmp(ext, "tqd") == 0) return new FileTqd(path);
    if (Halvo::StrBase::strcicmp(ext, "tq") == 0 || Halvo::StrBase::strcicmp(ext, "tqtcp") == 0 ||
        Halvo::StrBase::strcicmp(ext, "tqudp") == 0)
        return new FileTq(path);
    return nullptr;
}

bool TqLoadGaveUp(const TqLoadStats& stats, const TqTable& table)
{
    if (stats.Cancelled) return false;
    return stats.TooManyErrors || (table.RecordCount == 0 && stats.Errors > 0);
}

TqTable::SourceFile TqSourceFileOf(const char* path, int64_t records)
{
    return TqTable::SourceFile(Halvo::FileIdentity::OfPath(path), records);
}

bool TqIsSourceFile(const TqTable::SourceFile& source, const char* path)
{
    return source == Halvo::FileIdentity::OfPath(path);
}

TqTable* TqLoadTqFileSilent(const char* path, bool skipFlagless, const PrefTqTable& prefs,
                            TqLoadMonitor* monitor, TqLoadStats* stats)
{
    TqLoadStats local;
    TqLoadStats& counts = stats ? *stats : local;
    counts = TqLoadStats();
    std::unique_ptr<FileTq> reader(new FileTq(path));
    if (Halvo::FILEB::RegularFileError(path, false) || reader->Open() != 0)
    {
        Halvo::TQ::Print(TqReader::Tq, 0, 1, __func__, "Satellite file not found");
        return nullptr;
    }
    TqTable* table = new TqTable(path, nullptr, prefs);
    TqLoadOptions options;
    options.SkipFlagless = skipFlagless;
    options.StopAtSize = false;
    counts = TqLoadRecords(*table, *reader, reader->GetSize(), options, monitor);
    if (TqLoadGaveUp(counts, *table))
    {
        counts.TooManyErrors = true;
        Halvo::TQ::Print(TqReader::Tq, 0, 1, __func__, "Too many errors while reading %s", path);
    }
    if (counts.TooManyErrors || counts.Cancelled)
    {
        table->Release();
        return nullptr;
    }
    return table;
}
