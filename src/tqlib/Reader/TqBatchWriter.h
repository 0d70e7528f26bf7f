#pragma once
// Writes a long run of bytes gathered batch by batch to a file descriptor,
// the gathering and the writing side by side: while a helper thread writes
// one batch, the caller gathers the next. Gathering reads memory the write
// does not touch (the record blocks), so done in turn the two cost nearly as
// much as the write alone once more. Without a thread to be had the batches
// are written on the calling thread.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

class TqBatchWriter
{
public:
    // Batches of capacity bytes, written to fd (not owned).
    TqBatchWriter(int fd, size_t capacity);
    // Waits for the writes under way; what was not handed over is dropped.
    ~TqBatchWriter();
    TqBatchWriter(const TqBatchWriter&) = delete;
    TqBatchWriter& operator=(const TqBatchWriter&) = delete;

    // The batch to gather into, capacity bytes.
    char* Batch() { return Buffers[Filling].get(); }
    size_t Capacity() const { return Size; }

    // Hands the first used bytes of Batch over to be written; Batch then
    // gives the other buffer, once its write is done. False once a write
    // failed (the warning is already given): nothing more is written.
    bool Write(size_t used);

    // Waits until every batch handed over is written; false when a write
    // failed.
    bool Finish();
    // The system's error number of the failed write (the writes may run on
    // a helper thread, whose errno the caller never sees).
    int Error() const { return ErrorNumber; }

private:
    void Work();

    const int Fd;
    const size_t Size;
    std::unique_ptr<char[]> Buffers[2];
    int Filling = 0;

    std::mutex Lock;
    std::condition_variable Changed;
    size_t Pending[2] = {}; // bytes handed over and not yet written, per buffer
    bool Failed = false;
    int ErrorNumber = 0;
    bool Stopping = false;
    std::thread Writer;
};
