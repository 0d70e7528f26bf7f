// Date and time texts and the timer layer. The binary runs under TZ=UTC and
// TZ=Europe/Berlin; the zone-dependent cases either ask the C library for the
// expected value or switch to Berlin explicitly for known facts.
#include "str.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

using Halvo::StrBase;
using Halvo::TIMER;

namespace
{

constexpr int64_t kSec = 1000000;
constexpr int64_t kHour = 3600 * kSec;

// Switches the process to a zone for one test and back.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone)
    {
        const char* old = getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv("TZ", zone, 1);
        TIMER::ReloadZone();
    }
    ~ZoneScope()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        TIMER::ReloadZone();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool hadOld_ = false;
    std::string old_;
};

// The C library's answers, as the reference for the current zone.
int64_t libcOffsetMicros(int64_t utcSeconds)
{
    const time_t t = static_cast<time_t>(utcSeconds);
    tm local{};
    EXPECT_NE(localtime_r(&t, &local), nullptr);
    return static_cast<int64_t>(local.tm_gmtoff) * kSec;
}

int64_t libcLocalMicros(int year, int month, int day, int hour, int minute, int second)
{
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&local)) * kSec;
}

std::string datetime(int64_t value, int resolution, int* length = nullptr)
{
    char out[64];
    memset(out, 'x', sizeof out);
    const int n = StrBase::datetime2str(value, out, resolution);
    if (length) *length = n;
    EXPECT_EQ(static_cast<size_t>(n), strlen(out));
    return out;
}

// --- formatting ---

struct FormatCase
{
    int64_t value;
    int resolution;
    const char* text;
};

TEST(DateTimeText, DurationsAndDatesAtEveryResolution)
{
    const FormatCase cases[] = {
        {90000000, 1, "0:01:30"},
        {90000000, 0, "0:01"},
        {-90000000, 1, "-0:01:30"},
        {-90000000, 0, "-0:01"},
        {1500, 2, "0.001"},
        {-1500, 2, "-0.001"},
        {-1500, 3, "-0.001500"},
        {-1, 3, "-0.000001"},
        {0, 3, "0.000000"},
        // whole units of 0: no sign
        {-500, 1, "0:00:00"},
        {-59999999, 0, "0:00"},
        {-999, 2, "0.000"},
        // hours are not limited to a day
        {90061000000, 1, "25:01:01"},
        // the duration limit: one microsecond below is a duration, at it a date
        {315359999999999, 0, "87599:59"},
        {315359999999999, 1, "87599:59:59"},
        {315359999999999, 3, "315359999.999999"},
        {315360000000000, 0, "1979-12-30 00:00"},
        {1700000000123456, 0, "2023-11-14 22:13"},
        {1700000000123456, 1, "2023-11-14 22:13:20"},
        {1700000000123456, 2, "2023-11-14 22:13:20.123"},
        {1700000000123456, 3, "2023-11-14 22:13:20.123456"},
        {951782400000000, 1, "2000-02-29 00:00:00"},
        // full 64-bit magnitudes, no overflow at the ends of the range
        {INT64_MIN, 0, "-2562047788:00"},
        {INT64_MIN, 1, "-2562047788:00:54"},
        {INT64_MIN, 2, "-9223372036854.775"},
        {INT64_MIN, 3, "-9223372036854.775808"},
        {INT64_MAX, 3, "294247-01-10 04:00:54.775807"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(datetime(c.value, c.resolution), c.text) << c.value << " at " << c.resolution;
}

TEST(DateTimeText, ReturnedLengthCountsTheSign)
{
    int length = 0;
    EXPECT_EQ(datetime(-90000000, 1, &length), "-0:01:30");
    EXPECT_EQ(length, 8);
    EXPECT_EQ(datetime(-90000000, 0, &length), "-0:01");
    EXPECT_EQ(length, 5);
}

TEST(DateTimeText, ResolutionOutsideTheRangeWritesAnEmptyText)
{
    for (int resolution : {-1, 4, 100, INT32_MIN})
    {
        int length = -1;
        EXPECT_EQ(datetime(1700000000123456, resolution, &length), "");
        EXPECT_EQ(length, 0);
    }
}

TEST(TimeText, FullDateWithSpacePaddedHour)
{
    const FormatCase cases[] = {
        {1705295229000001, 0, "2024-01-15  5:07:09.000001"},
        {1700000000123456, 0, "2023-11-14 22:13:20.123456"},
        {0, 0, "1970-01-01  0:00:00.000000"},
        // before 1970, to the first microsecond of the year 1
        {-1, 0, "1969-12-31 23:59:59.999999"},
        {-86400000001, 0, "1969-12-30 23:59:59.999999"},
        {-62135596800000000, 0, "1-01-01  0:00:00.000000"},
        // the last time of the range is its date; a time with no date of
        // the year 1 or later says so instead of showing another year
        {INT64_MAX, 0, "294247-01-10  4:00:54.775807"},
        {-62135596800000001, 0, "out of range"},
        {INT64_MIN, 0, "out of range"},
    };
    for (const FormatCase& c : cases)
    {
        char out[64];
        const int length = StrBase::time2str(c.value, out);
        EXPECT_STREQ(out, c.text) << c.value;
        EXPECT_EQ(static_cast<size_t>(length), strlen(c.text));
    }
}

TEST(DetailedDuration, DaysOnlyWhenAtLeastOneWholeDay)
{
    const FormatCase cases[] = {
        {90061000001, 0, "1d 1:01:01.000001"},
        {-1, 0, "-0:00:00.000001"},
        {0, 0, "0:00:00.000000"},
        {86399999999, 0, "23:59:59.999999"},
        {86400000000, 0, "1d 0:00:00.000000"},
        {-90061000001, 0, "-1d 1:01:01.000001"},
        {INT64_MIN, 0, "-106751991d 4:00:54.775808"},
    };
    for (const FormatCase& c : cases)
    {
        char out[64];
        const int length = StrBase::micros2str_detailed(c.value, out);
        EXPECT_STREQ(out, c.text) << c.value;
        EXPECT_EQ(static_cast<size_t>(length), strlen(c.text));
    }
    char out[64];
    EXPECT_EQ(StrBase::micros2str_detailed(-1, out), 15);
}

TEST(SecondsOfDay, TimeOfDayOfAnySecondCount)
{
    const FormatCase cases[] = {
        {0, 0, " 0:00:00"},          {3661, 0, " 1:01:01"},
        {86399, 0, "23:59:59"},      {86400 + 36000, 0, "10:00:00"},
        {1700000000, 0, "22:13:20"}, {-1, 0, "23:59:59"},
        {INT64_MIN, 0, " 8:29:52"},  {INT64_MAX, 0, "15:30:07"},
    };
    for (const FormatCase& c : cases)
    {
        char out[64];
        const int length = StrBase::seconds2str_day(c.value, out);
        EXPECT_STREQ(out, c.text) << c.value;
        EXPECT_EQ(length, 8);
    }
}

// --- reading ---

struct ParseCase
{
    const char* text;
    int64_t value;
};

TEST(ReadTime, TimesOfDayNumbersAndRejectedTexts)
{
    const ParseCase cases[] = {
        {"12:30", 45000000000},
        {"12:30:00.5", 45000500000},
        {"12:30:00.000001", 45000000001},
        // only the first six fraction digits count
        {"12:30:00.1234567", 45000123456},
        {"12:30:00.9999999999", 45000999999},
        // a one-digit hour is a time of day
        {"9:30:00", 34200000000},
        {"9:30", 34200000000},
        {"9:", 32400000000},
        {"12:30:", 45000000000},
        {"12:30:00.", 45000000000},
        // one to four digits are a plain number, as are five and more
        {"7", 7},
        {"123", 123},
        {"2024", 2024},
        {"12345", 12345},
        {"1700000000123456", 1700000000123456},
        {"0x1F", 31},
        {"0x10000", 65536},
        {"-5", -5},
        {"99999999999999999999999", INT64_MAX},
        {"-99999999999999999999999", INT64_MIN},
        // texts that fit no form
        {"", 0},
        {"abc", 0},
        {":", 0},
        {"a", 0},
        // a time of day too large for 64 bits
        {"12:99999999999999999999", 0},
        {"99:9999999999999:99", 0},
        // syslog-like texts that are not dates
        {"Dec 32 10:00:00", 0},
        {"Dec  0 10:00:00", 0},
        {"Dec 00 10:00:00", 0},
        {"Dec 123 10:00:00", 0},
        {"Jxx 12 10:00:00", 0},
        {"Mxx 12 10:00:00", 0},
        {"Axx 12 10:00:00", 0},
        {"Tue 12 10:00:00", 0},
        {"_ab 12 10:00:00", 0},
        {"dec 12 10:00:00", 0},
        // date form outside the calendar
        {"2024-13-01 00:00:00", 0},
        {"2024-00-01 00:00:00", 0},
        {"2024-01-32 00:00:00", 0},
        {"2024-01-00 00:00:00", 0},
        {"2024-999999999999-01", 0},
        // cut short before the month or the day
        {"2024-", 0},
        {"2024-01", 0},
        {"2024-01-", 0},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(StrBase::str2time(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(StrBase::str2time(nullptr), 0);
}

TEST(ReadTime, TextsEndingAtEveryOffsetAreReadWithinTheirBytes)
{
    // Each prefix lives in a buffer of exactly its own size, so any read past
    // the terminator is caught by the address sanitizer.
    const char* full[] = {"Dec 25 12:30:45.123456", "2024-05-07 12:30:45.5", "9:30:00.25", "12345678"};
    for (const char* text : full)
    {
        for (size_t n = 0; n <= strlen(text); ++n)
        {
            std::vector<char> exact(text, text + n);
            exact.push_back(0);
            StrBase::str2time(exact.data());
            StrBase::str2time_timeonly(exact.data());
            StrBase::str2time_dateonly(exact.data());
        }
    }
    std::string longText(100000, '7');
    EXPECT_EQ(StrBase::str2time(longText.c_str()), INT64_MAX);
    std::string longTime = "1:" + std::string(100000, '5');
    EXPECT_EQ(StrBase::str2time(longTime.c_str()), 0);
}

TEST(ReadTime, DateFormIsLocalTimeOfTheDate)
{
    const struct
    {
        const char* text;
        int year, month, day, hour, minute, second, micros;
    } cases[] = {
        {"2024-01-15 12:00:00", 2024, 1, 15, 12, 0, 0, 0},
        {"2024-07-15 12:00:00", 2024, 7, 15, 12, 0, 0, 0},
        {"2024-07-15T08:09:10.25", 2024, 7, 15, 8, 9, 10, 250000},
        {"2023/11/14 22:13:20.123456", 2023, 11, 14, 22, 13, 20, 123456},
        {"2024-02-29", 2024, 2, 29, 0, 0, 0, 0},
        {"1999-12-31 23:59:59", 1999, 12, 31, 23, 59, 59, 0},
        // days on which daylight saving begins and ends in Europe
        {"2024-03-31 12:00:00", 2024, 3, 31, 12, 0, 0, 0},
        {"2024-03-31 01:59:59", 2024, 3, 31, 1, 59, 59, 0},
        {"2024-03-31 03:00:00", 2024, 3, 31, 3, 0, 0, 0},
        {"2024-10-27 12:00:00", 2024, 10, 27, 12, 0, 0, 0},
        {"2024-10-27 03:00:00", 2024, 10, 27, 3, 0, 0, 0},
        {"2024-10-27 23:59:59", 2024, 10, 27, 23, 59, 59, 0},
    };
    for (const auto& c : cases)
    {
        const int64_t expected =
            libcLocalMicros(c.year, c.month, c.day, c.hour, c.minute, c.second) + c.micros;
        EXPECT_EQ(StrBase::str2time(c.text), expected) << c.text;
    }
}

TEST(ReadTime, BerlinWinterAndSummerDatesUseTheirOwnOffset)
{
    ZoneScope berlin("Europe/Berlin");
    // 12:00 CET is 11:00 UTC, 12:00 CEST is 10:00 UTC
    EXPECT_EQ(StrBase::str2time("2024-01-15 12:00:00"), 1705316400 * kSec);
    EXPECT_EQ(StrBase::str2time("2024-07-15 12:00:00"), 1721037600 * kSec);
    EXPECT_EQ(StrBase::str2time_dateonly("2024-07-15"), 1721037600 * kSec - 12 * kHour);
    EXPECT_EQ(StrBase::str2time_dateonly("2024-01-15"), 1705316400 * kSec - 12 * kHour);
    // noon on the days of the change: 10:00 UTC in spring, 11:00 UTC in autumn
    EXPECT_EQ(StrBase::str2time("2024-03-31 12:00:00"), 1711879200 * kSec);
    EXPECT_EQ(StrBase::str2time("2024-10-27 12:00:00"), 1730026800 * kSec);
    // a time the spring change skipped reads as the hour after it
    EXPECT_EQ(StrBase::str2time("2024-03-31 02:30:00"), 1711848600 * kSec);
    // the hour that occurs twice in autumn reads as its first, summer-time one
    EXPECT_EQ(StrBase::str2time("2024-10-27 02:30:00"), 1729989000 * kSec);
}

// Month names by number, for building syslog texts.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

TEST(ReadTime, SyslogFormTakesTheYearOfTheLastSuchMonth)
{
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    const int year = utc.tm_year + 1900;
    const int month = utc.tm_mon + 1;

    struct Case
    {
        std::string text;
        int year, month, day, hour, minute, second, micros;
    };
    std::vector<Case> cases = {
        {std::string(kMonths[month - 1]) + "  1 06:07:08", year, month, 1, 6, 7, 8, 0},
        {std::string(kMonths[month - 1]) + " 28 23:59:59.5", year, month, 28, 23, 59, 59, 500000},
        {"Jan  9 9:30:00", year, 1, 9, 9, 30, 0, 0},
        {"Jan 09", year, 1, 9, 0, 0, 0, 0},
    };
    // a month after the current one was last year's
    for (int m = month + 1; m <= 12; ++m)
        cases.push_back({std::string(kMonths[m - 1]) + " 31 12:00:00", year - 1, m, 31, 12, 0, 0, 0});
    // every name is recognised
    for (int m = 1; m <= month; ++m)
        cases.push_back({std::string(kMonths[m - 1]) + " 15 10:00:00", year, m, 15, 10, 0, 0, 0});

    for (const Case& c : cases)
    {
        const int64_t expected =
            libcLocalMicros(c.year, c.month, c.day, c.hour, c.minute, c.second) + c.micros;
        EXPECT_EQ(StrBase::str2time(c.text.c_str()), expected) << c.text;
    }
}

TEST(ReadTime, TimeOnlyReadsFromTheStart)
{
    const ParseCase cases[] = {
        {"12:30:00.5", 45000500000},
        {"7", 7 * kHour},
        {"0:0:1", kSec},
        {"23:59:59.999999", 86399999999},
        {"", 0},
        {"abc", 0},
        {"-1:00", 0},
        {"12:30:00.1234567", 45000123456},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(StrBase::str2time_timeonly(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(StrBase::str2time_timeonly(nullptr), 0);
}

TEST(ReadDateOnly, TwoDigitYearsAndCalendarRange)
{
    const struct
    {
        const char* text;
        int year, month, day; // year 0: the text gives 0
    } cases[] = {
        {"24-05-07", 2024, 5, 7},
        {"85/1/2", 1985, 1, 2},
        {"2024-05-07", 2024, 5, 7},
        {"0-1-1", 2000, 1, 1},
        {"69.12.31", 2069, 12, 31},
        {"70.1.1", 1970, 1, 1},
        {"2024-13-01", 0, 0, 0},
        {"2024-0-01", 0, 0, 0},
        {"2024-01-32", 0, 0, 0},
        {"2024-01-0", 0, 0, 0},
        {"2024", 0, 0, 0},
        {"2024-05", 0, 0, 0},
        {"", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"99999999999999-1-1", 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const int64_t expected = c.year ? libcLocalMicros(c.year, c.month, c.day, 0, 0, 0) : 0;
        EXPECT_EQ(StrBase::str2time_dateonly(c.text), expected) << c.text;
    }
    EXPECT_EQ(StrBase::str2time_dateonly(nullptr), 0);
}

// --- the timer layer ---

void expectOffsetsMatchTheCLibrary()
{
    // Every 7 h 13 min from 1900 to 2100, the same as the C library says.
    for (int64_t s = -2208988800; s < 4102444800; s += 7 * 3600 + 13 * 60)
    {
        ASSERT_EQ(TIMER::LocalTimeDeltaAt(s * kSec), libcOffsetMicros(s)) << s;
        ASSERT_EQ(TIMER::LocalTimeDeltaAt(s * kSec + 999999), libcOffsetMicros(s)) << s;
    }
}

TEST(LocalOffset, MatchesTheCLibraryOverTwoCenturies)
{
    expectOffsetsMatchTheCLibrary();
}

TEST(LocalOffset, MatchesTheCLibraryInBerlin)
{
    ZoneScope berlin("Europe/Berlin");
    expectOffsetsMatchTheCLibrary();
}

TEST(LocalOffset, BerlinChangesAtTheExactMicrosecond)
{
    ZoneScope berlin("Europe/Berlin");
    const struct
    {
        int64_t micros;
        int64_t offset;
    } cases[] = {
        {1711846800 * kSec - 1, 1 * kHour}, // 2024-03-31 01:00 UTC: summer time begins
        {1711846800 * kSec, 2 * kHour},
        {1729990800 * kSec - 1, 2 * kHour}, // 2024-10-27 01:00 UTC: it ends
        {1729990800 * kSec, 1 * kHour},
        {1705316400 * kSec, 1 * kHour},
        {1721037600 * kSec, 2 * kHour},
    };
    // twice, and alternating, so that a cached period must not leak into the next
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(TIMER::LocalTimeDeltaAt(c.micros), c.offset) << c.micros;
}

TEST(LocalOffset, WinterAndSummerTimesShowTheirOwnLocalTimeInBerlin)
{
    ZoneScope berlin("Europe/Berlin");
    EXPECT_EQ(datetime(TIMER::ToLocal(1705316400 * kSec), 1), "2024-01-15 12:00:00");
    EXPECT_EQ(datetime(TIMER::ToLocal(1721037600 * kSec), 1), "2024-07-15 12:00:00");
    char out[64];
    StrBase::time2str(TIMER::ToLocal(1721037600 * kSec + 5), out);
    EXPECT_STREQ(out, "2024-07-15 12:00:00.000005");
}

TEST(LocalOffset, RoundTripOfLocalTextsInTheCurrentZone)
{
    // A local text read back and shown again in local time is unchanged, in
    // winter and in summer alike.
    for (const char* text : {"2024-01-15 12:00:00", "2024-07-15 12:00:00", "1995-06-30 23:59:59",
                             "2024-03-31 12:00:00", "2024-10-27 12:00:00", "2024-10-27 01:30:00"})
        EXPECT_EQ(datetime(TIMER::ToLocal(StrBase::str2time(text)), 1), text);
}

TEST(LocalOffset, EndsOfTheRangeDoNotOverflow)
{
    ZoneScope berlin("Europe/Berlin");
    for (int64_t t : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 1, int64_t(0), int64_t(-1)})
    {
        const int64_t seconds = t / kSec - ((t % kSec) < 0 ? 1 : 0);
        EXPECT_EQ(TIMER::LocalTimeDeltaAt(t), libcOffsetMicros(seconds)) << t;
    }
    EXPECT_EQ(TIMER::ToLocal(INT64_MAX), INT64_MAX);
    const int64_t earliest = TIMER::LocalTimeDeltaAt(INT64_MIN);
    ASSERT_GE(earliest, 0); // Berlin's mean solar time lies east of Greenwich
    EXPECT_EQ(TIMER::ToLocal(INT64_MIN), INT64_MIN + earliest);
}

TEST(LocalOffset, ThreadsLookUpIndependently)
{
    ZoneScope berlin("Europe/Berlin");
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int i = 0; i < 4; ++i)
    {
        threads.emplace_back(
            [i, &wrong]
            {
                for (int k = 0; k < 20000; ++k)
                {
                    // each thread walks the instants in its own order
                    const bool summer = ((k + i) % 3) == 0;
                    const int64_t t = summer ? 1721037600 * kSec + k : 1705316400 * kSec - k;
                    if (TIMER::LocalTimeDeltaAt(t) != (summer ? 2 : 1) * kHour) ++wrong[i];
                }
            });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wrong[i], 0) << "thread " << i;
}

TEST(Timer, StartUpSetsTheClockFactsOnce)
{
    TIMER::InitOnce();
    const uint64_t boot = TIMER::BootEpochTime;
    ASSERT_NE(boot, 0u);
    EXPECT_EQ(TIMER::LocalTimeDelta, libcOffsetMicros(time(nullptr)));

    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const int64_t wallMicros = static_cast<int64_t>(wall.tv_sec) * kSec + wall.tv_nsec / 1000;
    const int64_t now = TIMER::NowMicros();
    EXPECT_LT(now > wallMicros ? now - wallMicros : wallMicros - now, 5 * kSec);

    TIMER::InitOnce();
    EXPECT_EQ(TIMER::BootEpochTime, boot);
    EXPECT_LE(now, TIMER::NowMicros());
}

} // namespace
