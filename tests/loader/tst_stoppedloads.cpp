// Every kind of load (raw, data, CSV, log, list file) stopped by Abort, ended
// early by damage, or read whole, and a load that memory ended: whether the
// table is partial, what the last System Log and status bar lines say, and
// whether closing would ask; what an Abort keeps. How soon an Abort ends
// the load is a goal of bench/bench_loader, where it is timed beside the
// whole load: a busy machine only adds time.

#include "FileTql.h"
#include "ImportGenerator.h"
#include "LoaderFixture.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "memory_limit.h"

#include <QFile>
#include <QLocale>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Raw and data records enough for a file whose progress is shown (and so
// can be aborted): 10,000,100 bytes and more.
constexpr int64_t LARGE_RECORDS = 90000;
constexpr int64_t LARGE_LINES = 160000;
constexpr int64_t LIST_RECORDS = 30000;
constexpr int64_t SHOWN_BYTES = 10000100;

enum class Stop
{
    Abort,
    Damage,
    Whole,
};

const char* stopName(Stop stop)
{
    return stop == Stop::Abort ? "abort" : stop == Stop::Damage ? "damage" : "whole";
}

QString grouped(int64_t n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(n));
}

bool mentionsOpened(const QString& line)
{
    return line.contains(QLatin1String("opened")) || line.contains(QLatin1String("imported"));
}

// The fields of a record that its file gives, as shown: all but the time it
// was received (for a file without a receiver's prefix, the clock of the
// load) and the elapsed time of a call (set on its first record when its last
// one comes, which may lie past an Abort).
std::string fileFields(const TqdRecord& r)
{
    std::string fields;
    char text[FIELDTEXT_MAX];
    for (int f = 0; f < FIELD_Nums; ++f)
        if (f != FIELD_STIME && f != FIELD_ETIME) fields.append(r.DisplayText(f, text)).push_back('\t');
    return fields;
}

// The first row of part whose fields are not those of the same row of whole;
// -1 when there is none.
int32_t firstRowNotInPrefix(const TqTable& part, const TqTable& whole)
{
    for (int32_t row = 0; row < part.RecordCount; ++row)
    {
        const OriginalIndex at(row);
        if (row >= whole.RecordCount ||
            fileFields(part.GetRecordByOriginalIndex(at)) != fileFields(whole.GetRecordByOriginalIndex(at)))
            return row;
    }
    return -1;
}
} // namespace

class StoppedLoadTest : public LoaderTest
{
protected:
    static vtltest::TempDir* Shared;
    static int Csv;

    static std::string SharedFile(const std::string& name) { return Shared->File(name); }

    static void SetUpTestSuite()
    {
        Shared = new vtltest::TempDir;
        std::string error;
        for (bool data : {false, true})
        {
            TqGenOptions o;
            o.Kind = data ? TqFileKind::Data : TqFileKind::Raw;
            o.Records = LARGE_RECORDS;
            ASSERT_TRUE(TqGenerate(SharedFile(data ? "big.tqd" : "big.tq").c_str(), o, &error)) << error;
            o.Records = 2000;
            o.Damage = "garbage";
            ASSERT_TRUE(TqGenerate(SharedFile(data ? "bad.tqd" : "bad.tq").c_str(), o, &error)) << error;
            o.Damage.clear();
            ASSERT_TRUE(TqGenerate(SharedFile(data ? "small.tqd" : "small.tq").c_str(), o, &error)) << error;
        }
        TqGenTextOptions t;
        t.IsoDates = true;
        t.Lines = LARGE_LINES;
        const std::string formats = SharedFile("TqFormats.ini");
        ASSERT_TRUE(TqGenerateCsv(SharedFile("big.csv").c_str(), formats.c_str(), t, &error)) << error;
        ASSERT_TRUE(TqGenerateSyslog(SharedFile("big.log").c_str(), t, &error)) << error;
        t.Lines = 2000;
        ASSERT_TRUE(TqGenerateCsv(SharedFile("small.csv").c_str(), formats.c_str(), t, &error)) << error;
        ASSERT_TRUE(TqGenerateSyslog(SharedFile("small.log").c_str(), t, &error)) << error;
        t.Damage = "bad";
        ASSERT_TRUE(TqGenerateCsv(SharedFile("bad.csv").c_str(), formats.c_str(), t, &error)) << error;
        // garbage in a log's head makes no text file: the good head first
        t.Damage = "garbage";
        ASSERT_TRUE(TqGenerateSyslog(SharedFile("garbage.log").c_str(), t, &error)) << error;
        std::string head;
        while (head.size() <= 64 * 1024)
            head += "2026-01-05 09:26:46 host kern.info app: a good line before the garbage\n";
        writeText(SharedFile("bad.log"), head + readFile(SharedFile("garbage.log")));
    }
    static void TearDownTestSuite()
    {
        delete Shared;
        Shared = nullptr;
    }

    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(
            LoadImportFile(SharedFile("TqFormats.ini").c_str(), PrefGlobal::ImportModesList, false, false));
        Csv = -1;
        for (size_t i = 0; i < PrefGlobal::ImportModesList.size(); ++i)
            if (PrefGlobal::ImportModesList[i].Name == TQGEN_CSV_FORMAT) Csv = static_cast<int>(i);
        ASSERT_GE(Csv, 0);
    }

    // A list file of `records` records with a bookmark; cut halfway through
    // its records section when cut is set.
    std::string WriteList(const std::string& name, int64_t records, bool cut)
    {
        writeRecords(File(name + ".tq"), records);
        auto source = Load(File(name + ".tq"), DocLoader::TYPE_RAW);
        EXPECT_TRUE(source->Table());
        if (!source->Table()) return std::string();
        TqTable& t = *source->Table();
        t.BookmarkSet(1, true);
        const std::string path = File(name + ".tql");
        EXPECT_TRUE(FileTql(path.c_str()).Create(t));
        if (cut)
        {
            EXPECT_EQ(0, truncate(path.c_str(), QFileInfo(QString::fromStdString(path)).size() / 2));
        }
        Messages.SystemLog.clear();
        Messages.StatusBar.clear();
        Messages.Boxes.clear();
        return path;
    }
};
vtltest::TempDir* StoppedLoadTest::Shared = nullptr;
int StoppedLoadTest::Csv = -1;

// A load stopped before its end says "opened in part" with the records read
// (of how many, where the file tells), marks the table partial, and is no
// change of the user's unless damage took marks from a list file; a whole
// load, and a raw, data, CSV or log file whose bad records were skipped,
// says "opened" or "imported" and is whole.
TEST_F(StoppedLoadTest, EveryKindSaysWhetherItOpenedInPart)
{
    struct Case
    {
        const char* Kind;
        Stop How;
        const char* Name; // the file in the shared folder; a list file is written
        bool Partial;
        bool Changed;
        const char* Reason; // after "N[ of M] records read, "
    };
    const Case cases[] = {
        {"raw", Stop::Abort, "big.tq", true, false, "loading aborted"},
        {"raw", Stop::Damage, "bad.tq", false, false, nullptr},
        {"raw", Stop::Whole, "small.tq", false, false, nullptr},
        {"data", Stop::Abort, "big.tqd", true, false, "loading aborted"},
        {"data", Stop::Damage, "bad.tqd", false, false, nullptr},
        {"data", Stop::Whole, "small.tqd", false, false, nullptr},
        {"csv", Stop::Abort, "big.csv", true, false, "loading aborted"},
        {"csv", Stop::Damage, "bad.csv", false, false, nullptr},
        {"csv", Stop::Whole, "small.csv", false, false, nullptr},
        {"log", Stop::Abort, "big.log", true, false, "loading aborted"},
        {"log", Stop::Damage, "bad.log", false, false, nullptr},
        {"log", Stop::Whole, "small.log", false, false, nullptr},
        {"list", Stop::Abort, "big", true, false, "loading aborted"},
        {"list", Stop::Damage, "cut", true, true, "records section cut"},
        {"list", Stop::Whole, "whole", false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Kind) + " " + stopName(c.How));
        const std::string kind(c.Kind);
        std::string path;
        int type = 0;
        if (kind == "list")
        {
            path = WriteList(c.Name, c.How == Stop::Whole ? 2000 : LIST_RECORDS, c.How == Stop::Damage);
            type = DocLoader::TYPE_LIST;
        }
        else
        {
            path = SharedFile(c.Name);
            type = kind == "raw"    ? DocLoader::TYPE_RAW
                   : kind == "data" ? DocLoader::TYPE_DATA
                   : kind == "csv"  ? Csv
                                    : 0;
        }
        ASSERT_FALSE(path.empty());
        if (c.How == Stop::Abort && kind != "list")
        {
            ASSERT_GE(QFileInfo(QString::fromStdString(path)).size(), SHOWN_BYTES) << "the dialog shows";
        }
        Messages.SystemLog.clear();
        Messages.StatusBar.clear();
        Progress.Canceled = false;
        Progress.CancelAt = [&c](int value) { return c.How == Stop::Abort && value >= 50; };

        auto loader = Load(path, type);
        ASSERT_TRUE(loader->Table());
        const TqTable& t = *loader->Table();
        EXPECT_EQ(c.Partial, t.IsPartial());
        EXPECT_EQ(c.Changed, t.IsChanged()) << "closing asks only after damage";
        ASSERT_FALSE(Messages.SystemLog.isEmpty());
        ASSERT_FALSE(Messages.StatusBar.isEmpty());
        const QString title = QFileInfo(QString::fromStdString(path)).completeBaseName();
        const QString last = Messages.SystemLog.last();
        EXPECT_EQ(last, Messages.StatusBar.last());
        if (c.Partial)
        {
            const QString of = kind == "list" ? " of " + grouped(LIST_RECORDS) : QString();
            EXPECT_EQ(last, "Document \"" + title + "\" opened in part: " + grouped(t.RecordCount) + of +
                                " records read, " + c.Reason);
            EXPECT_GT(t.RecordCount, 0);
            if (kind == "list")
            {
                EXPECT_LT(t.RecordCount, LIST_RECORDS);
            }
        }
        else
        {
            EXPECT_TRUE(last.startsWith("Document \"" + title + "\" ")) << last.toStdString();
            EXPECT_TRUE(mentionsOpened(last)) << last.toStdString();
            EXPECT_FALSE(last.contains("in part")) << last.toStdString();
        }
        // nothing after the outcome calls the document opened
        const int outcome = Messages.SystemLog.lastIndexOf(last);
        for (int i = outcome + 1; i < Messages.SystemLog.size(); ++i)
            EXPECT_FALSE(mentionsOpened(Messages.SystemLog[i])) << Messages.SystemLog[i].toStdString();
    }
}

// An Abort ends the load where the bar stood when it was seen: the records
// kept are the part of the file the bar showed, whatever helper threads cut,
// parsed or read ahead beyond it, and the bar shows no value after the one
// the Abort was seen at.
TEST_F(StoppedLoadTest, AnAbortKeepsThePartTheBarShows)
{
    const struct
    {
        const char* Name;
        int Type;
        bool Csv; // the CSV format in place of Type
        int64_t Rows;
    } files[] = {
        {"big.tq", DocLoader::TYPE_RAW, false, LARGE_RECORDS},
        {"big.tqd", DocLoader::TYPE_DATA, false, LARGE_RECORDS},
        {"big.csv", 0, true, LARGE_LINES},
        {"big.log", 0, false, LARGE_LINES},
    };
    for (const auto& f : files)
        for (int at : {25, 69})
        {
            SCOPED_TRACE(std::string(f.Name) + " at " + std::to_string(at));
            Progress.Values.clear();
            Progress.Canceled = false;
            Progress.CancelAt = [at](int value) { return value >= at; };
            auto loader = Load(SharedFile(f.Name), f.Csv ? Csv : f.Type);
            ASSERT_TRUE(loader->Table()) << Messages.SystemLog.join('|').toStdString();
            ASSERT_TRUE(loader->Cancelled());
            ASSERT_FALSE(Progress.Values.empty());
            const int shown = Progress.Values.back();
            EXPECT_GE(shown, at);
            // the value that stopped the load is the last one shown
            EXPECT_EQ(1, std::count_if(Progress.Values.begin(), Progress.Values.end(),
                                       [at](int value) { return value >= at; }));
            // the records kept are that part of the file, to within a
            // hundredth of it (the records are not all of one length)
            const int64_t kept = loader->Table()->RecordCount;
            EXPECT_GE(kept * 100, (shown - 1) * f.Rows) << kept << " of " << f.Rows;
            EXPECT_LE(kept * 100, (shown + 1) * f.Rows) << kept << " of " << f.Rows;
        }
}

// An Abort keeps a prefix of the file: the rows of the partial table are
// the first rows of the whole load, each field the file gives as the whole
// load shows it, whatever helper threads were cutting, parsing, reading
// ahead or making record blocks ready when it came.
TEST_F(StoppedLoadTest, AnAbortKeepsAPrefixOfTheFile)
{
    const std::string list = WriteList("prefix", LIST_RECORDS, false);
    ASSERT_FALSE(list.empty());
    const struct
    {
        std::string Path;
        int Type;
    } files[] = {
        {SharedFile("big.tq"), DocLoader::TYPE_RAW},
        {SharedFile("big.tqd"), DocLoader::TYPE_DATA},
        {SharedFile("big.csv"), Csv},
        {SharedFile("big.log"), 0},
        {list, DocLoader::TYPE_LIST},
    };
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.Path);
        Progress.Canceled = false;
        Progress.CancelAt = nullptr;
        auto whole = Load(f.Path, f.Type);
        ASSERT_TRUE(whole->Table());
        ASSERT_FALSE(whole->Cancelled());
        Progress.Canceled = false;
        Progress.CancelAt = [](int value) { return value >= 50; };
        auto stopped = Load(f.Path, f.Type);
        ASSERT_TRUE(stopped->Table());
        ASSERT_TRUE(stopped->Cancelled());
        const TqTable& part = *stopped->Table();
        ASSERT_GT(part.RecordCount, 0);
        ASSERT_LT(part.RecordCount, whole->Table()->RecordCount);
        EXPECT_EQ(firstRowNotInPrefix(part, *whole->Table()), -1)
            << "of " << part.RecordCount << " rows kept, the first not the same row of the whole load";
    }
}

// The file read is the one the loader opened: another file put at its name
// while it loads (a log rotated) is not the document's file, and a save over
// the name is a save over that other file.
TEST_F(StoppedLoadTest, APartialTableKeepsTheFileItReadWhenAnotherTakesItsName)
{
    for (const int type : {DocLoader::TYPE_LIST, DocLoader::TYPE_RAW})
    {
        SCOPED_TRACE(type);
        std::string path = File("rotated.tq");
        if (type == DocLoader::TYPE_LIST)
            path = WriteList("listed", LIST_RECORDS, false);
        else
            ASSERT_EQ(0, link(SharedFile("big.tq").c_str(), path.c_str()));
        const std::string kept = path + ".kept", next = File("next");
        const Halvo::FileIdentity read = Halvo::FileIdentity::OfPath(path.c_str());
        ASSERT_TRUE(read.Known);
        ASSERT_EQ(0, link(path.c_str(), kept.c_str())); // its inode stays its own
        std::ofstream(next) << "another file\n";
        bool rotated = false;
        Progress.Canceled = false;
        Progress.CancelAt = [&](int value)
        {
            if (!rotated) rotated = rename(next.c_str(), path.c_str()) == 0;
            return value >= 50;
        };
        auto loader = Load(path, type);
        ASSERT_TRUE(rotated);
        ASSERT_TRUE(loader->Table());
        ASSERT_TRUE(loader->Table()->IsPartial());
        const TqTable::SourceFile& source = loader->Table()->ReadFrom();
        EXPECT_EQ(static_cast<const Halvo::FileIdentity&>(source), read);
        EXPECT_TRUE(TqIsSourceFile(source, kept.c_str()));
        EXPECT_FALSE(TqIsSourceFile(source, path.c_str()));
    }
}

// The partial table knows its file by device and inode, and how many records
// that file holds where it tells, so that no save goes over it.
TEST_F(StoppedLoadTest, APartialTableKnowsItsFile)
{
    const std::string list = WriteList("known", LIST_RECORDS, false);
    Progress.CancelAt = [](int value) { return value >= 50; };
    auto loader = Load(list, DocLoader::TYPE_LIST);
    ASSERT_TRUE(loader->Table());
    ASSERT_TRUE(loader->Table()->IsPartial());
    const TqTable::SourceFile& source = loader->Table()->ReadFrom();
    EXPECT_TRUE(source.Known);
    EXPECT_EQ(LIST_RECORDS, source.Records);
    EXPECT_TRUE(source.Kind == TqTable::FileKind::List);
    EXPECT_TRUE(TqIsSourceFile(source, list.c_str()));
    const std::string link = File("link.tql");
    ASSERT_EQ(0, symlink(list.c_str(), link.c_str()));
    EXPECT_TRUE(TqIsSourceFile(source, link.c_str()));
    EXPECT_FALSE(TqIsSourceFile(source, SharedFile("small.tq").c_str()));

    Progress.Canceled = false;
    auto raw = Load(SharedFile("big.tq"), DocLoader::TYPE_RAW);
    ASSERT_TRUE(raw->Table());
    ASSERT_TRUE(raw->Table()->IsPartial());
    EXPECT_TRUE(raw->Table()->ReadFrom().Known);
    EXPECT_EQ(-1, raw->Table()->ReadFrom().Records) << "a trace file tells no count";
}

// Every load, whole or not, knows its file and the kind it read it as, so
// that a list file is never saved over a file of another kind.
TEST_F(StoppedLoadTest, EveryLoadKnowsItsFileAndItsKind)
{
    const std::string list = WriteList("whole", 20, false);
    const struct
    {
        std::string Path;
        int Type;
        TqTable::FileKind Kind;
    } cases[] = {
        {SharedFile("small.tq"), DocLoader::TYPE_RAW, TqTable::FileKind::Trace},
        {SharedFile("small.tqd"), DocLoader::TYPE_DATA, TqTable::FileKind::Data},
        {SharedFile("small.csv"), Csv, TqTable::FileKind::Csv},
        {SharedFile("small.log"), 0, TqTable::FileKind::Log},
        {list, DocLoader::TYPE_LIST, TqTable::FileKind::List},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Path);
        auto loader = Load(c.Path, c.Type);
        ASSERT_TRUE(loader->Table());
        EXPECT_FALSE(loader->Table()->IsPartial());
        const TqTable::SourceFile& source = loader->Table()->ReadFrom();
        EXPECT_TRUE(TqIsSourceFile(source, c.Path.c_str()));
        EXPECT_TRUE(source.Kind == c.Kind) << static_cast<int>(source.Kind);
        EXPECT_FALSE(TqIsSourceFile(source, list == c.Path ? SharedFile("small.tq").c_str() : list.c_str()));
    }
}

// Records whose blocks need more than the headroom of underMemoryLimit.
constexpr int64_t MEMORY_RECORDS = 150000;

// Memory that runs out ends a load as an Abort does, with its own reason: the
// records read stay, partial and unchanged, after the message of memory that ran out.
TEST_F(StoppedLoadTest, MemoryRunningOutSaysSo)
{
    const std::string path = File("huge.tq");
    writeRecords(path, MEMORY_RECORDS);
    const std::string report = vtltest::underMemoryLimit(
        [&]
        {
            auto loader = Load(path, DocLoader::TYPE_RAW);
            const TqTable* t = loader->Table();
            if (!t) return std::string("no table");
            return std::to_string(t->RecordCount) + "\n" + (t->IsPartial() ? "partial" : "whole") + "\n" +
                   (t->IsChanged() ? "changed" : "clean") + "\n" +
                   Messages.SystemLog.join('\n').toStdString();
        });
    ASSERT_FALSE(report.empty()) << "the child did not end normally";
    const QStringList lines = QString::fromStdString(report).split('\n');
    ASSERT_GE(lines.size(), 5) << report;
    const int records = lines[0].toInt();
    EXPECT_GT(records, 0);
    EXPECT_LT(records, MEMORY_RECORDS);
    EXPECT_EQ("partial", lines[1]);
    EXPECT_EQ("clean", lines[2]);
    EXPECT_TRUE(lines.contains(QString("Not enough memory: %1 records of %2 were loaded")
                                   .arg(records)
                                   .arg(QString::fromStdString(path))))
        << report;
    EXPECT_EQ("Document \"huge\" opened in part: " + grouped(records) + " records read, not enough memory",
              lines.last());
}
