// Text imports through the loader whatever ends their lines: CR alone (a
// head without LF), LF or CR LF give the same rows; lines cut at the line
// limit, and lines that hold the line end the file did not choose, are told
// in the System Log with their count and the first one's number, never
// dropped or folded unseen.

#include "LoaderFixture.h"
#include "TextContent.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct Ending
{
    const char* Name;
    const char* Eol;
};
const Ending ENDINGS[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

std::string joined(const std::vector<std::string>& lines, const char* eol)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + eol;
    return text;
}

// The TEXT and NUM1 of every row, in file order.
std::vector<std::string> rowsOf(const TqTable& table)
{
    std::vector<std::string> rows;
    for (int i = 0; i < table.RecordCount; ++i)
    {
        const TqdRecord& r = table.GetRecordByOriginalIndex(OriginalIndex(i));
        rows.push_back(std::string(r.SlotString(TQFLD_TEXT)) + "|" + std::to_string(r.Num1));
    }
    return rows;
}

QStringList cutReports(const QStringList& log)
{
    return log.filter("cut at");
}

QStringList otherEndReports(const QStringList& log)
{
    return log.filter("read as text");
}
} // namespace

// 30 CSV rows and 50 log lines are 30 and 50 rows, the same ones, whatever
// ends their lines; nothing is cut.
TEST_F(LoaderTest, TextImportsReadLinesEndedByCrAlone)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    std::vector<std::string> csvLines, logLines, csvRows, logRows;
    for (int i = 0; i < 30; ++i)
    {
        csvLines.push_back(std::to_string(i) + ",row " + std::to_string(i));
        csvRows.push_back("row " + std::to_string(i) + "|" + std::to_string(i));
    }
    for (int i = 0; i < 50; ++i)
    {
        char line[100];
        snprintf(line, sizeof line, "Jan  5 09:26:%02d host kern.info app: line %d", i, i);
        logLines.push_back(line);
        logRows.push_back("line " + std::to_string(i) + "|0");
    }
    for (const Ending& e : ENDINGS)
    {
        SCOPED_TRACE(e.Name);
        Messages.SystemLog.clear();
        writeText(File("rows.csv"), joined(csvLines, e.Eol));
        auto rows = Load(File("rows.csv"), csv);
        ASSERT_TRUE(rows->Table());
        EXPECT_EQ(rows->Stats().Errors, 0);
        EXPECT_EQ(rowsOf(*rows->Table()), csvRows);
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(), "Document \"rows\" imported by format \"Csv.csv\": 30 rows");

        writeText(File("app.log"), joined(logLines, e.Eol));
        auto log = Load(File("app.log"), 0);
        ASSERT_TRUE(log->Table());
        EXPECT_EQ(log->Stats().Errors, 0);
        EXPECT_EQ(rowsOf(*log->Table()), logRows);
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(), "Document \"app\" imported by format \"SysLog.log\": 50 rows");
        EXPECT_TRUE(cutReports(Messages.SystemLog).isEmpty()) << Messages.SystemLog.join("|").toStdString();
        EXPECT_TRUE(Messages.Boxes.isEmpty());
    }
}

// Lines over the limit are counted and the first named, one line or many,
// the last line of the file and a line longer than the read buffer among
// them; a CR-only tail after a head of LF lines is one line, and told as cut.
TEST_F(LoaderTest, CutLinesAreToldInTheSystemLog)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    // "N," and these make a line of just the limit's length
    const std::string fits(1097, 'x');
    // LF lines past the head, then lines ended by CR alone: one line
    std::string lfHead, crTail;
    for (int i = 0; i < 10000; ++i)
        lfHead += std::to_string(i) + ",a\n";
    for (int i = 0; i < 300; ++i)
        crTail += std::to_string(i) + ",tail\r";
    const struct
    {
        const char* Name;
        std::string Text;
        int Rows;
        QString Told; // empty: nothing told
    } cases[] = {
        {"none", "1,a\n2," + fits + "\n3,c\r\n", 3, ""},
        {"one", "1,a\n2," + fits + "y\n3,c\n", 3, "Line #2 was cut at 1099 bytes"},
        {"last", "1,a\r2,b\r3," + fits + "y", 3, "Line #3 was cut at 1099 bytes"},
        {"many",
         "1,a\n2,b\n3,c\n4," + fits + "\n5," + std::string(1 << 20, 'm') + "\n6," + fits + "yy\n7," + fits +
             "\r\n",
         7, "2 lines were cut at 1099 bytes, the first is line #5"},
        {"CR tail", lfHead + crTail, 10001, "Line #10001 was cut at 1099 bytes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Messages.SystemLog.clear();
        writeText(File("cut.csv"), c.Text);
        auto loader = Load(File("cut.csv"), csv);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(loader->Table()->RecordCount + loader->Stats().Errors, c.Rows);
        const QStringList told = cutReports(Messages.SystemLog);
        EXPECT_EQ(told, c.Told.isEmpty() ? QStringList() : QStringList{c.Told});
    }
}

// The first line end of the file decides where the head holds none, and the
// more frequent decides where it holds both: a CSV file and a log of 400
// lines ended by CR whose first line is 70,000 bytes, or that hold one LF in
// their third line, and ones whose head holds no line end before LF lines,
// give a row for every line of a plain split of the file, the first told as
// cut when it is long; nothing else is cut.
TEST_F(LoaderTest, TheFirstLineEndOfTheFileDecidesBeyondTheHead)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    constexpr int LINES = 400;
    const std::string longText(70000, 'f');
    const struct
    {
        const char* Name;
        const char* Eol;   // ends every line
        bool LongFirst;    // the first line is longer than the head
        bool LfInTheThird; // the third line holds an LF
        char Split;        // the line end of the plain split
    } cases[] = {
        {"CR, a long first line", "\r", true, false, '\r'},
        {"CR, one LF in the third line", "\r", false, true, '\r'},
        {"no line end in the head, then LF", "\n", true, false, '\n'},
        {"no line end in the head, then CR LF", "\r\n", true, false, '\n'},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string csvText, logText;
        std::vector<std::string> texts;    // the TEXT of each line
        std::vector<std::string> logLines; // each line of the log
        for (int i = 0; i < LINES; ++i)
        {
            std::string text = "line " + std::to_string(i);
            if (i == 0 && c.LongFirst) text += longText;
            if (i == 2 && c.LfInTheThird) text += "\nmore";
            texts.push_back(text);
            csvText += std::to_string(i) + "," + text + c.Eol;
            char stamp[64];
            snprintf(stamp, sizeof stamp, "Jan  5 09:%02d:%02d host kern.info app: ", i / 60, i % 60);
            logLines.push_back(stamp + text);
            logText += logLines.back() + c.Eol;
        }
        // the plain split of the CSV file: its lines, and how many are cut
        int lines = 0, cut = 0;
        for (size_t at = 0; at < csvText.size(); ++lines)
        {
            size_t end = csvText.find(c.Split, at);
            if (end == std::string::npos) end = csvText.size();
            const size_t length = end - at - (c.Split == '\n' && csvText[end - 1] == '\r' ? 1 : 0);
            if (length > 1099) ++cut;
            at = end + 1;
        }
        ASSERT_EQ(lines, LINES);
        const QStringList told = cut ? QStringList{QString("Line #1 was cut at 1099 bytes")} : QStringList();

        Messages.SystemLog.clear();
        writeText(File("ends.csv"), csvText);
        auto rows = Load(File("ends.csv"), csv);
        ASSERT_TRUE(rows->Table());
        EXPECT_EQ(rows->Stats().Errors, 0);
        ASSERT_EQ(rows->Table()->RecordCount, lines);
        for (int i = 0; i < lines; ++i)
        {
            const TqdRecord& r = rows->Table()->GetRecordByOriginalIndex(OriginalIndex(i));
            const std::string text = r.SlotString(TQFLD_TEXT);
            EXPECT_EQ(r.Num1, static_cast<uint64_t>(i));
            EXPECT_EQ(text, texts[static_cast<size_t>(i)].substr(0, text.size())) << i;
            if (text.size() < 300)
            {
                EXPECT_EQ(text, texts[static_cast<size_t>(i)]) << i;
            }
        }
        EXPECT_EQ(cutReports(Messages.SystemLog), told);

        Messages.SystemLog.clear();
        writeText(File("ends.log"), logText);
        auto log = Load(File("ends.log"), 0);
        ASSERT_TRUE(log->Table());
        EXPECT_EQ(log->Stats().Errors, 0);
        ASSERT_EQ(log->Table()->RecordCount, lines);
        for (int i = 0; i < lines; ++i)
        {
            const TqdRecord& r = log->Table()->GetRecordByOriginalIndex(OriginalIndex(i));
            // a line holding an LF matches no template: its record keeps
            // the whole line
            const bool matched = texts[static_cast<size_t>(i)].find('\n') == std::string::npos;
            EXPECT_STREQ(r.SlotString(TQFLD_TQNAME), matched ? "app" : "") << i;
            const std::string text = r.SlotString(TQFLD_TEXT);
            const std::string& whole =
                matched ? texts[static_cast<size_t>(i)] : logLines[static_cast<size_t>(i)];
            EXPECT_EQ(text, whole.substr(0, text.size())) << i;
            EXPECT_TRUE(text.size() == whole.size() || text.size() > 300) << i;
        }
        EXPECT_EQ(cutReports(Messages.SystemLog), told);
        EXPECT_EQ(Messages.SystemLog.last(),
                  QString("Document \"ends\" imported by format \"SysLog.log\": %1 rows").arg(lines));
    }
}

// A line that holds the line end its file did not choose is lines of the
// other kind read as one row: the load counts them and names the first, in
// LF files with lone CRs, CR files with lone LFs and files whose line end
// changes at the edge of the head that chooses it, for a CSV format and a
// log format alike; nothing is told of CR LF files, of a CR LF astride the
// head's edge, or of files whose lines all end alike. A CSV file of as many
// lines ended by CR as by LF is read by LF: 20 rows for its 40 lines, each
// told.
TEST_F(LoaderTest, LinesHoldingTheOtherLineEndAreToldInTheSystemLog)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    const int lines = AddFormat(logFormat("Lines", {{"TEXT", 0, "(.*)"}}));
    // LF lines of exactly the head's size, the last one's LF its last byte
    std::string lfHead;
    for (int i = 0; lfHead.size() < TQ_TEXT_HEAD - 40; ++i)
        lfHead += std::to_string(i) + ",a\n";
    const int headLines = static_cast<int>(std::count(lfHead.begin(), lfHead.end(), '\n')) + 1;
    lfHead += std::to_string(headLines - 1) + ",";
    lfHead += std::string(TQ_TEXT_HEAD - 1 - lfHead.size(), 'h') + "\n";
    ASSERT_EQ(lfHead.size(), TQ_TEXT_HEAD);
    std::string crHead = lfHead;
    std::replace(crHead.begin(), crHead.end(), '\n', '\r');
    std::string crlfAstride = lfHead.substr(0, TQ_TEXT_HEAD - 1) + "\r\n";
    for (int i = 0; i < 3; ++i)
        crlfAstride += std::to_string(headLines + i) + ",c\r\n";
    std::string tie;
    for (int i = 0; i < 20; ++i)
        tie += std::to_string(2 * i) + ",cr\r" + std::to_string(2 * i + 1) + ",lf\n";
    const struct
    {
        const char* Name;
        std::string Text;
        int Rows;
        QString Told; // empty: nothing told
    } cases[] = {
        {"none", "1,a\n2,b\n3,c\n", 3, ""},
        {"CR LF", "1,a\r\n2,b\r\n3,c\r\r\n", 3, ""},
        {"CR alone", "1,a\r2,b\r3,c\r", 3, ""},
        {"LF, lone CRs", "1,a\n2,b\n3,c\rd\n4,d\n5,\re\r\n6,f\n", 6,
         "2 lines hold a lone CR read as text; the first is line 3"},
        {"CR LF, a lone CR", "1,a\r\n2,b\rc\r\n3,c\r\n", 3, "Line 2 holds a lone CR read as text"},
        {"CR, a lone LF", "1,a\r2,b\r3,c\r4,d\ne\r5,e\r", 5, "Line 4 holds a lone LF read as text"},
        {"CR, a CR LF", "1,a\r2,b\r\n3,c\r4,d\r5,e\r", 5, "Line 3 holds a lone LF read as text"},
        {"CR after an LF head", lfHead + "100,x\r101,y\r102,z\r", headLines + 1,
         QString("Line %1 holds a lone CR read as text").arg(headLines + 1)},
        {"LF after a CR head", crHead + "100,x\n101,y\n102,z\n", headLines + 1,
         QString("Line %1 holds a lone LF read as text").arg(headLines + 1)},
        {"CR LF astride the head's edge", crlfAstride, headLines + 3, ""},
        {"as many CR as LF ends", tie, 20, "20 lines hold a lone CR read as text; the first is line 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QStringList told = c.Told.isEmpty() ? QStringList() : QStringList{c.Told};
        Messages.SystemLog.clear();
        writeText(File("ends.csv"), c.Text);
        auto rows = Load(File("ends.csv"), csv);
        ASSERT_TRUE(rows->Table());
        EXPECT_EQ(rows->Table()->RecordCount + rows->Stats().Errors, c.Rows);
        EXPECT_EQ(otherEndReports(Messages.SystemLog), told) << Messages.SystemLog.join("|").toStdString();

        Messages.SystemLog.clear();
        writeText(File("ends.log"), c.Text);
        auto log = Load(File("ends.log"), lines);
        ASSERT_TRUE(log->Table());
        EXPECT_EQ(log->Table()->RecordCount, c.Rows);
        EXPECT_EQ(otherEndReports(Messages.SystemLog), told) << Messages.SystemLog.join("|").toStdString();
    }
    // the rows of the file of as many CR as LF ends: each is an LF line
    // holding the CR line before it; the text column ends at the next
    // separator, and the columns past the format's are not read
    writeText(File("tie.csv"), tie);
    auto rows = Load(File("tie.csv"), csv);
    ASSERT_TRUE(rows->Table());
    ASSERT_EQ(rows->Table()->RecordCount, 20);
    EXPECT_EQ(rowsOf(*rows->Table())[1], "cr\r3|2");
}
