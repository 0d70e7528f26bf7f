// Parsing the lines of CSV files and text logs on worker threads must give
// the very table, bad lines and messages of a load on one thread: good and
// damaged files, a template that gives up, a read error, a row limit and a
// cancelled load. (Under ThreadSanitizer with the other load thread tests.)

#include "FileCsv.h"
#include "ImportGenerator.h"
#include "ImportReader.h"
#include "ImportTestUtil.h"
#include "Log2Tqd.h"
#include "TqDump.h"
#include "TqLineWorkers.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The records without their first column: STIME is the moment a line was
// read, which no two loads share.
std::string withoutStime(const std::string& records)
{
    std::string out;
    for (size_t at = 0; at < records.size();)
    {
        size_t end = records.find('\n', at);
        if (end == std::string::npos) end = records.size();
        const size_t tab = records.find('\t', at);
        out.append(records, tab < end ? tab : at, end - (tab < end ? tab : at));
        out += '\n';
        at = end + 1;
    }
    return out;
}

// Everything a load leaves behind and everything it reported, as text.
struct Seen : TqLoadMonitor
{
    bool CancelHalfWay = false;
    TqTable* Table = nullptr;
    std::string Reports;
    bool Progress(int64_t bytesRead, int64_t size) override
    {
        Reports += "at " + std::to_string(bytesRead) + " rows " + std::to_string(Table->RecordCount) + "\n";
        return !CancelHalfWay || bytesRead < size / 2;
    }
    void BadRecord(const Halvo::TqExcept& e) override
    {
        Reports += "bad " + std::to_string(e.ERRCODE) + " " + e.What() + "\n";
    }
};

struct LoadedTexts
{
    TqLoadStats Stats;
    std::string Records, Outline, Reports, Counts;
};

using MakeReader = std::function<TqReader*()>;

LoadedTexts load(const MakeReader& make, bool workers, int maxRows, bool cancel)
{
    LoadedTexts l;
    std::unique_ptr<TqReader> reader(make());
    EXPECT_TRUE(reader && reader->Open() == 0);
    if (!reader) return l;
    TablePtr t(new TqTable("lines", nullptr, prefTqTable));
    TqLoadOptions options;
    options.HelperThreads = workers ? TqHelperThreads::Always : TqHelperThreads::Never;
    options.MaxRows = maxRows;
    Seen seen;
    seen.CancelHalfWay = cancel;
    seen.Table = t.get();
    l.Stats = TqLoadRecords(*t, *reader, reader->GetSize(), options, &seen);
    // a record received its line when the line's piece of the file was read:
    // a worker parsing after later reads must not give a later time
    for (int i = 1; i < t->RecordCount; ++i)
        if (t->GetRecordByOriginalIndex(OriginalIndex(i - 1)).STime >
            t->GetRecordByOriginalIndex(OriginalIndex(i)).STime)
        {
            ADD_FAILURE() << "record " << i << " received before the one above it";
            break;
        }
    l.Records = withoutStime(printed([&](FILE* out) { TqDumpRecords(*t, out); }));
    l.Outline = printed([&](FILE* out) { TqDumpOutline(*t, out); });
    l.Reports = seen.Reports;
    const auto& lines = dynamic_cast<TqLineReader&>(*reader);
    l.Counts = std::to_string(lines.NumRead) + " " + std::to_string(lines.NumBad) + " " +
               std::to_string(lines.LineCount()) + " cut " + std::to_string(lines.CutLines()) + " first " +
               std::to_string(lines.FirstCutLine()) + " other " + std::to_string(lines.OtherEndLines()) +
               " first " + std::to_string(lines.FirstOtherEndLine());
    if (auto* log = dynamic_cast<Log2TqdMulti*>(reader.get()))
        l.Counts += " " + std::to_string(log->Unmatched);
    return l;
}

// The load on one thread.
LoadedTexts expectSameBothWays(const MakeReader& make, int maxRows = -1, bool cancel = false)
{
    const LoadedTexts one = load(make, false, maxRows, cancel);
    const LoadedTexts many = load(make, true, maxRows, cancel);
    EXPECT_GT(one.Stats.Attempts, 0);
    EXPECT_EQ(many.Stats.Attempts, one.Stats.Attempts);
    EXPECT_EQ(many.Stats.Errors, one.Stats.Errors);
    EXPECT_EQ(many.Stats.Bytes, one.Stats.Bytes);
    EXPECT_EQ(many.Stats.Cancelled, cancel);
    EXPECT_EQ(one.Stats.Cancelled, cancel);
    EXPECT_EQ(many.Stats.TooManyErrors, one.Stats.TooManyErrors);
    EXPECT_TRUE(many.Records == one.Records) << "records differ";
    EXPECT_TRUE(many.Outline == one.Outline) << "outline trees differ";
    EXPECT_EQ(many.Reports, one.Reports);
    EXPECT_EQ(many.Counts, one.Counts);
    return one;
}

struct Files
{
    TempDir Dir;
    std::vector<ImportFormatData> Formats;
    int CsvFormat = -1;

    std::string Csv(const char* name, const char* damage, int64_t lines)
    {
        TqGenTextOptions o;
        o.Lines = lines;
        o.Damage = damage;
        o.Seed = 3;
        const std::string path = Dir.File(name), formats = Dir.File("TqFormats.ini");
        std::string error;
        EXPECT_TRUE(TqGenerateCsv(path.c_str(), formats.c_str(), o, &error)) << error;
        Formats.clear();
        LoadImportFile(formats.c_str(), Formats, false, false);
        for (size_t i = 0; i < Formats.size(); ++i)
            if (Formats[i].Name == TQGEN_CSV_FORMAT) CsvFormat = static_cast<int>(i);
        return path;
    }

    std::string Log(const char* name, const char* damage, int64_t lines)
    {
        TqGenTextOptions o;
        o.Lines = lines;
        o.Damage = damage;
        o.IsoDates = true;
        o.Seed = 5;
        const std::string path = Dir.File(name);
        std::string error;
        EXPECT_TRUE(TqGenerateSyslog(path.c_str(), o, &error)) << error;
        return path;
    }

    MakeReader CsvReader(const std::string& path)
    {
        return [this, path]() -> TqReader*
        {
            DocLoaderImportFormat columns;
            std::string error;
            return ImportCreateReader(Formats, CsvFormat, path.c_str(), columns, &error);
        };
    }

    static MakeReader SysLogReader(const std::string& path)
    {
        return [path]() -> TqReader*
        {
            DocLoaderImportFormat columns;
            std::string error;
            return ImportCreateReader(ImportPredefinedFormats(), 0, path.c_str(), columns, &error);
        };
    }
};
} // namespace

// Files of many batches, so that batches are refilled and handed over in
// turn; bad CSV lines and log garbage (a 1 MB line, binary bytes, unmatched
// lines) among them; a row limit and a cancel in the middle of a batch.
TEST(LoadThreads, LinesParsedByWorkersGiveTheTableOfOneThread)
{
    Files f;
    {
        SCOPED_TRACE("csv");
        expectSameBothWays(f.CsvReader(f.Csv("good.csv", "", 30000)));
    }
    {
        SCOPED_TRACE("bad csv");
        const MakeReader bad = f.CsvReader(f.Csv("bad.csv", "bad", 30000));
        EXPECT_GT(expectSameBothWays(bad).Stats.Errors, 1000);
        expectSameBothWays(bad, 12345);
        expectSameBothWays(bad, -1, true);
    }
    {
        SCOPED_TRACE("log");
        expectSameBothWays(Files::SysLogReader(f.Log("good.log", "", 30000)));
    }
    {
        SCOPED_TRACE("garbage log");
        const MakeReader garbage = Files::SysLogReader(f.Log("garbage.log", "garbage", 30000));
        const LoadedTexts loaded = expectSameBothWays(garbage);
        EXPECT_NE(loaded.Counts.substr(loaded.Counts.rfind(' ')), " 0"); // unmatched lines
        expectSameBothWays(garbage, 777);
        expectSameBothWays(garbage, -1, true);
    }
}

// A template that gives up on a line in the middle of a batch, and bad lines
// only at the start (the load then ends with too many errors), come out alike;
// a read error is one bad record, then the end.
TEST(LoadThreads, BadLinesOfWorkersComeInTurn)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 700; ++i)
        text += (i == 300 ? std::string(1000, 'a') : "key=" + std::to_string(i)) + "\n";
    const std::string hostile = dir.File("hostile.log");
    writeText(hostile, text);
    const MakeReader templates = [hostile]() -> TqReader*
    {
        auto* reader = new Log2TqdMulti(hostile.c_str());
        const FIELD fields[] = {FIELD_TEXT};
        reader->AddTemplate("(.*.*.*.*.*.*.*.*.*.*=|.*)", fields, 1, false);
        return reader;
    };
    {
        SCOPED_TRACE("template gives up");
        EXPECT_EQ(expectSameBothWays(templates).Stats.Errors, 1);
    }
    const std::string bad = dir.File("bad.csv");
    {
        SCOPED_TRACE("too many errors");
        const MakeReader csv = [bad]() -> TqReader*
        {
            const FIELD columns[] = {FIELD_TEXT, FIELD_NUM1};
            return new FileCsv(bad.c_str(), 2, columns, ',');
        };
        std::string lines;
        for (int i = 0; i < 12; ++i)
            lines += "x,x\n";
        writeText(bad, lines + "abc,1\n");
        const LoadedTexts one = load(csv, false, -1, false);
        EXPECT_TRUE(one.Stats.TooManyErrors);
        expectSameBothWays(csv);
    }
    {
        SCOPED_TRACE("read error");
        const LoadedTexts failed = expectSameBothWays(
            []() -> TqReader*
            {
                const FIELD columns[] = {FIELD_TEXT};
                return new FileCsv("/proc/self/mem", 1, columns, ',');
            });
        EXPECT_EQ(failed.Stats.Errors, 1);
        EXPECT_NE(failed.Reports.find("bad 7 "), std::string::npos);
    }
}

namespace
{
// A line reader whose parsing throws on lines that begin with "throw": the
// plain code a line reader may signal a bad line with.
class Throwing : public TqLineReader
{
public:
    using TqLineReader::TqLineReader;
    Parsed Parse(const Line& line, TqdProt& image) const override
    {
        if (strncmp(line.Text, "throw", 5) == 0) throw 33;
        memset(&image, 0, sizeof(TqdProt));
        const char* strings[TQFLD_Nums] = {};
        uint16_t lengths[TQFLD_Nums] = {};
        strings[fieldsParams[FIELD_TEXT].Slot] = line.Text;
        lengths[fieldsParams[FIELD_TEXT].Slot] = static_cast<uint16_t>(line.Length);
        image.SetTextValues(strings, lengths);
        return Parsed();
    }

protected:
    TqLibExcept BadLine(int, const Parsed&) override { return TqLibExcept(IMPORT_ERR_BAD_LINE); }
};
} // namespace

// A parse that throws on a worker is handed on at its line's turn, and the
// lines after it in its batch are parsed on the loading thread: the same bad
// records and rows as on one thread.
TEST(LoadThreads, ParsingThatThrowsComesInTurn)
{
    TempDir dir;
    const std::string path = dir.File("throwing.txt");
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += (i == 100 || i == 101 || i == 700 ? "throw " : "line ") + std::to_string(i) + "\n";
    writeText(path, text);
    const LoadedTexts one = expectSameBothWays([path]() -> TqReader* { return new Throwing(path.c_str()); });
    EXPECT_EQ(one.Stats.Errors, 3);
    EXPECT_NE(one.Records.find("line 102"), std::string::npos);
}

namespace
{
// The file at path, its LF line ends written as eol, at path + suffix.
std::string withLineEnds(const std::string& path, const std::string& eol, const char* suffix)
{
    const std::string lf = readFile(path);
    EXPECT_EQ(lf.find('\r'), std::string::npos) << path << " holds a CR already";
    std::string text;
    text.reserve(lf.size() * 2);
    for (char c : lf)
        if (c == '\n')
            text += eol;
        else
            text += c;
    const std::string out = path + suffix;
    writeText(out, text);
    return out;
}
} // namespace

// CSV files and text logs whose lines end in LF, CR LF or CR alone give the
// same records, bad lines, cut lines and counts, on one thread and on
// workers: files of many batches, with the bad lines and over-long lines of a
// damaged CSV file among them.
TEST(LoadThreads, LinesEndedByLfCrLfOrCrGiveTheSameRecords)
{
    Files f;
    const std::string csv = f.Csv("bad.csv", "bad", 5000);
    const MakeReader csvLf = f.CsvReader(csv);
    const LoadedTexts damaged = load(csvLf, false, -1, false);
    ASSERT_GT(damaged.Stats.Errors, 0);
    ASSERT_EQ(damaged.Counts.find(" cut 0 "), std::string::npos) << "no over-long line: " << damaged.Counts;
    const MakeReader csvCrLf = f.CsvReader(withLineEnds(csv, "\r\n", ".crlf"));
    const MakeReader csvCr = f.CsvReader(withLineEnds(csv, "\r", ".cr"));
    const std::string log = f.Log("good.log", "", 5000);
    const MakeReader logLf = Files::SysLogReader(log);
    const MakeReader logCrLf = Files::SysLogReader(withLineEnds(log, "\r\n", ".crlf"));
    const MakeReader logCr = Files::SysLogReader(withLineEnds(log, "\r", ".cr"));
    const struct
    {
        const char* Name;
        const MakeReader& Lf;
        const MakeReader& Other;
    } cases[] = {
        {"csv CR LF", csvLf, csvCrLf},
        {"csv CR", csvLf, csvCr},
        {"log CR LF", logLf, logCrLf},
        {"log CR", logLf, logCr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const LoadedTexts lf = expectSameBothWays(c.Lf);
        const LoadedTexts other = expectSameBothWays(c.Other);
        EXPECT_GE(lf.Stats.Attempts, 5000);
        EXPECT_EQ(other.Stats.Attempts, lf.Stats.Attempts);
        EXPECT_EQ(other.Stats.Errors, lf.Stats.Errors);
        EXPECT_TRUE(other.Records == lf.Records) << "records differ";
        EXPECT_EQ(other.Counts, lf.Counts);
    }
}

// Lines longer than the line limit are counted with the number of the first,
// whatever ends them: one longer than the read buffer, one just over the
// limit, and none for a line of the limit's length or one whose line end
// alone passes it; a load stopped by its row limit counts only the lines it
// read.
TEST(LoadThreads, CutLinesAreCountedWithTheFirstLineNumber)
{
    TempDir dir;
    const std::string path = dir.File("cut.log");
    const FIELD fields[] = {FIELD_TEXT};
    const MakeReader make = [path, &fields]() -> TqReader*
    {
        auto* reader = new Log2TqdMulti(path.c_str());
        reader->AddTemplate("(.*)", fields, 1, false);
        return reader;
    };
    const int limit = LineInput::MAX_LINE;
    for (const char* eol : {"\n", "\r\n", "\r"})
    {
        SCOPED_TRACE(eol[0] == '\n' ? "LF" : eol[1] ? "CR LF" : "CR");
        std::string text;
        for (int i = 1; i <= 3000; ++i)
        {
            std::string line = "line " + std::to_string(i);
            if (i == 5 || i == 1999) line += std::string(static_cast<size_t>(limit), 'x');
            if (i == 7) line += std::string(600 * 1024, 'y');
            if (i == 9) line = std::string(static_cast<size_t>(limit), 'z');
            text += line + eol;
        }
        writeText(path, text);
        const LoadedTexts whole = expectSameBothWays(make);
        EXPECT_EQ(whole.Stats.Attempts, 3000);
        EXPECT_NE(whole.Counts.find(" cut 3 first 5"), std::string::npos) << whole.Counts;
        const LoadedTexts head = expectSameBothWays(make, 1500);
        EXPECT_NE(head.Counts.find(" cut 2 first 5"), std::string::npos) << head.Counts;
    }
}

// Lines that hold the line end the file did not choose are counted with the
// number of the first, on one thread and on workers alike: a lone CR in
// files of LF or CR LF lines, a lone LF in one of CR lines, also inside a
// line longer than the read buffer; the CRs before an LF are its own. A
// load stopped by its row limit counts only the lines it read.
TEST(LoadThreads, LinesHoldingTheOtherLineEndAreCountedWithTheFirstLineNumber)
{
    TempDir dir;
    const std::string path = dir.File("other.log");
    const FIELD fields[] = {FIELD_TEXT};
    const MakeReader make = [path, &fields]() -> TqReader*
    {
        auto* reader = new Log2TqdMulti(path.c_str());
        reader->AddTemplate("(.*)", fields, 1, false);
        return reader;
    };
    for (const char* eol : {"\n", "\r\n", "\r"})
    {
        SCOPED_TRACE(eol[0] == '\n' ? "LF" : eol[1] ? "CR LF" : "CR");
        const std::string other = eol[0] == '\r' && !eol[1] ? "\n" : "\r";
        std::string text;
        for (int i = 1; i <= 3000; ++i)
        {
            std::string line = "line " + std::to_string(i);
            if (i == 4) line += other + "more";
            if (i == 7) line += std::string(300 * 1024, 'y') + other + std::string(300 * 1024, 'y');
            if (i == 2500) line = other + line;
            // CRs before the line end belong to it
            if (i == 9 && eol[0] == '\n') line += "\r\r";
            text += line + eol;
        }
        writeText(path, text);
        const LoadedTexts whole = expectSameBothWays(make);
        EXPECT_EQ(whole.Stats.Attempts, 3000);
        EXPECT_NE(whole.Counts.find(" other 3 first 4"), std::string::npos) << whole.Counts;
        const LoadedTexts head = expectSameBothWays(make, 1500);
        EXPECT_NE(head.Counts.find(" other 2 first 4"), std::string::npos) << head.Counts;
    }
}

// The line end chosen past the head is the one the workers read by: a file
// ended by CR whose first line is longer than the head, one with an LF in
// its third line, and one whose head holds no line end before LF lines give
// every line as a record, on one thread and on workers alike, counted
// against a plain split of the file.
TEST(LoadThreads, TheLineEndChosenPastTheHeadHoldsOnWorkers)
{
    TempDir dir;
    const std::string path = dir.File("ends.log");
    const FIELD fields[] = {FIELD_TEXT};
    const MakeReader make = [path, &fields]() -> TqReader*
    {
        auto* reader = new Log2TqdMulti(path.c_str());
        reader->AddTemplate("(.*)", fields, 1, false);
        return reader;
    };
    constexpr int LINES = 3000; // batches enough to be refilled
    const auto lines = [](const std::string& first, const std::string& third, const char* eol)
    {
        std::string text = first + eol + "line 1" + eol + third + eol;
        for (int i = 3; i < LINES; ++i)
            text += "line " + std::to_string(i) + eol;
        return text;
    };
    const std::string longFirst(70000, 'f');
    const struct
    {
        const char* Name;
        std::string Text;
        char Eol;
    } cases[] = {
        {"CR, a long first line", lines(longFirst, "line 2", "\r"), '\r'},
        {"CR, one LF in the third line", lines("line 0", "line 2a\nline 2b", "\r"), '\r'},
        {"no line end in the head, then LF", lines(longFirst, "line 2", "\n"), '\n'},
        {"no line end in the head, then CR LF", lines(longFirst, "line 2", "\r\n"), '\n'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        writeText(path, c.Text);
        // the plain split: lines, and those longer than the limit
        int count = 0, cut = 0, firstCut = 0;
        for (size_t at = 0; at < c.Text.size();)
        {
            size_t end = c.Text.find(c.Eol, at);
            if (end == std::string::npos) end = c.Text.size();
            size_t length = end - at;
            if (c.Eol == '\n' && length > 0 && c.Text[end - 1] == '\r') --length;
            ++count;
            if (length > static_cast<size_t>(LineInput::MAX_LINE) && cut++ == 0) firstCut = count;
            at = end + 1;
        }
        ASSERT_EQ(count, LINES);
        const LoadedTexts l = expectSameBothWays(make);
        EXPECT_EQ(l.Stats.Attempts, count);
        EXPECT_EQ(l.Stats.Errors, 0);
        EXPECT_NE(l.Counts.find(" cut " + std::to_string(cut) + " first " + std::to_string(firstCut)),
                  std::string::npos)
            << l.Counts;
    }
}
