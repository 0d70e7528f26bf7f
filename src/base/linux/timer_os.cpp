#include "timer_os.h"

#include <climits>
#include <ctime>
#include <mutex>
#include <sys/time.h>

namespace Halvo
{

namespace
{
// The C library guards its zone state with a lock of its own, which the
// thread sanitizer cannot see; calls from the threads of a load go through
// this one as well. They are rare: each thread caches what it learns.
std::mutex zoneLock;
} // namespace

void TIMER_OS::Init()
{
    std::lock_guard<std::mutex> hold(zoneLock);
    tzset();
}

int64_t TIMER_OS::GetLocalTimeDelta()
{
    int64_t offset = 0;
    if (!LocalOffsetAt(static_cast<int64_t>(time(nullptr)), &offset)) return 0;
    return offset * 1000000;
}

int64_t TIMER_OS::WallMicros()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int64_t TIMER_OS::MonotonicMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool TIMER_OS::LocalOffsetAt(int64_t utcSeconds, int64_t* offsetSeconds)
{
    const time_t t = static_cast<time_t>(utcSeconds);
    tm local{};
    std::lock_guard<std::mutex> hold(zoneLock);
    if (!localtime_r(&t, &local)) return false;
    *offsetSeconds = local.tm_gmtoff;
    return true;
}

bool TIMER_OS::LocalMidnight(int64_t year, int month, int day, int64_t* seconds)
{
    // tm_year is an int counted from 1900.
    if (year < static_cast<int64_t>(INT_MIN) + 1900 || year > static_cast<int64_t>(INT_MAX)) return false;
    tm local{};
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    time_t t;
    {
        std::lock_guard<std::mutex> hold(zoneLock);
        t = mktime(&local);
    }
    // -1 is also the failure value; no zone has a local midnight at
    // 1969-12-31 23:59:59 UTC, so it is taken as failure.
    if (t == static_cast<time_t>(-1)) return false;
    *seconds = static_cast<int64_t>(t);
    return true;
}

} // namespace Halvo
