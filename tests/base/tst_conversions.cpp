// Static conversions: integers, decimals, addresses, compare, search and
// wildcards, across the whole 64-bit range and on bad input.
#include "str.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using Halvo::StrBase;

TEST(Conversions, IntegersMatchTheirPrintfText)
{
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    std::vector<int64_t> values = {0,   1,    -1,        9,         10,        99,
                                   100, -100, INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX};
    // Shifting by 0 to 63 bits spreads the values over short and long digit counts; unshifted
    // 64-bit numbers would nearly all be long. Odd rounds turn the sign.
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<int64_t>(random() >> (random() % 64)) * (i % 2 ? -1 : 1));
    for (int64_t value : values)
    {
        char expected[32];
        char out[32];
        snprintf(expected, sizeof(expected), "%" PRId64, value);
        EXPECT_EQ(StrBase::i64tostr(value, out), static_cast<int>(strlen(expected)));
        EXPECT_STREQ(out, expected);

        // The same bits read as unsigned: -1 becomes 18446744073709551615, so negative inputs also
        // test the upper half of the unsigned range.
        const uint64_t unsignedValue = static_cast<uint64_t>(value);
        snprintf(expected, sizeof(expected), "%" PRIu64, unsignedValue);
        EXPECT_EQ(StrBase::u64tostr(unsignedValue, out), static_cast<int>(strlen(expected)));
        EXPECT_STREQ(out, expected);
    }
    char out[32];
    // The longest unsigned text has 20 digits; the returned length leaves out the terminator.
    EXPECT_EQ(StrBase::u64tostr(UINT64_MAX, out), 20);
    EXPECT_STREQ(out, "18446744073709551615");
}

TEST(Conversions, Int2strUsesAFreshScratchBuffer)
{
    // Both results are held at once. With one shared buffer the second call would overwrite the
    // first, and a would read "42".
    char* a = StrBase::int2str(INT_MIN);
    char* b = StrBase::int2str(42);
    EXPECT_STREQ(a, "-2147483648");
    EXPECT_STREQ(b, "42");
}

TEST(Conversions, Decimal2str)
{
    struct Case
    {
        int64_t value;
        int decimals;
        const char* expected;
    };
    // The value counts units of the last decimal place: 123456 with 3 places is 123.456. Small
    // values need zeros filled in, and -5 must keep its sign although its whole part is 0.
    // INT64_MIN has no positive counterpart in 64 bits, so a plain negation cannot handle it.
    // Negative places count as none.
    const Case cases[] = {
        {123456, 3, "123.456"},
        {-123456, 3, "-123.456"},
        {5, 3, "0.005"},
        {-5, 3, "-0.005"},
        {-123, 3, "-0.123"},
        {0, 2, "0.00"},
        {-1, 1, "-0.1"},
        {100, 2, "1.00"},
        {999999, 6, "0.999999"},
        {1000000, 6, "1.000000"},
        {INT64_MIN, 3, "-9223372036854775.808"},
        {INT64_MAX, 6, "9223372036854.775807"},
        {INT64_MIN, 19, "-0.9223372036854775808"},
        {7, 0, "7"},
        {-7, -3, "-7"},
        {1, 30, "0.0000000000000000001"}, // places beyond 19 are clamped
    };
    for (const Case& c : cases)
    {
        char out[32];
        // With the buffer filled beforehand, a missing terminator shows up as trailing x
        // characters in the comparison.
        memset(out, 'x', sizeof(out));
        const int n = StrBase::decimal2str(c.value, c.decimals, out);
        EXPECT_STREQ(out, c.expected) << c.value << " / " << c.decimals;
        EXPECT_EQ(n, static_cast<int>(strlen(c.expected)));
    }
}

TEST(Conversions, Isblank)
{
    EXPECT_TRUE(StrBase::isblank(nullptr));
    EXPECT_TRUE(StrBase::isblank(""));
    EXPECT_TRUE(StrBase::isblank(" \t \t"));
    EXPECT_FALSE(StrBase::isblank(" x "));
    // Blanks and tabs count as blank, a line feed does not.
    EXPECT_FALSE(StrBase::isblank("\n"));
}

TEST(Conversions, AddressRoundTrip)
{
    const uint32_t address = StrBase::str2ip("10.1.2.3");
    EXPECT_EQ(address, 10u | 1u << 8 | 2u << 16 | 3u << 24);
    char out[16];
    StrBase::ip2str(address, out);
    EXPECT_STREQ(out, "10.1.2.3");
    StrBase::ip2str(0xFFFFFFFFu, out);
    EXPECT_STREQ(out, "255.255.255.255");
    StrBase::ip2str(0, out);
    EXPECT_STREQ(out, "0.0.0.0");
}

TEST(Conversions, Str2ipRefusesBadText)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"255.255.255.255", 0xFFFFFFFFu},
        {"1.2.3.4.5", 0x04030201u}, // text after the fourth number is not read
        {"1.2.3.4:80", 0x04030201u},
        {" 1.2.3.4", 0x04030201u},
        {"10.1.2", 0},
        {"256.1.1.1", 0},
        {"1.1.1.300", 0},
        {"99999999999999999999.1.1.1", 0},
        {"-1.2.3.4", 0},
        {"1..2.3", 0},
        {"a.b.c.d", 0},
        {"", 0},
        {nullptr, 0},
    };
    // A null pointer must not be streamed as text, hence the substitute in the message.
    for (const Case& c : cases)
        EXPECT_EQ(StrBase::str2ip(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST(Conversions, Strcicmp)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // The result is the difference of the first two bytes that differ after case folding, not just
    // a sign: "c" against "a" gives 2. At the end of the shorter text its terminator counts as 0,
    // so "ab" against "abc" gives -'c'. Bytes are taken as signed, which makes 0xE4 count as -28.
    const Case cases[] = {
        {"abc", "ABD", -1},  {"b", "a", 1},      {"c", "a", 2}, {"Hello", "hELLO", 0},
        {"ab", "abc", -'c'}, {"abc", "ab", 'c'}, {"", "", 0},   {"\xE4", "a", -28 - 'a'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrBase::strcicmp(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(Conversions, Stristr)
{
    struct Case
    {
        const char* text;
        const char* needle;
        int offset; // -1: not found
    };
    // In "aaab" the attempt at offset 0 fails at its third byte, and the search has to go on at
    // offset 1 rather than behind the mismatch. "xAbAbC" tests the same with a partial match at 1
    // and the real one at 3. An empty needle is found at the start.
    const Case cases[] = {
        {"aaab", "AAB", 1},  {"", "", 0},          {"abc", "", 0},    {"", "a", -1},
        {"Hello", "LLO", 2}, {"Hello", "low", -1}, {"ab", "abc", -1}, {"xAbAbC", "abc", 3},
    };
    for (const Case& c : cases)
    {
        const char* found = StrBase::stristr(c.text, c.needle);
        if (c.offset < 0)
            EXPECT_EQ(found, nullptr) << c.text << " / " << c.needle;
        else
            EXPECT_EQ(found, c.text + c.offset) << c.text << " / " << c.needle;
    }
}

TEST(Conversions, Wildcmp)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        bool expected;
    };
    // The mississippi patterns need a star to give back what it took: the last part fits only at
    // the end of the text. A star may also stand for nothing, as in "**" on empty text, while "?"
    // needs a character.
    const Case cases[] = {
        {"ReadMe.TXT", "*.txt", false, true},
        {"ReadMe.TXT", "*.txt", true, false},
        {"", "**", true, true},
        {"", "", true, true},
        {"", "?", true, false},
        {"abc", "A*", false, true},
        {"abc", "A*", true, false},
        {"abc", "a?c", true, true},
        {"abc", "ab", true, false},
        {"ab", "abc", true, false},
        {"mississippi", "m*iss*ppi", true, true},
        {"mississippi", "m*iss*ppx", true, false},
        {"aXbXc", "*X*X*", true, true},
        {"trace.tq", "*.tq*", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrBase::wildcmp(c.text, c.pattern, c.caseSensitive), c.expected)
            << c.text << " ~ " << c.pattern << (c.caseSensitive ? " (case)" : "");
}

TEST(Conversions, WildcmpAgreesWithFnmatchOnRandomTexts)
{
    // Over an alphabet without fnmatch's own special bytes the two must agree.
    std::mt19937 random(7);
    // So few letters make matches frequent and let many pairs differ in case alone.
    const char textBytes[] = "aAb";
    const char patternBytes[] = "aAb*?";
    // Builds a text of 0 to size characters, so empty texts and empty patterns come up too.
    auto make = [&random](const char* alphabet, int size)
    {
        std::string s(static_cast<size_t>(random() % (size + 1)), ' ');
        for (char& c : s)
            c = alphabet[random() % strlen(alphabet)];
        return s;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const std::string text = make(textBytes, 8);
        const std::string pattern = make(patternBytes, 6);
        for (bool caseSensitive : {true, false})
        {
            // fnmatch returns 0 for a match. FNM_CASEFOLD is a GNU extension, so this comparison
            // depends on a C library that has it.
            const bool expected =
                fnmatch(pattern.c_str(), text.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) == 0;
            // Stops at the first disagreement instead of reporting up to 40000 of them.
            ASSERT_EQ(StrBase::wildcmp(text.c_str(), pattern.c_str(), caseSensitive), expected)
                << '"' << text << "\" ~ \"" << pattern << '"' << (caseSensitive ? " (case)" : "");
        }
    }
}

TEST(Conversions, Replace)
{
    char text[] = "a/b/c/";
    StrBase::replace(text, '/', '\\');
    EXPECT_STREQ(text, "a\\b\\c\\");
    // A null text must be accepted; the check is that the call returns.
    StrBase::replace(nullptr, 'a', 'b');
}
