#include "TqBatchWriter.h"

#include "TqReader.h"
#include "tq.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace
{
// Writes all of bytes, resuming after short writes.
bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
        {
            // nothing written: never loop on it
            const int error = n < 0 ? errno : EIO;
            Halvo::TQ::Warning(TqReader::Tq, 0, TQ_FILE_NAME, __LINE__, "writeAll",
                               "Writing the records failed: %s", n < 0 ? strerror(error) : "nothing written");
            errno = error; // for the caller's message
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

TqBatchWriter::TqBatchWriter(int fd, size_t capacity)
    : Fd(fd), Size(capacity), Buffers{std::unique_ptr<char[]>(new char[capacity]),
                                      std::unique_ptr<char[]>(new char[capacity])}
{
    try
    {
        Writer = std::thread(&TqBatchWriter::Work, this);
    }
    catch (const std::system_error&)
    {
        // no thread: Write writes on the calling thread
    }
}

TqBatchWriter::~TqBatchWriter()
{
    if (!Writer.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Stopping = true;
    }
    Changed.notify_all();
    Writer.join();
}

bool TqBatchWriter::Write(size_t used)
{
    if (!Writer.joinable())
    {
        if (!Failed && used > 0 && !writeAll(Fd, Buffers[Filling].get(), used))
        {
            Failed = true;
            ErrorNumber = errno ? errno : EIO;
        }
        return !Failed;
    }
    std::unique_lock<std::mutex> hold(Lock);
    if (Failed) return false;
    if (used == 0) return true;
    Pending[Filling] = used;
    Filling = 1 - Filling;
    Changed.notify_all();
    // the other buffer is gathered into only once its write is done
    Changed.wait(hold, [this] { return Pending[Filling] == 0 || Failed; });
    return !Failed;
}

bool TqBatchWriter::Finish()
{
    if (!Writer.joinable()) return !Failed;
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return (Pending[0] == 0 && Pending[1] == 0) || Failed; });
    return !Failed;
}

void TqBatchWriter::Work()
{
    int next = 0; // batches are written in the order they were handed over
    std::unique_lock<std::mutex> hold(Lock);
    for (;;)
    {
        Changed.wait(hold, [&] { return Pending[next] > 0 || Stopping; });
        if (Pending[next] == 0) return;
        const size_t bytes = Pending[next];
        // after a failed write nothing more goes out: the file is given up
        const bool skip = Failed;
        hold.unlock();
        errno = 0;
        const bool written = skip || writeAll(Fd, Buffers[next].get(), bytes);
        const int error = errno ? errno : EIO;
        hold.lock();
        if (!written && !Failed) ErrorNumber = error;
        Pending[next] = 0;
        Failed = Failed || !written;
        next = 1 - next;
        Changed.notify_all();
    }
}
