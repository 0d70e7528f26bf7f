#include "TqTblockFaulter.h"

#include "TqTblock.h"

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
    // started by the first request: a small file never makes one
    if (!Worker.joinable()) Worker = std::thread(&TqTblockFaulter::Work, this);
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
