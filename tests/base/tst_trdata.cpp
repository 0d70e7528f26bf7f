// The TqProt record built from a message, byte for byte, its string-area
// limits, and the display line.
#include "tq_support.h"
#include "case_printer.h"

#include "str.h"
#include "thread.h"
#include "tqproc.h"
#include "trdata.h"

#include <cstdlib>
#include <string>

using Halvo::TqProc;
using Halvo::TRMSG;
using tqtest::ExpectedRecord;

namespace
{

// In microseconds, like the time of a record. The display tests pass it as the start time, and the
// line then shows the distance from it.
constexpr uint64_t BASE_TIME = 1000000000000;

// Fixes what would vary between runs, the process id, and catches console lines in Sink. Both are
// global settings, so TearDown puts the old id back and takes the sink out.
class TqRecord : public ::testing::Test
{
protected:
    tqtest::CaptureSink Sink;
    uint32_t SavedPid = 0;

    void SetUp() override
    {
        Halvo::conpSetSink(&Sink);
        // Has to be read before the next line overwrites it.
        SavedPid = Halvo::THREAD::ProcessId;
        Halvo::THREAD::ProcessId = 0x4d2;
    }
    void TearDown() override
    {
        Halvo::THREAD::ProcessId = SavedPid;
        // Sink is a member of the fixture and dies with it, so the console must let go of it
        // first.
        Halvo::conpSetSink(nullptr);
    }
};

// Fills in the fields a record needs, with fixed values the expected bytes can rely on: 1700000000
// s and 123456 us become the time 1700000000123456. Tests then set the strings they are about.
TRMSG message(const char* name, int8_t level, uint16_t flags)
{
    TRMSG msg;
    msg.Name = name;
    msg.Level = level;
    msg.Flags = flags;
    msg.Sec = 1700000000;
    msg.Usec = 123456;
    msg.Cnt = 7;
    msg.Tid = 4242;
    return msg;
}

// Takes the length the conversion returned, so bytes behind the used part of the string area do
// not enter the comparison.
std::vector<uint8_t> bytesOf(const TqProt& rec, int length)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&rec);
    return std::vector<uint8_t>(p, p + length);
}

// Converts a message whose text is a format expanded with the arguments given.
__attribute__((format(printf, 3, 4))) int convertExpanded(TRMSG& msg, TqProt& rec, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    msg.Text = format;
    // The argument list is what makes the text a format; without it the same text is stored as it
    // stands. The conversion has to run before va_end, while the list is valid.
    msg.Args = &args;
    const int length = TqProc::Trmsg2Tqprot(&msg, &rec);
    va_end(args);
    // The list is a local of this function while msg belongs to the caller, so the pointer must
    // not stay behind.
    msg.Args = nullptr;
    return length;
}

} // namespace

TEST_F(TqRecord, HeaderAndStringsAreLaidOutByteForByte)
{
    // A control record without file, function or text, written out in full.
    TRMSG msg = message("GUI", 1, 0x1500);
    // Chosen so that the eight bytes of the time all differ, which shows their order in the
    // record: lowest byte first.
    msg.Sec = 72623859790;
    msg.Usec = 382856; // time 0x0102030405060708
    msg.Tid = 0x22;
    msg.Key = 0x33;
    msg.Cnt = 5;
    TqProt rec;
    const int length = TqProc::Trmsg2Tqprot(&msg, &rec);

    // clang-format off
    const std::vector<uint8_t> expected = {
        0x00, 0x15, 0x00, 0x00, 0xAA, 0xAA, 0x00, 0x01,                         // flags, sync, reserved, level
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,                         // time
        0xd2, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // process id
        0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // thread id
        0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // key
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                         // counter, line
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,             // offsets 0-4
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,             // offsets 5-9
        0x05, 0x00, 0x00, 0x00,                                                 // area length, 0
        0x00, 'G', 'U', 'I', 0x00,                                              // string area
    };
    // clang-format on
    ASSERT_EQ(length, 77);
    // The 77 bytes are a header of 72 and a string area of 5: a leading NUL, "GUI" and its NUL.
    // The class name therefore has offset 1, and the other offsets stay 0.
    EXPECT_EQ(bytesOf(rec, length), expected);
}

// Strings are packed one behind the other, each with its NUL: after the leading NUL, "SYS" is at
// 1, "a.cpp" at 5, "f" at 11 and "hello" at 13. The area ends at 19, which gives the length of 72
// + 19.
TEST_F(TqRecord, EveryStringGoesToItsSlotInOrder)
{
    TRMSG msg = message("SYS", -1, TQFLAGS_FINAL);
    msg.Key = 0x1122334455667788;
    msg.File = "a.cpp";
    msg.Line = 12;
    msg.Func = "f";
    msg.Text = "hello";
    TqProt rec;
    const int length = TqProc::Trmsg2Tqprot(&msg, &rec);

    ExpectedRecord expected;
    expected.Flags = 1;
    expected.Level = -1;
    expected.Time = 1700000000123456;
    expected.Pid = 0x4d2;
    expected.Tid = 4242;
    expected.Key = 0x1122334455667788;
    expected.Cnt = 7;
    expected.Line = 12;
    expected.Strings = {
        {TqProt::TQNAME, "SYS"}, {TqProt::FILE, "a.cpp"}, {TqProt::FUNC, "f"}, {TqProt::TEXT, "hello"}};
    // Compares the whole record with one put together independently by ExpectedRecord, so a field
    // in the wrong place shows up even if its accessor would agree with it.
    EXPECT_EQ(bytesOf(rec, length), expected.Bytes());
    EXPECT_EQ(length, 72 + 19);
}

TEST_F(TqRecord, RecordWithoutOptionalStringsHoldsTheClassNameAtOffsetOne)
{
    TRMSG msg = message("TABLE", 1, 0);
    TqProt rec;
    const int length = TqProc::Trmsg2Tqprot(&msg, &rec);
    EXPECT_EQ(rec.Offs[TqProt::TQNAME], 1);
    // The 2 stands for the leading NUL of the area and the one that ends the name.
    EXPECT_EQ(rec.OptLen, 2 + 5);
    EXPECT_EQ(length, 72 + 2 + 5);
    for (int slot : {TqProt::FILE, TqProt::FUNC, TqProt::TEXT})
        EXPECT_EQ(rec.Offs[slot], 0) << slot;
    // Offset 0 leads to the NUL at the start of the area, so an absent string can be read like an
    // empty one.
    EXPECT_STREQ(rec.String(TqProt::TEXT), "");
}

TEST_F(TqRecord, AFormatWithoutArgumentListIsStoredLiterally)
{
    // Check texts are never formats: "%s" and "%n" must not be read as such.
    TRMSG msg = message("SYS", -6, 0);
    // Flags are 0 here, without TQFLAGS_FINAL, so it is the missing argument list alone that keeps
    // the text from being expanded.
    msg.Text = "p != nullptr && %s %n %d";
    TqProt rec;
    TqProc::Trmsg2Tqprot(&msg, &rec);
    EXPECT_STREQ(rec.String(TqProt::TEXT), "p != nullptr && %s %n %d");
    EXPECT_EQ(rec.Flags, 0u);
}

TEST_F(TqRecord, AnExpandedFormatUsesTheCallersArguments)
{
    TRMSG msg = message("ANTLR", 0, 0);
    TqProt rec;
    convertExpanded(msg, rec, "%s(%d) : error %lu : %.2f", "expr", 3, 42ul, 1.5);
    EXPECT_STREQ(rec.String(TqProt::TEXT), "expr(3) : error 42 : 1.50");
    // The notice about a long line must not appear for a text that fits.
    EXPECT_TRUE(Sink.Lines.empty());
}

// "SYS" ends at byte 4, so the text starts at 5 and 379 bytes remain.
struct AreaCase
{
    const char* name;
    size_t textLength;
    // True sends the text through convertExpanded as the argument of "%s"; false stores it
    // directly with TQFLAGS_FINAL.
    bool expanded;
    bool marked;         // ends in " TRUNCATED..."
    // At most 378, as one of the 379 bytes goes to the NUL.
    size_t storedLength; // of the text
    // Either 0 or 2: the notice and, on a line of its own, the format.
    size_t consoleLines;
};

// GoogleTest finds this function by the type of its argument and uses it to show the parameter of
// a failed case; without it the report would show raw bytes.
void PrintTo(const AreaCase& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("name", c.name)("textLength", c.textLength)("expanded", c.expanded)(
        "marked", c.marked)("storedLength", c.storedLength)("consoleLines", c.consoleLines);
}

class TqRecordArea : public TqRecord, public ::testing::WithParamInterface<AreaCase>
{
};

TEST_P(TqRecordArea, TextIsCutToTheAreaAndMarkedWhenExpanded)
{
    const AreaCase& c = GetParam();
    const std::string text(c.textLength, 'x');
    TRMSG msg = message("SYS", 1, c.expanded ? uint16_t{0} : uint16_t{TQFLAGS_FINAL});
    TqProt rec;
    int length;
    if (c.expanded)
    {
        length = convertExpanded(msg, rec, "%s", text.c_str());
    }
    else
    {
        msg.Text = text.c_str();
        length = TqProc::Trmsg2Tqprot(&msg, &rec);
    }
    // The sums below start from 5, so there is no point in going on with another offset.
    ASSERT_EQ(rec.Offs[TqProt::TEXT], 5);
    const std::string stored = rec.String(TqProt::TEXT);
    EXPECT_EQ(stored.size(), c.storedLength);
    // Offset, text and NUL: for 378 characters 5 + 378 + 1 = 384, the whole area.
    EXPECT_EQ(rec.OptLen, 5 + c.storedLength + 1);
    EXPECT_EQ(length, static_cast<int>(72 + rec.OptLen));
    // The length is tested first because compare() throws when its start lies behind the end.
    // Comparing the outcome with c.marked also catches a marker where none belongs.
    EXPECT_EQ(stored.size() >= 13 && stored.compare(stored.size() - 13, 13, " TRUNCATED...") == 0, c.marked);
    EXPECT_LE(rec.OptLen, TqProt::LEN_STRFIELDS);
    // Fatal, as the lines are indexed below.
    ASSERT_EQ(Sink.Lines.size(), c.consoleLines);
    if (c.consoleLines)
    {
        EXPECT_EQ(Sink.Lines[0], "Printed line is too long:");
        EXPECT_EQ(Sink.Lines[1], "%s");
    }
}

// The lengths sit on both sides of the limit: 378 fits, 379 is the first that does not. The marker
// takes the place of the text's end and does not lengthen it, so the expanded 379 characters are
// stored as 365 of the text and 13 of the marker.
INSTANTIATE_TEST_SUITE_P(Cases, TqRecordArea,
                         ::testing::Values(AreaCase{"FinalFitsExactly", 378, false, false, 378, 0},
                                           AreaCase{"FinalIsCutSilently", 379, false, false, 378, 0},
                                           AreaCase{"ExpandedFitsExactly", 378, true, false, 378, 0},
                                           AreaCase{"ExpandedOneMoreIsMarked", 379, true, true, 378, 2},
                                           AreaCase{"ExpandedFarTooLong", 5000, true, true, 378, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TqRecord, MarkerStaysInsideATextThatStartsLate)
{
    // A function name of 370 bytes pushes the text to offset 376: the marker
    // is cut to the text's 7 bytes and the function name stays whole.
    const std::string func(370, 'f');
    TRMSG msg = message("SYS", 1, 0);
    msg.Func = func.c_str();
    TqProt rec;
    convertExpanded(msg, rec, "%s", "twenty characters!!!");
    EXPECT_EQ(std::string(rec.String(TqProt::FUNC)), func);
    // The function name starts at 5 and takes 371 bytes with its NUL, so 8 of the 384 bytes are
    // left: 7 characters and a NUL.
    EXPECT_EQ(rec.Offs[TqProt::TEXT], 376);
    // Counted back from the end of the area, the full marker would begin at 370, inside the
    // function name. It is held to the start of the text instead and loses its own end.
    EXPECT_STREQ(rec.String(TqProt::TEXT), " TRUNCA");
    EXPECT_EQ(rec.OptLen, 384);
}

// The file name is cut to 378 characters and fills the area to its last byte. What comes after it
// gets offset 0, the sign of an absent string, and not an offset past the end.
TEST_F(TqRecord, StringsBeyondTheAreaAreLeftAbsent)
{
    const std::string file(500, 'a');
    TRMSG msg = message("SYS", 1, TQFLAGS_FINAL);
    msg.File = file.c_str();
    msg.Func = "f";
    msg.Text = "t";
    TqProt rec;
    const int length = TqProc::Trmsg2Tqprot(&msg, &rec);
    EXPECT_EQ(std::string(rec.String(TqProt::FILE)), std::string(378, 'a'));
    EXPECT_EQ(rec.Offs[TqProt::FUNC], 0);
    EXPECT_EQ(rec.Offs[TqProt::TEXT], 0);
    EXPECT_EQ(length, 72 + 384);
}

// Levels below -6 share the prefix of -6, down to -128, the lowest an eight-bit level can hold.
// The blank at the end belongs to the prefix, as the display puts the place or the text directly
// behind it.
TEST(TqPrefix, LevelsPickTheirPrefixAndOutOfRangeLevelsAreClamped)
{
    EXPECT_STREQ(trdataPrefixOf(-6), "ASSERT failure ");
    EXPECT_STREQ(trdataPrefixOf(-5), "VERIFY failure ");
    EXPECT_STREQ(trdataPrefixOf(-4), "EMERGENCY ");
    EXPECT_STREQ(trdataPrefixOf(-3), "ALERT ");
    EXPECT_STREQ(trdataPrefixOf(-2), "CRITICAL ");
    EXPECT_STREQ(trdataPrefixOf(-1), "ERROR ");
    EXPECT_STREQ(trdataPrefixOf(0), "WARNING ");
    EXPECT_STREQ(trdataPrefixOf(1), "INFO: ");
    EXPECT_STREQ(trdataPrefixOf(-7), "ASSERT failure ");
    EXPECT_STREQ(trdataPrefixOf(-128), "ASSERT failure ");
}

// --- display line ---

struct DispCase
{
    const char* name;
    int8_t level;
    // TQFLAGS_FINAL is added by the test, so the rows name just the flags that change the line.
    uint16_t flags;
    uint32_t cnt;
    const char* className;
    const char* file;
    const char* func;
    const char* text;
    // Stands before the thread id. When it is null, the thread name of the record takes its place,
    // and dashes if there is none either.
    const char* label;
    // Written into the finished record by the test, as the message it is converted from sets no
    // thread name.
    const char* tname;
    const char* expected;
    // What Tqprot2DispString returns: true for the negative levels, except where the record is a
    // function entry.
    bool critical;
};

void PrintTo(const DispCase& c, std::ostream* out)
{
    // The level is widened to int because a stream would print an int8_t as a character.
    vtltest::CasePrinter{out}("name", c.name)("level", int(c.level))("flags", c.flags)("cnt", c.cnt)(
        "className", c.className)("file", c.file)("func", c.func)("text", c.text)("label", c.label)(
        "tname", c.tname)("expected", c.expected)("critical", c.critical);
}

class TqDisplay : public TqRecord, public ::testing::WithParamInterface<DispCase>
{
};

TEST_P(TqDisplay, LineShowsTheRecordAsTheConsoleDoes)
{
    const DispCase& c = GetParam();
    TRMSG msg = message(c.className, c.level, c.flags | TQFLAGS_FINAL);
    msg.Cnt = c.cnt;
    msg.File = c.file;
    msg.Line = c.file ? 12 : 0;
    msg.Func = c.func;
    msg.Text = c.text;
    TqProt rec;
    TqProc::Trmsg2Tqprot(&msg, &rec);
    // Replaces the time taken from the message, so that the line shows exactly 1500 us after the
    // start.
    rec.Time = BASE_TIME + 1500;
    if (c.tname)
    {
        // Appends the name the way the conversion packs strings: the old end becomes its offset,
        // and the end moves on by name and NUL. With "SYS" and "hello" the end is 11, so "worker"
        // goes to 11 and the new end is 18.
        rec.Offs[TqProt::TNAME] = rec.OptLen;
        strcpy(rec.Str + rec.OptLen, c.tname);
        rec.OptLen = static_cast<uint16_t>(rec.OptLen + strlen(c.tname) + 1);
    }
    char buffer[1104];
    Halvo::StrBase line(buffer, 1099);
    const bool critical = Halvo::Tqprot2DispString(&rec, line, c.label, "TQ>>", BASE_TIME);
    EXPECT_STREQ(line.Str, c.expected);
    EXPECT_EQ(critical, c.critical);
}

// The expected lines fix the columns. The counter is set right in seven places and the class name
// left in ten; a longer value pushes the rest along and is not cut. File and line appear from
// level 0 down, so InfoIgnoresFile at level 2 leaves them out. A function flag replaces prefix and
// text by an arrow and the function name, and the mark takes the place of the blank after the tag.
INSTANTIATE_TEST_SUITE_P(
    Cases, TqDisplay,
    ::testing::Values(
        DispCase{"Info", 1, 0, 7, "SYS", nullptr, nullptr, "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> hello", false},
        DispCase{"InfoIgnoresFile", 2, 0, 7, "SYS", "a.cpp", nullptr, "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> hello", false},
        DispCase{"Warning", 0, 0, 7, "SYS", "a.cpp", "f", "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> WARNING [a.cpp:12] hello",
                 false},
        DispCase{"Error", -1, 0, 7, "SYS", "a.cpp", "f", "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> ERROR [a.cpp:12] hello",
                 true},
        DispCase{"ErrorWithoutFile", -1, 0, 7, "SYS", nullptr, nullptr, "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> ERROR [:0] hello", true},
        DispCase{
            "LevelBelowAssertIsClamped", -9, 0, 7, "SYS", "a.cpp", nullptr, "x", "TID", nullptr,
            "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> ASSERT failure [a.cpp:12] x",
            true},
        DispCase{"FunctionEntryHidesText", -1, TQFLAGS_FUNCS, 7, "SYS", "a.cpp", "Load", "hidden", "TID",
                 nullptr, "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> -> Load", false},
        DispCase{"FunctionExit", 1, TQFLAGS_FUNCE, 7, "SYS", nullptr, "Load", nullptr, "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> <- Load", false},
        DispCase{"EntryWinsOverExit", 1, TQFLAGS_FUNCS | TQFLAGS_FUNCE, 7, "SYS", nullptr, "Load", nullptr,
                 "TID", nullptr, "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> -> Load",
                 false},
        DispCase{"Marked", 1, TQFLAGS_MARKED, 7, "SYS", nullptr, nullptr, "hello", "TID", nullptr,
                 "TQ>>*0:00:00.001500 #      7            TID(4242) SYS        >> hello", false},
        DispCase{"FirstLineOnly", 1, 0, 7, "SYS", nullptr, nullptr, "first\nsecond", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #      7            TID(4242) SYS        >> first", false},
        DispCase{"NoLabelPadsWithDashes", 1, 0, 7, "SYS", nullptr, nullptr, "hello", nullptr, nullptr,
                 "TQ>> 0:00:00.001500 #      7 --------------(4242) SYS        >> hello", false},
        DispCase{"ThreadNameAsLabel", 1, 0, 7, "SYS", nullptr, nullptr, "hello", nullptr, "worker",
                 "TQ>> 0:00:00.001500 #      7         worker(4242) SYS        >> hello", false},
        DispCase{"LongClassNameIsNotCut", 1, 0, 7, "VERYLONGCLASSNAME", nullptr, nullptr, "hello", "TID",
                 nullptr, "TQ>> 0:00:00.001500 #      7            TID(4242) VERYLONGCLASSNAME >> hello",
                 false},
        DispCase{"WideCounter", 1, 0, 12345678, "SYS", nullptr, nullptr, "hello", "TID", nullptr,
                 "TQ>> 0:00:00.001500 #12345678            TID(4242) SYS        >> hello", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TqRecord, AbsoluteTimeIsLocalTimeValidAtTheRecordsInstant)
{
    const char* zone = getenv("TZ");
    // Copied as text, with an unset variable read as "", which leads to the skip below.
    const std::string tz = zone ? zone : "";
    struct Case
    {
        uint64_t time;
        const char* utc;
        const char* berlin;
    };
    // One instant in winter and one in summer: a fixed offset, or the one valid today, would get
    // one of the two wrong for Berlin. The hour is padded with a blank, not a zero, as in "
    // 4:26:40".
    const Case cases[] = {
        {1700000000123456, "2023-11-14 22:13:20.123456", "2023-11-14 23:13:20.123456"}, // winter, +1
        {1690000000000001, "2023-07-22  4:26:40.000001", "2023-07-22  6:26:40.000001"}, // summer, +2
        // past the signed range: no date, rather than a wrong year
        {uint64_t(1) << 63, "out of range", "out of range"},
    };
    // The zone belongs to the environment the program was started in, so one run covers one column
    // of the table.
    if (tz != "UTC" && tz != "Europe/Berlin") GTEST_SKIP() << "runs under TZ=UTC and TZ=Europe/Berlin";
    for (const Case& c : cases)
    {
        TRMSG msg = message("SYS", 1, TQFLAGS_FINAL);
        msg.Text = "t";
        TqProt rec;
        TqProc::Trmsg2Tqprot(&msg, &rec);
        rec.Time = c.time;
        char buffer[1104];
        Halvo::StrBase line(buffer, 1099);
        // A start time of 0 asks for the date and time of day in place of the distance from a
        // start.
        Halvo::Tqprot2DispString(&rec, line, "TID", "TQ>>", 0);
        const std::string expected = std::string("TQ>> ") + (tz == "UTC" ? c.utc : c.berlin) +
                                     " #      7            TID(4242) SYS        >> t";
        EXPECT_EQ(std::string(line.Str), expected);
    }
}

TEST_F(TqRecord, DamagedRecordIsReadOnlyInsideItsArea)
{
    // No NUL anywhere in the area and offsets past it: the line stops at the
    // area's end and ignores the bad offsets.
    TqProt rec;
    // Clears the record first, so that the fields not set below, such as thread id and function
    // offset, are 0 and not chance values.
    memset(&rec, 0, sizeof(rec));
    rec.Level = -1;
    memset(rec.Str, 'z', sizeof(rec.Str));
    // Four bytes before the end of the area at 384, so the name must come out as "zzzz"; the text
    // at 383 has a single byte left. The file offset of 60000 lies outside, and the file is shown
    // as empty: "[:0]".
    rec.Offs[TqProt::TQNAME] = 380;
    rec.Offs[TqProt::FILE] = 60000;
    rec.Offs[TqProt::TEXT] = 383;
    char buffer[1104];
    Halvo::StrBase line(buffer, 1099);
    // The start time is not 0, which keeps the local date out of the line; the time shown is not
    // checked.
    Halvo::Tqprot2DispString(&rec, line, nullptr, "TQ>>", 1);
    const std::string text = line.Str;
    const std::string tail = "-----------------(0) zzzz       >> ERROR [:0] z";
    // Without this, the subtraction in the next line would wrap for a short line and substr()
    // would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

struct CriticalCase
{
    const char* line;
    // The text for the critical message: the place on one line and the message below it.
    const char* shown;
};

// In a display line the first ">>" belongs to the tag and the second ends the class name, so what
// follows the second is the message proper. A line with fewer than two markers is shown whole.
TEST(TqConsole, CriticalTextStartsBehindTheSecondMarkerAndBreaksAfterTheBracket)
{
    // The later rows are the edges: nothing behind the second marker gives an empty text, a
    // bracket at the very end gives no empty second line, and the bracket in "[x]" does not count,
    // as the search begins behind the second marker. The blank after the bracket gives way to the
    // line break.
    const CriticalCase cases[] = {
        {"TQ>> 2023-11-14 22:13:20.000001 #      1            TID(9) SYS        >> ERROR [a.cpp:12] boom",
         "ERROR [a.cpp:12]\nboom"},
        {"no markers at all", "no markers at all"},
        {"only >> one marker", "only >> one marker"},
        {"a >> b >>", ""},
        {"a >> b >> no bracket", "no bracket"},
        {"a >> b >> E [f:1]", "E [f:1]"},
        {"[x] >> b >> c] d", "c]\nd"},
    };
    for (const CriticalCase& c : cases)
    {
        char buffer[1104];
        Halvo::StrBase out(buffer, 1099);
        Halvo::conpCriticalText(c.line, out);
        EXPECT_STREQ(out.Str, c.shown) << c.line;
    }
}
