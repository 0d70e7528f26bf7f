// Display strings of numeric fields: the texts of every format, and that no
// text spills out of its field's place, for any value in any format.

#include "TqTestUtil.h"
#include "str.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// Checks numeric display texts along two paths. The direct path is the helper below, which has
// fieldText write one value into a local buffer and returns it as a string. The other goes through
// a record: SetIntValue or an assignment stores the value, ConstructStrings prepares the record
// for one format per field, and DisplayText delivers the text, given the same format array. The
// extreme-value test joins the two by requiring the same text from both for every numeric field.
std::string text(int64_t v, FIELDFORMAT fmt, bool isUnsigned = false)
{
    char out[FIELDTEXT_MAX + 8];
    fieldText(v, fmt, out, isUnsigned);
    return out;
}
} // namespace

TEST(FieldText, FormatsProduceTheirTexts)
{
    // Time values count microseconds, so 90000000 is 90 s and shows as 0:01:30, while
    // 315360000000000 is 3650 days and already shows as a date. Digits beyond the resolution are
    // cut, not rounded: 1500 in milliseconds gives 0.001. HEX keeps the low 32 bits, so the
    // leading 1A of 0x1ABCDEF012 disappears, and IP prints the lowest byte first, 0x0A becoming
    // the 10 of 10.1.2.3.
    const struct
    {
        int64_t v;
        FIELDFORMAT fmt;
        const char* expected;
    } cases[] = {
        {-1, FIELDFORMAT_INT, "-1"},
        {0x1ABCDEF012ll, FIELDFORMAT_HEX, "0xBCDEF012"},
        {0, FIELDFORMAT_HEX, "0x0"},
        {0x0302010A, FIELDFORMAT_IP, "10.1.2.3"},
        {90000000, FIELDFORMAT_SECONDS, "0:01:30"},
        {-90000000, FIELDFORMAT_SECONDS, "-0:01:30"},
        {1500, FIELDFORMAT_MILLISECONDS, "0.001"},
        {-1500, FIELDFORMAT_MICROSECONDS, "-0.001500"},
        {315360000000000ll, FIELDFORMAT_MINUTES, "1979-12-30 00:00"},
        {1711846740123456ll, FIELDFORMAT_MICROSECONDS, "2024-03-31 00:59:00.123456"},
        {10001750, FIELDFORMAT_DECIMAL6, "10.001750"},
        {-5, FIELDFORMAT_DECIMAL3, "-0.005"},
        {123456, FIELDFORMAT_DECIMAL3, "123.456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.v, c.fmt), c.expected) << c.v << " in " << enumTable_FIELDFORMAT[c.fmt].Key;
}

// The fields the record holds unsigned show their unsigned value in the
// number formats: a PID of 2^64 - 1 is no -1. LEVEL is signed, and TIME is
// once relative to an origin after it.
TEST(FieldText, UnsignedFieldsShowTheirUnsignedValue)
{
    struct Case
    {
        FIELD Field;
        uint64_t Value;
        FIELDFORMAT Format;
        const char* Shown;
    };
    // DECIMAL2 must place the point by splitting off the last two digits of the unsigned number:
    // 18446744073709551615 becomes 184467440737095516.15. LEVEL given 0xFF reads back as -1
    // because the field is narrow and signed.
    const Case cases[] = {
        {FIELD_PID, UINT64_MAX, FIELDFORMAT_INT, "18446744073709551615"},
        {FIELD_TID, 0x8000000000000000ull, FIELDFORMAT_INT, "9223372036854775808"},
        {FIELD_TQKEY, UINT64_MAX, FIELDFORMAT_INT, "18446744073709551615"},
        {FIELD_STIME, UINT64_MAX, FIELDFORMAT_INT, "18446744073709551615"},
        {FIELD_NUM1, UINT64_MAX, FIELDFORMAT_INT, "18446744073709551615"},
        {FIELD_NUM2, UINT64_MAX, FIELDFORMAT_DECIMAL2, "184467440737095516.15"},
        {FIELD_NUM2, 5, FIELDFORMAT_DECIMAL3, "0.005"},
        {FIELD_SEQ, 0xFFFFFFFFull, FIELDFORMAT_INT, "4294967295"},
        {FIELD_LEVEL, 0xFF, FIELDFORMAT_INT, "-1"},
        {FIELD_TIME, UINT64_MAX, FIELDFORMAT_INT, "-1"},
    };
    for (const Case& c : cases)
    {
        TqdMsg m{};
        m.SetIntValue(c.Field, c.Value);
        // The array needs an entry for each field, not just the one under test, since
        // ConstructStrings is handed the whole record; string fields get the string format.
        FIELDFORMAT formats[FIELD_Nums];
        for (int f = 0; f < FIELD_Nums; ++f)
            formats[f] = fieldIsString(f) ? FIELDFORMAT_STR : c.Format;
        m.ConstructStrings(true, formats);
        char buffer[FIELDTEXT_MAX + 8];
        EXPECT_STREQ(m.DisplayText(c.Field, formats, buffer), c.Shown)
            << enumTable_FIELD[c.Field].Key << " in " << enumTable_FIELDFORMAT[c.Format].Key;
    }
}

TEST(FieldText, TimeFormatsAreTheBaseLibraryTexts)
{
    const int64_t values[] = {0,
                              1,
                              -1,
                              999999,
                              -90000000,
                              315359999999999ll,
                              315360000000000ll,
                              1711846740123456ll,
                              std::numeric_limits<int64_t>::max(),
                              std::numeric_limits<int64_t>::min()};
    for (int64_t v : values)
        for (int res = 0; res < 4; ++res)
        {
            // The four time formats must stay consecutive in the enum from FIELDFORMAT_MINUTES on,
            // in the order of the base library's resolutions 0 to 3, or the sum below picks the
            // wrong format. The values include both sides of the 3650-day mark and both ends of
            // the int64_t range.
            char base[64];
            Halvo::StrBase::datetime2str(v, base, res);
            EXPECT_EQ(text(v, static_cast<FIELDFORMAT>(FIELDFORMAT_MINUTES + res)), base) << v;
        }
}

// Every numeric field is set to extreme values and shown in every format: the
// text fits the display buffer with room to spare and nothing is written past
// it.
TEST(FieldText, NoDisplayStringSpillsInAnyFormat)
{
    const uint64_t values[] = {0,
                               1,
                               5000,
                               10000000,
                               0xFF,
                               0xFFFF,
                               0xFFFFFFFFull,
                               0x80,
                               0x8000000000000000ull,
                               0x7FFFFFFFFFFFFFFFull,
                               0xFFFFFFFFFFFFFFFFull,
                               1711846740123456ull,
                               315360000000000ull};
    // One record serves all rounds. That works because each round sets every numeric field again
    // before ConstructStrings runs, so no number from an earlier round is shown.
    TqdMsg m{};
    for (int fmt = FIELDFORMAT_INT; fmt < FIELDFORMAT_Nums; ++fmt)
        for (uint64_t v : values)
        {
            FIELDFORMAT formats[FIELD_Nums];
            for (int f = 0; f < FIELD_Nums; ++f)
            {
                formats[f] = fieldIsString(f) ? FIELDFORMAT_STR : static_cast<FIELDFORMAT>(fmt);
                if (!fieldIsString(f)) m.SetIntValue(static_cast<FIELD>(f), v);
            }
            m.ConstructStrings(true, formats);
            for (int f = 0; f < FIELD_Nums; ++f)
            {
                if (fieldIsString(f)) continue;
                char buffer[FIELDTEXT_MAX + 16];
                // The filler makes stray writes visible: the buffer is 16 bytes longer than a text
                // may be, and every byte after the terminator must still be '#'.
                memset(buffer, '#', sizeof(buffer));
                const char* shown = m.DisplayText(f, formats, buffer);
                // A number is rendered into the caller's buffer, so the returned pointer must be
                // that buffer; otherwise the filler check would examine bytes that were not the
                // text's.
                ASSERT_EQ(shown, buffer);
                // Strictly less, because the terminating zero has to fit into FIELDTEXT_MAX too.
                ASSERT_LT(strlen(shown), static_cast<size_t>(FIELDTEXT_MAX))
                    << enumTable_FIELD[f].Key << " = " << v << " in " << enumTable_FIELDFORMAT[fmt].Key;
                for (size_t k = strlen(shown) + 1; k < sizeof(buffer); ++k)
                    ASSERT_EQ(buffer[k], '#');
                // The expected text is built from the value read back, not from v, since a narrow
                // field keeps only part of v: LEVEL set to 0xFF holds -1.
                ASSERT_EQ(std::string(shown), text(m.Int64(static_cast<FIELD>(f)), formats[f],
                                                   fieldIsUnsigned(static_cast<FIELD>(f))));
            }
        }
}

TEST(FieldText, MendedOverflowsOfTheOldWidths)
{
    TqdMsg m{};
    m.ETime = 10000000; // 10 s
    m.Count = 5000;
    m.Num2 = 1711846740123456ull; // a full date-time
    m.Flags = 0xFFFFFFFF;
    FIELDFORMAT formats[FIELD_Nums];
    for (int f = 0; f < FIELD_Nums; ++f)
        formats[f] = fieldIsString(f) ? FIELDFORMAT_STR : FIELDFORMAT_INT;
    formats[FIELD_ETIME] = FIELDFORMAT_DECIMAL6;
    formats[FIELD_NUM2] = FIELDFORMAT_MICROSECONDS;
    formats[FIELD_FLAGS] = FIELDFORMAT_HEX;
    m.ConstructStrings(true, formats);
    // Each text gets its own buffer, as DisplayText writes into the one it is given. The longest
    // text here, the date-time with microseconds, takes 26 characters plus the terminator.
    char b[5][FIELDTEXT_MAX];
    EXPECT_STREQ(m.DisplayText(FIELD_ETIME, formats, b[0]), "10.000000");
    EXPECT_STREQ(m.DisplayText(FIELD_COUNT, formats, b[1]), "5000");
    EXPECT_STREQ(m.DisplayText(FIELD_NUM2, formats, b[2]), "2024-03-31 00:59:00.123456");
    EXPECT_STREQ(m.DisplayText(FIELD_FLAGS, formats, b[3]), "0xFFFFFFFF");
    // Num1 was not assigned, so it shows the zero from the value-initialised record.
    EXPECT_STREQ(m.DisplayText(FIELD_NUM1, formats, b[4]), "0");
}

TEST(FieldText, DefaultFormatsShowStringsAsStrings)
{
    const PrefTqTableFields d = PrefTqTable::DefaultFormats();
    for (int f = 0; f < FIELD_Nums; ++f)
        EXPECT_EQ(fieldIsString(f), d.format[f] == FIELDFORMAT_STR) << enumTable_FIELD[f].Key;
    EXPECT_EQ(d.format[FIELD_TIME], FIELDFORMAT_MICROSECONDS);
    EXPECT_EQ(d.format[FIELD_ETIME], FIELDFORMAT_DECIMAL6);
    EXPECT_EQ(d.format[FIELD_TQKEY], FIELDFORMAT_HEX);
    EXPECT_EQ(fieldFromKey("TQKEY"), FIELD_TQKEY);
    // Keys are matched with their case, and an unknown key gives -1, which is no valid field
    // index.
    EXPECT_EQ(fieldFromKey("tqkey"), -1);
}

TEST(FieldText, StringFieldsAreTheSlotsOfTheParameterTable)
{
    TqdMsg m{};
    // The array is indexed by slot, not by field. All ten strings differ, so a field mapped to the
    // wrong slot shows a text that fails the comparison below.
    const char* s[TQFLD_Nums] = {"h", "n", "p", "t", "q", "f", "fn", "x", "s1", "spare"};
    m.SetTextValues(s, nullptr);
    const FIELDFORMAT formats[FIELD_Nums] = {};
    m.ConstructStrings(true, formats);
    for (int f = 0; f < FIELD_Nums; ++f)
    {
        EXPECT_EQ(m.ShowsNumber(f), !fieldIsString(f)) << enumTable_FIELD[f].Key;
        if (fieldIsString(f))
        {
            // No buffer is passed: a string field has to return its stored text without writing
            // anywhere.
            EXPECT_STREQ(m.DisplayText(f, formats, nullptr), s[fieldsParams[f].Slot]);
        }
    }
}
