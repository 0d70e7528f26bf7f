// Imports of text keep every line and read what they can: unmatched log
// lines keep their text on one thread and on workers, the head of a file
// that is no text is told apart, TIME columns of CSV files take the shapes a
// log's TIME group takes, and CSV records without a LEVEL column get level 2.

#include "FileCsv.h"
#include "ImportTestUtil.h"
#include "Log2Tqd.h"
#include "TextContent.h"
#include "TqTestUtil.h"
#include "str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

struct LoadedLog
{
    std::unique_ptr<TqReader> Reader;
    TablePtr Table;
    Log2TqdMulti& Log() const { return dynamic_cast<Log2TqdMulti&>(*Reader); }
};

// The file loaded with the SysLog format, on one thread or on workers.
LoadedLog loadSysLog(const std::string& path, bool workers)
{
    LoadedLog l;
    DocLoaderImportFormat columns;
    std::string error;
    l.Reader.reset(ImportCreateReader(ImportPredefinedFormats(), 0, path.c_str(), columns, &error));
    EXPECT_TRUE(l.Reader) << error;
    if (!l.Reader || l.Reader->Open() != 0) return l;
    l.Table.reset(new TqTable("log", "log", prefTqTable));
    TqLoadOptions options;
    options.HelperThreads = workers ? TqHelperThreads::Always : TqHelperThreads::Never;
    const TqLoadStats stats = TqLoadRecords(*l.Table, *l.Reader, l.Reader->GetSize(), options, nullptr);
    EXPECT_EQ(stats.Errors, 0);
    return l;
}

std::string csvPath(TempDir& dir, const std::string& text)
{
    const std::string path = dir.File("t.csv");
    writeText(path, text);
    return path;
}

} // namespace

// Stack-trace lines, a marker, a blank line and a line longer than the string
// area between lines the SysLog format matches: every line is a row, the
// unmatched ones with LEVEL 2 and their whole line (cut at the area) in TEXT.
TEST(TextImport, UnmatchedLinesKeepTheirText)
{
    TempDir dir;
    const std::string longLine = "Caused by: " + std::string(2000, 'y');
    const std::vector<std::string> lines = {
        "Jan  5 09:00:01 host app.err java: Exception in thread \"main\"",
        "\tat com.example.Main.run(Main.java:42)",
        "\tat com.example.Main.main(Main.java:7)",
        "",
        "-- MARK --",
        longLine,
        "Jan  5 09:00:02 host app.info java: recovered",
    };
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    const std::string path = dir.File("trace.log");
    writeText(path, text);
    for (bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "workers" : "one thread");
        const LoadedLog l = loadSysLog(path, workers);
        ASSERT_TRUE(l.Table);
        const TablePtr& t = l.Table;
        ASSERT_EQ(t->RecordCount, static_cast<int>(lines.size()));
        EXPECT_EQ(l.Log().Unmatched, 5);
        EXPECT_EQ(l.Log().Refusal(), TqTextRefusal::None);
        EXPECT_STREQ(t->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT),
                     "Exception in thread \"main\"");
        EXPECT_EQ(t->GetRecordByOriginalIndex(OriginalIndex(0)).Level, -1);
        EXPECT_STREQ(t->GetRecordByOriginalIndex(OriginalIndex(6)).SlotString(TQFLD_TEXT), "recovered");
        for (int i = 1; i <= 5; ++i)
        {
            const TqdRecord& r = t->GetRecordByOriginalIndex(OriginalIndex(i));
            SCOPED_TRACE(i);
            EXPECT_EQ(r.Level, 2);
            EXPECT_STREQ(r.SlotString(TQFLD_HOST), "");
            // the time of the record the line follows: no time rollback
            EXPECT_EQ(r.Time, t->GetRecordByOriginalIndex(OriginalIndex(0)).Time);
            EXPECT_LT(r.Time, t->GetRecordByOriginalIndex(OriginalIndex(6)).Time);
            EXPECT_GT(r.STime, 0u);
            const std::string got = r.SlotString(TQFLD_TEXT);
            if (i == 5)
            {
                // cut at the string area, never beyond it
                EXPECT_EQ(got, lines[5].substr(0, got.size()));
                EXPECT_GT(got.size(), 300u);
                EXPECT_LT(got.size(), static_cast<size_t>(TqdProt::LEN_STRFIELDS));
            }
            else
                EXPECT_EQ(got, lines[static_cast<size_t>(i)]);
        }
    }
}

namespace
{
// Lines of a log and the TIME each record gets.
struct TimedLog
{
    std::string Text;
    std::vector<uint64_t> Times;
};

// A log read with two templates, "T <time> <text>" and "N <text>" (no
// TIME group), loaded as a document is, with the given relative-time
// setting.
TablePtr loadTimed(TempDir& dir, const std::string& text, bool relative, bool workers, bool timeGroup = true)
{
    const std::string path = dir.File("timed.log");
    writeText(path, text);
    Log2TqdMulti reader(path.c_str());
    const FIELD timed[] = {FIELD_TIME, FIELD_TEXT};
    const FIELD plain[] = {FIELD_TEXT};
    if (timeGroup) reader.AddTemplate("T (\\d+) (.*)", timed, 2, false);
    reader.AddTemplate("N (.*)", plain, 1, false);
    EXPECT_EQ(reader.Open(), 0);
    PrefTqTable prefs = prefTqTable;
    prefs.NormalizeTime = relative;
    TablePtr table(new TqTable("timed", "timed", prefs));
    TqLoadOptions options;
    options.HelperThreads = workers ? TqHelperThreads::Always : TqHelperThreads::Never;
    const TqLoadStats stats = TqLoadRecords(*table, reader, reader.GetSize(), options, nullptr);
    EXPECT_EQ(stats.Errors, 0);
    return table;
}
} // namespace

// Lines before the first that carries a time take that line's time, and the
// document's time origin is that time, on one thread and on workers, in
// relative and absolute time; later lines without a time of their own take
// the time before them.
TEST(TextImport, LinesBeforeTheFirstTimeTakeIt)
{
    const TimedLog cases[] = {
        // three lines that match no template first
        {"junk one\njunk two\njunk three\nT 500000 first\nT 600000 second\n",
         {500000, 500000, 500000, 500000, 600000}},
        // a matched line without a TIME group is no time either; later lines
        // take the time before them
        {"junk\nN note\nT 500000 first\nafter\nT 700000 third\nN late\nafter late\n",
         {500000, 500000, 500000, 500000, 700000, 0, 0}},
        // a timed line first: nothing changes
        {"T 400000 first\njunk\nT 500000 second\n", {400000, 400000, 500000}},
    };
    TempDir dir;
    for (const TimedLog& c : cases)
        for (bool relative : {true, false})
            for (bool workers : {false, true})
            {
                SCOPED_TRACE(c.Text + (relative ? " relative" : " absolute") +
                             (workers ? " on workers" : " on one thread"));
                const TablePtr t = loadTimed(dir, c.Text, relative, workers);
                ASSERT_EQ(t->RecordCount, static_cast<int>(c.Times.size()));
                const uint64_t origin = c.Times[0];
                EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(origin));
                for (size_t i = 0; i < c.Times.size(); ++i)
                {
                    const TqdRecord& r = t->GetRecordByOriginalIndex(OriginalIndex(static_cast<int>(i)));
                    EXPECT_EQ(r.Time, relative ? c.Times[i] - origin : c.Times[i]) << i;
                    // processed in file order: no time rollback until a
                    // time goes back
                    if (i == 0 || c.Times[i] >= c.Times[i - 1])
                    {
                        EXPECT_EQ(r.Error, 0u) << i;
                    }
                }
            }
}

// No line that carries a time, or no template with a TIME group: the
// records keep TIME 0 and the origin is 0, as before.
TEST(TextImport, ALogWithoutTimesKeepsTimeZero)
{
    TempDir dir;
    for (bool workers : {false, true})
        for (bool timeGroup : {true, false})
        {
            SCOPED_TRACE(std::string(workers ? "workers" : "one thread") +
                         (timeGroup ? "" : ", no TIME group"));
            const TablePtr t = loadTimed(dir, "junk\nN note\nmore junk\n", true, workers, timeGroup);
            ASSERT_EQ(t->RecordCount, 3);
            EXPECT_EQ(t->Prefs.Time0, 0);
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(t->GetRecordByOriginalIndex(OriginalIndex(i)).Time, 0u);
                EXPECT_STRNE(t->GetRecordByOriginalIndex(OriginalIndex(i)).DisplayString(FIELD_TEXT), "");
            }
        }
}

// Only a whole file of unmatched lines is refused; one matching line in a
// thousand is a log.
TEST(TextImport, NoMatchingLineIsTheReadersRefusal)
{
    TempDir dir;
    std::string none, rare;
    for (int i = 0; i < 1000; ++i)
    {
        none += "plain text, line " + std::to_string(i) + "\n";
        rare += i == 500 ? "Jan  5 09:00:01 host app.info tag: the one\n"
                         : "plain text, line " + std::to_string(i) + "\n";
    }
    writeText(dir.File("none.log"), none);
    writeText(dir.File("rare.log"), rare);
    for (bool workers : {false, true})
    {
        const LoadedLog unmatched = loadSysLog(dir.File("none.log"), workers);
        ASSERT_TRUE(unmatched.Table);
        EXPECT_EQ(unmatched.Table->RecordCount, 1000);
        EXPECT_EQ(unmatched.Log().Refusal(), TqTextRefusal::NoLineMatches);
        const LoadedLog oneMatch = loadSysLog(dir.File("rare.log"), workers);
        ASSERT_TRUE(oneMatch.Table);
        EXPECT_EQ(oneMatch.Table->RecordCount, 1000);
        EXPECT_EQ(oneMatch.Log().Refusal(), TqTextRefusal::None);
    }
}

// The head of a file: signatures of compressed files and archives, a NUL byte
// anywhere in the first 64 KiB; text (also text that begins like a
// signature's letters) passes.
TEST(TextImport, HeadsThatAreNoText)
{
    const std::string lines(20 * 1024, 'a');
    auto with = [&](const std::string& head) { return head + lines; };
    std::string nulAt10k = lines;
    nulAt10k[10 * 1024] = '\0';
    std::string nulAfterHead(TQ_TEXT_HEAD + 10, 'b');
    nulAfterHead[TQ_TEXT_HEAD + 1] = '\0';
    const struct
    {
        std::string Head;
        TqTextRefusal Expected;
    } cases[] = {
        {with(std::string("\x1f\x8b\x08\x00", 4)), TqTextRefusal::Compressed},
        {with(std::string("BZh91AY&SY")), TqTextRefusal::Compressed},
        {with(std::string("\xfd"
                          "7zXZ\0\0",
                          7)),
         TqTextRefusal::Compressed},
        {with(std::string("\x28\xb5\x2f\xfd")), TqTextRefusal::Compressed},
        {with(std::string("PK\x03\x04")), TqTextRefusal::Compressed},
        {with(std::string("PK\x05\x06")), TqTextRefusal::Compressed},
        {nulAt10k, TqTextRefusal::NotText},
        {std::string("a\0", 2), TqTextRefusal::NotText},
        {nulAfterHead, TqTextRefusal::None},
        {with("BZh9 is a word here\n"), TqTextRefusal::None},
        {with("PK,Name\n"), TqTextRefusal::None},
        {with("Jan  5 09:00:01 h\xc3\xa9te app.info t: caf\xc3\xa9\n"), TqTextRefusal::None},
        {"", TqTextRefusal::None},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Head.substr(0, 12));
        EXPECT_EQ(TqLookAtTextHead(c.Head.data(), c.Head.size()), c.Expected);
    }
    // through a reader's Open, which looks at its head without consuming it
    TempDir dir;
    const std::string path = dir.File("z.csv");
    writeText(path, std::string("\x1f\x8b\x08\x00", 4) + "1,x\n");
    const FIELD columns[] = {FIELD_NUM1, FIELD_TEXT};
    FileCsv zipped(path.c_str(), 2, columns, ',');
    ASSERT_EQ(zipped.Open(), 0);
    EXPECT_EQ(zipped.Refusal(), TqTextRefusal::Compressed);
    writeText(path, "1,x\n2,y\n");
    FileCsv plain(path.c_str(), 2, columns, ',');
    ASSERT_EQ(plain.Open(), 0);
    EXPECT_EQ(plain.Refusal(), TqTextRefusal::None);
    TqdProt image{};
    plain.Rec = &image;
    EXPECT_EQ(plain.ReadRecord(), 4) << "the look at the head consumed nothing";
    EXPECT_EQ(image.Num1, 1u);
}

// The line end a head calls for: whichever of lone CR and LF ends more
// lines in the first 64 KiB (LF on a tie; CRs before LF belong to it, also
// when the LF lies just past the head); none (0) when the head holds no line
// end, and the file's first CR or LF decides beyond it.
TEST(TextImport, TheHeadChoosesTheLineEnd)
{
    std::string crThenLf(TQ_TEXT_HEAD, 'a');
    crThenLf[100] = '\r';
    crThenLf += "\nb\n";
    std::string crAndLastLf = crThenLf.substr(0, TQ_TEXT_HEAD);
    crAndLastLf[TQ_TEXT_HEAD - 1] = '\n';
    // CRs at the head's very end whose LF lies just past it
    std::string crsAtTheEdge(TQ_TEXT_HEAD - 2, 'a');
    crsAtTheEdge += "\r\r\nb\rc\rd\r";
    std::string loneCrsAtTheEdge = crsAtTheEdge;
    loneCrsAtTheEdge[TQ_TEXT_HEAD] = 'x';
    const struct
    {
        std::string Head;
        char Expected;
    } cases[] = {
        {"a,1\rb,2\r", '\r'},
        {"a,1\rb,2", '\r'},
        {"\r", '\r'},
        {"a,1\nb,2\n", '\n'},
        {"a,1\r\nb,2\r\n", '\n'},
        {"a\rb\rc\n", '\r'},
        {"a\rb\nc\n", '\n'},
        {"a\rb\nc", '\n'},
        {"a\r\r\nb\rc", '\n'},
        {"a\r\rb\nc", '\r'},
        {crThenLf, '\r'},
        {crAndLastLf, '\n'},
        {crsAtTheEdge, '\n'},
        {loneCrsAtTheEdge, '\r'},
        {std::string(TQ_TEXT_HEAD + 10, 'x'), 0},
        {std::string(TQ_TEXT_HEAD, 'x') + "\r\r", 0},
        {"", 0},
        {"abc", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Head.substr(0, 12));
        EXPECT_EQ(TqTextLineEnd(c.Head.data(), c.Head.size()), c.Expected);
    }
}

// The first CR or LF of a text without line end before it, and where the
// line it ends stops; a run of CRs at the end of the bytes given waits for
// the byte after it.
TEST(TextImport, TheFirstLineEndOfATextChooses)
{
    const struct
    {
        const char* Text;
        char Expected;
        size_t End;
    } cases[] = {
        {"abc\ndef", '\n', 4},   {"abc\r\ndef", '\n', 5}, {"abc\r\r\nd", '\n', 6},
        {"abc\rdef\n", '\r', 4}, {"abc\r\rd", '\r', 4},   {"abc\r", 0, 3},
        {"abc\r\r", 0, 3},       {"abcdef", 0, 6},        {"", 0, 0},
        {"\nabc", '\n', 1},      {"\rabc", '\r', 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        size_t end = 99;
        EXPECT_EQ(TqTextFirstLineEnd(c.Text, strlen(c.Text), &end), c.Expected);
        EXPECT_EQ(end, c.End);
    }
}

// In a file of LF lines a CR inside a line is text, in CSV columns and in log
// lines alike, and the CRs before an LF belong to it, as they always did;
// a CR-only tail after a head of LF lines is one line, counted as cut when
// it is long.
TEST(TextImport, CarriageReturnsInsideLfLinesStayText)
{
    TempDir dir;
    const FIELD columns[] = {FIELD_TEXT, FIELD_NUM1};
    const std::string csv = dir.File("inner.csv");
    writeText(csv, "a\rb,1\nc,2\r\r\n\rd,3\r\ne\rf,4");
    FileCsv reader(csv.c_str(), 2, columns, ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 4);
    EXPECT_EQ(stats.Errors, 0);
    const char* texts[] = {"a\rb", "c", "\rd", "e\rf"};
    for (int i = 0; i < 4; ++i)
    {
        const TqdRecord& r = table->GetRecordByOriginalIndex(OriginalIndex(i));
        EXPECT_STREQ(r.SlotString(TQFLD_TEXT), texts[i]) << i;
        EXPECT_EQ(r.Num1, static_cast<uint64_t>(i + 1)) << i;
    }
    EXPECT_EQ(reader.CutLines(), 0);

    const std::string log = dir.File("inner.log");
    writeText(log, "k1 a\rb\r\n\rplain\n");
    Log2TqdMulti logReader(log.c_str());
    const FIELD groups[] = {FIELD_TQNAME, FIELD_TEXT};
    logReader.AddTemplate("(k[0-9]) (.*)", groups, 2, false);
    table.reset(loadWith(logReader, &stats));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 2);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TQNAME), "k1");
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "a\rb");
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_TEXT), "\rplain");

    // the head chose LF: a CR-only tail past it is one line
    std::string head, tail;
    constexpr int HEAD_LINES = 20000;
    for (int i = 0; i < HEAD_LINES; ++i)
        head += "x,1\n";
    ASSERT_GT(head.size(), TQ_TEXT_HEAD);
    for (int i = 0; i < 200; ++i)
        tail += "row" + std::to_string(i) + ",7\r";
    const std::string mixed = dir.File("tail.csv");
    writeText(mixed, head + tail);
    FileCsv tailed(mixed.c_str(), 2, columns, ',');
    table.reset(loadWith(tailed, &stats));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->RecordCount + stats.Errors, HEAD_LINES + 1);
    EXPECT_EQ(tailed.CutLines(), 1);
    EXPECT_EQ(tailed.FirstCutLine(), HEAD_LINES + 1);
}

// TIME columns of a one-delimiter format read as a log's TIME group: digits
// are a number (of any length, decimal, with or without a sign), a longer
// text goes through the date and time parser, and a text it cannot read is a
// bad line naming the column; a number beyond the signed 64-bit range is out
// of range.
TEST(TextImport, CsvTimeColumnsInEveryShape)
{
    struct Case
    {
        const char* Time;
        uint32_t Code; // 0: read
    };
    const Case cases[] = {
        {"2026-01-05 09:00:01", 0},
        {"Jan  5 09:00:01", 0},
        {"09:00:01", 0},
        {"09:00:01.250", 0},
        {"123456", 0},
        {"0001700000000000000", 0},
        {"00:00:00", 0},
        {"", 0},
        {"1", 0},
        {"-1", 0},
        {"1000000", 0},
        {"-1000000", 0},
        {"+5", 0},
        {"-0123456", 0},
        {"9223372036854775807", 0},
        {"-9223372036854775808", 0},
        {"9223372036854775808", IMPORT_ERR_OUT_OF_RANGE},
        {"-9223372036854775809", IMPORT_ERR_OUT_OF_RANGE},
        {"yesterday", IMPORT_ERR_BAD_LINE},
        {"12ab", IMPORT_ERR_BAD_LINE},
        {"-12ab", IMPORT_ERR_BAD_LINE},
        {"-", IMPORT_ERR_BAD_LINE},
        {"--1", IMPORT_ERR_BAD_LINE},
        {"Xyz  5 09:00:01", IMPORT_ERR_BAD_LINE},
    };
    // with a separator the TIME column is the second; without one it is
    // the first and ends at a comma
    for (char separator : {',', ';', '\0'})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.Time) + " separator " + std::to_string(separator));
            TempDir dir;
            const std::string line = separator
                                         ? std::string("first") + separator + c.Time + separator + "42\n"
                                         : c.Time + std::string(",42\n");
            const std::string path = csvPath(dir, line);
            const FIELD named[] = {FIELD_TQNAME, FIELD_TIME, FIELD_NUM1};
            const FIELD bare[] = {FIELD_TIME, FIELD_NUM1};
            FileCsv reader(path.c_str(), separator ? 3 : 2, separator ? named : bare, separator);
            ASSERT_EQ(reader.Open(), 0);
            TqdProt image{};
            reader.Rec = &image;
            try
            {
                reader.ReadRecord();
                EXPECT_EQ(c.Code, 0u);
                EXPECT_STREQ(image.SlotString(TQFLD_TQNAME), separator ? "first" : "");
                EXPECT_EQ(image.Num1, 42u);
                // a number: digits after at most one sign
                const char* digits = c.Time + (c.Time[0] == '-' || c.Time[0] == '+');
                const bool number = strspn(digits, "0123456789") == strlen(digits);
                const int64_t expected =
                    number ? strtoll(c.Time, nullptr, 10) : Halvo::StrBase::str2time(c.Time);
                EXPECT_EQ(static_cast<int64_t>(image.Time), expected);
                if (!number && strpbrk(c.Time, "123456789"))
                {
                    EXPECT_NE(expected, 0) << "a time was read";
                }
            }
            catch (const TqLibExcept& e)
            {
                EXPECT_EQ(e.ERRCODE, c.Code) << e.What();
                const std::string reason =
                    std::string("Line #1: ") +
                    (c.Code == IMPORT_ERR_OUT_OF_RANGE ? "value out of range" : "bad value") +
                    (separator ? " in column 2 (TIME) at offset 6" : " in column 1 (TIME) at offset 0");
                EXPECT_NE(strstr(e.What(), reason.c_str()), nullptr) << e.What();
            }
        }
}

// A format that maps no LEVEL gives level 2 (no warning on every row); a
// LEVEL column gives what it holds, 0 included.
TEST(TextImport, CsvLevelWithAndWithoutAColumn)
{
    TempDir dir;
    const std::string path = csvPath(dir, "a,0\nb,3\nc,\n");
    const FIELD withLevel[] = {FIELD_TEXT, FIELD_LEVEL};
    const FIELD withoutLevel[] = {FIELD_TEXT, FIELD_NUM1};
    for (bool level : {false, true})
    {
        FileCsv reader(path.c_str(), 2, level ? withLevel : withoutLevel, ',');
        TqLoadStats stats;
        TablePtr t(loadWith(reader, &stats));
        ASSERT_TRUE(t);
        ASSERT_EQ(t->RecordCount, 3);
        const int expected[] = {0, 3, 0};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t->GetRecordByOriginalIndex(OriginalIndex(i)).Level, level ? expected[i] : 2) << i;
    }
}
// A line cut at the line limit keeps what was read before the cut: in a
// SysLog-form log, the record of a 5,000-byte line has the host, level,
// tag, time and process of its twin with a short text; the thread name that
// earlier lines told is added after its text, cut to the room the text
// left, which is none. In a CSV file, a short string column before a long
// one keeps its text.
TEST(TextImport, ACutLineKeepsTheFieldsBeforeItsCut)
{
    TempDir dir;
    const std::string head = "Jan  5 09:00:03 host app.warning java: ";
    const std::string longText = std::string(5000, 'z');
    std::string text;
    for (int i = 0; i < 6; ++i)
        text +=
            "Jan  5 09:00:0" + std::to_string(i) + " host app.info java: line " + std::to_string(i) + "\n";
    text += head + longText + "\n" + head + "short\n";
    const std::string path = dir.File("cut.log");
    writeText(path, text);
    const FIELD kept[] = {FIELD_TIME, FIELD_HOST,  FIELD_LEVEL, FIELD_TQNAME,
                          FIELD_TID,  FIELD_PNAME, FIELD_PID};
    for (bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "workers" : "one thread");
        const LoadedLog l = loadSysLog(path, workers);
        ASSERT_TRUE(l.Table);
        ASSERT_EQ(l.Table->RecordCount, 8);
        EXPECT_EQ(l.Log().CutLines(), 1);
        EXPECT_EQ(l.Log().FirstCutLine(), 7);
        const TqdRecord& cut = l.Table->GetRecordByOriginalIndex(OriginalIndex(6));
        const TqdRecord& twin = l.Table->GetRecordByOriginalIndex(OriginalIndex(7));
        EXPECT_STREQ(twin.DisplayString(FIELD_TQNAME), "java");
        EXPECT_STRNE(twin.DisplayString(FIELD_TNAME), "");
        for (FIELD f : kept)
            EXPECT_EQ(std::string(cut.DisplayString(f)), twin.DisplayString(f)) << enumTable_FIELD[f].Key;
        EXPECT_EQ(cut.Level, twin.Level);
        const std::string shown = cut.DisplayString(FIELD_TEXT);
        EXPECT_EQ(shown, longText.substr(0, shown.size()));
        EXPECT_GT(shown.size(), 300u);
        EXPECT_EQ(cut.TextLen, TqdProt::STR_CAPACITY);
        EXPECT_STREQ(cut.DisplayString(FIELD_TNAME), "");
        // the others had room for it
        for (int i = 0; i < l.Table->RecordCount; ++i)
        {
            if (i == 6) continue;
            EXPECT_STREQ(l.Table->GetRecordByOriginalIndex(OriginalIndex(i)).DisplayString(FIELD_TNAME),
                         twin.DisplayString(FIELD_TNAME))
                << i;
        }
    }

    const std::string csv = dir.File("cut.csv");
    writeText(csv, "1,abc," + longText + ",5\n2,def,short,6\n");
    const FIELD columns[] = {FIELD_NUM1, FIELD_STR1, FIELD_TEXT, FIELD_NUM2};
    FileCsv reader(csv.c_str(), 4, columns, ',');
    TqLoadStats stats;
    TablePtr table(loadWith(reader, &stats));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RecordCount, 2);
    EXPECT_EQ(reader.CutLines(), 1);
    const TqdRecord& row = table->GetRecordByOriginalIndex(OriginalIndex(0));
    EXPECT_EQ(row.Num1, 1u);
    EXPECT_STREQ(row.SlotString(TQFLD_STR1), "abc");
    const std::string cutText = row.SlotString(TQFLD_TEXT);
    EXPECT_EQ(cutText, longText.substr(0, cutText.size()));
    EXPECT_GT(cutText.size(), 300u);
    EXPECT_STREQ(table->GetRecordByOriginalIndex(OriginalIndex(1)).SlotString(TQFLD_STR1), "def");
}

// A line read by an import format keeps the process and thread names it
// carries whole beside a text that fills the string area: they are laid out
// before the text takes the room left, however long (longer here than an
// equal share of the area). Names that earlier lines told are added after
// the text, cut to the room it left: none here. Each line's text keeps what
// it can.
TEST(TextImport, ALineKeepsItsNamesWholeBeforeItsText)
{
    TempDir dir;
    const std::string pname(150, 'p'), tname(150, 't');
    const std::string longText(5000, 'z');
    const std::string path = dir.File("named.log");
    writeText(path, "7 proc 3 main first\n7  3  " + longText + "\n7 " + pname + " 3 " + tname + " " +
                        longText + "\n");
    const FIELD fields[] = {FIELD_PID, FIELD_PNAME, FIELD_TID, FIELD_TNAME, FIELD_TEXT};
    for (bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "workers" : "one thread");
        Log2TqdMulti reader(path.c_str());
        ASSERT_TRUE(reader.AddTemplate("(\\d+) (\\w*) (\\d+) (\\w*) (.*)", fields, 5, false));
        ASSERT_EQ(reader.Open(), 0);
        TablePtr t(new TqTable("log", "log", prefTqTable));
        TqLoadOptions options;
        options.HelperThreads = workers ? TqHelperThreads::Always : TqHelperThreads::Never;
        const TqLoadStats stats = TqLoadRecords(*t, reader, reader.GetSize(), options, nullptr);
        EXPECT_EQ(stats.Errors, 0);
        ASSERT_EQ(t->RecordCount, 3);
        const struct
        {
            const char* Pname;
            const char* Tname;
            bool Full; // the text fills the area
        } rows[] = {
            {"proc", "main", false},
            {"", "", true},
            {pname.c_str(), tname.c_str(), true},
        };
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            const TqdRecord& r = t->GetRecordByOriginalIndex(OriginalIndex(i));
            EXPECT_STREQ(r.DisplayString(FIELD_PNAME), rows[i].Pname);
            EXPECT_STREQ(r.DisplayString(FIELD_TNAME), rows[i].Tname);
            const std::string text = r.DisplayString(FIELD_TEXT);
            if (rows[i].Full)
            {
                EXPECT_EQ(text, longText.substr(0, text.size()));
                EXPECT_EQ(r.TextLen, TqdProt::STR_CAPACITY);
            }
            else
                EXPECT_EQ(text, "first");
        }
    }
}
