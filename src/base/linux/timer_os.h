#pragma once
// The Linux side of the time layer: the two clocks and the C library's zone
// rules. Everything above it asks here instead of calling the C library.

#include <cstdint>

namespace Halvo
{

class TIMER_OS
{
public:
    // Loads the zone rules named by TZ, so that the conversions below and the
    // C library's zone variables describe the zone the user runs in.
    static void Init();

    // Offset of local time from UTC valid now, in microseconds, daylight
    // saving included.
    static int64_t GetLocalTimeDelta();

    // Wall clock and monotonic clock, in microseconds.
    static int64_t WallMicros();
    static int64_t MonotonicMicros();

    // Offset of local time east of UTC in seconds valid at the instant; false
    // when the C library cannot convert the instant.
    static bool LocalOffsetAt(int64_t utcSeconds, int64_t* offsetSeconds);

    // Epoch seconds of the local midnight that starts the civil date, the
    // daylight-saving flag left to the zone rules; false when the C library
    // cannot convert the date.
    static bool LocalMidnight(int64_t year, int month, int day, int64_t* seconds);
};

} // namespace Halvo
