// The text-log reader: templates matched against whole lines without their
// line end, each template with its own fields, severity words, unmatched
// lines, garbage and lines of any length.

#include "ImportTestUtil.h"
#include "Log2Tqd.h"
#include "TqTestUtil.h"
#include "TqdMsg.h"
#include "timer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace
{

// Holds the arguments of one AddTemplate call, so a test can list its templates as data; their
// order in the vector is the order in which they are added.
struct Template
{
    const char* Pattern;
    // The field at index i takes capture group i + 1. The list may be shorter than the number of
    // groups, and the groups left over are dropped.
    std::vector<FIELD> Fields;
    // When true, a line this template matches gets Level -1, whatever a FIELD_LEVEL group says.
    bool Error;
};

// Reads text with the templates; returns the images of every line.
std::vector<TqdProt> readAll(const std::string& text, const std::vector<Template>& templates,
                             std::vector<int>* consumed = nullptr)
{
    TempDir dir;
    const std::string path = dir.File("t.log");
    writeText(path, text);
    // Declared after dir, so the reader is destroyed before the directory object is.
    Log2TqdMulti reader(path.c_str());
    for (const Template& t : templates)
        reader.AddTemplate(t.Pattern, t.Fields.data(), static_cast<int>(t.Fields.size()), t.Error);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not compile
    // in a function that returns a vector.
    EXPECT_EQ(reader.Open(), 0);
    std::vector<TqdProt> images;
    for (;;)
    {
        // A fresh zeroed image for each line, so a field the matching template does not fill reads
        // as 0 or "" and nothing is carried over from the line before.
        TqdProt image{};
        // The image lives for one pass of the loop, so Rec has to be pointed at the new one before
        // each ReadRecord.
        reader.Rec = &image;
        try
        {
            // The result is the number of bytes the line took from the file, its line end
            // included.
            const int n = reader.ReadRecord();
            if (consumed) consumed->push_back(n);
        }
        catch (const TqLibExcept& e)
        {
            // The loop ends on any TqLibExcept, and one that is not the end of the stream also
            // fails the test. A bad line would therefore cut the result short; tests that expect
            // bad lines run their own loop.
            EXPECT_EQ(e.ERRCODE, static_cast<uint32_t>(TQLIB_ERR_END_OF_STREAM));
            break;
        }
        images.push_back(image);
    }
    return images;
}

// The local calendar time of a TIME value.
struct tm localOf(uint64_t micros)
{
    // TIME counts microseconds, so the division drops the fraction; a test that cares about it
    // checks Time % 1000000 itself. Converting back to local time lets the expected hours hold in
    // whatever time zone the test runs.
    const time_t seconds = static_cast<time_t>(micros / 1000000);
    struct tm t = {};
    localtime_r(&seconds, &t);
    return t;
}

// Loads a file through entry 0 of the predefined formats, the syslog one these tests are written
// for, and fills stats on the way.
TablePtr loadSysLog(const std::string& path, TqLoadStats* stats)
{
    DocLoaderImportFormat columns;
    std::string error;
    std::unique_ptr<TqReader> reader(
        ImportCreateReader(ImportPredefinedFormats(), 0, path.c_str(), columns, &error));
    // An empty pointer tells the caller that no reader could be made; callers must ASSERT_TRUE the
    // table before they use it. The error text is not passed on.
    if (!reader) return TablePtr();
    return TablePtr(loadWith(*reader, stats));
}

} // namespace

TEST(Log, SeverityWords)
{
    // The full lower-case words emerg, alert and crit give -4, -3 and -2. Otherwise an initial e
    // or E is enough for -1, which is why "EMERG" and "em" are plain errors. Words that fit
    // nothing, such as "panic", "al" and the empty one, fall back to 2, the level of info.
    const std::pair<const char*, int> cases[] = {
        {"err", -1},   {"Error", -1}, {"E", -1},    {"warning", 0}, {"W", 0},    {"emerg", -4},
        {"EMERG", -1}, {"alert", -3}, {"crit", -2}, {"notice", 1},  {"info", 2}, {"debug", 3},
        {"panic", 2},  {"em", -1},    {"", 2},      {"al", 2},      {"Info", 2}, {"deb", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log2TqdMulti::TrySyslogSeverity2Level(c.first, static_cast<int>(strlen(c.first))), c.second)
            << c.first;
    // only the group's bytes count, not what follows it in the line
    EXPECT_EQ(Log2TqdMulti::TrySyslogSeverity2Level("e merg", 1), -1);
    // Two bytes leave "de", too short to count as debug, so the result is the default 2, although
    // the whole "deb" gives 3.
    EXPECT_EQ(Log2TqdMulti::TrySyslogSeverity2Level("deb", 2), 2);
}

TEST(Log, SysLogFormatFillsItsFields)
{
    TempDir dir;
    const std::string path = dir.File("sys.log");
    // One line for each path through the format: a date with a month name, an ISO date ending in
    // CR LF, and a line that fits no template.
    writeText(path, "Jan  2 03:04:05 myhost kern.err kernel: disk failure on sda\n"
                    "2026-07-01 10:20:30 (box) daemon.notice cron: job started: nightly\r\n"
                    "this line matches no template\n");
    TqLoadStats stats;
    TablePtr table = loadSysLog(path, &stats);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 3);
    // An unmatched line is kept as a record and does not count as an error.
    EXPECT_EQ(stats.Errors, 0);

    const TqdRecord& a = table->GetRecordByOriginalIndex(OriginalIndex(0));
    EXPECT_STREQ(a.SlotString(TQFLD_HOST), "myhost");
    EXPECT_EQ(a.Level, -1);
    EXPECT_STREQ(a.SlotString(TQFLD_TQNAME), "kernel");
    EXPECT_STREQ(a.SlotString(TQFLD_TEXT), "disk failure on sda");

    const TqdRecord& b = table->GetRecordByOriginalIndex(OriginalIndex(1));
    EXPECT_STREQ(b.SlotString(TQFLD_HOST), "(box)");
    // The level comes from the word after the dot: "daemon.notice" gives 1.
    EXPECT_EQ(b.Level, 1);
    EXPECT_STREQ(b.SlotString(TQFLD_TQNAME), "cron");
    // matched without its CR: the text does not end in one
    EXPECT_STREQ(b.SlotString(TQFLD_TEXT), "job started: nightly");

    const TqdRecord& c = table->GetRecordByOriginalIndex(OriginalIndex(2));
    EXPECT_EQ(c.Level, 2);
    EXPECT_STREQ(c.SlotString(TQFLD_TEXT), "this line matches no template"); // the whole line
    EXPECT_STREQ(c.SlotString(TQFLD_HOST), "");
    // The line carries no time of its own, yet the record must still have one.
    EXPECT_GT(c.STime, 0u);
}

TEST(Log, TimeGroups)
{
    // One group covers three ways to write a time. For "2026-07-01T10:20:30" the first alternative
    // can take "2026", but no space follows, so matching moves on to the alternative with the T.
    const std::vector<Template> t = {
        {"(\\d+|\\w{3} +\\d+ [\\d:.]+|[\\d-]+T[\\d:]+) (.*)", {FIELD_TIME, FIELD_TEXT}, false}};
    const std::vector<TqdProt> images = readAll("123456 six digits\n"
                                                "Mar 14 15:09:26.535897 syslog form\n"
                                                "2026-07-01T10:20:30 date form\n",
                                                t);
    ASSERT_EQ(images.size(), 3u);
    // Bare digits are stored unchanged, as microseconds.
    EXPECT_EQ(images[0].Time, 123456u);

    // The year is left unchecked because this form of the date has none.
    const struct tm m = localOf(images[1].Time);
    // tm_mon counts from 0, so March is 2.
    EXPECT_EQ(m.tm_mon, 2);
    EXPECT_EQ(m.tm_mday, 14);
    EXPECT_EQ(m.tm_hour, 15);
    EXPECT_EQ(m.tm_min, 9);
    EXPECT_EQ(m.tm_sec, 26);
    // The six digits after the point are the microseconds within the second.
    EXPECT_EQ(images[1].Time % 1000000, 535897u);

    const struct tm d = localOf(images[2].Time);
    // tm_year counts from 1900: 2026 is 126.
    EXPECT_EQ(d.tm_year, 126);
    EXPECT_EQ(d.tm_mon, 6);
    EXPECT_EQ(d.tm_mday, 1);
    EXPECT_EQ(d.tm_hour, 10);
    EXPECT_EQ(d.tm_min, 20);
}

TEST(Log, NumericGroups)
{
    const std::vector<Template> t = {
        {"(\\S+) (\\S+) (\\S+) (\\S+)", {FIELD_IP, FIELD_NUM1, FIELD_LEVEL, FIELD_PID}, false}};
    const std::vector<TqdProt> images = readAll("10.1.2.3 0x10 7 017\n1.2.3 nope -1 99999999999\n", t);
    ASSERT_EQ(images.size(), 2u);
    // 10 is 0x0A in bits 0 to 7, 1 goes to bits 8 to 15, 2 to bits 16 to 23 and 3 to bits 24 to
    // 31, which makes 0x0302010A.
    EXPECT_EQ(images[0].Ip, 0x0302010Au); // first number in the low byte
    EXPECT_EQ(images[0].Num1, 16u);
    // A number in a level group is taken as it stands and not looked up as a severity word.
    EXPECT_EQ(images[0].Level, 7);
    EXPECT_EQ(images[0].Pid, 15u); // a leading 0 reads octal
    // An address with three numbers instead of four gives 0 and does not make the line bad.
    EXPECT_EQ(images[1].Ip, 0u);
    EXPECT_EQ(images[1].Num1, 0u); // "nope" does not convert; a letter starts no level word here
    EXPECT_EQ(images[1].Level, -1);
    // The value is above 4294967295, so this also shows that Pid holds more than 32 bits.
    EXPECT_EQ(images[1].Pid, 99999999999u);
}

// A group whose number its field cannot hold makes the line a bad line that
// says so, never a value saturated or cut to fit (a TIME of the year 294247).
TEST(Log, ValuesBeyondTheirFieldAreBadLines)
{
    struct Case
    {
        std::string Line;
        bool Bad;
        FIELD Field;
        // Compared through Int64, so the largest unsigned 64-bit PID appears as -1, while a SEQ of
        // -1 appears as 4294967295. Bad cases leave it at 0 and it is not read.
        int64_t Stored; // of a good line, as the field holds it
    };
    // A group as long as the scratch text (1,099 bytes: a whole line, cut
    // there) cannot be read as a number: a bad line, never the 0 of an empty
    // text. One byte shorter it still reads.
    const Case cases[] = {
        {std::string(1097, '0') + "1", false, FIELD_NUM1, 1},
        {std::string(1098, '0') + "1", true, FIELD_NUM1, 0},
        {std::string(1099, '9'), true, FIELD_NUM1, 0},
        {std::string(1500, '0'), true, FIELD_NUM1, 0},
        {std::string(1098, '9'), true, FIELD_NUM1, 0},
        {"T 9223372036854775807", false, FIELD_TIME, INT64_MAX},
        {"T 9223372036854775808", true, FIELD_TIME, 0},
        {"T 18446744073709551615", true, FIELD_TIME, 0},
        {"T 18446744073709551616", true, FIELD_TIME, 0},
        {"T 99999999999999999999999", true, FIELD_TIME, 0},
        {"T -9223372036854775808", false, FIELD_TIME, INT64_MIN},
        {"T 99:99999999999999999:00", true, FIELD_TIME, 0},
        {"P 18446744073709551615", false, FIELD_PID, -1},
        {"P 0xFFFFFFFFFFFFFFFF", false, FIELD_PID, -1},
        {"P 18446744073709551616", true, FIELD_PID, 0},
        {"P 0x10000000000000000", true, FIELD_PID, 0},
        {"P -9223372036854775808", false, FIELD_PID, INT64_MIN},
        {"P -9223372036854775809", true, FIELD_PID, 0},
        {"S 4294967295", false, FIELD_SEQ, 4294967295},
        {"S 4294967296", true, FIELD_SEQ, 0},
        {"S -1", false, FIELD_SEQ, 4294967295},
        {"L -128", false, FIELD_LEVEL, -128},
        {"L 256", true, FIELD_LEVEL, 0},
    };
    TempDir dir;
    const std::string path = dir.File("range.log");
    std::string text;
    for (const Case& c : cases)
        text += c.Line + "\n";
    writeText(path, text);
    Log2TqdMulti reader(path.c_str());
    const FIELD time[] = {FIELD_TIME}, pid[] = {FIELD_PID}, seq[] = {FIELD_SEQ}, level[] = {FIELD_LEVEL};
    // The order of these calls fixes the template numbers 1 to 5 in the error messages, and the
    // choice of number from the first letter further down depends on it.
    reader.AddTemplate("T (\\S+)", time, 1, false);
    reader.AddTemplate("P (\\S+)", pid, 1, false);
    reader.AddTemplate("S (\\S+)", seq, 1, false);
    reader.AddTemplate("L (\\S+)", level, 1, false);
    const FIELD num1[] = {FIELD_NUM1};
    // Takes the lines made of digits alone; the others start with a letter and a space, so they
    // cannot match it as whole lines.
    reader.AddTemplate("(\\d+)", num1, 1, false);
    ASSERT_EQ(reader.Open(), 0);
    std::vector<TqdMsg> images;
    std::vector<std::pair<uint32_t, std::string>> bad;
    for (;;)
    {
        TqdMsg image;
        reader.Rec = &image;
        try
        {
            reader.ReadRecord();
            images.push_back(image);
        }
        catch (const TqLibExcept& e)
        {
            // Any other error is collected and reading goes on. The loop ends only because the
            // reader has moved past a bad line by the time it throws.
            if (e.ERRCODE == static_cast<uint32_t>(TQLIB_ERR_END_OF_STREAM)) break;
            bad.emplace_back(e.ERRCODE, e.What());
        }
    }
    // The bad lines first, by their numbers: a line taken as good would
    // shift every value after it.
    std::vector<std::string> expectedBad;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    {
        const Case& c = cases[i];
        if (!c.Bad) continue;
        const int templ = c.Line[0] == 'T'   ? 1
                          : c.Line[0] == 'P' ? 2
                          : c.Line[0] == 'S' ? 3
                          : c.Line[0] == 'L' ? 4
                                             : 5;
        expectedBad.push_back("Line #" + std::to_string(i + 1) + ": value out of range in group 1 (" +
                              enumTable_FIELD[c.Field].Key + ") of template " + std::to_string(templ) +
                              "; the line is skipped");
    }
    std::vector<std::string> badTexts;
    for (const auto& b : bad)
    {
        EXPECT_EQ(b.first, IMPORT_ERR_OUT_OF_RANGE) << b.second;
        badTexts.push_back(b.second);
    }
    ASSERT_EQ(badTexts, expectedBad);
    EXPECT_EQ(reader.NumBad, static_cast<int>(expectedBad.size()));
    // Counts the good cases alone, since images has no entry for a bad line.
    size_t row = 0;
    for (const Case& c : cases)
    {
        if (c.Bad) continue;
        // Stops before images is indexed past its end if too few lines were read as good.
        ASSERT_LT(row, images.size()) << c.Line;
        EXPECT_EQ(images[row++].Int64(c.Field), c.Stored) << c.Line;
    }
    // Catches surplus images, which the loop above would not notice.
    EXPECT_EQ(images.size(), row);
}

TEST(Log, LinesAreMatchedWithoutTheirLineEnd)
{
    // the pattern has no room for a line end: it matches only the bare line
    const std::vector<Template> t = {{"(\\w+)", {FIELD_TEXT}, false}};
    std::vector<int> consumed;
    const std::vector<TqdProt> images = readAll("abc\r\ndef\nghi", t, &consumed);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_STREQ(images[0].SlotString(TQFLD_TEXT), "abc");
    EXPECT_STREQ(images[1].SlotString(TQFLD_TEXT), "def");
    EXPECT_STREQ(images[2].SlotString(TQFLD_TEXT), "ghi");
    // "abc" with CR LF is 5 bytes, "def" with LF is 4, and "ghi" at the end of the file has no
    // line end and is 3. The line end is left out of the match but still counted as consumed.
    EXPECT_EQ(consumed, (std::vector<int>{5, 4, 3}));
}

TEST(Log, EachTemplateFillsItsOwnFields)
{
    const std::vector<Template> t = {
        {"(\\d+) (\\w+)", {FIELD_NUM1, FIELD_TEXT}, false},
        {"(\\w+)=(\\w+)", {FIELD_TQNAME, FIELD_HOST}, false},
    };
    // "key=value" has no space, so it fails the first template and goes to the second, whose
    // groups fill a different pair of fields.
    const std::vector<TqdProt> images = readAll("42 answer\nkey=value\n", t);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].Num1, 42u);
    EXPECT_STREQ(images[0].SlotString(TQFLD_TEXT), "answer");
    EXPECT_STREQ(images[1].SlotString(TQFLD_TQNAME), "key");
    EXPECT_STREQ(images[1].SlotString(TQFLD_HOST), "value");
    EXPECT_EQ(images[1].Num1, 0u);
    EXPECT_STREQ(images[1].SlotString(TQFLD_TEXT), "");
}

TEST(Log, FirstTemplateWinsAndErrorFlag)
{
    const std::vector<Template> t = {
        {"(\\w+) (.*)", {FIELD_LEVEL, FIELD_TEXT}, true},
        {"(\\w+) (.*)", {FIELD_TQNAME, FIELD_TEXT}, false},
    };
    // Both patterns fit the line. By its word, "info" would be level 2, so -1 can come only from
    // the first template's flag.
    const std::vector<TqdProt> images = readAll("info all is well\n", t);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].Level, -1); // the flag wins over the word
    EXPECT_STREQ(images[0].SlotString(TQFLD_TQNAME), "");
    EXPECT_STREQ(images[0].SlotString(TQFLD_TEXT), "all is well");
}

TEST(Log, GroupsBeyondTheFieldsAndGroupsNotTaken)
{
    const std::vector<Template> t = {{"(a)?(\\w+) (\\w+) (\\w+)", {FIELD_TQNAME, FIELD_TEXT}, false}};
    const std::vector<TqdProt> images = readAll("bcd efg hij\n", t);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_STREQ(images[0].SlotString(TQFLD_TQNAME), ""); // group 1 took no part
    // A group that took no part still uses up its field: TEXT belongs to group 2 and does not move
    // up to TQNAME. Groups 3 and 4 have no field.
    EXPECT_STREQ(images[0].SlotString(TQFLD_TEXT), "bcd");
    EXPECT_STREQ(images[0].SlotString(TQFLD_HOST), "");
}

TEST(Log, AtMostEightTemplates)
{
    TempDir dir;
    const std::string path = dir.File("n.log");
    // "t8" comes first because it fits none of the eight accepted patterns, just the one that is
    // refused.
    writeText(path, "t8\nt0\n");
    Log2TqdMulti reader(path.c_str());
    const FIELD text[] = {FIELD_TEXT};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(reader.AddTemplate(("(t" + std::to_string(i) + ")").c_str(), text, 1, false));
    // Added with the error flag set, so that if it were accepted, the level of "t8" would be -1
    // instead of the 2 expected below.
    EXPECT_FALSE(reader.AddTemplate("(t8)", text, 1, true));
    EXPECT_EQ(reader.TemplateCount(), 8);
    ASSERT_EQ(reader.Open(), 0);
    TqdProt image{};
    reader.Rec = &image;
    reader.ReadRecord();
    EXPECT_EQ(reader.Unmatched, 1); // the ninth was not added
    // An unmatched line goes whole into TEXT, with level 2.
    EXPECT_STREQ(image.SlotString(TQFLD_TEXT), "t8");
    EXPECT_EQ(image.Level, 2);
    reader.ReadRecord();
    EXPECT_STREQ(image.SlotString(TQFLD_TEXT), "t0");
    // The count stays at 1, as "t0" matches the first template.
    EXPECT_EQ(reader.Unmatched, 1);
}

TEST(Log, GarbageAndAHugeLine)
{
    TempDir dir;
    const std::string path = dir.File("garbage.log");
    std::string text = "Jan  2 03:04:05 h1 kern.info k: first\n";
    // The explicit length of 17 is needed because the literal contains a zero byte, at which a
    // plain C string would end. The CR in the middle must not split the line.
    text += std::string("\x01\x02\0\xff\xfe\r garbage \x80\n", 17);
    text += "Jan  2 03:04:06 h2 kern.info huge: " + std::string(1024 * 1024, 'x') + "\n";
    text += "-- MARK --\n";
    // No line end here, so the last record also tests a line closed by the end of the file.
    text += "Jan  2 03:04:07 h3 kern.warning k: last";
    writeText(path, text);
    TqLoadStats stats;
    TablePtr table = loadSysLog(path, &stats);
    ASSERT_TRUE(table);
    // First, garbage, huge, mark and last: the huge line stays one record and its cut part does
    // not turn up as further lines.
    ASSERT_EQ(table->RecordCount, 5);
    EXPECT_EQ(stats.Errors, 0);
    // Bytes covers the whole file, including the part of the huge line that did not fit into its
    // record.
    EXPECT_EQ(stats.Bytes, static_cast<int64_t>(text.size()));
    const TqdRecord& huge = table->GetRecordByOriginalIndex(OriginalIndex(2));
    EXPECT_STREQ(huge.SlotString(TQFLD_HOST), "h2");
    EXPECT_STREQ(huge.SlotString(TQFLD_TQNAME), "huge");
    EXPECT_EQ(huge.SlotString(TQFLD_TEXT)[0], 'x'); // cut, not lost
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(4)).SlotString(TQFLD_TEXT), "last");
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(4)).Level, 0);
}

TEST(Log, BrokenPatternMatchesNothing)
{
    const std::vector<Template> t = {{"(unclosed", {FIELD_TEXT}, false}, {"(.*)", {FIELD_TQNAME}, false}};
    // The line has the same characters as the broken pattern, so a reader that fell back to
    // comparing it literally would fill TEXT and be noticed. The next template is still tried.
    const std::vector<TqdProt> images = readAll("(unclosed\n", t);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_STREQ(images[0].SlotString(TQFLD_TEXT), "");
    EXPECT_STREQ(images[0].SlotString(TQFLD_TQNAME), "(unclosed");
}

TEST(Log, ReadErrorIsOneBadRecordThenTheEnd)
{
    // On Linux this file opens, but reading at offset 0 fails because nothing is mapped at that
    // address, which gives a read error after a successful Open.
    Log2TqdMulti reader("/proc/self/mem");
    ASSERT_EQ(reader.Open(), 0);
    TqdProt image{};
    reader.Rec = &image;
    // Starts at 0, so a call that returns without throwing fails the comparison below.
    uint32_t codes[2] = {};
    for (uint32_t& code : codes)
    {
        try
        {
            reader.ReadRecord();
        }
        catch (const TqLibExcept& e)
        {
            code = e.ERRCODE;
        }
    }
    EXPECT_EQ(codes[0], static_cast<uint32_t>(TQLIB_ERR_FILE_IO));
    // The second call must report the end and not the same error again, or a loop that skips bad
    // records would never finish.
    EXPECT_EQ(codes[1], static_cast<uint32_t>(TQLIB_ERR_END_OF_STREAM));
    EXPECT_EQ(reader.NumBad, 1);
}

// A template whose regular expression gives up on a line (spends its step
// budget) makes that line a bad line with its own code and a message naming
// it, never a record with empty fields; the lines around it load, and no later
// template is tried on it.
TEST(Log, TemplateThatGivesUpMakesABadLine)
{
    TempDir dir;
    const std::string path = dir.File("hostile.log");
    // The middle line has no "=", so the run of .* in the first alternative tries a huge number of
    // ways to divide 1000 letters before the simple second alternative gets its turn. The short
    // lines need few steps.
    const std::string text = "first=1\n" + std::string(1000, 'a') + "\nlast=2\n";
    writeText(path, text);
    Log2TqdMulti reader(path.c_str());
    const FIELD textField[] = {FIELD_TEXT};
    const FIELD nameField[] = {FIELD_TQNAME};
    reader.AddTemplate("(.*.*.*.*.*.*.*.*.*.*=|.*)", textField, 1, false);
    // Fits any line, so trying it after the first template gave up would add a third record with
    // TQNAME filled.
    reader.AddTemplate("(.*)", nameField, 1, false);
    ASSERT_EQ(reader.Open(), 0);
    struct Monitor : TqLoadMonitor
    {
        std::vector<std::pair<uint32_t, std::string>> Bad;
        // Keeps code and text of each bad record, so that the test can check both after the load.
        void BadRecord(const Halvo::TqExcept& e) override { Bad.emplace_back(e.ERRCODE, e.What()); }
    } monitor;
    TablePtr table(new TqTable(path.c_str(), "t", prefTqTable));
    const TqLoadStats stats = TqLoadRecords(*table, reader, reader.GetSize(), TqLoadOptions(), &monitor);
    EXPECT_EQ(stats.Errors, 1);
    // The bytes of the bad line, 1000 letters and the line end, are left out of the count: 8 + 7 =
    // 15 remain.
    EXPECT_EQ(stats.Bytes, static_cast<int64_t>(text.size()) - 1001);
    ASSERT_EQ(table->RecordCount, 2);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "first=1");
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TEXT), "last=2");
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TQNAME), "");
    ASSERT_EQ(monitor.Bad.size(), 1u);
    EXPECT_EQ(monitor.Bad[0].first, IMPORT_ERR_TOO_COMPLEX);
    EXPECT_EQ(monitor.Bad[0].second,
              "Line #2: Regular expression is too complex (template 1); the line is skipped");
    EXPECT_EQ(reader.NumBad, 1);
    // NumRead counts the two good lines; the bad one is in NumBad instead.
    EXPECT_EQ(reader.NumRead, 2);

    // tqdump counts it and warns of it on standard error.
    const std::string formats = dir.File("TqFormats.ini");
    writeText(formats, "[Format1]\nName=\"Hostile\"\nExtension=log\nEnabled=1\nVisual=2\nMode=1\n"
                       "TEXT=0,\"(.*.*.*.*.*.*.*.*.*.*=|.*)\"\n");
    // Standard error is joined to standard output, so the warning and the count can both be looked
    // for in the one captured text.
    const std::string command =
        std::string(TQDUMP_PATH) + " --count --import-format " + formats + " Hostile " + path + " 2>&1";
    const vtltest::CommandRun run = vtltest::runCommand(command);
    // A bad line does not make the tool fail: its exit status stays 0.
    EXPECT_EQ(run.Status, 0);
    const std::string& out = run.Out;
    EXPECT_NE(out.find("Line #2: Regular expression is too complex"), std::string::npos) << out;
    EXPECT_NE(out.find("# records 2 bad 1"), std::string::npos) << out;
}
