// StrBase writes, justification, scanning, the scratch ring and StrDyn.
// Buffers are heap blocks of exactly capacity + 1 bytes, so that a write
// past the terminator is caught by the address sanitizer.
#include "str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Halvo::AutoStr;
using Halvo::StrBase;
using Halvo::StrDyn;

namespace
{
// A StrBase over its own exact-size heap buffer.
struct Sized
{
    // Declared before s, so on destruction the view goes first and the block it points into is
    // freed after it.
    std::unique_ptr<char[]> buffer;
    StrBase s;

    explicit Sized(uint32_t capacity, const char* text = nullptr) : buffer(new char[capacity + 1])
    {
        // Filling with 'x' leaves no stray zero byte, so a terminator found later was written by
        // StrBase and not left over from the allocation.
        memset(buffer.get(), 'x', capacity + 1);
        s.Attach(buffer.get(), capacity);
        if (text) s.Copy(text);
    }
};

// Fits text without embedded zeros only, since strlen must agree with Len. The ASSERT on the bound
// comes first because Str[Len] is read next; it leaves this helper, not the calling test.
void expectConsistent(const StrBase& s)
{
    ASSERT_LE(s.Len, s.MaxLen);
    EXPECT_EQ(s.Str[s.Len], 0);
    EXPECT_EQ(strlen(s.Str), s.Len);
}
} // namespace

TEST(StrBase, ConstructionTerminatesTheBuffer)
{
    // Eight bytes for a capacity of 7: the capacity counts text bytes, and the terminator needs
    // one more.
    char buffer[8];
    memset(buffer, 'x', sizeof(buffer));
    StrBase s(buffer, 7);
    EXPECT_EQ(s.Len, 0u);
    EXPECT_EQ(s.Error, 0);
    EXPECT_EQ(s.Pos, buffer);
    EXPECT_STREQ(s.Str, "");
}

// With no buffer attached each write has to be a harmless no-op that reports 0, and Str has to
// stay null.
TEST(StrBase, DefaultConstructedStringIgnoresWrites)
{
    StrBase s;
    EXPECT_EQ(s.Copy("abc"), 0u);
    EXPECT_EQ(s.Add("abc"), 0u);
    s += 'a';
    s.Print("%d", 5);
    EXPECT_EQ(s.Printa("%d", 5), 0);
    EXPECT_EQ(s.Len, 0u);
    EXPECT_EQ(s.Str, nullptr);
}

TEST(StrBase, CopyStopsAtCapacity)
{
    struct Case
    {
        uint32_t capacity;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {5, "abc", "abc"}, {5, "abcde", "abcde"}, {5, "abcdefgh", "abcde"}, {5, "", ""},
        {5, nullptr, ""},  {0, "abc", ""},        {1, "abc", "a"},
    };
    for (const Case& c : cases)
    {
        // Starting from "zz" shows that Copy replaces: an empty or null source must leave "", not
        // the old text. At capacity 0 the block holds nothing but the terminator.
        Sized t(c.capacity, "zz");
        const uint32_t len = t.s.Copy(c.text);
        EXPECT_STREQ(t.s.Str, c.expected) << c.capacity << " " << (c.text ? c.text : "(null)");
        EXPECT_EQ(len, strlen(c.expected));
        EXPECT_EQ(t.s.Error, 0);
        expectConsistent(t.s);
    }
}

TEST(StrBase, AddAppendsUpToCapacity)
{
    struct Case
    {
        const char* start;
        const char* text;
        // Bytes really appended, not the new length: with capacity 6, "ab" has room for 6 - 2 = 4,
        // so "cdefgh" adds "cdef".
        uint32_t added;
        const char* expected;
    };
    const Case cases[] = {
        {"ab", "cd", 2, "abcd"}, {"ab", "cdefgh", 4, "abcdef"}, {"abcdef", "g", 0, "abcdef"},
        {"ab", "", 0, "ab"},     {"ab", nullptr, 0, "ab"},      {"", "xyz", 3, "xyz"},
    };
    for (const Case& c : cases)
    {
        Sized t(6, c.start);
        EXPECT_EQ(t.s.Add(c.text), c.added) << c.start;
        EXPECT_STREQ(t.s.Str, c.expected);
        expectConsistent(t.s);
    }
}

// Copying ends before whichever stop byte comes first in the text, whatever the argument order:
// "a;b=c" ends at ';' although '=' is passed first. Without a stop byte, capacity is the limit: 6
// - 1 = 5 bytes of "longword".
TEST(StrBase, AddWithStopBytes)
{
    struct Case
    {
        const char* text;
        uint32_t added;
        const char* expected;
    };
    const Case cases[] = {
        {"key=value", 3, ">key"}, {"a;b=c", 1, ">a"},        {"=x", 0, ">"},
        {"plain", 5, ">plain"},   {"longword", 5, ">longw"},
    };
    for (const Case& c : cases)
    {
        Sized t(6, ">");
        EXPECT_EQ(t.s.Add(c.text, '=', ';'), c.added) << c.text;
        EXPECT_STREQ(t.s.Str, c.expected);
        expectConsistent(t.s);
    }
}

// The fill is all or nothing, unlike the text form of Add, which cuts. From length 2, a count of 4
// is refused whole, while 3 gives 5, which is below 6.
TEST(StrBase, AddFillStaysStrictlyBelowCapacity)
{
    Sized t(6, "ab");
    EXPECT_EQ(t.s.Add(4, '-'), 0u); // would reach exactly 6
    EXPECT_STREQ(t.s.Str, "ab");
    // In 32 bits 2 + UINT32_MAX wraps to 1, so a bounds check on the plain sum would let this
    // count through.
    EXPECT_EQ(t.s.Add(UINT32_MAX, '-'), 0u);
    EXPECT_STREQ(t.s.Str, "ab");
    EXPECT_EQ(t.s.Add(3, '-'), 3u);
    EXPECT_STREQ(t.s.Str, "ab---");
    expectConsistent(t.s);
}

TEST(StrBase, AppendOperators)
{
    Sized t(12);
    t.s += 'a';
    t.s += "bc";
    // INT_MIN has no positive int counterpart and prints as 11 characters. Three of 12 bytes are
    // taken, so the first nine, "-21474836", fit.
    t.s += INT_MIN;
    EXPECT_STREQ(t.s.Str, "abc-21474836");
    t.s += 'z';
    EXPECT_STREQ(t.s.Str, "abc-21474836");
    expectConsistent(t.s);
}

TEST(StrBase, PrintCutsAtCapacity)
{
    Sized t(8);
    t.s.Print("%s-%d", "abc", 42);
    EXPECT_STREQ(t.s.Str, "abc-42");
    EXPECT_EQ(t.s.Len, 6u);
    // Print starts over instead of appending. Len must be the 8 bytes stored, not the 16 the
    // format would have produced.
    t.s.Print("%s", "0123456789abcdef");
    EXPECT_STREQ(t.s.Str, "01234567");
    EXPECT_EQ(t.s.Len, 8u);
    expectConsistent(t.s);
}

// The return value counts the bytes stored, so a cut append reports less than the formatted
// length, and a full string reports 0.
TEST(StrBase, PrintaAppendsAndCutsAtCapacity)
{
    Sized t(8, "ab");
    EXPECT_EQ(t.s.Printa("%d", 123), 3);
    EXPECT_STREQ(t.s.Str, "ab123");
    EXPECT_EQ(t.s.Printa("%s", "wxyz"), 3); // only three bytes fit
    EXPECT_STREQ(t.s.Str, "ab123wxy");
    EXPECT_EQ(t.s.Printa("%s", "more"), 0);
    EXPECT_STREQ(t.s.Str, "ab123wxy");
    EXPECT_EQ(t.s.Printa("%s", ""), 0);
    expectConsistent(t.s);
}

// Capacity is 12 throughout, and a width takes effect only below it: 11 still pads, 12 changes
// nothing.
TEST(StrBase, Justify)
{
    struct Case
    {
        bool right;
        const char* text;
        uint32_t width;
        // Matters only for text longer than the width: "0123456789" at width 8 becomes "01234567"
        // with it and stays whole without it.
        bool cut;
        const char* expected;
    };
    const Case cases[] = {
        {true, "abc", 8, false, "     abc"},
        {true, "0123456789", 8, true, "01234567"},
        {true, "0123456789", 8, false, "0123456789"},
        {true, "abc", 12, false, "abc"}, // width at capacity: nothing
        {true, "abc", 3, true, "abc"},
        {false, "abc", 6, false, "abc..."},
        {false, "0123456789", 4, true, "0123"},
        {false, "abc", 11, false, "abc........"},
        {false, "abc", 12, false, "abc"},
        {false, "", 2, false, ".."},
    };
    for (const Case& c : cases)
    {
        Sized t(12, c.text);
        if (c.right)
            t.s.JustifyRight(c.width, ' ', c.cut);
        else
            t.s.JustifyLeft(c.width, '.', c.cut);
        EXPECT_STREQ(t.s.Str, c.expected) << c.text << " width " << c.width;
        expectConsistent(t.s);
    }
}

// The end is shortened in place, but leading spaces stay in the buffer and are skipped by the
// returned pointer. So "  ab \r\n" keeps Len 4 while the result reads "ab". A tab is not trimmed,
// which is why "ab\t " keeps three bytes.
TEST(StrBase, TrimStartEndSpaces)
{
    struct Case
    {
        const char* text;
        uint32_t len;
        const char* first;
    };
    const Case cases[] = {
        {"  ab \r\n", 4, "ab"}, {"ab\t ", 3, "ab\t"}, {"   ", 0, ""}, {"", 0, ""}, {"x", 1, "x"},
    };
    for (const Case& c : cases)
    {
        Sized t(12, c.text);
        const char* first = t.s.TrimStartEndSpaces();
        EXPECT_EQ(t.s.Len, c.len) << '"' << c.text << '"';
        EXPECT_STREQ(first, c.first);
        expectConsistent(t.s);
    }
}

TEST(StrBase, ToLowerFoldsAsciiLettersOnly)
{
    // '@' and '[' are the neighbours of 'A' and 'Z' in ASCII, so a range check that is off by one
    // shows here. The literal is split because "\xC49" would be read as one hex escape.
    Sized t(12, "AbZ@[\xC4"
                "9");
    EXPECT_STREQ(t.s.ToLower(), "abz@[\xC4"
                                "9");
}

TEST(StrBase, Mid)
{
    Sized t(12, "hello world");
    // A count of zero or less means the rest of the text, and a count that is too large ends at
    // the terminator.
    EXPECT_STREQ(t.s.Mid(6, 0), "world");
    EXPECT_STREQ(t.s.Mid(6, 3), "wor");
    EXPECT_STREQ(t.s.Mid(6, 99), "world");
    EXPECT_STREQ(t.s.Mid(0, -1), "hello world");
    // A start equal to Len already gives null, not an empty string, so callers have to check the
    // result.
    EXPECT_EQ(t.s.Mid(11, 1), nullptr);
    EXPECT_EQ(t.s.Mid(40, 1), nullptr);
}

TEST(StrBase, IndexNoCaseSensitivity)
{
    struct Case
    {
        const char* needle;
        uint32_t from;
        // The index counts from the start of the text, not from the starting offset: "o" from 5 is
        // found at 7. An empty needle matches at the offset itself.
        int expected;
    };
    const Case cases[] = {
        {"WORLD", 0, 6}, {"o", 0, 4}, {"o", 5, 7}, {"xyz", 0, -1}, {"", 3, 3}, {"d", 11, -1}, {"a", 12, -1},
    };
    Sized t(11, "Hello World");
    for (const Case& c : cases)
        EXPECT_EQ(t.s.IndexNoCaseSensitivity(c.needle, c.from), c.expected) << c.needle << " from " << c.from;
}

TEST(StrBase, IndexNoCaseSensitivitySearchesBeyondScratchCapacity)
{
    // The only match lies behind 2000 other bytes, so a search through a shortened copy of the
    // text would miss it.
    std::string text(2000, 'a');
    text += "Needle";
    Sized t(static_cast<uint32_t>(text.size()), text.c_str());
    EXPECT_EQ(t.s.IndexNoCaseSensitivity("NEEDLE", 0), 2000);
}

TEST(StrBase, SeekIntReadsSeparatedNumbers)
{
    const char text[] = "2024-05-07";
    StrBase s;
    // Scanning needs only Pos; no buffer is attached here.
    s.Pos = text;
    EXPECT_EQ(s.SeekInt(), 2024);
    // SeekInt stops on the separator and does not step over it. Without this step the next call
    // would find no digit at '-' and return 0.
    ++s.Pos;
    EXPECT_EQ(s.SeekInt(), 5);
    ++s.Pos;
    EXPECT_EQ(s.SeekInt(), 7);
    EXPECT_EQ(*s.Pos, 0);
    EXPECT_EQ(s.Error, 0);
}

// A result of 0 is ambiguous by itself: Error tells a number that is too big from a text without
// one, and Pos shows how much was consumed. On overflow the remaining digits are consumed too, so
// scanning can go on behind them.
TEST(StrBase, SeekIntFailures)
{
    struct Case
    {
        const char* text;
        int32_t value;
        uint8_t error;
        size_t posAfter;
    };
    const Case cases[] = {
        {"-5", 0, 0, 0},  // a sign is not a number: Error untouched
        {"00x", 0, 0, 2}, // zeros skipped, then nothing
        {"2147483647;", INT32_MAX, 0, 10},
        {"2147483648;", 0, 1, 10}, // too big: a failed scan, Pos past the digits
        {"99999999999999999999999", 0, 1, 23},
        {"", 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        StrBase s;
        s.Pos = c.text;
        EXPECT_EQ(s.SeekInt(), c.value) << c.text;
        EXPECT_EQ(s.Error, c.error) << c.text;
        EXPECT_EQ(static_cast<size_t>(s.Pos - c.text), c.posAfter) << c.text;
    }
}

// 4294967296 is 2 to the power of 32, so a value cut to 32 bits would read as 0. The second case
// is one above INT64_MAX.
TEST(StrBase, SeekInt64Range)
{
    struct Case
    {
        const char* text;
        int64_t value;
        uint8_t error;
    };
    const Case cases[] = {
        {"9223372036854775807", INT64_MAX, 0},
        {"9223372036854775808", 0, 1},
        {"0000123", 123, 0},
        {"4294967296", 4294967296LL, 0},
    };
    for (const Case& c : cases)
    {
        StrBase s;
        s.Pos = c.text;
        EXPECT_EQ(s.SeekInt64(), c.value) << c.text;
        EXPECT_EQ(s.Error, c.error) << c.text;
    }
}

TEST(StrBase, SetLenClampsAndTerminates)
{
    Sized t(4);
    // Writing straight into Str bypasses Len and overwrites the terminator. SetLen then makes the
    // bytes a proper string: 9 is clamped to 4, and the zero goes to Str[4].
    memcpy(t.s.Str, "abcd", 4);
    t.s.SetLen(9);
    EXPECT_EQ(t.s.Len, 4u);
    EXPECT_STREQ(t.s.Str, "abcd");
    t.s.SetLen(2);
    EXPECT_STREQ(t.s.Str, "ab");
}

// A scratch pointer is its taker's own only until the ring has gone round once; after that the
// same buffer is handed out again.
TEST(AutostrRing, BufferReturnsAfterRingSize)
{
    char* first = Halvo::autostrGet();
    std::vector<char*> taken{first};
    for (uint32_t i = 1; i < Halvo::AUTOSTR_RING; ++i)
        taken.push_back(Halvo::autostrGet());
    EXPECT_EQ(Halvo::autostrGet(), first); // the 513th take
    // Sorting allows two checks: no buffer was handed out twice within a round, and the lowest and
    // highest lie exactly the ring's size apart, as in one contiguous array.
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::unique(taken.begin(), taken.end()), taken.end());
    EXPECT_EQ(taken.back() - taken.front(),
              static_cast<ptrdiff_t>((Halvo::AUTOSTR_RING - 1) * Halvo::AUTOSTR_BUFSIZE));
}

TEST(AutostrRing, ConcurrentTakesShareTheRingEvenly)
{
    // Every buffer is handed out equally often, whatever the interleaving: a
    // lost or doubled index update would skew the counts. The slack of 2
    // leaves room for a stray take by another thread of the test program.
    constexpr int threads = 4;
    constexpr int rounds = 200;
    // Each thread counts in a map of its own, so the counting needs no lock; the maps are added up
    // after the joins.
    std::vector<std::map<char*, int>> counts(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&counts, t]
            {
                // Each thread goes round the ring 200 times, so with four threads each buffer
                // should be counted 4 * 200 = 800 times.
                for (uint32_t i = 0; i < rounds * Halvo::AUTOSTR_RING; ++i)
                    ++counts[t][Halvo::autostrGet()];
            });
    for (std::thread& w : workers)
        w.join();
    std::map<char*, int> total;
    for (const auto& perThread : counts)
        for (const auto& entry : perThread)
            total[entry.first] += entry.second;
    ASSERT_EQ(total.size(), Halvo::AUTOSTR_RING);
    for (const auto& entry : total)
        EXPECT_NEAR(entry.second, threads * rounds, 2);
}

TEST(AutoStr, CopiesTextCutAtScratchCapacity)
{
    const std::string longText(3000, 'q');
    AutoStr s(longText.c_str());
    EXPECT_EQ(s.MaxLen, Halvo::AUTOSTR_MAXLEN);
    EXPECT_EQ(s.Len, Halvo::AUTOSTR_MAXLEN);
    EXPECT_EQ(strlen(s.Str), Halvo::AUTOSTR_MAXLEN);
    // Taken while s is still alive, so the two must not share a scratch buffer.
    AutoStr empty;
    EXPECT_STREQ(empty.Str, "");
    EXPECT_NE(empty.Str, s.Str);
}

TEST(StrDyn, BufferFollowsTheObjectInOneBlock)
{
    // Capacity 0 still needs room for the terminator, and 70000 does not fit in 16 bits.
    for (uint32_t capacity : {0u, 1u, 100u, 70000u})
    {
        StrDyn* s = StrDyn::Create(capacity);
        ASSERT_NE(s, nullptr);
        // The text starts directly behind the object, so both are one allocation.
        EXPECT_EQ(s->Str, reinterpret_cast<char*>(s + 1));
        EXPECT_EQ(s->Pos, s->Str);
        EXPECT_EQ(s->MaxLen, capacity);
        EXPECT_EQ(s->Len, 0u);
        EXPECT_EQ(s->Error, 0);
        // Binary content written by hand over the whole capacity.
        memset(s->Str, 0, capacity + 1);
        // Makes the zero bytes count as content, so the Copy below must replace a full string
        // rather than fill an empty one.
        s->SetLen(capacity);
        std::string text(capacity + 10, 'k');
        s->Copy(text.c_str());
        EXPECT_EQ(s->Len, capacity);
        StrDyn::Release(s);
    }
    StrDyn::Release(nullptr);
}
