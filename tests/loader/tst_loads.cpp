// DocLoader over every kind of file: what loads, what is refused, and the
// reports in the System Log and in warning boxes.

#include "LoaderFixture.h"

#include "FileTql.h"
#include "Fields.h"
#include "ImportGenerator.h"
#include "TqGenerator.h"
#include "run_as_nobody.h"

#include <sys/stat.h>
#include <unistd.h>

#include <random>

namespace
{
// The native types (raw, data, list) report with this wording, while imports say "imported by
// format", so tests of text formats spell out their own string. The title is the file name without
// folder or suffix: opened("raw", 30) gives Document "raw" opened: 30 rows.
QString opened(const char* title, int rows)
{
    return QString("Document \"%1\" opened: %2 rows").arg(title).arg(rows);
}

// Builds the text that a failed open puts unchanged in the System Log and on the status bar. The
// box holds the same text behind a "W:" prefix, which callers add themselves.
QString errorOpening(const std::string& path, const char* reason)
{
    return "Error opening file \"" + QString::fromStdString(path) + "\": " + reason;
}
} // namespace

// Loads one file of each native type and compares the whole System Log, not just its last line.
// The list file is derived from the loaded raw table, so it must come back with the raw file's 30
// rows, not the data file's 20.
TEST_F(LoaderTest, EveryNativeType)
{
    writeRecords(File("raw.tq"), 30);
    writeRecords(File("data.tqd"), 20, true);
    {
        // The inner scope destroys the loader and the list writer before list.tql is read back in
        // the loop below.
        auto raw = Load(File("raw.tq"), DocLoader::TYPE_RAW);
        ASSERT_TRUE(raw->Table());
        FileTql list(File("list.tql").c_str());
        ASSERT_TRUE(list.Create(*raw->Table()));
    }
    struct Case
    {
        const char* Name;
        int Type;
        int Rows;
    };
    for (const Case& c : {Case{"raw", DocLoader::TYPE_RAW, 30}, Case{"data", DocLoader::TYPE_DATA, 20},
                          Case{"list", DocLoader::TYPE_LIST, 30}})
    {
        SCOPED_TRACE(c.Name);
        // The log is compared for equality below, so lines of the previous case must go. The boxes
        // are not cleared: one raised in an earlier round would still fail the check at the end of
        // this one.
        Messages.SystemLog.clear();
        const std::string ext = c.Type == DocLoader::TYPE_RAW    ? ".tq"
                                : c.Type == DocLoader::TYPE_DATA ? ".tqd"
                                                                 : ".tql";
        auto loader = Load(File(std::string(c.Name) + ext), c.Type);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(loader->Table()->RecordCount, c.Rows);
        EXPECT_FALSE(loader->Table()->IsPartial());
        EXPECT_FALSE(loader->Table()->Changed);
        // Exactly two lines in this order: the announcement with the full path, then the result
        // with the short title.
        EXPECT_EQ(Messages.SystemLog,
                  QStringList({"Loading file: " + QString::fromStdString(File(std::string(c.Name) + ext)),
                               opened(c.Name, c.Rows)}));
        ASSERT_FALSE(Messages.StatusBar.isEmpty());
        EXPECT_EQ(Messages.StatusBar.last(), opened(c.Name, c.Rows));
        EXPECT_TRUE(Messages.Boxes.isEmpty());
    }
}

// Loading the TCP half of a capture must bring in the UDP half beside it as the Satellite and mark
// each row of the main table with Prot 1. Without the pairing the same kind of records load with
// Prot 0.
TEST_F(LoaderTest, TcpCaptureTakesItsCompanion)
{
    writeRecords(File("x.tqtcp"), 25, false, 3);
    writeRecords(File("x.tqudp"), 12, false, 4);
    // The upper-case pair has a companion on disk too, so a missing Satellite can only come from
    // the spelling of the suffix. The different base name keeps the pairs apart on file systems
    // that ignore case.
    writeRecords(File("y.TQTCP"), 25, false, 3);
    writeRecords(File("y.TQUDP"), 12, false, 4);
    auto tcp = Load(File("x.tqtcp"), DocLoader::TYPE_RAW);
    ASSERT_TRUE(tcp->Table());
    ASSERT_TRUE(tcp->Table()->Satellite);
    EXPECT_GT(tcp->Table()->Satellite->RecordCount, 0);
    for (int i = 0; i < tcp->Table()->RecordCount; ++i)
        EXPECT_EQ(tcp->Table()->GetRecordByOriginalIndex(OriginalIndex(i)).Prot, 1) << i;
    // the suffix must be exactly "tqtcp"
    auto upper = Load(File("y.TQTCP"), DocLoader::TYPE_RAW);
    ASSERT_TRUE(upper->Table());
    EXPECT_FALSE(upper->Table()->Satellite);
    for (int i = 0; i < upper->Table()->RecordCount; ++i)
        EXPECT_EQ(upper->Table()->GetRecordByOriginalIndex(OriginalIndex(i)).Prot, 0) << i;
}

// Puts each kind of unusable companion beside a sound capture of 10 records. The capture must load
// in full and no box may appear; only a companion that was read and found to be garbage leaves a
// line in the log.
TEST_F(LoaderTest, BadCompanionsLeaveTheCaptureAlone)
{
    const std::vector<unsigned char> garbage(720, 0xEE);
    struct Case
    {
        const char* Name;
        std::function<void(const std::string&)> Make;
        bool Logged; // "Too many errors while reading" in the System Log
    };
    // The fifo matters most here: a plain blocking open for reading waits until a writer comes,
    // and there is none, so a loader that opened it that way would hang the test.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, false},
        {"empty", [](const std::string& p) { writeText(p, ""); }, false},
        {"garbage", [&](const std::string& p) { writeBytes(p, garbage); }, true},
        {"directory", [](const std::string& p) { mkdir(p.c_str(), 0700); }, false},
        {"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        const std::string base = File(c.Name);
        writeRecords(base + ".tqtcp", 10);
        c.Make(base + ".tqudp");
        auto loader = Load(base + ".tqtcp", DocLoader::TYPE_RAW);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(loader->Table()->RecordCount, 10);
        // Both outcomes are accepted: no Satellite at all, or one without records. An empty
        // companion may give either.
        EXPECT_FALSE(loader->Table()->Satellite && loader->Table()->Satellite->RecordCount > 0);
        // Comparing with the flag checks both directions: the garbage case must log the line, and
        // the other four must not.
        EXPECT_EQ(Messages.SystemLog.contains("Too many errors while reading " +
                                              QString::fromStdString(base + ".tqudp")),
                  c.Logged);
        EXPECT_TRUE(Messages.Boxes.isEmpty());
    }
}

TEST_F(LoaderTest, EmptyFilesAreDocumentsOfNoRowsExceptAListFile)
{
    // AddFormat returns the format's place in the import list, and that number is passed as the
    // type of the load. Type 0 is the SysLog format, as the e.log case shows by its report.
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    for (const char* name : {"e.tq", "e.tqd", "e.csv", "e.log", "e.tql"})
        writeText(File(name), "");
    struct Case
    {
        const char* Name;
        int Type;
        const char* Report;
    };
    const Case cases[] = {
        {"e.tq", DocLoader::TYPE_RAW, "Document \"e\" opened: 0 rows"},
        {"e.tqd", DocLoader::TYPE_DATA, "Document \"e\" opened: 0 rows"},
        {"e.csv", csv, "Document \"e\" imported by format \"Csv.csv\": 0 rows"},
        {"e.log", 0, "Document \"e\" imported by format \"SysLog.log\": 0 rows"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto loader = Load(File(c.Name), c.Type);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(loader->Table()->RecordCount, 0);
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(), c.Report);
    }
    // A list file needs content to be one, so zero bytes is an error here, unlike for the four
    // types above.
    auto list = Load(File("e.tql"), DocLoader::TYPE_LIST);
    EXPECT_FALSE(list->Table());
    EXPECT_EQ(Messages.SystemLog.last(), errorOpening(File("e.tql"), "File is empty"));
    // The boxes were not cleared since the start of the test, so this equality also proves that
    // the four empty documents raised none.
    EXPECT_EQ(Messages.Boxes, QStringList({"W:" + errorOpening(File("e.tql"), "File is empty")}));
}

// A bad line costs one error and no row, whether it stands in the middle of the file or at its
// very start.
TEST_F(LoaderTest, CsvBadLinesAreSkipped)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    writeText(File("mid.csv"), "1,one\n2,two\nnot a line,,,\n4,four\n5,five\n");
    writeText(File("neg.csv"), "-5,minus\n6,six\n7,seven\n");
    auto mid = Load(File("mid.csv"), csv);
    ASSERT_TRUE(mid->Table());
    EXPECT_EQ(mid->Table()->RecordCount, 4);
    EXPECT_EQ(mid->Stats().Errors, 1);
    // The skipped third line leaves no gap: rows 0, 1, 2, 3 hold the numbers 1, 2, 4, 5, so index
    // 2 gives 4.
    EXPECT_EQ(mid->Table()->GetRecordByOriginalIndex(OriginalIndex(2)).Num1, 4u);
    auto neg = Load(File("neg.csv"), csv);
    ASSERT_TRUE(neg->Table());
    // a negative number in a numeric column is a bad line
    EXPECT_EQ(neg->Table()->RecordCount, 2);
    EXPECT_EQ(neg->Stats().Errors, 1);
    EXPECT_EQ(neg->Table()->GetRecordByOriginalIndex(OriginalIndex(0)).Num1, 6u);
}

// The same ten bad lines decide differently by position. Before any good record they end the load
// without a document; after one good record they are merely counted.
TEST_F(LoaderTest, TenBadRecordsFirstGiveNoDocument)
{
    const int csv = AddFormat(csvFormat("Csv", {"NUM1", "TEXT"}, ","));
    std::string bad;
    for (int i = 0; i < 10; ++i)
        bad += "x,bad\n";
    writeText(File("first.csv"), bad + "1,good\n");
    writeText(File("after.csv"), "1,good\n" + bad + "2,good\n3,good\n");
    auto first = Load(File("first.csv"), csv);
    EXPECT_FALSE(first->Table());
    const QString given = "Too many errors while reading " + QString::fromStdString(File("first.csv"));
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), given);
    // the box names the first bad line on a second line
    ASSERT_EQ(Messages.Boxes.size(), 1);
    EXPECT_TRUE(
        Messages.Boxes[0].startsWith("W:" + given + "\nLine #1: bad value in column 1 (NUM1) at offset 0"))
        << Messages.Boxes[0].toStdString();
    auto after = Load(File("after.csv"), csv);
    ASSERT_TRUE(after->Table());
    // One good line before the bad run and two after it make 3 rows, with 10 errors in the
    // statistics.
    EXPECT_EQ(after->Table()->RecordCount, 3);
    EXPECT_EQ(after->Stats().Errors, 10);
}

TEST_F(LoaderTest, GarbageIsNeverADocument)
{
    // A fixed seed makes the bytes the same on each run, so a failure can be repeated. The
    // generator runs on into the large buffer below, which therefore does not start with the same
    // bytes as the small one.
    std::mt19937 random(5);
    std::vector<unsigned char> noise(100 * 1024);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(random());
    writeBytes(File("ee.tq"), std::vector<unsigned char>(720, 0xEE));
    writeBytes(File("noise.tq"), noise);
    writeBytes(File("noise.tqd"), noise);
    // Twenty million bytes lie well above the 10,000,100 from which the progress tests expect a
    // dialog, so the refusal is also checked for a file of that size.
    std::vector<unsigned char> large(20 * 1000 * 1000);
    for (unsigned char& b : large)
        b = static_cast<unsigned char>(random());
    writeBytes(File("large.tq"), large);
    // Readable text under a raw suffix: the type passed to the loader decides how the bytes are
    // read, and they must fail as records.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text +=
            "This is a plain text file renamed to look like a trace file, line " + std::to_string(i) + "\n";
    writeText(File("text.tq"), text);
    for (const char* name : {"ee.tq", "noise.tq", "noise.tqd", "text.tq", "large.tq"})
    {
        SCOPED_TRACE(name);
        const int type = QString(name).endsWith(".tqd") ? DocLoader::TYPE_DATA : DocLoader::TYPE_RAW;
        auto loader = Load(File(name), type);
        EXPECT_FALSE(loader->Table());
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(),
                  "Too many errors while reading " + QString::fromStdString(File(name)));
    }
}

TEST_F(LoaderTest, DamagedFilesLoadWhatIsGood)
{
    // The list of damages ends with a null pointer, which stops the loop; a damage added to the
    // generator is tested here without further work. Each one is tried on a raw and on a data
    // file.
    for (const char* const* d = TqGenDamages; *d; ++d)
        for (bool data : {false, true})
        {
            SCOPED_TRACE(std::string(*d) + (data ? " data" : " raw"));
            TqGenOptions o;
            o.Records = 60;
            o.Seed = 9;
            o.Kind = data ? TqFileKind::Data : TqFileKind::Raw;
            o.Damage = *d;
            // Rounds of the same kind reuse one path, so the generator must replace the file of
            // the round before.
            const std::string path = File(data ? "d.tqd" : "d.tq");
            std::string error;
            ASSERT_TRUE(TqGenerate(path.c_str(), o, &error)) << error;
            auto loader = Load(path, data ? DocLoader::TYPE_DATA : DocLoader::TYPE_RAW);
            ASSERT_TRUE(loader->Table());
            // More than half of the 60 records must survive. The exact number depends on the
            // damage, so only this bound is checked.
            EXPECT_GT(loader->Table()->RecordCount, 30);
        }
}

// A document is partial when the limit left lines unread, not merely because a limit was given: 10
// of 50 is partial, while a limit of 50 for 50 lines is not.
TEST_F(LoaderTest, RowLimitMarksThePartialDocument)
{
    std::string lines;
    // The seconds run from 10 to 59, so each of the 50 lines has a valid two-digit time and none
    // is lost as a bad line.
    for (int i = 0; i < 50; ++i)
        lines += "Jan  5 09:26:" + std::to_string(10 + i % 50) + " host kern.info app: line " +
                 std::to_string(i) + "\n";
    writeText(File("fifty.log"), lines);
    auto limited = Load(File("fifty.log"), 0, 10);
    ASSERT_TRUE(limited->Table());
    // The limit is an upper bound; the test does not demand that exactly 10 rows arrive.
    EXPECT_LE(limited->Table()->RecordCount, 10);
    EXPECT_TRUE(limited->Table()->IsPartial());
    auto whole = Load(File("fifty.log"), 0, 50);
    ASSERT_TRUE(whole->Table());
    EXPECT_EQ(whole->Table()->RecordCount, 50);
    EXPECT_FALSE(whole->Table()->IsPartial());
}

TEST_F(LoaderTest, ImportReportNamesTheFormat)
{
    writeText(File("app.log"),
              "Jan  5 09:26:46 host kern.info app: one\nJan  5 09:26:47 host kern.warn app: two\n"
              "Jan  5 09:26:48 host kern.err app: three\n");
    auto loader = Load(File("app.log"), 0);
    ASSERT_TRUE(loader->Table());
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), "Document \"app\" imported by format \"SysLog.log\": 3 rows");
    EXPECT_TRUE(Messages.Boxes.isEmpty());
}

TEST_F(LoaderTest, OnlyRegularFilesAreOpened)
{
    // As with the companion, a blocking open of this pipe would wait for a writer that never
    // comes, so it must be refused without one.
    const std::string fifo = File("pipe.tq");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    mkdir(File("dir.tq").c_str(), 0700);
    // A single name of 1203 characters exceeds the usual limit of 255 bytes for one path
    // component, so the system rejects it before looking for the file.
    const std::string longPath = File(std::string(1200, 'a') + ".tq");
    // "Not a regular file" is the one reason here that is no system error text; the other three
    // are the system's own messages for the failed call.
    const std::pair<std::string, const char*> cases[] = {{fifo, "Not a regular file"},
                                                         {File("dir.tq"), "Is a directory"},
                                                         {File("missing.tq"), "No such file or directory"},
                                                         {longPath, "File name too long"}};
    for (const auto& c : cases)
    {
        Messages.Boxes.clear();
        auto loader = Load(c.first, DocLoader::TYPE_RAW);
        EXPECT_FALSE(loader->Table());
        EXPECT_EQ(Messages.Boxes, QStringList({"W:" + errorOpening(c.first, c.second)}));
    }
}

// Writes a list file from a filtered, bookmarked and selected table, then checks that a new loader
// restores the records, the marks and the column settings.
TEST_F(LoaderTest, ListFileRestoresItsViewAndMarks)
{
    writeRecords(File("src.tq"), 40);
    {
        auto source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        TqTable& t = *source->Table();
        // The filter takes original indexes, the two calls after it take rows of the view, so it
        // has to come first. With these six rows shown, view row 1 is record 3, and view rows 2 to
        // 4 are records 5, 6 and 7.
        ASSERT_GT(t.FilterOnRows({OriginalIndex(1), OriginalIndex(3), OriginalIndex(5), OriginalIndex(6),
                                  OriginalIndex(7), OriginalIndex(9)}),
                  0);
        t.BookmarkSet(1, true);
        t.SelRangeSet(2, 4, true, 2);
        PrefTable view;
        view.GridMode = 1;
        view.Fields.Count = 2;
        view.Fields.Field[0] = FIELD_TEXT;
        view.Fields.Field[1] = FIELD_TID;
        PrefTqTable prefs;
        FileTql out(File("marks.tql").c_str());
        // The callback runs while the list file is created and adds the view settings to its INI
        // part. Without it there would be no grid mode or column order from this test to restore.
        ASSERT_TRUE(out.Create(t, [&](Halvo::IniBase& ini)
                               { PrefGlobal::SaveTableOnly(false, ini, view, prefs, nullptr); }));
    }
    auto loader = Load(File("marks.tql"), DocLoader::TYPE_LIST);
    ASSERT_TRUE(loader->Table());
    const TqTable& t = *loader->Table();
    // RecordCount covers the hidden records too, while Size counts the rows the filter shows: 40
    // against 6.
    EXPECT_EQ(t.RecordCount, 40);
    EXPECT_TRUE(t.FilterOn);
    EXPECT_EQ(t.Size, 6);
    EXPECT_NE(t.Bkmarks.First, nullptr);
    ASSERT_NE(t.Ranges.First, nullptr);
    EXPECT_EQ(t.Ranges.First->Kind, 2u);
    EXPECT_EQ(loader->ViewPrefs().GridMode, 1);
    EXPECT_EQ(columnKeys(loader->ViewPrefs()), (std::vector<std::string>{"TEXT", "TID"}));
    // restoring the marks moved the counters, yet the document is clean
    EXPECT_FALSE(t.Changed);
    EXPECT_FALSE(t.MarksChanged);
    EXPECT_GT(t.SelectionChanges, 0u);
    EXPECT_GT(t.BookmarkChanges, 0u);
}

TEST_F(LoaderTest, ListFileWithAGarbageSettingsSectionStillLoads)
{
    writeRecords(File("src.tq"), 20);
    // A long run of one letter serves as a placeholder that can be found again in the finished
    // file.
    const std::string filler(600, 'Q');
    {
        auto source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        FileTql out(File("junk.tql").c_str());
        ASSERT_TRUE(out.Create(*source->Table(),
                               [&](Halvo::IniBase& ini) { ini.SetStr("View", "Junk", filler.c_str()); }));
    }
    std::string bytes = readFile(File("junk.tql"));
    const size_t at = bytes.find(filler);
    ASSERT_NE(at, std::string::npos);
    std::mt19937 random(11);
    // Overwriting in place keeps the file's length and the position of everything else, so only
    // the settings value is damaged.
    for (size_t i = 0; i < filler.size(); ++i)
        bytes[at + i] = static_cast<char>(random());
    writeText(File("junk.tql"), bytes);
    auto loader = Load(File("junk.tql"), DocLoader::TYPE_LIST);
    ASSERT_TRUE(loader->Table());
    EXPECT_EQ(loader->Table()->RecordCount, 20);
}

// The text counterpart of the damage test for native files, with one addition: where the garbage
// lies decides whether a log is accepted as text at all.
TEST_F(LoaderTest, DamagedCsvAndLogsLoadWhatIsGood)
{
    TqGenTextOptions o;
    o.Lines = 300;
    o.Seed = 3;
    o.Damage = "bad";
    o.IsoDates = true;
    std::string error;
    const std::string formats = File("TqFormats.ini");
    ASSERT_TRUE(TqGenerateCsv(File("bad.csv").c_str(), formats.c_str(), o, &error)) << error;
    o.Damage = "garbage";
    ASSERT_TRUE(TqGenerateSyslog(File("garbage.log").c_str(), o, &error)) << error;
    ASSERT_TRUE(LoadImportFile(formats.c_str(), PrefGlobal::ImportModesList, false, false));
    // The format's place depends on what the file loaded just before contains, so it is looked up
    // by name. Left at -1, it stops the test before being used as a type.
    int csv = -1;
    for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
        if (PrefGlobal::ImportModesList[i].Name == TQGEN_CSV_FORMAT) csv = static_cast<int>(i);
    ASSERT_GE(csv, 0);
    auto csvLoader = Load(File("bad.csv"), csv);
    ASSERT_TRUE(csvLoader->Table());
    EXPECT_GT(csvLoader->Table()->RecordCount, 250);
    EXPECT_GT(csvLoader->Stats().Errors, 0);
    // binary garbage in the head makes no text file; after the head, a log
    // loads what is good
    auto refused = Load(File("garbage.log"), 0);
    EXPECT_FALSE(refused->Table());
    EXPECT_EQ(Messages.Boxes,
              QStringList({"W:" + QString::fromStdString(File("garbage.log")) + " is not a text file"}));
    // The refusal above left its box behind, and the last check of this test wants none.
    Messages.Boxes.clear();
    std::string head;
    // At 67 bytes a line the loop ends after 979 lines, 65,593 bytes, so the garbage begins beyond
    // the first 64 KiB of the file.
    while (head.size() <= 64 * 1024)
        head += "Jan  5 09:26:46 host kern.info app: a good line before the garbage\n";
    writeText(File("late.log"), head + readFile(File("garbage.log")));
    auto log = Load(File("late.log"), 0);
    ASSERT_TRUE(log->Table());
    EXPECT_GT(log->Table()->RecordCount, 250);
    EXPECT_TRUE(Messages.Boxes.isEmpty());
}

TEST_F(LoaderTest, ASavedFormatReadsLikeTheOriginal)
{
    // The name and the second pattern contain quotes and a semicolon, and the first a backslash:
    // characters that an INI file can treat specially and that must survive saving.
    ImportFormatData f =
        logFormat("say \"it\";", {{"TQNAME", -1, "(\\w+)\\s"}, {"TEXT", 0, "say \"(\\w+)\" ;x"}});
    writeText(File("q.log"), "WARN say \"hello\" ;x\nINFO say \"you\" ;x\n");
    std::vector<std::string> dumps;
    // Round 0 uses the format from memory, round 1 after one save and load, round 2 after a
    // second. The last round catches quoting that changes a little further with each save.
    for (int round = 0; round < 3; ++round)
    {
        if (round == 0)
            AddFormat(f);
        else
        {
            ASSERT_TRUE(SaveImportFile(File("f.ini").c_str(), PrefGlobal::ImportModesList));
            ASSERT_TRUE(LoadImportFile(File("f.ini").c_str(), PrefGlobal::ImportModesList, false, false));
        }
        // The size stays 2 in each round, so loading replaces the list instead of adding to it,
        // and the format keeps index 1 for the load below.
        ASSERT_EQ(PrefGlobal::ImportModesList.size(), 2u);
        EXPECT_EQ(PrefGlobal::ImportModesList[1].Name, f.Name);
        auto loader = Load(File("q.log"), 1);
        ASSERT_TRUE(loader->Table());
        std::string dump;
        for (int i = 0; i < loader->Table()->RecordCount; ++i)
        {
            const TqdRecord& r = loader->Table()->GetRecordByOriginalIndex(OriginalIndex(i));
            dump += std::string(r.SlotString(TQFLD_TQNAME)) + "|" + r.SlotString(TQFLD_TEXT) + "\n";
        }
        dumps.push_back(dump);
    }
    // Checking the first dump against fixed text keeps three equally wrong rounds from passing as
    // equal.
    EXPECT_EQ(dumps[0], "WARN|hello\nINFO|you\n");
    EXPECT_EQ(dumps[1], dumps[0]);
    EXPECT_EQ(dumps[2], dumps[0]);
}

namespace
{
// The boxes and status bar texts of a load of path that the user nobody runs.
QStringList loadAsNobody(ScriptedShell& messages, const std::string& path, int type)
{
    // Old messages must go first, or they would be returned as if this load had made them.
    messages.Boxes.clear();
    messages.StatusBar.clear();
    const QByteArray out = vtltest::runAsNobody(
        [&]
        {
            DocLoader loader(QFileInfo(QString::fromStdString(path)), type);
            const bool loaded = loader.Load(-1) != nullptr;
            // One line for the outcome, then the boxes, then the status texts without the first,
            // which is the "Loading file" announcement. The parts travel as one byte string, so a
            // message containing a line break would come back as several entries.
            return (QStringList{loaded ? "loaded" : "failed"} + messages.Boxes + messages.StatusBar.mid(1))
                .join("\n")
                .toUtf8();
        });
    return QString::fromUtf8(out).split('\n');
}
} // namespace

// Every failed open names the system's reason, in the box, in the System
// Log and on the status bar, which no longer says "Loading file: ...".
TEST_F(LoaderTest, OpenFailuresGiveTheReason)
{
    writeRecords(File("good.tq"), 3);
    ASSERT_EQ(mkdir(File("folder.tql").c_str(), 0755), 0);
    writeText(File("empty.tql"), "");
    // An ordinary file that one case below uses as if it were a folder, which makes the system
    // answer "Not a directory" rather than "No such file".
    writeText(File("plain"), "x");
    struct Case
    {
        std::string Path;
        int Type;
        const char* Reason;
    };
    const Case cases[] = {
        {File("folder.tql"), DocLoader::TYPE_LIST, "Is a directory"},
        {File("empty.tql"), DocLoader::TYPE_LIST, "File is empty"},
        {File("missing.tql"), DocLoader::TYPE_LIST, "No such file or directory"},
        {File("plain/inside.tq"), DocLoader::TYPE_RAW, "Not a directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Path);
        // The boxes are compared as a whole, and the last log and status texts must come from this
        // case, so all three start empty.
        Messages.Boxes.clear();
        Messages.SystemLog.clear();
        Messages.StatusBar.clear();
        auto loader = Load(c.Path, c.Type);
        EXPECT_FALSE(loader->Table());
        const QString text = errorOpening(c.Path, c.Reason);
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + text});
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        EXPECT_EQ(Messages.SystemLog.last(), text);
        ASSERT_FALSE(Messages.StatusBar.isEmpty());
        EXPECT_EQ(Messages.StatusBar.last(), text);
    }

    // a file this user may not read, in a folder he may enter
    vtltest::SharedDir shared;
    ASSERT_TRUE(shared.Ready);
    const std::string secret = shared.File("good.tq");
    writeRecords(secret, 3);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    // Root is not held back by permission bits, but any other owner is shut out by mode 0. Under
    // root, 0600 already keeps nobody from reading root's file.
    if (getuid() != 0)
    {
        ASSERT_EQ(chmod(secret.c_str(), 0), 0);
    }
    const QString denied = errorOpening(secret, "Permission denied");
    EXPECT_EQ(loadAsNobody(Messages, secret, DocLoader::TYPE_RAW),
              (QStringList{"failed", "W:" + denied, denied}));
    // the same file loads for him once he may read it, and for its owner
    ASSERT_EQ(chmod(secret.c_str(), 0644), 0);
    EXPECT_EQ(loadAsNobody(Messages, secret, DocLoader::TYPE_RAW).value(0), "loaded");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    // With the mode back at 0600 the owner can read again, so the refusals came from the
    // permissions and not from the file's content.
    EXPECT_TRUE(Load(secret, DocLoader::TYPE_RAW)->Table());
}

// A list file whose records are whole but whose marks are damaged opens
// with every record, says which marks are lost, and is marked changed.
TEST_F(LoaderTest, ListFileWithDamagedMarksOpensItsRecords)
{
    writeRecords(File("src.tq"), 30);
    {
        auto source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        TqTable& t = *source->Table();
        t.BookmarkSet(1, true);
        t.SelRangeSet(2, 4, true, 2);
        // The writer is a temporary, destroyed at the end of this statement, so it is gone before
        // the file is read back.
        ASSERT_TRUE(FileTql(File("marks.tql").c_str()).Create(t));
    }
    std::string bytes = readFile(File("marks.tql"));
    // cut inside the selections
    const size_t at = bytes.find("SELECTIONS:");
    ASSERT_NE(at, std::string::npos);
    // Keeps the 11 characters of "SELECTIONS:" and 23 bytes after them. The selections are thus
    // begun but incomplete, and the INI part that follows is gone, which is why the message names
    // both.
    writeText(File("cut.tql"), bytes.substr(0, at + 11 + 16 + 1 + 6));
    Messages.Boxes.clear();
    auto loader = Load(File("cut.tql"), DocLoader::TYPE_LIST);
    ASSERT_TRUE(loader->Table());
    const TqTable& t = *loader->Table();
    EXPECT_EQ(t.RecordCount, 30);
    EXPECT_NE(t.Bkmarks.First, nullptr); // the bookmark before the cut stays
    EXPECT_EQ(t.Ranges.First, nullptr);
    const QString message = "The marks of " + QString::fromStdString(File("cut.tql")) +
                            " could not be read (SELECTIONS, INI); its records are loaded";
    EXPECT_EQ(Messages.Boxes, QStringList{"W:" + message});
    EXPECT_TRUE(Messages.SystemLog.contains(message));
    EXPECT_TRUE(t.IsChanged());
    // Partial refers to records left unread. Here all 30 were read, so lost marks make the
    // document changed but not partial.
    EXPECT_FALSE(t.IsPartial());

    // a sound file says nothing and is clean
    Messages.Boxes.clear();
    // The uncut file is the control: it shows that the box and the changed state above came from
    // the cut alone.
    auto sound = Load(File("marks.tql"), DocLoader::TYPE_LIST);
    ASSERT_TRUE(sound->Table());
    EXPECT_TRUE(Messages.Boxes.isEmpty());
    EXPECT_FALSE(sound->Table()->IsChanged());
}
