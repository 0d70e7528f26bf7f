#pragma once
// Maps and faults in the record blocks a load fills next, ahead of need. The
// first touch of fresh memory costs more than reading the file, so the
// loading thread should find its next blocks ready.
//
// The work goes in steps (a mapping, then one huge page faulted in at a
// time), done by threads when they have nothing else to do (Advance): the
// post-processing thread of a load, which would otherwise wait for records
// much of the time, or threads of their own (Serve) for the text readers.
// Several may fault in huge pages of one block at once: one thread alone does
// not keep up with a load whose parsing is spread over the processors. A
// block being faulted in can be taken between steps: its taker's first
// writes fault in the rest.
//
// The supply makes the mappings itself: a mapping made by the loading thread
// and populated by another waits on the memory-map lock the other holds,
// while faulting in a mapping of one's own takes only that mapping's lock.

#include "TqDoorbell.h"
#include "TqTblock.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

class TqBlockSupply : public TqBlockSource
{
public:
    // Keeps up to ahead blocks ready, once armed.
    explicit TqBlockSupply(int ahead = 2);
    // Unmaps the blocks nobody took.
    ~TqBlockSupply() override;
    TqBlockSupply(const TqBlockSupply&) = delete;
    TqBlockSupply& operator=(const TqBlockSupply&) = delete;

    // Lets the steps begin: a load arms its supply once it has read enough
    // records to be likely to need more blocks, so that a small input does
    // not have blocks faulted in for nothing.
    void Arm();

    // Does one step; false when there is none to do (not armed, the blocks
    // are ready, the system refused a mapping, or other steps already cover
    // what is left). Several threads may step at once.
    bool Advance();

    // Advances the supply until Close, sleeping while there is nothing to
    // do: the body of a thread that only faults in blocks, for a load
    // whose other threads have no spare time to give.
    void Serve();
    // Ends every Serve, starts no step after it and cuts the steps under way
    // short: the load has ended, and faulting in the blocks still wanted
    // would hold a stopped load for tens of milliseconds, for memory that is
    // then given back unused.
    void Close();

    // A ready mapping, else the one being faulted in (waiting for the steps
    // under way; no new step starts meanwhile); null when there is none: the
    // table then maps its own.
    void* Take() override;

    // The mappings handed out by Take.
    int Given();
    // The mappings made ready and not taken yet.
    int ReadyCount();

    // Whether a step is free to start now.
    bool HasStep();
    // Rung whenever a step may have become free (null: none), for threads
    // that advance the supply in their spare time and sleep on a doorbell
    // of their own.
    void SetBell(TqDoorbell* bell);

private:
    static constexpr int MAX_AHEAD = 4;
    // Faulted in per step: a huge page.
    static constexpr size_t STEP = size_t(2) << 20;

    // One block ahead until the first is taken: an input that ends in its
    // second block has no more faulted in for nothing.
    bool HasWork() const
    {
        return Armed && !Failed && !Closed && !Wanted && (Making || Count < (Handed ? Ahead : 1));
    }
    // A step is free to start: the huge pages of the block being made are
    // not all claimed, or no block is being made nor mapped.
    bool CanStep() const { return HasWork() && (Making ? Claimed < TqTblock::MappedBytes() : !Mapping); }
    void FaultIn(char* from, size_t bytes) const;

    std::mutex Lock;
    std::condition_variable Changed;
    void* Ready[MAX_AHEAD] = {};
    int Count = 0; // ready mappings, oldest first
    const int Ahead;
    char* Making = nullptr; // mapped; steps took up to Claimed, Made is done
    size_t Claimed = 0;
    size_t Made = 0;
    int Stepping = 0;     // steps under way outside the lock
    bool Mapping = false; // one of them maps the next block
    bool Wanted = false;  // a taker waits for the step under way
    int Handed = 0;
    bool Armed = false, Failed = false, Closed = false;
    // Closed, for the steps under way, which look without the lock.
    std::atomic<bool> Closing{false};
    TqDoorbell* Bell = nullptr;
};
