#pragma once
// Reads a stretch of a file on a thread of its own, a few large pieces ahead
// of the one thread that consumes them. Copying a large file out of the page
// cache costs the loading thread as much as taking its records apart; read
// ahead, that copy runs beside it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class TqReadAhead
{
public:
    // The bytes bytes of fd from offset, in pieces of piece bytes, each with
    // headroom bytes in front of it that are the consumer's to write (to put
    // the end of one piece before the next). Throws std::bad_alloc or
    // std::system_error when it gets no buffers or no thread. fd stays the
    // caller's and its offset untouched.
    // onRead, when given, is called on the reading thread with each piece
    // just read and its place in the stretch (bytes from its start), before
    // the piece is handed out: work over every byte is done there while
    // they are in cache, beside the consumer.
    using PieceRead = std::function<void(const unsigned char* piece, size_t length, int64_t at)>;
    TqReadAhead(int fd, int64_t offset, int64_t bytes, size_t piece, size_t headroom = 0,
                PieceRead onRead = nullptr);
    // Stops the thread, which may still be reading.
    ~TqReadAhead();
    TqReadAhead(const TqReadAhead&) = delete;
    TqReadAhead& operator=(const TqReadAhead&) = delete;

    // The next piece, which stays readable until the next call. A piece is
    // whole but for the last, which ends with the stretch, at the end of
    // the file or before a failed read: past it comes an empty piece.
    unsigned char* Next(size_t& length);

    // Waits until the thread reads no more until pieces are taken: every
    // buffer is full, or the last piece was read. False when it still reads
    // after timeout.
    bool WaitIdle(std::chrono::milliseconds timeout);

    // The piece size that, with headroom, fills a quarter of 4 MiB: the
    // buffers then take two whole huge pages of address space.
    static size_t PieceFor(size_t headroom) { return (size_t(1) << 20) - headroom; }

private:
    static constexpr int PIECES = 4;
    // The reader, finding every buffer full, sleeps until this many are free:
    // each wake-up costs the consumer a system call.
    static constexpr int WAKE_WITH_FREE = 2;

    void Read();
    bool HasRoom(int free) const { return Filled + (Started ? 1 : 0) + free <= PIECES; }

    const int Fd;
    const size_t PieceBytes;
    const size_t Headroom;
    const size_t MappedBytes;
    void* Memory = nullptr; // the buffers, fresh 2 MiB-aligned memory
    unsigned char* Buffers[PIECES] = {};
    size_t Lengths[PIECES] = {};
    int64_t Offset;
    int64_t Left;
    const int64_t Start;
    const PieceRead OnRead;

    std::mutex Lock;
    std::condition_variable Changed;
    int Filled = 0;       // pieces read and not yet handed out, from Taken
    int Taken = 0;        // the piece handed out last (its buffer is in use)
    bool Started = false; // a piece has been handed out
    bool Done = false;    // the reader has read its last piece
    bool Stop = false;
    bool Sleeping = false; // the reader waits for WAKE_WITH_FREE buffers
    std::thread Worker;
};
