#pragma once
// Maps and faults in the record blocks a load fills next, on a thread of its
// own. The first touch of fresh memory costs more than reading the file, so
// the loading thread should find its next blocks ready.
//
// The thread makes the mappings itself: a mapping made by the loading thread
// and faulted in by another waits on the memory-map lock the other holds,
// while faulting in a mapping of its own takes only that mapping's lock.

#include "TqTblock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class TqBlockSupply : public TqBlockSource
{
public:
    // Keeps up to ahead blocks ready. Throws std::system_error when the
    // system gives no thread.
    explicit TqBlockSupply(int ahead = 2);
    // Ends the thread and unmaps the blocks nobody took.
    ~TqBlockSupply() override;
    TqBlockSupply(const TqBlockSupply&) = delete;
    TqBlockSupply& operator=(const TqBlockSupply&) = delete;

    // The next ready mapping, waiting for the one being made; null once the
    // system refused a mapping (the table then maps its own and fails there).
    void* Take() override;

    // Whether an input of size bytes is worth a supply: one that fits in a
    // block or two would have its next blocks faulted in for nothing.
    static bool Worthwhile(int64_t size);

private:
    static constexpr int MAX_AHEAD = 4;
    void Work();
    static void FaultIn(void* mapped);

    std::mutex Lock;
    std::condition_variable Room, Made;
    void* Ready[MAX_AHEAD] = {};
    int Count = 0; // ready mappings, oldest first
    const int Ahead;
    bool Closed = false, Failed = false;
    std::thread Worker;
};
