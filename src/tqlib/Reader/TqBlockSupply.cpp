#include "TqBlockSupply.h"

#include <algorithm>
#include <unistd.h>

TqBlockSupply::TqBlockSupply(int ahead) : Ahead(std::max(1, std::min(ahead, MAX_AHEAD))) {}

TqBlockSupply::~TqBlockSupply()
{
    for (int k = 0; k < Count; ++k)
        TqTblock::UnmapRecords(Ready[k]);
    TqTblock::UnmapRecords(Making);
}

void TqBlockSupply::Arm()
{
    TqDoorbell* bell;
    {
        std::lock_guard<std::mutex> hold(Lock);
        Armed = true;
        bell = Bell;
    }
    Changed.notify_all();
    if (bell) bell->Ring(true);
}

bool TqBlockSupply::HasStep()
{
    std::lock_guard<std::mutex> hold(Lock);
    return CanStep();
}

void TqBlockSupply::SetBell(TqDoorbell* bell)
{
    std::lock_guard<std::mutex> hold(Lock);
    Bell = bell;
}

void TqBlockSupply::Close()
{
    Closing.store(true, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(Lock);
        Closed = true;
    }
    Changed.notify_all();
}

void TqBlockSupply::Serve()
{
    for (;;)
    {
        if (Advance()) continue;
        std::unique_lock<std::mutex> hold(Lock);
        // a step under way elsewhere may leave work when it ends: its end
        // notifies too
        Changed.wait(hold, [this] { return Closed || CanStep(); });
        if (Closed) return;
    }
}

void* TqBlockSupply::Take()
{
    void* taken = nullptr;
    TqDoorbell* bell;
    {
        std::unique_lock<std::mutex> hold(Lock);
        // the stepping thread would otherwise take the lock back for its
        // next step before this one wakes, and so on to the end of the block
        Wanted = true;
        Changed.wait(hold, [this] { return Count > 0 || Stepping == 0; });
        Wanted = false;
        if (Count > 0)
        {
            taken = Ready[0];
            std::copy(Ready + 1, Ready + Count, Ready);
            --Count;
        }
        else
        {
            taken = Making;
            Making = nullptr;
        }
        if (taken) ++Handed;
        bell = Bell;
    }
    Changed.notify_all();
    if (bell) bell->Ring(true);
    return taken;
}

int TqBlockSupply::Given()
{
    std::lock_guard<std::mutex> hold(Lock);
    return Handed;
}

int TqBlockSupply::ReadyCount()
{
    std::lock_guard<std::mutex> hold(Lock);
    return Count;
}

void TqBlockSupply::FaultIn(char* from, size_t bytes) const
{
    // a write to every small page: where the system gives no huge page, each
    // small one still has to be faulted in, and a step of them takes
    // milliseconds
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    constexpr size_t PAGES_BETWEEN_LOOKS = 16;
    volatile char* p = from;
    for (size_t at = 0; at < bytes; at += page)
    {
        if (at % (PAGES_BETWEEN_LOOKS * page) == 0 && Closing.load(std::memory_order_relaxed)) return;
        p[at] = 0;
    }
}

bool TqBlockSupply::Advance()
{
    char* block = nullptr;
    size_t from = 0;
    bool mapping = false;
    TqDoorbell* bell = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock);
        if (!CanStep()) return false;
        if (Making)
        {
            // several threads may fault in the huge pages of one block
            block = Making;
            from = Claimed;
            Claimed = std::min(from + STEP, TqTblock::MappedBytes());
        }
        else
            Mapping = mapping = true;
        ++Stepping;
    }
    if (mapping)
        block = static_cast<char*>(TqTblock::MapRecords());
    else
        // cut short by Close, the step still counts: the block is then only
        // given back, or faulted in by its taker's writes
        FaultIn(block + from, std::min(STEP, TqTblock::MappedBytes() - from));
    {
        std::lock_guard<std::mutex> hold(Lock);
        --Stepping;
        if (mapping)
        {
            Mapping = false;
            Failed = !block;
            Making = block;
            Claimed = Made = 0;
            bell = Bell;
        }
        else if (Making == block)
        {
            Made += std::min(STEP, TqTblock::MappedBytes() - from);
            if (Made == TqTblock::MappedBytes())
            {
                Ready[Count++] = Making;
                Making = nullptr;
            }
        }
    }
    Changed.notify_all();
    // a new block: its huge pages can be faulted in side by side
    if (bell) bell->Ring(true);
    return true;
}
