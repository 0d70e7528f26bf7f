#pragma once
// Faults in the memory of the record block a load fills next, on a thread of
// its own: the first touch of fresh memory costs as much as reading the file,
// and the loading thread should find its next block ready.
//
// A request is a hint: one the thread has not started yet is replaced by the
// next, and memory not faulted in beforehand is faulted in by its first write.

#include "TqdRecord.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class TqTblockFaulter
{
public:
    TqTblockFaulter() = default;
    // Returns once a fault-in under way has ended: only then may the block be
    // unmapped.
    ~TqTblockFaulter();
    TqTblockFaulter(const TqTblockFaulter&) = delete;
    TqTblockFaulter& operator=(const TqTblockFaulter&) = delete;

    // Faults in the records of a block mapped by TqTblock::Create.
    void Fault(TqdRecord* records);

private:
    void Work();

    std::mutex Lock;
    std::condition_variable Wake;
    TqdRecord* Pending = nullptr;
    bool Closed = false;
    bool Unavailable = false; // the system gave no thread
    std::thread Worker;
};
