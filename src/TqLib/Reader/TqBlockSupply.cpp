#include "TqBlockSupply.h"

#include "TqdRecord.h"

#include <algorithm>
#include <unistd.h>

namespace
{
// About the bytes of a native record with a short text: an input that holds
// fewer than two blocks of such records gets no supply.
constexpr int64_t TYPICAL_RECORD_BYTES = 100;
} // namespace

TqBlockSupply::TqBlockSupply(int ahead) : Ahead(std::max(1, std::min(ahead, MAX_AHEAD)))
{
    Worker = std::thread(&TqBlockSupply::Work, this);
}

TqBlockSupply::~TqBlockSupply()
{
    {
        std::lock_guard<std::mutex> hold(Lock);
        Closed = true;
    }
    Room.notify_one();
    Worker.join();
    for (int k = 0; k < Count; ++k)
        TqTblock::UnmapRecords(Ready[k]);
}

bool TqBlockSupply::Worthwhile(int64_t size)
{
    return size / TYPICAL_RECORD_BYTES > 2 * int64_t(TqTblock::SIZE);
}

void* TqBlockSupply::Take()
{
    void* mapped = nullptr;
    {
        std::unique_lock<std::mutex> hold(Lock);
        Made.wait(hold, [this] { return Count > 0 || Failed; });
        if (Count == 0) return nullptr;
        mapped = Ready[0];
        std::copy(Ready + 1, Ready + Count, Ready);
        --Count;
    }
    Room.notify_one();
    return mapped;
}

void TqBlockSupply::FaultIn(void* mapped)
{
    // a write to every small page: where the system gives no huge page, each
    // small one still has to be faulted in
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    volatile char* bytes = static_cast<char*>(mapped);
    for (size_t at = 0; at < TqTblock::MappedBytes(); at += page)
        bytes[at] = 0;
}

void TqBlockSupply::Work()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(Lock);
            Room.wait(hold, [this] { return Count < Ahead || Closed; });
            if (Closed) return;
        }
        void* mapped = TqTblock::MapRecords();
        if (mapped) FaultIn(mapped);
        {
            std::lock_guard<std::mutex> hold(Lock);
            if (mapped)
                Ready[Count++] = mapped;
            else
                Failed = true;
        }
        Made.notify_one();
        if (!mapped) return;
    }
}
