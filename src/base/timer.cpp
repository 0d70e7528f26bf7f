#include "timer.h"

#include "intmath.h"
#include "timer_os.h"

#include <atomic>
#include <climits>

namespace Halvo
{

using intmath::kMicros;

uint64_t TIMER::BootEpochTime = 0;
int64_t TIMER::LocalTimeDelta = 0;

namespace
{

// The zone's offsets are learnt per block of 2^25 seconds (about 388 days):
// the C library is probed once a day across the block and every change is
// narrowed to its exact second. Real zones change their offset at most a few
// times a year and never twice within a day.
constexpr int64_t kBlockSeconds = int64_t(1) << 25;
constexpr int64_t kProbeStep = 86400;
constexpr int kBlockSlots = 32;
constexpr int kMaxChanges = 12;

struct ZoneBlock
{
    uint32_t generation; // 0: never filled
    bool irregular;      // more changes than fit: ask the C library per second
    int count;
    int64_t index;
    int64_t at[kMaxChanges];         // first second of each new offset
    int64_t offset[kMaxChanges + 1]; // offset[i] holds from at[i-1] to at[i]
};

// Everything zero-initialised, so the thread_local needs no constructor call
// on access.
struct ZoneCache
{
    uint32_t generation;
    int64_t from; // microseconds, [from, to) of the offset below
    int64_t to;
    int64_t offset;
    ZoneBlock blocks[kBlockSlots];
};

struct MidnightCache
{
    uint32_t generation;
    bool ok;
    int64_t year;
    int month;
    int day;
    int64_t seconds;
};

thread_local ZoneCache tlsZone;
thread_local MidnightCache tlsMidnight;

// Bumped by ReloadZone; a cache of another generation is stale.
std::atomic<uint32_t> gZoneGeneration{1};

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

int64_t saturatingMicros(int64_t seconds)
{
    if (seconds > INT64_MAX / kMicros) return INT64_MAX;
    if (seconds < INT64_MIN / kMicros) return INT64_MIN;
    return seconds * kMicros;
}

int64_t osOffset(int64_t seconds)
{
    int64_t offset = 0;
    if (TIMER_OS::LocalOffsetAt(seconds, &offset)) return offset;
    return TIMER::LocalTimeDelta / kMicros;
}

// The first second after lo whose offset differs from lo's; hi is known to
// differ.
int64_t narrowChange(int64_t lo, int64_t hi, int64_t loOffset)
{
    while (hi - lo > 1)
    {
        const int64_t mid = lo + (hi - lo) / 2;
        if (osOffset(mid) == loOffset)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

void fillBlock(ZoneBlock& block, int64_t index, uint32_t generation)
{
    const int64_t start = index * kBlockSeconds;
    const int64_t last = start + kBlockSeconds - 1;
    block.generation = generation;
    block.index = index;
    block.irregular = false;
    block.count = 0;
    int64_t current = osOffset(start);
    block.offset[0] = current;
    int64_t probe = start;
    while (probe < last)
    {
        const int64_t next = (last - probe > kProbeStep) ? probe + kProbeStep : last;
        const int64_t offset = osOffset(next);
        if (offset == current)
        {
            probe = next;
            continue;
        }
        if (block.count == kMaxChanges)
        {
            block.irregular = true;
            return;
        }
        const int64_t change = narrowChange(probe, next, current);
        current = osOffset(change);
        block.at[block.count] = change;
        block.offset[++block.count] = current;
        probe = change; // another change may lie before next
    }
}

int64_t slowLookup(ZoneCache& cache, int64_t utcMicros, uint32_t generation)
{
    const int64_t seconds = floorDiv(utcMicros, kMicros);
    const int64_t index = floorDiv(seconds, kBlockSeconds);
    ZoneBlock& block = cache.blocks[static_cast<uint64_t>(index) % kBlockSlots];
    if (block.generation != generation || block.index != index) fillBlock(block, index, generation);

    int64_t from = 0;
    int64_t to = 0;
    int64_t offset = 0;
    if (block.irregular)
    {
        from = seconds;
        to = seconds + 1;
        offset = osOffset(seconds);
    }
    else
    {
        int i = 0;
        while (i < block.count && block.at[i] <= seconds)
            ++i;
        from = (i == 0) ? index * kBlockSeconds : block.at[i - 1];
        to = (i == block.count) ? (index + 1) * kBlockSeconds : block.at[i];
        offset = block.offset[i];
    }
    cache.generation = generation;
    cache.from = saturatingMicros(from);
    cache.to = saturatingMicros(to);
    cache.offset = offset * kMicros;
    return cache.offset;
}

} // namespace

void TIMER::InitOnce()
{
    if (BootEpochTime != 0) return;
    TIMER_OS::Init();
    const int64_t wall = TIMER_OS::WallMicros();
    const int64_t monotonic = TIMER_OS::MonotonicMicros();
    BootEpochTime = static_cast<uint64_t>(wall - monotonic);
    LocalTimeDelta = TIMER_OS::GetLocalTimeDelta();
}

int64_t TIMER::NowMicros()
{
    return TIMER_OS::MonotonicMicros() + static_cast<int64_t>(BootEpochTime);
}

int64_t TIMER::LocalTimeDeltaAt(int64_t utcMicros)
{
    ZoneCache& cache = tlsZone;
    const uint32_t generation = gZoneGeneration.load(std::memory_order_relaxed);
    if (utcMicros >= cache.from && utcMicros < cache.to && cache.generation == generation)
        return cache.offset;
    return slowLookup(cache, utcMicros, generation);
}

int64_t TIMER::ToLocal(int64_t utcMicros)
{
    int64_t local = 0;
    if (__builtin_add_overflow(utcMicros, LocalTimeDeltaAt(utcMicros), &local))
        return utcMicros < 0 ? INT64_MIN : INT64_MAX;
    return local;
}

bool TIMER::LocalMidnight(int64_t year, int month, int day, int64_t* seconds)
{
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    MidnightCache& cache = tlsMidnight;
    const uint32_t generation = gZoneGeneration.load(std::memory_order_relaxed);
    if (cache.generation != generation || cache.year != year || cache.month != month || cache.day != day)
    {
        cache.ok = TIMER_OS::LocalMidnight(year, month, day, &cache.seconds);
        cache.generation = generation;
        cache.year = year;
        cache.month = month;
        cache.day = day;
    }
    if (!cache.ok) return false;
    *seconds = cache.seconds;
    return true;
}

void TIMER::ReloadZone()
{
    TIMER_OS::Init();
    LocalTimeDelta = TIMER_OS::GetLocalTimeDelta();
    gZoneGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace Halvo
