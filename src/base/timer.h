#pragma once
// Program-wide clock facts: the boot epoch time under the monotonic clock,
// the local-time offset, and the offset valid at any instant for display.

#include <cstdint>

namespace Halvo
{

class TIMER
{
public:
    // Epoch microseconds at which the monotonic clock stood at zero.
    static uint64_t BootEpochTime;
    // Offset of local time from UTC at start-up, in microseconds. Texts of a
    // given instant use LocalTimeDeltaAt instead: the offset changes with
    // daylight saving.
    static int64_t LocalTimeDelta;

    // Sets BootEpochTime and LocalTimeDelta when BootEpochTime is still 0.
    // Runs on the main thread before other threads exist.
    static void InitOnce();

    // Epoch microseconds now: the monotonic clock plus BootEpochTime, so a
    // change of the wall clock after start-up does not move it.
    static int64_t NowMicros();

    // Offset of local time from UTC in microseconds valid at the instant,
    // daylight saving included. Safe from any thread; a repeated lookup in
    // the same offset period costs two comparisons.
    static int64_t LocalTimeDeltaAt(int64_t utcMicros);

    // The instant as local wall-clock microseconds (saturating at the ends of
    // the 64-bit range), ready for the UTC formatters of StrBase.
    static int64_t ToLocal(int64_t utcMicros);

    // Epoch seconds of local midnight of a civil date (month 1-12, day 1-31),
    // daylight saving left to the zone rules; false when it cannot be
    // converted. Remembers the last date per thread.
    static bool LocalMidnight(int64_t year, int month, int day, int64_t* seconds);

    // Re-reads the zone rules (after TZ changed) and drops every cached
    // offset and midnight; LocalTimeDelta is recomputed.
    static void ReloadZone();
};

} // namespace Halvo
