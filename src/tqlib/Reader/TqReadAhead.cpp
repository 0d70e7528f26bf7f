/*
 * Reads a stretch of a file with pread on a worker thread into a ring of four buffers, while one
 * consumer takes the pieces through Next. The constructor maps the buffers and starts the thread;
 * the destructor sets Stop, joins and unmaps, so no piece may be used after it. Lock guards the
 * counts and flags, while the bytes of a buffer are read and written outside it, since HasRoom
 * keeps the reader off the piece in use.
 */
#include "TqReadAhead.h"

#include "HugeMapping.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <utility>
#include <unistd.h>

TqReadAhead::TqReadAhead(int fd, int64_t offset, int64_t bytes, size_t piece, size_t headroom,
                         PieceRead onRead)
    : Fd(fd), PieceBytes(piece), Headroom(headroom), MappedBytes(PIECES * (headroom + piece)), Offset(offset),
      Left(bytes), Start(offset), OnRead(std::move(onRead))
{
    Memory = HugeMapping::Map(MappedBytes);
    if (!Memory) throw std::bad_alloc();
    for (int k = 0; k < PIECES; ++k)
        Buffers[k] = static_cast<unsigned char*>(Memory) + k * (headroom + piece);
    try
    {
        Worker = std::thread(&TqReadAhead::Read, this);
    }
    catch (...)
    {
        // The destructor does not run when the constructor throws, so the mapping is given back
        // here.
        HugeMapping::Unmap(Memory, MappedBytes);
        throw;
    }
}

TqReadAhead::~TqReadAhead()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stop = true;
    }
    Changed.notify_all();
    Worker.join();
    HugeMapping::Unmap(Memory, MappedBytes);
}

void TqReadAhead::Read()
{
    // The pieces go round the buffers: the one after the last handed out is
    // filled first. The buffer handed out last is never written over.
    for (int next = 0;; next = (next + 1) % PIECES)
    {
        {
            std::unique_lock<std::mutex> hold(Lock);
            // The piece in use counts as occupied: after the first Next at most three pieces wait
            // ahead, and a sleeping reader goes on once no more than one is left.
            if (!HasRoom(1))
            {
                Sleeping = true;
                Changed.notify_all();
                Changed.wait(hold, [this] { return Stop || HasRoom(WAKE_WITH_FREE); });
                Sleeping = false;
            }
            if (Stop) return;
        }
        size_t got = 0;
        const size_t want = static_cast<size_t>(std::min<int64_t>(Left, static_cast<int64_t>(PieceBytes)));
        bool last = want < PieceBytes;
        while (got < want)
        {
            const ssize_t n =
                pread(Fd, Buffers[next] + Headroom + got, want - got, Offset + static_cast<int64_t>(got));
            if (n > 0)
                got += static_cast<size_t>(n);
            else if (n == 0 || errno != EINTR)
            {
                // the end of the file, or a failure the consumer meets again
                // when it reads on from here itself
                last = true;
                break;
            }
        }
        if (OnRead && got > 0) OnRead(Buffers[next] + Headroom, got, Offset - Start);
        Offset += static_cast<int64_t>(got);
        Left -= static_cast<int64_t>(got);
        if (Left == 0) last = true;
        {
            std::lock_guard<std::mutex> hold(Lock);
            Lengths[next] = got;
            ++Filled;
            // Done changes under the same lock as Filled, so a consumer that sees Done also sees
            // the last piece counted.
            Done = last;
        }
        Changed.notify_all();
        if (last) return;
    }
}

bool TqReadAhead::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> hold(Lock);
    return Changed.wait_for(hold, timeout, [this] { return Sleeping || Done || Stop; });
}

unsigned char* TqReadAhead::Next(size_t& length)
{
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return Filled > 0 || Done; });
    if (Filled == 0)
    {
        length = 0;
        return nullptr;
    }
    // The first call hands out buffer 0, where the reader began; each later one moves on and so
    // frees the buffer handed out before.
    if (Started) Taken = (Taken + 1) % PIECES;
    Started = true;
    --Filled;
    length = Lengths[Taken];
    const bool wake = Sleeping && HasRoom(WAKE_WITH_FREE);
    hold.unlock();
    if (wake) Changed.notify_all();
    return Buffers[Taken] + Headroom;
}
