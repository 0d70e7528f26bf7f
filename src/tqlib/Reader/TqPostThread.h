#pragma once
// Post-processes the records of a load on a thread of its own while the
// loading thread reads on. Reading a record and post-processing it cost about
// the same, so a large file loads in about half the time, still in one pass
// and in record order.
//
// The records travel in runs of consecutive slots. The processing thread
// touches only the records handed over and the table's post-processing state
// (names, threads, call stacks, version, outline tree), never the block list
// or the counts the loading thread changes; so it serves only a table that is
// still empty and has never been reshaped (see Serves).

#include "TqDoorbell.h"
#include "TqdRecord.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <thread>

class TqBlockSupply;
class TqTable;

class TqPostThread
{
public:
    // Whether table can be post-processed this way: empty, never reshaped.
    static bool Serves(const TqTable& table);

    // spare, if given, is advanced whenever no records wait: on two
    // processors the blocks the loading thread fills next are faulted in
    // with the time this thread would wait.
    explicit TqPostThread(TqBlockSupply* spare = nullptr);
    // Waits for the thread, which processes the runs already sent; the run
    // still being gathered stays unprocessed, and an error of the processing
    // thread is dropped (Finish reports it).
    ~TqPostThread();
    TqPostThread(const TqPostThread&) = delete;
    TqPostThread& operator=(const TqPostThread&) = delete;

    // Hands over the next kept record, read in full.
    void Add(TqdRecord* r)
    {
        if (Open.Count > 0 && Open.Count < RUN && r == Open.First + Open.Count)
            ++Open.Count;
        else
            StartRun(r);
    }

    // Waits until every record handed over so far is processed, so that the
    // caller may look at the table; rethrows what the processing thread threw.
    void Drain();

    // Waits until every record handed over is processed and ends the thread;
    // rethrows what the processing thread threw.
    void Finish();

    // Long enough to make the hand-over rare, short enough to find the
    // records still in the cache.
    static constexpr int32_t RUN = 256;

    struct Run
    {
        TqdRecord* First = nullptr;
        int32_t Count = 0;
    };

    // A bounded queue of runs from one thread to the next, without a lock. A
    // waiting thread is woken only once the queue is half full (or half
    // empty): waking one costs more than a run, and on a busy machine the
    // woken thread may take the waker's processor for a while.
    class Queue
    {
    public:
        static constexpr uint32_t SIZE = 64;

        // Waits for room; false when the receiving side failed.
        bool Push(const Run& run);
        // Waits for a run; false once the queue is closed and drained.
        bool Pop(Run& run);
        // Takes a run if one waits. When none does, spare tells whether the
        // receiver may spend the time on other work: not while the sender
        // waits for it to be done, nor once the queue is closed or failed.
        bool TryPop(Run& run, bool& spare);
        // Waits until every run sent is taken and done: the receiver waits
        // for more. Called by the sender.
        void WaitDone();
        // No more runs will come.
        void Close();
        // The receiving side failed: a waiting sender gives up.
        void Fail();

        // Whether the sender sleeps in Push for room, or in WaitDone for the
        // runs to be done: for tests that must act while it waits.
        bool SenderWaitsForRoom() const { return ToSender.Sleeping() > 0; }
        bool SenderWaitsForDone() const { return Idle.Sleeping() > 0; }

    private:
        // Takes the oldest run if there is one; the receiver calls it only
        // once the run taken before is done.
        bool Take(Run& run);
        uint32_t Waiting() const { return Head.load() - Tail.load(); }

        Run Slots[SIZE];
        std::atomic<uint32_t> Head{0}; // runs queued (written by the sender)
        std::atomic<uint32_t> Tail{0}; // runs taken (written by the receiver)
        std::atomic<uint32_t> Done{0}; // runs taken and done
        std::atomic<bool> Closed{false}, Failed{false};
        std::atomic<bool> Flushing{false}; // the sender waits for every run done
        TqDoorbell ToReceiver, ToSender, Idle;
    };

private:
    void StartRun(TqdRecord* r);
    // Sends the run being gathered, if any.
    void SendOpen();
    void Send(const Run& run);
    void Work();
    void Stop();

    Run Open;
    Queue Runs;
    TqBlockSupply* Spare;
    std::exception_ptr Error; // set by the processing thread before Runs fails
    bool First = true;        // the next record processed is the table's first
    std::thread Worker;
};
