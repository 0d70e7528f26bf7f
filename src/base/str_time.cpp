// Date and time texts of StrBase: microsecond values to texts and back.
// Formatting is hand-written (no printf per value) because the table and the
// graph format a time for every visible cell and label.
#include "str.h"

#include "ascii.h"
#include "intmath.h"
#include "timer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace Halvo
{

using ascii::isDigit;
using ascii::isLetter;
using ascii::isSpace;
using intmath::kMicros;
using intmath::magnitude;

namespace
{

constexpr int64_t kDaySeconds = 86400;
// Values below this (3650 days) are durations, values at or above it dates.
constexpr int64_t kDurationLimit = 315360000000000;
// 0001-01-01 00:00:00 UTC, the first date a text shows: before it the year
// would need a sign.
constexpr int64_t kFirstDate = -62135596800 * kMicros;
// A scanned number item is held below this, far above any sensible time
// field, so that the arithmetic on it cannot overflow.
constexpr uint64_t kItemCap = uint64_t(1) << 40;

// --- digit output ---

char* putUnsigned(char* p, uint64_t value)
{
    char digits[20];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// Exactly width digits, zero-padded; value < 10^width.
char* putFixed(char* p, uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
    {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

char* put2(char* p, uint32_t value)
{
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

// --- calendar ---

struct Civil
{
    int64_t year;
    uint32_t month;
    uint32_t day;
};

// Days since 1970-01-01 to the proleptic Gregorian date (H. Hinnant's
// days-to-civil), valid over the whole range used here.
Civil civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const uint64_t doe = static_cast<uint64_t>(days - era * 146097);
    const uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<uint32_t>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<uint32_t>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int64_t>(yoe) + era * 400 + (c.month <= 2 ? 1 : 0);
    return c;
}

// The hour space-padded to two places, as in " 5:07:09".
char* putHourPadded(char* p, uint32_t hour)
{
    if (hour >= 10) return put2(p, hour);
    *p++ = ' ';
    *p++ = static_cast<char>('0' + hour);
    return p;
}

// "Y-MM-DD" of a day count since 1970, in the year 1 or later (the year has
// no sign).
char* putCalendarDate(char* p, int64_t days)
{
    const Civil c = civilFromDays(days);
    p = putUnsigned(p, static_cast<uint64_t>(c.year));
    *p++ = '-';
    p = put2(p, c.month);
    *p++ = '-';
    return put2(p, c.day);
}

// ":MM:SS" of a second of the day.
char* putMinuteSecond(char* p, uint32_t ofDay)
{
    *p++ = ':';
    p = put2(p, ofDay / 60 % 60);
    *p++ = ':';
    return put2(p, ofDay % 60);
}

// "." and the six digits of the microseconds within the second.
char* putMicros(char* p, uint64_t micros)
{
    *p++ = '.';
    return putFixed(p, static_cast<uint32_t>(micros % kMicros), 6);
}

char* putDate(char* p, int64_t value, int resolution)
{
    const uint64_t micros = static_cast<uint64_t>(value);
    const uint64_t seconds = micros / kMicros;
    const uint32_t ofDay = static_cast<uint32_t>(seconds % kDaySeconds);
    p = putCalendarDate(p, static_cast<int64_t>(seconds / kDaySeconds));
    *p++ = ' ';
    p = put2(p, ofDay / 3600);
    if (resolution == 0)
    {
        *p++ = ':';
        return put2(p, ofDay / 60 % 60);
    }
    p = putMinuteSecond(p, ofDay);
    if (resolution == 2)
    {
        *p++ = '.';
        p = putFixed(p, static_cast<uint32_t>(micros % kMicros) / 1000, 3);
    }
    else if (resolution == 3)
        p = putMicros(p, micros);
    return p;
}

char* putDuration(char* p, int64_t value, int resolution)
{
    // The sign goes with the whole units of the resolution, so -500 us at
    // seconds resolution has none.
    switch (resolution)
    {
        case 0:
        {
            const int64_t minutes = value / (60 * kMicros);
            if (minutes < 0) *p++ = '-';
            const uint64_t m = magnitude(minutes);
            p = putUnsigned(p, m / 60);
            *p++ = ':';
            return put2(p, static_cast<uint32_t>(m % 60));
        }
        case 1:
        {
            const int64_t seconds = value / kMicros;
            if (seconds < 0) *p++ = '-';
            const uint64_t s = magnitude(seconds);
            p = putUnsigned(p, s / 3600);
            *p++ = ':';
            p = put2(p, static_cast<uint32_t>(s / 60 % 60));
            *p++ = ':';
            return put2(p, static_cast<uint32_t>(s % 60));
        }
        case 2:
        {
            const int64_t millis = value / 1000;
            if (millis < 0) *p++ = '-';
            const uint64_t ms = magnitude(millis);
            p = putUnsigned(p, ms / 1000);
            *p++ = '.';
            return putFixed(p, static_cast<uint32_t>(ms % 1000), 3);
        }
        default:
        {
            if (value < 0) *p++ = '-';
            const uint64_t us = magnitude(value);
            p = putUnsigned(p, us / kMicros);
            return putMicros(p, us);
        }
    }
}

// --- scanning ---

// Reads a run of decimal digits (capped at kItemCap); false when there is none.
bool readDigits(const char*& p, uint64_t* value)
{
    if (!isDigit(*p)) return false;
    uint64_t v = 0;
    while (isDigit(*p))
    {
        if (v < kItemCap) v = v * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    *value = v < kItemCap ? v : kItemCap;
    return true;
}

// Hours, minutes and seconds separated by ':', then '.' and a fraction of
// which the first six digits count. Items not present count as 0; leading
// white space before each number is allowed. 0 when the hours are missing or
// the time does not fit the 64-bit range (outOfRange, when given, tells which).
int64_t scanTimeOfDay(const char* p, bool* outOfRange = nullptr)
{
    uint64_t items[3] = {0, 0, 0};
    int count = 0;
    while (count < 3)
    {
        if (count > 0)
        {
            if (*p != ':') break;
            ++p;
        }
        while (isSpace(*p))
            ++p;
        if (!readDigits(p, &items[count])) break;
        ++count;
    }
    if (count == 0) return 0;

    uint64_t fraction = 0;
    if (count == 3 && *p == '.' && isDigit(p[1]))
    {
        ++p;
        uint64_t scale = 100000;
        for (; isDigit(*p) && scale > 0; ++p, scale /= 10)
            fraction += static_cast<uint64_t>(*p - '0') * scale;
    }
    const uint64_t seconds = items[0] * 3600 + items[1] * 60 + items[2];
    if (seconds > static_cast<uint64_t>(INT64_MAX / kMicros) - 1)
    {
        if (outOfRange) *outOfRange = true;
        return 0;
    }
    return static_cast<int64_t>(seconds) * kMicros + static_cast<int64_t>(fraction);
}

// A small decimal number at p (digits only); -1 when there is none.
int64_t smallNumber(const char* p)
{
    uint64_t value = 0;
    if (!readDigits(p, &value)) return -1;
    return static_cast<int64_t>(value);
}

// The instant at which local clocks showed the time of day on the date; 0
// when the date is invalid or the instant does not fit. Adding the time of
// day to local midnight is an hour off after a daylight-saving change on the
// day itself, so the sum is corrected by the change of offset since
// midnight. A time that the change skipped keeps the offset of midnight
// (02:30 on a spring-forward day is shown as 03:30).
int64_t localDateTime(int64_t year, int64_t month, int64_t day, int64_t timeOfDay)
{
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    int64_t midnight = 0;
    if (!TIMER::LocalMidnight(year, static_cast<int>(month), static_cast<int>(day), &midnight)) return 0;
    int64_t start = 0;
    int64_t guess = 0;
    if (__builtin_mul_overflow(midnight, kMicros, &start) || __builtin_add_overflow(start, timeOfDay, &guess))
        return 0;
    const int64_t guessOffset = TIMER::LocalTimeDeltaAt(guess);
    const int64_t shift = TIMER::LocalTimeDeltaAt(start) - guessOffset;
    int64_t moved = 0;
    if (shift == 0 || __builtin_add_overflow(guess, shift, &moved)) return guess;
    return TIMER::LocalTimeDeltaAt(moved) == guessOffset ? moved : guess;
}

// Month of a three-letter English name by the letters that tell the months
// apart; 0 when none fits (lower case and letters after 'S' included).
int syslogMonth(const char* name)
{
    switch (name[0])
    {
        case 'J':
            if (name[1] == 'a') return 1;
            if (name[2] == 'n') return 6;
            return name[2] == 'l' ? 7 : 0;
        case 'F':
            return 2;
        case 'M':
            if (name[2] == 'r') return 3;
            return name[2] == 'y' ? 5 : 0;
        case 'A':
            if (name[1] == 'p') return 4;
            return name[1] == 'u' ? 8 : 0;
        case 'S':
            return 9;
        case 'O':
            return 10;
        case 'N':
            return 11;
        case 'D':
            return 12;
        default:
            return 0;
    }
}

// "Mmm dd hh:mm:ss[.ffffff]", day space-padded; the year is the current one
// unless the month lies ahead of the current month (a log of last year).
// The caller has checked that bytes 0 to 5 exist.
int64_t syslogTime(const char* text, size_t length)
{
    const int month = syslogMonth(text);
    if (month == 0) return 0;
    const char* p = text + 4;
    if (*p == ' ') ++p;
    const int64_t day = smallNumber(p);

    const int64_t nowDays = static_cast<int64_t>(time(nullptr)) / kDaySeconds;
    const Civil now = civilFromDays(nowDays);
    const int64_t year = month > static_cast<int>(now.month) ? now.year - 1 : now.year;
    const int64_t timeOfDay = length >= 7 ? scanTimeOfDay(text + 7) : 0;
    return localDateTime(year, month, day, timeOfDay);
}

// "YYYY?MM?DD?hh:mm:ss[.ffffff]" at fixed offsets. The caller has checked
// the four year digits and that byte 4 exists.
int64_t dateFormTime(const char* text, size_t length)
{
    const int64_t year = smallNumber(text);
    const int64_t month = length >= 5 ? smallNumber(text + 5) : -1;
    const int64_t day = length >= 8 ? smallNumber(text + 8) : -1;
    const int64_t timeOfDay = length >= 11 ? scanTimeOfDay(text + 11) : 0;
    return localDateTime(year, month, day, timeOfDay);
}

// A number as "%li" reads it: decimal, 0x hexadecimal or 0 octal, with sign.
int64_t plainNumber(const char* text, bool* outOfRange)
{
    errno = 0;
    const long long value = strtoll(text, nullptr, 0);
    if (errno == ERANGE && outOfRange) *outOfRange = true;
    return static_cast<int64_t>(value);
}

} // namespace

int StrBase::datetime2str(int64_t value, char* out, int resolution)
{
    if (!out) return 0;
    if (resolution < 0 || resolution > 3)
    {
        out[0] = 0;
        return 0;
    }
    char* end =
        value < kDurationLimit ? putDuration(out, value, resolution) : putDate(out, value, resolution);
    *end = 0;
    return static_cast<int>(end - out);
}

int StrBase::time2str(int64_t value, char* out)
{
    if (!out) return 0;
    if (value < kFirstDate)
    {
        strcpy(out, TIME_OUT_OF_RANGE);
        return static_cast<int>(strlen(out));
    }
    // Floor division: a time before 1970 is a day and a time of day before it.
    const int64_t seconds = value / kMicros - (value % kMicros < 0 ? 1 : 0);
    const int64_t days = seconds / kDaySeconds - (seconds % kDaySeconds < 0 ? 1 : 0);
    const uint32_t ofDay = static_cast<uint32_t>(seconds - days * kDaySeconds);
    char* p = putCalendarDate(out, days);
    *p++ = ' ';
    p = putHourPadded(p, ofDay / 3600);
    p = putMinuteSecond(p, ofDay);
    p = putMicros(p, static_cast<uint64_t>(value - seconds * kMicros));
    *p = 0;
    return static_cast<int>(p - out);
}

int StrBase::micros2str_detailed(int64_t value, char* out)
{
    if (!out) return 0;
    char* p = out;
    if (value < 0) *p++ = '-';
    const uint64_t micros = magnitude(value);
    const uint64_t seconds = micros / kMicros;
    const uint64_t days = seconds / kDaySeconds;
    const uint32_t ofDay = static_cast<uint32_t>(seconds % kDaySeconds);
    if (days > 0)
    {
        p = putUnsigned(p, days);
        *p++ = 'd';
        *p++ = ' ';
    }
    p = putUnsigned(p, ofDay / 3600);
    p = putMinuteSecond(p, ofDay);
    p = putMicros(p, micros);
    *p = 0;
    return static_cast<int>(p - out);
}

int StrBase::seconds2str_day(int64_t seconds, char* out)
{
    if (!out) return 0;
    // Floor modulo: a time before 1970 still has a time of day 0 to 86399.
    int64_t ofDay = seconds % kDaySeconds;
    if (ofDay < 0) ofDay += kDaySeconds;
    char* p = putHourPadded(out, static_cast<uint32_t>(ofDay) / 3600);
    p = putMinuteSecond(p, static_cast<uint32_t>(ofDay));
    *p = 0;
    return static_cast<int>(p - out);
}

int64_t StrBase::str2time(const char* text, bool* outOfRange)
{
    if (outOfRange) *outOfRange = false;
    if (!text) return 0;
    // Every fixed offset read below is at most 11, so knowing the length up
    // to 12 tells whether a byte exists without reading past the terminator.
    const size_t length = strnlen(text, 12);
    const char first = text[0];

    if (length > 5 && (isLetter(first) || first == '_') && text[3] == ' ' && isDigit(text[5]))
        return syslogTime(text, length);

    if (isDigit(first))
    {
        if ((length > 1 && text[1] == ':') || (length > 2 && text[2] == ':'))
            return scanTimeOfDay(text, outOfRange);
        if (length > 4 && !isDigit(text[4]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]))
            return dateFormTime(text, length);
    }
    return plainNumber(text, outOfRange);
}

int64_t StrBase::str2time_timeonly(const char* text)
{
    if (!text) return 0;
    return scanTimeOfDay(text);
}

int64_t StrBase::str2time_dateonly(const char* text)
{
    if (!text) return 0;
    StrBase scan;
    scan.Pos = text;
    int64_t numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && *scan.Pos != 0) ++scan.Pos; // the separator
        numbers[i] = scan.SeekInt("%d");
    }
    // A missing number counts as 0 (and fails the range check below for
    // month and day); a number too long for its type is garbage.
    if (scan.Error) return 0;
    int64_t year = numbers[0];
    if (year < 70)
        year += 2000;
    else if (year < 100)
        year += 1900;
    return localDateTime(year, numbers[1], numbers[2], 0);
}

} // namespace Halvo
