#pragma once
// Reads the records of a line reader (CSV file, text log) with worker
// threads. The workers cut the lines into batches in turn, parse whole
// batches into record images, and ReadRecord hands the records over in file
// order, accounted for by the reader just as its own ReadRecord does: a load
// gives the same records, bad lines and messages with workers as without,
// while the parsing (for a text log, two thirds of its time in the
// regular-expression engine) spreads over the processors.
//
// The loading thread only takes finished lines: it makes no system call and
// takes no lock unless it has to wait for a line. When it woke a worker for
// every batch it cut, each wake-up cost it a tenth of a millisecond on a
// machine whose processors were all busy (the woken worker took its
// processor), half of a load's time.

#include "TqDoorbell.h"
#include "TqLineReader.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TqBlockSupply;

class TqLineWorkers : public TqReader
{
public:
    // Starts the worker threads; throws std::system_error when the system
    // gives none. lines is opened and outlives this object. spare, if given,
    // is advanced by a worker that has no batch to cut: the record blocks
    // the loading thread fills next are faulted in with the workers' spare
    // time, by as many threads as are idle.
    TqLineWorkers(TqLineReader& lines, int workers, TqBlockSupply* spare = nullptr);
    // Stops the workers within one line each.
    ~TqLineWorkers() override;

    int Open() override { return 0; }
    // The next line's record in Rec, or the reader's exception for it, as
    // TqLineReader::ReadRecord gives them.
    int ReadRecord() override;
    int64_t GetSize() override { return Lines.GetSize(); }
    bool CarriesComputedFields() const override { return Lines.CarriesComputedFields(); }
    // The lines are accounted for in file order on the loading thread.
    bool AwaitsTime() const override { return Lines.AwaitsTime(); }
    uint64_t TimeForAwaiting(const TqdProt& timed) const override { return Lines.TimeForAwaiting(timed); }
    Halvo::FileIdentity OpenedFile() const override { return Lines.OpenedFile(); }

    // Lines of a batch: the images of a batch still fit in the cache until
    // they are handed over, and a worker holds the input for one batch.
    static constexpr int BATCH_LINES = 1024;

private:
    struct Batch;

    // Cuts the next lines into the next free batch and returns it; null when
    // no batch is free, another worker cuts, or the input ended.
    Batch* Fill();
    // Cuts the next lines into b; false once the input ended.
    bool Cut(Batch& b);
    // Waits until the batch being handed over is cut and its first lines
    // are parsed.
    void WaitReady(Batch& b, int lines);
    void Work();
    // Whether a worker may try to cut: nobody cuts, and a batch for every
    // worker is free (so that the loading thread wakes workers seldom) or
    // the input ended.
    bool MayCut() const;
    // Whether a sleeping worker has something to do.
    bool HasWork() const;
    void Parse(Batch& b);
    // Tells the loading thread that the first ready lines of b are parsed;
    // wakes it when it waits for them (or for a line that will not come soon:
    // a bad line may have spent a template's whole step budget).
    void Publish(Batch& b, int ready, bool wake);
    void Stop();

    TqLineReader& Lines;
    TqBlockSupply* const Spare;
    std::vector<std::unique_ptr<Batch>> Ring; // filled in turn, in file order
    size_t Workers = 0;

    // The loading thread's own, on a cache line of their own: the workers
    // read the members above for every line, and sharing the line with a
    // count the loading thread changes per record cost them a cache miss
    // per line.
    alignas(64) int Pos = 0; // the next line of the batch being handed over
    int KnownReady = -1;     // lines of that batch known parsed; -1: not cut yet

    // Held by the worker cutting lines. A worker that finds it held parses
    // or sleeps: one cutter keeps up with the others.
    alignas(64) std::atomic<bool> Input{false};
    std::atomic<bool> InputEnded{false};
    std::atomic<size_t> Filled{0}; // batches cut so far
    // Batches handed over in full: their slots are free again.
    std::atomic<size_t> Consumed{0};
    alignas(64) std::atomic<bool> Stopping{false};
    // Workers wait on Room until they may cut, the loading thread on Ready
    // for lines.
    TqDoorbell Room, Ready;
    std::vector<std::thread> Threads;
};
