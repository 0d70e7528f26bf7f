#include "TqTblockFaulter.h"

#include "TqTblock.h"

#include <system_error>

TqTblockFaulter::~TqTblockFaulter()
{
    if (!Worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Closed = true;
    }
    Wake.notify_one();
    Worker.join();
}

void TqTblockFaulter::Fault(TqdRecord* records)
{
    if (Unavailable) return;
    // started by the first request: a small file never makes one
    if (!Worker.joinable())
    {
        try
        {
            Worker = std::thread(&TqTblockFaulter::Work, this);
        }
        catch (const std::system_error&)
        {
            // no thread to be had: the loading thread faults the block in
            Unavailable = true;
            return;
        }
    }
    {
        std::lock_guard<std::mutex> hold(Lock);
        Pending = records;
    }
    Wake.notify_one();
}

void TqTblockFaulter::Work()
{
    for (;;)
    {
        TqdRecord* records;
        {
            std::unique_lock<std::mutex> hold(Lock);
            Wake.wait(hold, [this] { return Pending || Closed; });
            if (Closed) return;
            records = Pending;
            Pending = nullptr;
        }
        TqTblock::Prefault(records);
    }
}
