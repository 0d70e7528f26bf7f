// The one-delimiter reader: columns to fields, numbers, bad lines counted
// (never taken for the end of the file), lines of any length.

#include "FileCsv.h"
#include "ImportTestUtil.h"
#include "TqTestUtil.h"
#include "TqdMsg.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

struct Outcome
{
    bool Bad = false;
    int Numbers = 0;
    int Offset = 0;
    uint32_t Code = 0;
    std::string Message;
    int Consumed = 0;
    TqdProt Image{};
};

// Reads the first line of text with the columns.
Outcome readOne(const std::string& text, std::vector<FIELD> columns, char separator)
{
    TempDir dir;
    const std::string path = dir.File("one.csv");
    writeText(path, text);
    FileCsv reader(path.c_str(), static_cast<int>(columns.size()), columns.data(), separator);
    EXPECT_EQ(reader.Open(), 0);
    Outcome o;
    reader.Rec = &o.Image;
    try
    {
        o.Consumed = reader.ReadRecord();
    }
    catch (const TqLibExcept& e)
    {
        o.Bad = true;
        o.Code = e.ERRCODE;
        o.Numbers = reader.BadNumbers;
        o.Message = e.What();
        o.Offset = reader.BadOffset;
        EXPECT_EQ(reader.NumBad, 1);
    }
    return o;
}

const std::vector<FIELD> TEXT_NUM1 = {FIELD_TEXT, FIELD_NUM1};

} // namespace

TEST(Csv, LineCases)
{
    struct Case
    {
        const char* Line;
        std::vector<FIELD> Columns;
        char Separator;
        bool Bad;
        const char* Text;
        uint64_t Num1;
        int Offset; // of a bad line
        int Numbers;
    };
    const std::vector<FIELD> NUM1_TEXT = {FIELD_NUM1, FIELD_TEXT};
    const std::vector<FIELD> THREE = {FIELD_TEXT, FIELD_NUM1, FIELD_NUM2};
    const Case cases[] = {
        {"abc,42\n", TEXT_NUM1, ',', false, "abc", 42, 0, 0},
        {"abc,x\n", TEXT_NUM1, ',', true, "", 0, 4, 0},
        {"abc,007\n", TEXT_NUM1, ',', false, "abc", 7, 0, 0},
        {"abc,\n", TEXT_NUM1, ',', false, "abc", 0, 0, 0},      // empty last number
        {"abc,42", TEXT_NUM1, ',', false, "abc", 42, 0, 0},     // no line end at all
        {"abc,42\r\n", TEXT_NUM1, ',', false, "abc", 42, 0, 0}, // CR LF
        {"abc,-5\n", TEXT_NUM1, ',', true, "", 0, 4, 0},        // no sign
        {"abc, 5\n", TEXT_NUM1, ',', true, "", 0, 4, 0},        // no blank
        {"abc\n", TEXT_NUM1, ',', false, "abc", 0, 0, 0},       // too few columns, last numeric
        {"abc,1,2,3\n", TEXT_NUM1, ',', false, "abc", 1, 0, 0}, // too many columns
        {"abc,1\n", THREE, ',', true, "", 0, 5, 0},             // too few: NUM1 is not the last column
        {"\"abc,9\n", TEXT_NUM1, ',', false, "\"abc", 9, 0, 0}, // a quote stays text
        {"a;b;5\n", TEXT_NUM1, ';', true, "", 0, 2, 0},         // every separator ends a string
        {"ab;5\n", TEXT_NUM1, ';', false, "ab", 5, 0, 0},
        {",abc\n", NUM1_TEXT, ',', false, "abc", 0, 0, 0}, // an empty number is 0
        {"7,abc\n", NUM1_TEXT, 0, false, "abc", 7, 0, 0},  // no separator: ',' ends a number
        // a header line and an empty line fail at offset 0 with nothing
        // stored: as plain codes they would read as the end of the file
        {"NUM1,TEXT\n", NUM1_TEXT, ',', true, "", 0, 0, 0},
        {"\n", NUM1_TEXT, ',', true, "", 0, 0, 0},
        // around the last value of 64 bits
        {"9999999999999999999,x\n", NUM1_TEXT, ',', false, "x", 9999999999999999999u, 0, 0},
        {"18446744073709551615,x\n", NUM1_TEXT, ',', false, "x", UINT64_MAX, 0, 0},
        {"18446744073709551614,x\n", NUM1_TEXT, ',', false, "x", UINT64_MAX - 1, 0, 0},
        {"00000000000000000000000042,x\n", NUM1_TEXT, ',', false, "x", 42, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Line);
        const Outcome o = readOne(c.Line, c.Columns, c.Separator);
        ASSERT_EQ(o.Bad, c.Bad);
        if (c.Bad)
        {
            EXPECT_EQ(o.Code, IMPORT_ERR_BAD_LINE);
            EXPECT_NE(o.Code, static_cast<uint32_t>(TQLIB_ERR_END_OF_STREAM));
            EXPECT_EQ(o.Offset, c.Offset);
            EXPECT_EQ(o.Numbers, c.Numbers);
            continue;
        }
        EXPECT_STREQ(o.Image.SlotString(TQFLD_TEXT), c.Text);
        EXPECT_EQ(o.Image.Num1, c.Num1);
        EXPECT_EQ(o.Consumed, static_cast<int>(strlen(c.Line)));
        EXPECT_EQ(o.Image.Level, 2); // no LEVEL column: the level of a text-log record
        EXPECT_GT(o.Image.STime, 0u);
    }
}

TEST(Csv, OffsetsBeyond255AreReportedWhole)
{
    const std::string text(300, 't');
    const Outcome o = readOne(text + ",x\n", TEXT_NUM1, ',');
    ASSERT_TRUE(o.Bad);
    EXPECT_EQ(o.Offset, 301);
}

TEST(Csv, EveryFieldKindAndWidth)
{
    const std::vector<FIELD> columns = {FIELD_TIME, FIELD_PID,    FIELD_LEVEL,
                                        FIELD_SEQ,  FIELD_TQNAME, FIELD_HOST};
    const Outcome o = readOne("1767225600000001,4294967297,255,4294967295,NET,box\n", columns, ',');
    ASSERT_FALSE(o.Bad);
    EXPECT_EQ(o.Image.Time, 1767225600000001u);
    EXPECT_EQ(o.Image.Pid, 4294967297u); // 64-bit field
    EXPECT_EQ(o.Image.Level, -1);        // 255 in an 8-bit level
    EXPECT_EQ(o.Image.Seq, 4294967295u); // the largest of 32 bits
    EXPECT_STREQ(o.Image.SlotString(TQFLD_TQNAME), "NET");
    EXPECT_STREQ(o.Image.SlotString(TQFLD_HOST), "box");
}

// A number that its field cannot hold is a bad line that says so, never a
// value cut or saturated to fit: around the top of the signed and unsigned
// 64-bit range, times (signed microseconds) through both of their readings,
// and the narrower fields.
TEST(Csv, ValuesBeyondTheirFieldAreBadLines)
{
    struct Case
    {
        FIELD Field;
        const char* Value;
        bool Bad;
        uint64_t Stored; // of a good line, as the field holds it
    };
    const Case cases[] = {
        {FIELD_TIME, "9223372036854775807", false, uint64_t(INT64_MAX)},
        {FIELD_TIME, "9223372036854775808", true, 0},
        {FIELD_TIME, "18446744073709551615", true, 0},
        {FIELD_TIME, "18446744073709551616", true, 0},
        {FIELD_TIME, "99999999999999999999999", true, 0},
        // through the date and time parser
        {FIELD_TIME, "0x7fffffffffffffff", false, uint64_t(INT64_MAX)},
        {FIELD_TIME, "+9223372036854775808", true, 0},
        {FIELD_TIME, "-9223372036854775809", true, 0},
        {FIELD_TIME, "99:99999999999999999:00", true, 0},
        {FIELD_PID, "9223372036854775808", false, uint64_t(1) << 63},
        {FIELD_PID, "18446744073709551615", false, UINT64_MAX},
        {FIELD_PID, "18446744073709551616", true, 0},
        {FIELD_NUM1, "18446744073709551616999", true, 0},
        {FIELD_SEQ, "4294967295", false, 4294967295u},
        {FIELD_SEQ, "4294967296", true, 0},
        {FIELD_NEST, "65536", true, 0},
        {FIELD_LEVEL, "256", true, 0},
    };
    for (const Case& c : cases)
    {
        const std::string line = std::string("a,") + c.Value + ",z\n";
        SCOPED_TRACE(line);
        const Outcome o = readOne(line, {FIELD_TEXT, c.Field, FIELD_TQNAME}, ',');
        ASSERT_EQ(o.Bad, c.Bad);
        if (c.Bad)
        {
            EXPECT_EQ(o.Code, IMPORT_ERR_OUT_OF_RANGE);
            EXPECT_EQ(o.Offset, 2); // where the column starts
            EXPECT_EQ(o.Numbers, 0);
            EXPECT_EQ(o.Message, std::string("Line #1: value out of range in column 2 (") +
                                     enumTable_FIELD[c.Field].Key + ") at offset 2, 0 numbers read");
            continue;
        }
        TqdMsg stored;
        static_cast<TqdProt&>(stored) = o.Image;
        EXPECT_EQ(static_cast<uint64_t>(stored.Int64(c.Field)), c.Stored);
        EXPECT_STREQ(o.Image.SlotString(TQFLD_TQNAME), "z");
    }

    // in a load: the line is counted bad, the lines around it stay
    TempDir dir;
    const std::string path = dir.File("range.csv");
    writeText(path, "1,one\n99999999999999999999999,huge\n2,two\n");
    const std::vector<FIELD> columns = {FIELD_TIME, FIELD_TEXT};
    FileCsv reader(path.c_str(), 2, columns.data(), ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    ASSERT_TRUE(table);
    EXPECT_EQ(stats.Errors, 1);
    ASSERT_EQ(table->RecordCount, 2);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TEXT), "two");
}

TEST(Csv, BadLinesAreCountedAndTheLoadGoesOn)
{
    TempDir dir;
    const std::string path = dir.File("bad.csv");
    // header, empty line, good, bad number, good, too few, good
    const std::string text = "NUM1,TEXT\n\n1,one\nx,bad\n2,two\n3\n4,four\n";
    writeText(path, text);
    const std::vector<FIELD> columns = {FIELD_NUM1, FIELD_TEXT};
    FileCsv reader(path.c_str(), 2, columns.data(), ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 3);
    EXPECT_EQ(stats.Errors, 4);
    EXPECT_EQ(reader.NumBad, 4);
    EXPECT_EQ(reader.NumRead, 3);
    const char* texts[] = {"one", "two", "four"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(i)).SlotString(TQFLD_TEXT), texts[i]) << i;
        // the loader keeps the numbers of the file's columns
        EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(i)).Num1, i == 2 ? 4u : i + 1u) << i;
    }
}

// A record's receipt time (STIME) is when its part of the file was read: it
// lies within the load, never goes back, and moves on as the file is read
// in several pieces.
TEST(Csv, ReceiptTimeIsWhenTheLineWasRead)
{
    TempDir dir;
    const std::string path = dir.File("stime.csv");
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += std::to_string(i) + ",a line of text long enough to need several reads\n";
    writeText(path, text);
    const std::vector<FIELD> columns = {FIELD_NUM1, FIELD_TEXT};
    const uint64_t before = static_cast<uint64_t>(Halvo::TIMER::NowMicros());
    FileCsv reader(path.c_str(), 2, columns.data(), ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    const uint64_t after = static_cast<uint64_t>(Halvo::TIMER::NowMicros());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 40000);
    uint64_t last = before;
    int changes = 0;
    for (int i = 0; i < table->RecordCount; ++i)
    {
        const uint64_t stime = table->GetRecordByOriginalIndex(OriginalIndex(i)).STime;
        ASSERT_GE(stime, last) << i;
        ASSERT_LE(stime, after) << i;
        changes += stime != last;
        last = stime;
    }
    EXPECT_GT(changes, 1);
}

TEST(Csv, TenBadLinesFirstGiveUp)
{
    TempDir dir;
    const std::string path = dir.File("allbad.csv");
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "header,line\n";
    text += "5,five\n";
    writeText(path, text);
    const std::vector<FIELD> columns = {FIELD_NUM1, FIELD_TEXT};
    FileCsv reader(path.c_str(), 2, columns.data(), ',');
    TqLoadStats stats;
    TqTable* table = loadWith(reader, &stats);
    ASSERT_TRUE(table);
    EXPECT_TRUE(stats.TooManyErrors);
    table->Release();
}

TEST(Csv, ALongLineIsOneRecordAndConsumedWhole)
{
    TempDir dir;
    const std::string path = dir.File("long.csv");
    const std::string longText(1024 * 1024, 'L');
    const std::string text = "first,1\n" + longText + ",2\n" + "last,3\n";
    writeText(path, text);
    FileCsv reader(path.c_str(), 2, TEXT_NUM1.data(), ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    ASSERT_TRUE(table);
    // the long line is cut to 1099 bytes: its number is gone with its tail,
    // and the text column (the last one there) is taken as the string
    ASSERT_EQ(table->RecordCount, 3);
    EXPECT_EQ(stats.Errors, 0);
    EXPECT_EQ(stats.Bytes, static_cast<int64_t>(text.size()));
    const TqdRecord& middle = table->GetRecordByOriginalIndex(OriginalIndex(1));
    EXPECT_EQ(middle.SlotString(TQFLD_TEXT)[0], 'L');
    EXPECT_EQ(middle.Num1, 0u);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(2)).SlotString(TQFLD_TEXT), "last");
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(2)).Num1, 3u);
}

TEST(Csv, EmptyFileIsEmptyDocument)
{
    TempDir dir;
    const std::string path = dir.File("empty.csv");
    writeText(path, "");
    FileCsv reader(path.c_str(), 2, TEXT_NUM1.data(), ',');
    TqLoadStats stats;
    TqTable* table = loadWith(reader, &stats);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RecordCount, 0);
    EXPECT_EQ(stats.Errors, 0);
    table->Release();
}

TEST(Csv, MoreThan25ColumnsAreCut)
{
    std::vector<FIELD> columns(30, FIELD_NUM1);
    FileCsv reader("/nonexistent", 30, columns.data(), ',');
    EXPECT_EQ(reader.Columns(), 25);
}

TEST(Csv, ReadErrorIsOneBadRecordThenTheEnd)
{
    // the process's memory opens for reading; a read at offset 0 fails
    FileCsv reader("/proc/self/mem", 2, TEXT_NUM1.data(), ',');
    TqLoadStats stats;
    TqLoadOptions options;
    options.StopAtSize = false;
    ASSERT_EQ(reader.Open(), 0);
    TqTable* table = new TqTable("dir", "dir", prefTqTable);
    stats = TqLoadRecords(*table, reader, 0, options, nullptr);
    EXPECT_EQ(table->RecordCount, 0);
    EXPECT_EQ(stats.Errors, 1);
    EXPECT_EQ(stats.Attempts, 1);
    table->Release();
}
