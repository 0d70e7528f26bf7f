#pragma once
// Reads the records of a line reader (CSV file, text log) with worker
// threads. The loading thread cuts the lines into batches, the workers parse
// whole batches into record images, and ReadRecord hands the records over in
// file order, accounted for by the reader just as its own ReadRecord does: a
// load gives the same records, bad lines and messages with workers as
// without, while the parsing (for a text log, two thirds of its time in the
// regular-expression engine) spreads over the processors.

#include "TqLineReader.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TqBlockSupply;

class TqLineWorkers : public TqReader
{
public:
    // Starts the worker threads; throws std::system_error when the system
    // gives none. lines is opened and outlives this object. spare, if given,
    // is advanced by a worker that waits for lines: the record blocks the
    // loading thread fills next are faulted in with the workers' spare time.
    TqLineWorkers(TqLineReader& lines, int workers, TqBlockSupply* spare = nullptr);
    // Stops the workers within one line each.
    ~TqLineWorkers() override;

    int Open() override { return 0; }
    // The next line's record in Rec, or the reader's exception for it, as
    // TqLineReader::ReadRecord gives them.
    int ReadRecord() override;
    int64_t GetSize() override { return Lines.GetSize(); }
    bool CarriesComputedFields() const override { return Lines.CarriesComputedFields(); }

    // Lines of a batch: each batch wakes a worker, a system call that costs
    // the loading thread more than cutting a hundred lines; the images of a
    // batch still fit in the cache until they are handed over.
    static constexpr int BATCH_LINES = 512;

private:
    struct Batch;

    // Cuts the next lines into b and queues it; nothing once the input ended.
    void Fill(Batch& b);
    // Waits until the first lines of b are parsed.
    void WaitReady(Batch& b, int lines);
    void Work();
    void Parse(Batch& b);
    // Tells the loading thread that the first ready lines of b are parsed.
    void Publish(Batch& b, int ready);
    void Stop();

    TqLineReader& Lines;
    TqBlockSupply* const Spare;
    std::vector<std::unique_ptr<Batch>> Ring; // taken in turn, in file order
    bool Started = false;
    bool InputEnded = false;
    size_t Consumed = 0; // batches handed over in full
    int Pos = 0;         // the next line of the batch being handed over

    std::mutex Lock;
    std::condition_variable WorkWaiting, LineReady;
    size_t Queued = 0; // batches queued so far (under Lock)
    size_t Taken = 0;  // batches workers took so far (under Lock)
    std::atomic<bool> ConsumerWaits{false};
    std::atomic<bool> Stopping{false};
    std::vector<std::thread> Threads;
};
