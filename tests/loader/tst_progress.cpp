// The progress interface of a load: when it is shown, the values it gets,
// and a cancel in the main file and in the companion of a TCP capture; a
// list file, whose reader counts records.

#include "FileTql.h"
#include "LoaderFixture.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace
{
// Records enough for a file above the size from which progress is shown.
constexpr int64_t LARGE = 90000;
} // namespace

class ProgressTest : public LoaderTest
{
protected:
    static std::string Large;
    static vtltest::TempDir* Shared;

    static void SetUpTestSuite()
    {
        Shared = new vtltest::TempDir;
        Large = Shared->File("big.tqtcp");
        writeRecords(Large, LARGE, false, 2);
        writeRecords(Shared->File("big.tqudp"), LARGE, false, 3);
    }
    static void TearDownTestSuite()
    {
        delete Shared;
        Shared = nullptr;
    }
};
std::string ProgressTest::Large;
vtltest::TempDir* ProgressTest::Shared = nullptr;

TEST_F(ProgressTest, SmallFilesShowNothing)
{
    writeRecords(File("small.tq"), 500);
    auto loader = Load(File("small.tq"), DocLoader::TYPE_RAW);
    ASSERT_TRUE(loader->Table());
    EXPECT_EQ(Progress.Calls, QStringList({"close"}));
}

TEST_F(ProgressTest, LargeFilesShowAtOnceWithAtMost101Values)
{
    ASSERT_GE(QFileInfo(QString::fromStdString(Large)).size(), 10000100);
    auto loader = Load(Large, DocLoader::TYPE_RAW);
    ASSERT_TRUE(loader->Table());
    ASSERT_TRUE(loader->Table()->Satellite);
    ASSERT_FALSE(Progress.Calls.isEmpty());
    EXPECT_EQ(Progress.Calls.first(), "show:Opening file big");
    EXPECT_EQ(Progress.Calls.last(), "close");
    EXPECT_LE(Progress.Values.size(), 101u);
    EXPECT_TRUE(std::is_sorted(Progress.Values.begin(), Progress.Values.end()));
    // the companion's bytes count: half-way is reached before the main file
    ASSERT_FALSE(Progress.Values.empty());
    EXPECT_GE(Progress.Values.back(), 99);
    EXPECT_GT(Progress.Events, 50);
    // a row limit never shows progress
    Progress.Calls.clear();
    auto limited = Load(Large, DocLoader::TYPE_RAW, 100);
    EXPECT_EQ(Progress.Calls, QStringList({"close"}));
}

TEST_F(ProgressTest, CancelHalfWayKeepsTheRowsRead)
{
    Progress.CancelAt = [](int value) { return value >= 75; }; // half of the main file
    auto loader = Load(Large, DocLoader::TYPE_RAW);
    ASSERT_TRUE(loader->Table());
    EXPECT_TRUE(loader->Cancelled());
    EXPECT_TRUE(loader->Table()->IsPartial());
    EXPECT_TRUE(loader->Table()->Satellite);
    EXPECT_GT(loader->Table()->RecordCount, LARGE / 4);
    EXPECT_LT(loader->Table()->RecordCount, LARGE * 3 / 4);
    ASSERT_FALSE(Progress.Calls.isEmpty());
    EXPECT_EQ(Progress.Calls.last(), "close");
    EXPECT_TRUE(Warnings.Holds("Importing canceled by user"));
}

TEST_F(ProgressTest, CancelDuringTheCompanionEndsTheLoad)
{
    Progress.CancelAt = [](int value) { return value >= 20; };
    auto loader = Load(Large, DocLoader::TYPE_RAW);
    ASSERT_TRUE(loader->Table());
    EXPECT_TRUE(loader->Cancelled());
    EXPECT_TRUE(loader->Table()->IsPartial());
    EXPECT_FALSE(loader->Table()->Satellite);
    EXPECT_EQ(loader->Table()->RecordCount, 0);
    ASSERT_FALSE(Progress.Calls.isEmpty());
    EXPECT_EQ(Progress.Calls.last(), "close");
    EXPECT_TRUE(Warnings.Holds("Importing canceled by user"));
}

// A list file counts records, not bytes: its dialog comes up by its bytes,
// as a raw file's does, and a cancel keeps the records read with their
// marks.
class ListProgressTest : public LoaderTest
{
protected:
    // A list file of `records` records with a filter of the even ones, a
    // bookmark on the second and on the last row of the view, and a
    // selection of the view's rows 2 to 4.
    std::string WriteList(const std::string& name, int64_t records)
    {
        writeRecords(File(name + ".tq"), records);
        auto source = Load(File(name + ".tq"), DocLoader::TYPE_RAW);
        TqTable& t = *source->Table();
        std::vector<OriginalIndex> shown;
        for (int32_t i = 0; i < t.RecordCount; i += 2)
            shown.push_back(OriginalIndex(i));
        EXPECT_GT(t.FilterOnRows(shown), 0);
        t.BookmarkSet(1, true);
        t.BookmarkSet(t.Size - 1, true);
        t.SelRangeSet(2, 4, true, 2);
        const std::string path = File(name + ".tql");
        EXPECT_TRUE(FileTql(path.c_str()).Create(t));
        Progress.Calls.clear();
        Progress.Values.clear();
        return path;
    }
};

TEST_F(ListProgressTest, DialogComesUpByTheFilesBytes)
{
    // 10,000,100 bytes of record images and more show progress
    const struct
    {
        int64_t Records;
        bool Shown;
    } cases[] = {{20161, false}, {20162, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Records);
        const std::string path = WriteList("list" + std::to_string(c.Records), c.Records);
        auto loader = Load(path, DocLoader::TYPE_LIST);
        ASSERT_TRUE(loader->Table());
        EXPECT_EQ(loader->Table()->RecordCount, c.Records);
        // the checks below read the first and last call and value
        ASSERT_FALSE(Progress.Calls.isEmpty());
        EXPECT_EQ(Progress.Calls.first(),
                  c.Shown ? "show:Opening file list" + QString::number(c.Records) : QString("close"));
        EXPECT_EQ(Progress.Calls.last(), "close");
        if (c.Shown)
        {
            EXPECT_LE(Progress.Values.size(), 101u);
            ASSERT_FALSE(Progress.Values.empty());
            EXPECT_GE(Progress.Values.back(), 99);
            EXPECT_GT(Progress.Events, 50);
        }
        EXPECT_FALSE(loader->Table()->IsPartial());
        EXPECT_TRUE(loader->Table()->FilterOn) << "a whole list file keeps its marks";
        EXPECT_NE(loader->Table()->Ranges.First, nullptr);
        Progress.Events = 0;
    }
}

TEST_F(ListProgressTest, CancelKeepsTheRecordsReadWithTheirMarks)
{
    constexpr int64_t records = 30000;
    const std::string path = WriteList("half", records);
    Progress.CancelAt = [](int value) { return value >= 50; };
    auto loader = Load(path, DocLoader::TYPE_LIST);
    ASSERT_TRUE(loader->Table());
    const TqTable& t = *loader->Table();
    EXPECT_TRUE(loader->Cancelled());
    EXPECT_TRUE(t.IsPartial());
    EXPECT_GT(t.RecordCount, records / 4);
    EXPECT_LT(t.RecordCount, records * 3 / 4);
    // The rows read keep their marks: the filter shows the even ones, the
    // second of them is bookmarked, and rows 4, 6 and 8 are selected. The
    // bookmark of the last record, which was not read, is dropped and
    // counted; the abort is still no change of the user's.
    ASSERT_TRUE(t.FilterOn);
    EXPECT_EQ(t.Size, (t.RecordCount + 1) / 2);
    for (int32_t row = 0; row < t.RecordCount; ++row)
    {
        const TqdRecord& r = t.GetRecordByOriginalIndex(OriginalIndex(row));
        ASSERT_EQ(t.OriginalToView(OriginalIndex(row)).IsNone(), row % 2 != 0) << row;
        ASSERT_EQ(r.Bkmark != nullptr, row == 2) << row;
        ASSERT_EQ(r.Range ? r.Range->Kind : 0u, row == 4 || row == 6 || row == 8 ? 2u : 0u) << row;
    }
    EXPECT_EQ(t.NumSelected, 3);
    EXPECT_FALSE(t.IsChanged());
    const QString dropped =
        "File \"" + QString::fromStdString(path) + "\": 1 bookmark of records not read dropped";
    EXPECT_EQ(Messages.SystemLog.count(dropped), 1) << Messages.SystemLog.join('\n').toStdString();
    ASSERT_FALSE(Progress.Calls.isEmpty());
    EXPECT_EQ(Progress.Calls.last(), "close");
    EXPECT_TRUE(Warnings.Holds("Importing canceled by user"));
    EXPECT_TRUE(Messages.Boxes.isEmpty()) << Messages.Boxes.join('\n').toStdString();
    // the file says how many records it holds, and the report says how many
    // of them were read
    const QString read =
        "Document \"half\" opened in part: " + QLocale(QLocale::English).toString(t.RecordCount) +
        " of 30,000 records read, loading aborted";
    ASSERT_FALSE(Messages.SystemLog.isEmpty());
    EXPECT_EQ(Messages.SystemLog.last(), read);
    ASSERT_FALSE(Messages.StatusBar.isEmpty());
    EXPECT_EQ(Messages.StatusBar.last(), read);
}
