// What is no text, or no log of the format, is refused with its reason and
// no document; bad lines are named in the System Log and in the box of a
// load that failed.
#include "LoaderFixture.h"

#include <random>

namespace
{
std::vector<unsigned char> bytesOf(const std::string& head, size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> bytes(head.begin(), head.end());
    while (bytes.size() < size)
        bytes.push_back(static_cast<unsigned char>(random()));
    return bytes;
}

std::string logLines(int count, int matchingEvery)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += matchingEvery > 0 && i % matchingEvery == matchingEvery - 1
                    ? "Jan  5 09:00:01 host app.info tag: line " + std::to_string(i) + "\n"
                    : "an ordinary sentence, number " + std::to_string(i) + "\n";
    return text;
}
} // namespace

// Compressed files, archives and binary files, each named as a log and as a
// CSV file: the message, one box, no document.
TEST_F(LoaderTest, FilesThatAreNoTextAreRefused)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    const std::string text = logLines(400, 1);
    std::vector<unsigned char> nul(text.begin(), text.end());
    nul[10 * 1024] = 0;
    const struct
    {
        const char* Name;
        std::vector<unsigned char> Bytes;
        const char* Says;
    } cases[] = {
        {"gzip", bytesOf(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10), 5000, 2),
         " is compressed; unpack it first"},
        {"zip", bytesOf(std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10), 5000, 3),
         " is compressed; unpack it first"},
        {"zstd", bytesOf(std::string("\x28\xb5\x2f\xfd\x04\x58", 6), 5000, 4),
         " is compressed; unpack it first"},
        {"nul", nul, " is not a text file"},
    };
    for (const auto& c : cases)
        for (const char* suffix : {".log", ".csv"})
        {
            const std::string name = std::string(c.Name) + suffix;
            SCOPED_TRACE(name);
            writeBytes(File(name), c.Bytes);
            Messages.Boxes.clear();
            auto loader = Load(File(name), std::string(suffix) == ".log" ? 0 : csv);
            EXPECT_FALSE(loader->Table());
            const QString says = QString::fromStdString(File(name)) + c.Says;
            EXPECT_EQ(Messages.Boxes, QStringList({"W:" + says}));
            ASSERT_FALSE(Messages.SystemLog.isEmpty());
            EXPECT_EQ(Messages.SystemLog.last(), says);
        }
}

// A text log of which no line matches is refused; one line in a thousand
// makes it a log, its other lines kept as text.
TEST_F(LoaderTest, ATextLogWithoutAMatchingLineIsRefused)
{
    writeText(File("prose.log"), logLines(1000, 0));
    writeText(File("rare.log"), logLines(1000, 1000));
    auto prose = Load(File("prose.log"), 0);
    EXPECT_FALSE(prose->Table());
    const QString says =
        "No line of " + QString::fromStdString(File("prose.log")) + " matches the format \"SysLog\"";
    EXPECT_EQ(Messages.Boxes, QStringList({"W:" + says}));
    auto rare = Load(File("rare.log"), 0);
    ASSERT_TRUE(rare->Table());
    EXPECT_EQ(rare->Table()->RecordCount, 1000);
    EXPECT_STREQ(rare->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT),
                 "an ordinary sentence, number 0");
    EXPECT_STREQ(rare->Table()->GetRecordByOriginalIndex(OriginalIndex(999)).SlotString(TQFLD_TEXT),
                 "line 999");
    EXPECT_EQ(Messages.Boxes.size(), 1);
    // an empty log is a document of no rows, not a refusal
    writeText(File("empty.log"), "");
    EXPECT_TRUE(Load(File("empty.log"), 0)->Table());
}

// The first bad line's reason: in the box of a load that failed, under its
// first line, and one System Log line for each of the first ten bad lines,
// then the count of the rest.
TEST_F(LoaderTest, BadLinesAreNamed)
{
    const int csv = AddFormat(csvFormat("Times", {"TEXT", "TIME"}, ","));
    std::string allBad, someBad;
    for (int i = 0; i < 25; ++i)
    {
        allBad += "row " + std::to_string(i) + ",soon\n";
        someBad += i % 2 ? "row,someday\n" : "row,2026-01-05 09:00:01\n";
    }
    writeText(File("bad.csv"), allBad);
    auto failed = Load(File("bad.csv"), csv);
    EXPECT_FALSE(failed->Table());
    const QString path = QString::fromStdString(File("bad.csv"));
    ASSERT_EQ(Messages.Boxes.size(), 1);
    EXPECT_TRUE(Messages.Boxes[0].startsWith("W:Too many errors while reading " + path +
                                             "\nLine #1: bad value in column 2 (TIME) at offset 6"))
        << Messages.Boxes[0].toStdString();
    QStringList told;
    for (const QString& line : Messages.SystemLog)
        if (line.startsWith("Line #")) told << line.section(':', 0, 0);
    EXPECT_EQ(told, QStringList({"Line #1", "Line #2", "Line #3", "Line #4", "Line #5", "Line #6", "Line #7",
                                 "Line #8", "Line #9", "Line #10"}));
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), "Too many errors while reading " + path);

    Messages.SystemLog.clear();
    Messages.Boxes.clear();
    writeText(File("some.csv"), someBad);
    auto loaded = Load(File("some.csv"), csv);
    ASSERT_TRUE(loaded->Table());
    EXPECT_EQ(loaded->Table()->RecordCount, 13);
    EXPECT_EQ(loaded->BadLines().Count(), 12);
    EXPECT_TRUE(loaded->BadLines().First().startsWith("Line #2: bad value in column 2 (TIME)"));
    EXPECT_TRUE(Messages.Boxes.isEmpty());
    const int more = Messages.SystemLog.indexOf(QString::fromUtf8("\u2026 and 2 more bad lines"));
    ASSERT_GE(more, 0) << Messages.SystemLog.join('\n').toStdString();
    EXPECT_TRUE(Messages.SystemLog[more - 1].startsWith("Line #20: "));
}

// A CSV format without a LEVEL column gives level 2, one with it what it
// holds.
TEST_F(LoaderTest, CsvLevelsThroughTheLoader)
{
    const int plain = AddFormat(csvFormat("Plain", {"NUM1", "TEXT"}, ","));
    const int levels = AddFormat(csvFormat("Levels", {"LEVEL", "TEXT"}, ","));
    writeText(File("l.csv"), "0,warning\n3,debug\n");
    auto without = Load(File("l.csv"), plain);
    auto with = Load(File("l.csv"), levels);
    ASSERT_TRUE(without->Table());
    ASSERT_TRUE(with->Table());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(without->Table()->GetRecordByOriginalIndex(OriginalIndex(i)).Level, 2);
    EXPECT_EQ(with->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).Level, 0);
    EXPECT_EQ(with->Table()->GetRecordByOriginalIndex(OriginalIndex(1)).Level, 3);
}

// A count of one reads in the singular: the bad lines beyond the first ten,
// and the numbers read on a bad line before its bad value.
TEST_F(LoaderTest, CountsOfOneReadInTheSingular)
{
    const struct
    {
        const char* Name;
        std::vector<const char*> Keys;
        const char* Good;
        const char* Bad;
        int BadLines;       // each after a good line, so that the load goes on
        const char* Reason; // how the first bad line's reason ends
        const char* More;   // the System Log's count of the bad lines not told, or null
    } cases[] = {
        {"no number",
         {"TIME", "TEXT"},
         "2026-01-05 09:00:01,x\n",
         "soon,x\n",
         11,
         ", 0 numbers read",
         "\u2026 and 1 more bad line"},
        {"one number",
         {"NUM1", "TIME"},
         "5,2026-01-05 09:00:01\n",
         "5,soon\n",
         12,
         ", 1 number read",
         "\u2026 and 2 more bad lines"},
        {"two numbers",
         {"NUM1", "NUM2", "TIME"},
         "5,6,2026-01-05 09:00:01\n",
         "5,6,soon\n",
         10,
         ", 2 numbers read",
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Messages.SystemLog.clear();
        const int format = AddFormat(csvFormat(c.Name, c.Keys, ","));
        std::string text;
        for (int i = 0; i < c.BadLines; ++i)
            text += std::string(c.Good) + c.Bad;
        const std::string name = std::string(c.Name) + ".csv";
        writeText(File(name), text);
        auto loader = Load(File(name), format);
        ASSERT_TRUE(loader->Table());
        ASSERT_EQ(loader->BadLines().Count(), c.BadLines);
        EXPECT_TRUE(loader->BadLines().First().endsWith(c.Reason))
            << loader->BadLines().First().toStdString();
        const QStringList counts = Messages.SystemLog.filter(QString::fromUtf8("\u2026 and "));
        if (c.More)
            EXPECT_EQ(counts, QStringList{QString::fromUtf8(c.More)});
        else
            EXPECT_TRUE(counts.isEmpty()) << counts.join('|').toStdString();
    }
}

// The import-format editor's test load opens no document: its report says
// how many rows which format read, and the status bar is left on it, also
// when the format reads nothing.
TEST_F(LoaderTest, ATestLoadSaysWhatItRead)
{
    const int csv = AddFormat(csvFormat("Pairs", {"NUM1", "TEXT"}, ","));
    writeText(File("one.csv"), "1,alpha\n");
    writeText(File("many.csv"), "1,a\n2,b\n3,c\n4,d\n5,e\n6,f\n7,g\n8,h\n9,i\n10,j\n11,k\n12,l\n");
    // compressed: no text to read
    writeBytes(File("none.csv"),
               bytesOf(std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10), 3000, 5));
    const struct
    {
        const char* File;
        int Rows;         // -1: refused
        const char* Says; // the last status text
    } cases[] = {
        {"one.csv", 1, "Test load: 1 row read by format \"Pairs\""},
        {"many.csv", 10, "Test load: 10 rows read by format \"Pairs\""},
        {"none.csv", -1, "Test load: no rows read by format \"Pairs\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        Messages.SystemLog.clear();
        Messages.StatusBar.clear();
        Messages.Boxes.clear();
        std::unique_ptr<DocLoader> loader(
            new DocLoader(QFileInfo(QString::fromStdString(File(c.File))), csv));
        loader->SetTestLoad(true);
        loader->Load(10);
        if (c.Rows < 0)
        {
            EXPECT_FALSE(loader->Table());
            EXPECT_EQ(Messages.Boxes.size(), 1) << "the refusal's own box";
        }
        else
        {
            ASSERT_TRUE(loader->Table());
            EXPECT_EQ(loader->Table()->RecordCount, c.Rows);
            ASSERT_FALSE(Messages.SystemLog.isEmpty());
            EXPECT_EQ(Messages.SystemLog.last(), QString::fromUtf8(c.Says));
        }
        ASSERT_FALSE(Messages.StatusBar.isEmpty());
        EXPECT_EQ(Messages.StatusBar.last().toStdString(), c.Says);
        const QString all = Messages.SystemLog.join('\n') + Messages.StatusBar.join('\n');
        EXPECT_FALSE(all.contains("Document")) << all.toStdString();
        EXPECT_FALSE(all.contains("imported")) << all.toStdString();
    }
}
