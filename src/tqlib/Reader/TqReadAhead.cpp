#include "TqReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <unistd.h>

TqReadAhead::TqReadAhead(int fd, int64_t offset, int64_t bytes, size_t piece, size_t headroom)
    : Fd(fd), PieceBytes(piece), Headroom(headroom), Offset(offset), Left(bytes)
{
    for (unsigned char*& buffer : Buffers)
    {
        buffer = static_cast<unsigned char*>(malloc(headroom + piece));
        if (!buffer)
        {
            for (unsigned char* b : Buffers)
                free(b);
            throw std::bad_alloc();
        }
    }
    try
    {
        Worker = std::thread(&TqReadAhead::Read, this);
    }
    catch (...)
    {
        for (unsigned char* b : Buffers)
            free(b);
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
    for (unsigned char* b : Buffers)
        free(b);
}

void TqReadAhead::Read()
{
    // The pieces go round the buffers: the one after the last handed out is
    // filled first. The buffer handed out last is never written over.
    for (int next = 0;; next = (next + 1) % PIECES)
    {
        {
            std::unique_lock<std::mutex> hold(Lock);
            Changed.wait(hold, [this] { return Stop || Filled + (Started ? 1 : 0) < PIECES; });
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
        Offset += static_cast<int64_t>(got);
        Left -= static_cast<int64_t>(got);
        if (Left == 0) last = true;
        {
            std::lock_guard<std::mutex> hold(Lock);
            Lengths[next] = got;
            ++Filled;
            Done = last;
        }
        Changed.notify_all();
        if (last) return;
    }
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
    if (Started) Taken = (Taken + 1) % PIECES;
    Started = true;
    --Filled;
    length = Lengths[Taken];
    hold.unlock();
    Changed.notify_all();
    return Buffers[Taken] + Headroom;
}
