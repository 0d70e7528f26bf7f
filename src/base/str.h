#pragma once
// Fixed-capacity 8-bit strings, the scratch-buffer ring and the program's
// text conversions (numbers, addresses, wildcards, times).

#include <cstddef>
#include <cstdint>

namespace Halvo
{

// A NUL-terminated 8-bit text over a buffer it does not own. Every write stops
// at MaxLen; the byte at Len is always 0.
class StrBase
{
public:
    uint8_t Error = 0;
    char* Str = nullptr;
    const char* Pos = nullptr;
    uint32_t MaxLen = 0;
    uint32_t Len = 0;

    StrBase() = default;
    // A buffer of capacity + 1 bytes; it is terminated at once.
    StrBase(char* buffer, uint32_t capacity);

    void Attach(char* buffer, uint32_t capacity);
    const char* c_str() const { return Str; }
    operator const char*() const { return Str; }

    uint32_t Copy(const char* text);
    uint32_t Add(const char* text);
    uint32_t Add(const char* text, char stop1, char stop2);
    uint32_t Add(uint32_t count, char fill);
    StrBase& operator+=(char c);
    StrBase& operator+=(const char* text);
    StrBase& operator+=(int number);

    StrBase& Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends at Len; returns the bytes that went in (a cut result counts
    // only what fitted), or a negative value on a format error.
    int Printa(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void JustifyLeft(uint32_t width, char fill, bool cut);
    void JustifyRight(uint32_t width, char fill, bool cut);
    char* TrimStartEndSpaces();
    char* ToLower();
    char* Mid(uint32_t start, int count) const;
    int IndexNoCaseSensitivity(const char* needle, uint32_t from) const;

    // Scans the decimal number at Pos (leading zeros skipped). A number too
    // big for the type sets Error and yields 0; only plain decimal formats
    // are known to the callers, and the digits are read as such.
    int32_t SeekInt(const char* format = "%d");
    int64_t SeekInt64(const char* format = "%ld");

    // Sets Len after a caller wrote into Str directly (clamped to MaxLen).
    void SetLen(uint32_t len);

    // --- static conversions ---
    static char* int2str(int number);
    static bool isblank(const char* text);
    // out: at least 16 bytes. str2ip gives 0 for text that is not four
    // dotted numbers of 0 to 255.
    static void ip2str(uint32_t address, char* out);
    static uint32_t str2ip(const char* text);
    // out: at least 24 bytes; decimals are taken within 0 to 19.
    static int decimal2str(int64_t value, int decimals, char* out);
    // The same for an unsigned value (a field the record holds unsigned).
    static int udecimal2str(uint64_t value, int decimals, char* out);
    static int strcicmp(const char* a, const char* b);
    static const char* stristr(const char* text, const char* needle);
    static bool wildcmp(const char* text, const char* pattern, bool caseSensitive);
    static void replace(char* text, char from, char to);

    // Decimal digits of a signed or unsigned value, no printf; returns the length.
    static int i64tostr(int64_t value, char* out);
    static int u64tostr(uint64_t value, char* out);

    // --- time texts (microseconds since 1970 UTC, or durations) ---
    static int datetime2str(int64_t value, char* out, int resolution);
    // The absolute time as a date; a time before the year 1 (such as -2^63,
    // or a record time of 2^63 or more taken as signed) has no date to show
    // and is TIME_OUT_OF_RANGE, never a wrong year.
    static int time2str(int64_t value, char* out);
    static constexpr const char* TIME_OUT_OF_RANGE = "out of range";
    static int micros2str_detailed(int64_t value, char* out);
    static int seconds2str_day(int64_t seconds, char* out);
    // outOfRange, when given, is set when the text names a number or a time
    // of day beyond the 64-bit range (the result is then no time at all).
    static int64_t str2time(const char* text, bool* outOfRange = nullptr);
    static int64_t str2time_timeonly(const char* text);
    static int64_t str2time_dateonly(const char* text);
};

// Size of one scratch buffer of the ring, and the capacity of texts built in it.
constexpr uint32_t AUTOSTR_BUFSIZE = 1104;
constexpr uint32_t AUTOSTR_MAXLEN = 1099;
constexpr uint32_t AUTOSTR_RING = 512;

// The next scratch buffer of the program-wide ring; it stays untouched until
// 511 further buffers have been taken.
char* autostrGet();

// A StrBase over the next scratch buffer (capacity 1099).
class AutoStr : public StrBase
{
public:
    AutoStr();
    explicit AutoStr(const char* text);
};

// A StrBase allocated in one heap block with its buffer; a byte buffer whose
// users may write binary data through Str and advance Len themselves.
class StrDyn : public StrBase
{
public:
    static StrDyn* Create(uint32_t capacity);
    static void Release(StrDyn* s);

private:
    StrDyn() = default;
};

} // namespace Halvo
