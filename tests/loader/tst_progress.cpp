// The progress interface of a load: when it is shown, the values it gets,
// and a cancel in the main file and in the companion of a TCP capture.

#include "LoaderFixture.h"

#include <QFileInfo>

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
    EXPECT_EQ(Progress.Calls.last(), "close");
    EXPECT_TRUE(Warnings.Holds("Importing canceled by user"));
}
