// The list file: its byte layout, a round trip of records, filter,
// bookmarks and selections, updating the metadata in place, and damaged
// files, which open what is sound or fail with the reader's error code.

#include "FileTql.h"
#include "ImportTestUtil.h"
#include "Log2Tqd.h"
#include "TableState.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"
#include "file_size_limit.h"
#include "conprint.h"
#include "tailjournal.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct Loaded
{
    int Code = -1;
    TqLoadStats Stats;
    TablePtr Table;
    std::string IniValue;
    std::string Damaged;
};

// Loads a list file as the document loader does, the table taking prefs.
Loaded loadList(const std::string& path, const PrefTqTable& prefs = prefTqTable)
{
    Loaded out;
    FileTql reader(path.c_str());
    out.Code = reader.Open();
    if (out.Code != 0) return out;
    out.Table.reset(new TqTable(path.c_str(), nullptr, prefs));
    out.Stats = TqLoadRecords(*out.Table, reader, reader.GetSize(), TqLoadOptions(), nullptr);
    reader.ReadMetadata(*out.Table);
    out.Damaged = reader.DamagedSections();
    if (const char* v = reader.Ini().GetStr("TqTable", "CurPossition")) out.IniValue = v;
    return out;
}

// The sections of a file as "NAME:size" texts.
std::vector<std::string> sectionSizes(const std::string& bytes)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at + 37 <= bytes.size() && bytes.compare(at, 9, "\nSECTION:") == 0)
    {
        std::string name = bytes.substr(at + 9, 10);
        name.erase(0, name.find_first_not_of(' '));
        const long long size = atoll(bytes.substr(at + 20, 16).c_str());
        out.push_back(name + ":" + std::to_string(size));
        at += 37 + static_cast<size_t>(size);
    }
    return out;
}

std::string section(const std::string& name, const std::string& data)
{
    char header[64];
    snprintf(header, sizeof header, "\nSECTION:%10s:%-16lld\n", name.c_str(),
             static_cast<long long>(data.size()));
    return header + data;
}

std::string words(std::initializer_list<uint32_t> values)
{
    std::string out;
    for (uint32_t v : values)
        out.append(reinterpret_cast<const char*>(&v), 4);
    return out;
}

std::string images(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
    {
        TestRec r;
        r.Time = 5000 + static_cast<uint64_t>(i);
        r.Text = "text";
        TqdProt image = makeImage(r);
        image.Seq = static_cast<uint32_t>(i);
        // a receive time and a computed value at the image's two ends, as
        // received records have: an image zeroed beside it then changes
        // none of its bytes
        image.STime = 1700000000000001ULL + static_cast<uint64_t>(i);
        image.Num2 = 0x99ULL << 56 | static_cast<uint64_t>(i);
        out.append(reinterpret_cast<const char*>(&image), sizeof image);
    }
    return out;
}

// A list file of three images, image between two sound ones, so that the
// next image starts where an overrun of it would read; ini is its settings
// section.
std::string betweenSoundImages(const std::string& image, const std::string& ini)
{
    return section("TQLVER", "1") + section("TABLESIZE", "3") +
           section("TABLE", images(1) + image + images(1)) + section("FILTER", "") +
           section("BOOKMARKS", "") + section("SELECTIONS", "") + section("INI", ini) +
           "\n<<<END OF FILE>>>\n";
}

// The same between two images of an older writer, without sync words.
std::string betweenOlderImages(const std::string& image, const std::string& ini)
{
    std::string neighbour = images(1);
    memset(&neighbour[offsetof(TqdProt, Magic)], 0, 2);
    return section("TQLVER", "1") + section("TABLESIZE", "3") +
           section("TABLE", neighbour + image + neighbour) + section("FILTER", "") +
           section("BOOKMARKS", "") + section("SELECTIONS", "") + section("INI", ini) +
           "\n<<<END OF FILE>>>\n";
}

// The settings section of this writer.
const char* const WRITER_SETTINGS = "[ListFile]\nSyncedImages=1\nImageChecks=1\n";

// The checks section of the images written, laid out here from the hash
// itself: the hash's name, the count, the check of the checks (seeded with
// their count), and each image's check seeded with its number.
std::string checksOf(const std::string& written)
{
    const uint64_t n = written.size() / sizeof(TqdProt);
    std::string checks;
    for (uint64_t k = 0; k < n; ++k)
    {
        const uint64_t check = XXH3_64bits_withSeed(&written[k * sizeof(TqdProt)], sizeof(TqdProt), k);
        checks.append(reinterpret_cast<const char*>(&check), 8);
    }
    const uint64_t own = XXH3_64bits_withSeed(checks.data(), checks.size(), n);
    return std::string("XXH3_64\0", 8) + std::string(reinterpret_cast<const char*>(&n), 8) +
           std::string(reinterpret_cast<const char*>(&own), 8) + checks;
}

// This writer's list file of the images table, with the checks of the
// images written (which damage to table leaves as they were).
std::string checkedFile(const std::string& table, const std::string& written)
{
    const int n = static_cast<int>(table.size() / sizeof(TqdProt));
    return section("TQLVER", "1") + section("TABLESIZE", std::to_string(n)) + section("TABLE", table) +
           section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
           section("INI", WRITER_SETTINGS) + section("CHECKS", checksOf(written)) + "\n<<<END OF FILE>>>\n";
}

// A list file of n records with the given metadata sections.
std::string listFile(int n, const std::string& filter, const std::string& bookmarks,
                     const std::string& selections, const std::string& ini = "")
{
    return section("TQLVER", "1") + section("TABLESIZE", std::to_string(n)) + section("TABLE", images(n)) +
           section("FILTER", filter) + section("BOOKMARKS", bookmarks) + section("SELECTIONS", selections) +
           section("INI", ini) + "\n<<<END OF FILE>>>\n";
}

std::string allSeqs(const TqTable& t)
{
    std::string out;
    for (int j = 0; j < t.RecordCount; ++j)
        out += (j ? " " : "") + std::to_string(t.GetRecordByOriginalIndex(OriginalIndex(j)).Seq);
    return out;
}
} // namespace

TEST(ListFile, ThreeRecordsWithoutMetadataMatchTheGoldenFile)
{
    TempDir dir;
    TablePtr t(new TqTable(nullptr, "three", prefTqTable));
    addRecord(*t, {0x10, 1'700'000'000'000'000, 7, 70, "main", "app", "CORE", nullptr, "started"});
    addRecord(*t, {0x2, 1'700'000'000'000'123, 7, 71, "worker", "app", "CORE", "run", nullptr});
    addRecord(*t, {0x4, 1'700'000'000'004'567, 7, 71, "worker", "app", "CORE", "run", nullptr});
    const std::string path = dir.File("three.tql");
    FileTql writer(path.c_str());
    ASSERT_TRUE(writer.Create(*t));
    const std::string bytes = readFile(path);
    EXPECT_EQ(sectionSizes(bytes),
              (std::vector<std::string>{"TQLVER:1", "TABLESIZE:1", "TABLE:1488", "FILTER:0", "BOOKMARKS:0",
                                        "SELECTIONS:0", "INI:40", "CHECKS:48"}));
    EXPECT_EQ(bytes.substr(0, 38), "\nSECTION:    TQLVER:1               \n1");
    // the settings say only that the writer gave every image its sync word
    // and wrote their checks
    EXPECT_EQ(bytes.substr(bytes.find("\nSECTION:       INI:") + 37, 40), WRITER_SETTINGS);
    // after them the checks of the images as written
    const size_t table = bytes.find("\nSECTION:     TABLE:") + 37;
    const size_t checks = bytes.find("\nSECTION:    CHECKS:") + 37;
    ASSERT_LT(checks + 48, bytes.size());
    EXPECT_TRUE(bytes.substr(checks, 48) == checksOf(bytes.substr(table, 1488)));
    const std::string golden = std::string(VANTREL_TEST_DATA) + "/three.tql";
    if (getenv("VANTREL_UPDATE_GOLDEN")) writeText(golden, bytes);
    EXPECT_TRUE(bytes == readFile(golden)) << "differs from " << golden;

    // written again over itself: no temporary file is left beside it
    EXPECT_TRUE(FileTql(path.c_str()).Create(*t));
    EXPECT_EQ(dir.Entries(), 1u);
    EXPECT_TRUE(readFile(path) == bytes);
}

TEST(ListFile, RoundTripRestoresFilterBookmarksAndSelections)
{
    TempDir dir;
    TablePtr t = numberedTable(20);
    for (int i : {1, 4, 6, 15})
        t->BookmarkSet(i, true);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(2), OriginalIndex(4), OriginalIndex(5), OriginalIndex(6),
                               OriginalIndex(9), OriginalIndex(15), OriginalIndex(18)}),
              7);
    t->SelRangeSet(1, 2, true, 0xFF0000);
    t->SelRangeSet(5, 5, true, 7);
    const std::string path = dir.File("marks.tql");
    FileTql writer(path.c_str());
    ASSERT_TRUE(writer.Create(*t, [](Halvo::IniBase& ini) { ini.SetStr("TqTable", "CurPossition", "4"); }));
    ASSERT_EQ(sectionSizes(readFile(path)).size(), 8u);
    EXPECT_EQ(sectionSizes(readFile(path))[3], "FILTER:28");
    EXPECT_EQ(sectionSizes(readFile(path))[4], "BOOKMARKS:24"); // 3 shown, 1 hidden
    EXPECT_EQ(sectionSizes(readFile(path))[5], "SELECTIONS:28");

    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Stats.Errors, 0);
    EXPECT_EQ(allSeqs(*back.Table), allSeqs(*t));
    EXPECT_EQ(filterText(*back.Table), "[2 4 5 6 9 15 18]");
    EXPECT_EQ(bookmarksText(*back.Table), bookmarksText(*t));
    EXPECT_EQ(bookmarksText(*back.Table), "1 3 5 | 1");
    EXPECT_EQ(rangesText(*back.Table), "1+2:16711680 5+1:7");
    EXPECT_EQ(back.IniValue, "4");
    ASSERT_TRUE(back.Table->FilterOn);
    back.Table->ClearFilter();
    EXPECT_EQ(bookmarksText(*back.Table), "1 4 6 15");
}

// The images of several blocks go out in many system calls past the
// stream; the sections written after them must still land behind them.
TEST(ListFile, RoundTripOfSeveralBlocks)
{
    TempDir dir;
    constexpr int ROWS = TqTblock::SIZE + 1800;
    TablePtr t = numberedTable(ROWS);
    t->BookmarkSet(0, true);
    t->BookmarkSet(ROWS - 1, true);
    t->SelRangeSet(1000, 1100, true, 7);
    const std::string path = dir.File("many.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    ASSERT_EQ(sectionSizes(readFile(path)).size(), 8u);
    EXPECT_EQ(sectionSizes(readFile(path))[2], "TABLE:" + std::to_string(ROWS * sizeof(TqdProt)));
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Stats.Errors, 0);
    EXPECT_EQ(allSeqs(*back.Table), allSeqs(*t));
    EXPECT_EQ(bookmarksText(*back.Table), bookmarksText(*t));
    EXPECT_EQ(rangesText(*back.Table), "1000+101:7");
}

TEST(ListFile, EmptyTableRoundTrip)
{
    TempDir dir;
    TablePtr t = numberedTable(0);
    const std::string path = dir.File("empty.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    ASSERT_EQ(sectionSizes(readFile(path)).size(), 8u);
    EXPECT_EQ(sectionSizes(readFile(path))[2], "TABLE:0");
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Table->RecordCount, 0);
    EXPECT_EQ(back.Stats.Errors, 0);
    EXPECT_EQ(filterText(*back.Table), "off");
}

TEST(ListFile, ShownBookmarksOnlyHaveNoHiddenCount)
{
    TempDir dir;
    TablePtr t = numberedTable(5);
    t->BookmarkSet(1, true);
    t->BookmarkSet(3, true);
    const std::string path = dir.File("b.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    ASSERT_EQ(sectionSizes(readFile(path)).size(), 8u);
    EXPECT_EQ(sectionSizes(readFile(path))[4], "BOOKMARKS:12");
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(bookmarksText(*back.Table), "1 3");
}

TEST(ListFile, FilterOfNoRowsKeepsItsBookmarks)
{
    TempDir dir;
    TablePtr t = numberedTable(5);
    t->BookmarkSet(1, true);
    t->BookmarkSet(3, true);
    t->FilterOnRows({});
    const std::string path = dir.File("none.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(filterText(*back.Table), "off");
    EXPECT_EQ(bookmarksText(*back.Table), "1 3");
}

TEST(ListFile, UpdateRewritesOnlyTheMetadata)
{
    TempDir dir;
    TablePtr t = numberedTable(6);
    for (int i : {0, 2, 4})
        t->BookmarkSet(i, true);
    ASSERT_EQ(t->FilterOnRows({OriginalIndex(0), OriginalIndex(1), OriginalIndex(2), OriginalIndex(3)}), 4);
    t->SelRangeSet(0, 1, true, 3);
    const std::string path = dir.File("u.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    const std::string before = readFile(path);

    t->ClearFilter();
    t->ClearSelections();
    t->ClearBookmarks();
    t->BookmarkSet(5, true);
    ASSERT_TRUE(FileTql(path.c_str()).UpdateMetadata(*t));
    const std::string after = readFile(path);
    const size_t records = 37 + 1 + 37 + 1 + 37 + 6 * 496;
    EXPECT_EQ(after.compare(0, records, before, 0, records), 0);
    EXPECT_LT(after.size(), before.size()); // ends with the new, smaller metadata
    // byte for byte what a full write gives: any reader of list files reads it
    const std::string whole = dir.File("whole.tql");
    ASSERT_TRUE(FileTql(whole.c_str()).Create(*t));
    EXPECT_TRUE(after == readFile(whole));
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(filterText(*back.Table), "off");
    EXPECT_EQ(bookmarksText(*back.Table), "5");
    EXPECT_EQ(rangesText(*back.Table), "");

    // another number of records: refused, the file left as it is
    TablePtr other = numberedTable(7);
    EXPECT_FALSE(FileTql(path.c_str()).UpdateMetadata(*other));
    EXPECT_TRUE(readFile(path) == after);
    writeText(dir.File("broken.tql"), "garbage");
    EXPECT_FALSE(FileTql(dir.File("broken.tql").c_str()).UpdateMetadata(*t));
}

// A crash during an update leaves the new metadata in a journal at the end
// of the file; the load takes it from there, with the records as they were.
TEST(ListFile, MetadataOfAnUnfinishedUpdateIsReadFromItsJournal)
{
    TempDir dir;
    TablePtr t = numberedTable(5);
    t->BookmarkSet(1, true);
    const std::string path = dir.File("c.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    const std::string old = readFile(path);
    t->BookmarkSet(3, true);
    t->SelRangeSet(0, 2, true, 5);
    const std::string whole = dir.File("whole.tql");
    ASSERT_TRUE(FileTql(whole.c_str()).Create(*t));
    const size_t records = 37 + 1 + 37 + 1 + 37 + 5 * 496;
    const std::string tail = readFile(whole).substr(records);

    // the new metadata half written in place, the rest of the old behind it
    vtltest::writeFile(path, old.substr(0, records) + tail.substr(0, 60) + old.substr(records + 60));
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(Halvo::AppendTailJournal(fd, static_cast<int64_t>(readFile(path).size()),
                                         static_cast<int64_t>(records), tail.data(), tail.size()));
    close(fd);
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Table->RecordCount, 5);
    EXPECT_EQ(bookmarksText(*back.Table), "1 3");
    EXPECT_EQ(rangesText(*back.Table), "0+3:5");

    // the next update writes over it and leaves a plain list file
    t->ClearSelections();
    ASSERT_TRUE(FileTql(path.c_str()).UpdateMetadata(*t));
    ASSERT_TRUE(FileTql(whole.c_str()).Create(*t));
    EXPECT_TRUE(readFile(path) == readFile(whole));
}

// Saving the metadata of a large file on a full disk (a file size limit
// here) fails both ways, the update and the full write after it, and leaves
// the previous file as it was.
TEST(ListFile, FailedUpdateLeavesThePreviousFile)
{
    TempDir dir;
    TablePtr t = numberedTable(3 * TqTblock::SIZE);
    const std::string path = dir.File("full.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    const std::string before = readFile(path);
    for (int i = 0; i < t->RecordCount; i += 3)
        t->BookmarkSet(i, true);

    bool updated;
    {
        // room for the records and the old metadata, not for the new bookmarks
        vtltest::FileSizeLimit limit(before.size() + 1000);
        ASSERT_TRUE(limit.Holds());
        updated = FileTql(path.c_str()).UpdateMetadata(*t);
    }

    EXPECT_FALSE(updated);
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_EQ(dir.Entries(), 1u);
    ASSERT_TRUE(FileTql(path.c_str()).UpdateMetadata(*t));
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Table->Bkmarks.Count, static_cast<uint32_t>(TqTblock::SIZE));
}

TEST(ListFile, TooLargeSettingsAreNotWrittenAndTheOldFileStays)
{
    TempDir dir;
    TablePtr t = numberedTable(2);
    const std::string path = dir.File("big.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    const std::string before = readFile(path);
    const std::string value(4096, 'x');
    auto huge = [&](Halvo::IniBase& ini)
    {
        for (int k = 0; k < 300; ++k)
            ini.SetStr("Big", ("k" + std::to_string(k)).c_str(), value.c_str());
    };
    EXPECT_FALSE(FileTql(path.c_str()).Create(*t, huge));
    EXPECT_TRUE(readFile(path) == before);
    EXPECT_FALSE(FileTql(dir.File("no/such/dir.tql").c_str()).Create(*t));
}

TEST(ListFile, DamagedFilesFailWithTheirCode)
{
    struct Case
    {
        const char* Name;
        std::string Bytes;
        int Code;
    };
    const std::string good = listFile(3, "", "", "");
    std::string version2 = good;
    version2[37] = '2';
    std::string negative = section("TQLVER", "1") + section("TABLESIZE", "3");
    negative += "\nSECTION:     TABLE:-5              \n";
    const Case cases[] = {
        {"sound", good, 0},
        {"version 2", version2, 8},
        {"empty file", "", 8},
        {"garbage", std::string(500, 'z'), 8},
        // the one whole image before the cut is read
        {"truncated TABLE", good.substr(0, 37 + 1 + 37 + 1 + 37 + 700), 0},
        {"two sections", good.substr(0, good.find("\nSECTION:     TABLE")), 8},
        {"negative size", negative, 8},
        {"huge size", section("TQLVER", "1") + "\nSECTION: TABLESIZE:99999999999999  \n3", 8},
        {"count not a number",
         section("TQLVER", "1") + section("TABLESIZE", "x") + section("TABLE", "") + section("FILTER", "") +
             section("BOOKMARKS", "") + section("SELECTIONS", "") + section("INI", ""),
         8},
        {"negative count",
         section("TQLVER", "1") + section("TABLESIZE", "-1") + section("TABLE", "") + section("FILTER", "") +
             section("BOOKMARKS", "") + section("SELECTIONS", "") + section("INI", ""),
         8},
        {"TABLE of two images for three",
         section("TQLVER", "1") + section("TABLESIZE", "3") + section("TABLE", images(2)) +
             section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
             section("INI", ""),
         11},
        {"TABLE with a stray byte",
         section("TQLVER", "1") + section("TABLESIZE", "2") + section("TABLE", images(2) + "x") +
             section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
             section("INI", ""),
         11},
        {"records whole, last section not INI",
         section("TQLVER", "1") + section("TABLESIZE", "1") + section("TABLE", images(1)) +
             section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
             section("INX", ""),
         0},
        {"INI of 10,000 bytes", listFile(1, "", "", "", "[A]\n" + std::string(9996, ';')), 0},
        {"records whole, INI over 1 MiB", listFile(1, "", "", "", std::string((1 << 20) + 1, ';')), 0},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir.File("d.tql");
        writeText(path, c.Bytes);
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, c.Code) << c.Name;
        if (c.Code == 0)
        {
            ASSERT_NE(back.Table, nullptr) << c.Name;
            EXPECT_EQ(back.Table->RecordCount, c.Name == std::string("sound") ? 3 : 1) << c.Name;
        }
    }
    EXPECT_EQ(loadList(dir.File("missing.tql")).Code, 8);
}

namespace
{
// A list file of records with the given TIMEs, whose settings say that the
// times are absolute (as a log whose first lines carried no time was saved)
// or whose INI section is lost: misnamed, or cut.
enum class Ini
{
    Sound,
    Misnamed,
    Cut
};

std::string timedList(const std::vector<uint64_t>& times, Ini ini)
{
    std::string records;
    for (uint64_t time : times)
    {
        TestRec r;
        r.Time = time;
        r.Text = "line";
        const TqdProt image = makeImage(r);
        records.append(reinterpret_cast<const char*>(&image), sizeof image);
    }
    const std::string settings = "[TqTable]\nNormalizeTime=1\nTime0=0\nTime0Index=0\n";
    std::string bytes = section("TQLVER", "1") + section("TABLESIZE", std::to_string(times.size())) +
                        section("TABLE", records) + section("FILTER", "") + section("BOOKMARKS", "") +
                        section("SELECTIONS", "") + section(ini == Ini::Misnamed ? "INX" : "INI", settings) +
                        "\n<<<END OF FILE>>>\n";
    if (ini == Ini::Cut) bytes = bytes.substr(0, bytes.rfind("[TqTable]") + 5);
    return bytes;
}
} // namespace

// A list file without its settings takes its time origin, and so its
// creation time, from its first record with a time when that is a date:
// records of TIME 0 before it take that time. Times that are offsets from
// a lost origin, and files whose settings are whole, keep every time.
TEST(ListFile, WithoutItsSettingsTheFirstTimedRecordIsTheOrigin)
{
    constexpr uint64_t T = 1'700'000'000'000'000;
    const struct
    {
        const char* Name;
        std::vector<uint64_t> Times;
        Ini Settings;
        int64_t Origin;
        std::vector<uint64_t> Relative; // the times loaded, relative to the origin
    } cases[] = {
        {"three untimed lines first, INI misnamed",
         {0, 0, 0, T, T + 2'000'000},
         Ini::Misnamed,
         int64_t(T),
         {0, 0, 0, 0, 2'000'000}},
        {"three untimed lines first, INI cut",
         {0, 0, 0, T, T + 2'000'000},
         Ini::Cut,
         int64_t(T),
         {0, 0, 0, 0, 2'000'000}},
        {"a timed first record", {T, T + 7, T + 9}, Ini::Misnamed, int64_t(T), {0, 7, 9}},
        {"offsets from a lost origin", {0, 10, 25}, Ini::Misnamed, 0, {0, 10, 25}},
        {"no time at all", {0, 0, 0}, Ini::Cut, 0, {0, 0, 0}},
        // whole settings: the loader applies them; the reader changes nothing
        {"settings whole", {0, 0, 0, T, T + 2'000'000}, Ini::Sound, 0, {0, 0, 0, T, T + 2'000'000}},
    };
    TempDir dir;
    for (const auto& c : cases)
        for (bool threads : {false, true})
        {
            SCOPED_TRACE(std::string(c.Name) + (threads ? ", helper threads" : ", one thread"));
            const std::string path = dir.File("timed.tql");
            writeText(path, timedList(c.Times, c.Settings));
            FileTql reader(path.c_str());
            ASSERT_EQ(reader.Open(), 0);
            EXPECT_EQ(reader.DamagedSections(), c.Settings == Ini::Sound ? "" : "INI");
            TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
            ASSERT_TRUE(t->Prefs.NormalizeTime);
            TqLoadOptions options;
            options.HelperThreads = threads ? TqHelperThreads::Always : TqHelperThreads::Never;
            const TqLoadStats stats = TqLoadRecords(*t, reader, reader.GetSize(), options, nullptr);
            EXPECT_EQ(stats.Errors, 0);
            ASSERT_EQ(t->RecordCount, static_cast<int>(c.Times.size()));
            EXPECT_EQ(t->Prefs.Time0, c.Origin);
            for (size_t i = 0; i < c.Times.size(); ++i)
                EXPECT_EQ(t->GetRecordByOriginalIndex(OriginalIndex(static_cast<int>(i))).Time, c.Relative[i])
                    << i;
            EXPECT_STREQ(t->GetRecordByOriginalIndex(OriginalIndex(0)).SlotString(TQFLD_TEXT), "line");
        }
}

// Metadata cut or damaged after whole records: every record opens, the
// marks of the sound sections stay, the damaged sections are named.
TEST(ListFile, DamagedMetadataKeepsTheRecordsAndTheSoundMarks)
{
    const std::string filter = words({0, 1, 3, 4});
    const std::string bookmarks = words({2, 0, 3});
    const std::string selections = words({1, 1, 2, 9});
    const std::string ini = "[TqTable]\nCurPossition=2\n";
    const std::string good = listFile(5, filter, bookmarks, selections, ini);
    const std::vector<std::string> names = {"FILTER", "BOOKMARKS", "SELECTIONS", "INI"};
    // where each metadata section's header and data begin
    auto headerOf = [&](const std::string& name)
    { return good.find("\nSECTION:" + std::string(10 - name.size(), ' ') + name); };
    auto dataOf = [&](const std::string& name) { return headerOf(name) + 37; };
    struct Case
    {
        std::string Name;
        std::string Bytes;
        const char* Damaged;
        const char* Filter;
        const char* Bookmarks;
        const char* Ranges;
        const char* Ini;
    };
    std::vector<Case> cases;
    auto flipped = [&](size_t at, char by)
    {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ by);
        return bytes;
    };
    const char* const sound[] = {"[0 1 3 4]", "0 3", "1+2:9", "2"};
    // What is left of each mark when the sections from k on are lost (a
    // lost filter takes the shown bookmarks and the selections with it:
    // their view indices would mark other rows), and when k alone is.
    auto after = [&](size_t k, const std::string& name, std::string bytes, const char* damaged)
    {
        cases.push_back({name, std::move(bytes), damaged, k > 0 ? sound[0] : "off", k > 1 ? sound[1] : "",
                         k > 2 ? sound[2] : "", ""});
    };
    auto only = [&](size_t k, const std::string& name, std::string bytes)
    {
        cases.push_back({name, std::move(bytes), names[k].c_str(), k == 0 ? "off" : sound[0],
                         k <= 1 ? "" : sound[1], k == 0 || k == 2 ? "" : sound[2], k == 3 ? "" : sound[3]});
    };
    const char* const fromHere[] = {"FILTER, BOOKMARKS, SELECTIONS, INI", "BOOKMARKS, SELECTIONS, INI",
                                    "SELECTIONS, INI", "INI"};
    for (size_t k = 0; k < names.size(); ++k)
    {
        // cut inside the section's data: it and all after it are lost
        after(k, "cut in " + names[k], good.substr(0, dataOf(names[k]) + 2), fromHere[k]);
        // a flipped byte in its size (the blank after its two digits made a
        // '9'): it runs into the next section or past the end, and the scan
        // of sections stops there
        after(k, "size of " + names[k] + " flipped", flipped(headerOf(names[k]) + 22, 0x19), fromHere[k]);
        // a flipped byte in its name: only this section is lost
        only(k, "name of " + names[k] + " flipped", flipped(headerOf(names[k]) + 18, 0x20));
    }
    // a flipped high byte in the data's first word: the content is refused
    only(0, "filter index flipped", flipped(dataOf("FILTER") + 3, 0x40));
    only(1, "bookmark count flipped", flipped(dataOf("BOOKMARKS") + 3, 0x40));
    only(2, "range count flipped", flipped(dataOf("SELECTIONS") + 3, 0x40));
    cases.push_back({"sound", good, "", sound[0], sound[1], sound[2], sound[3]});

    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File("d.tql");
        writeText(path, c.Bytes);
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0);
        EXPECT_EQ(back.Table->RecordCount, 5);
        EXPECT_EQ(back.Stats.Errors, 0);
        EXPECT_EQ(back.Damaged, c.Damaged);
        EXPECT_EQ(filterText(*back.Table), c.Filter);
        EXPECT_EQ(bookmarksText(*back.Table), c.Bookmarks);
        EXPECT_EQ(rangesText(*back.Table), c.Ranges);
        EXPECT_EQ(back.IniValue, c.Ini);

        // saving over the damaged file writes whole metadata again
        const auto settings = [](Halvo::IniBase& i) { i.SetStr("TqTable", "CurPossition", "3"); };
        // as the document's save does: in place over sections that are
        // whole, the file anew over cut or misnamed ones
        const bool updated = FileTql(path.c_str()).UpdateMetadata(*back.Table, settings);
        ASSERT_TRUE(updated || FileTql(path.c_str()).Create(*back.Table, settings));
        Loaded again = loadList(path);
        ASSERT_EQ(again.Code, 0);
        EXPECT_EQ(again.Damaged, "");
        EXPECT_EQ(again.Table->RecordCount, 5);
        EXPECT_EQ(filterText(*again.Table), c.Filter);
        EXPECT_EQ(bookmarksText(*again.Table), c.Bookmarks);
        EXPECT_EQ(rangesText(*again.Table), c.Ranges);
        EXPECT_EQ(again.IniValue, "3");
        EXPECT_EQ(sectionSizes(readFile(path)).size(), 8u);
    }
}

TEST(ListFile, BadMetadataIsSkippedWithWarnings)
{
    struct Case
    {
        const char* Name;
        std::string Filter, Bookmarks, Selections;
        const char* FilterText;
        const char* BookmarksText;
        const char* RangesText;
    };
    const Case cases[] = {
        {"sound", words({1, 3, 4}), words({2, 0, 2, 1, 2}), words({1, 1, 2, 9}), "[1 3 4]", "0 2 | 2",
         "1+2:9"},
        {"filter index out of range", words({1, 7}), words({1, 0, 1, 3}), words({1, 0, 1, 5}), "off", "3",
         ""},
        {"filter duplicate", words({1, 1, 2}), words({1, 0, 1, 3}), "", "off", "3", ""},
        {"filter descending", words({3, 1}), "", words({1, 0, 1, 5}), "off", "", ""},
        {"filter size not whole words", words({1, 3}).substr(0, 6), words({1, 4}), "", "off", "", ""},
        {"bookmarks out of view and twice", words({1, 3}), words({3, 0, 5, 0, 2, 3, 4}), "", "[1 3]", "0 | 4",
         ""},
        {"hidden bookmarks not ascending", words({1, 3}), words({0, 3, 4, 2, 0}), "", "[1 3]", " | 4", ""},
        {"shown count beyond the section", "", words({1000, 1, 2}), "", "off", "", ""},
        {"hidden count beyond the section", "", words({1, 1, 50, 2}), "", "off", "1", ""},
        {"hidden without a filter become visible", "", words({1, 0, 2, 2, 4}), "", "off", "0 2 4", ""},
        {"selection beyond the view", words({0, 1, 2}), "", words({3, 0, 1, 1, 2, 5, 1, 1, 0, 2}), "[0 1 2]",
         "", "0+1:1"},
        {"no ranges", "", "", words({0}), "off", "", ""},
        {"range count beyond the section", "", "", words({99, 0, 1, 1}), "off", "", ""},
        {"overlapping ranges", "", "", words({2, 0, 3, 1, 2, 2, 2}), "off", "", "0+3:1"},
        {"ranges out of order", "", "", words({3, 3, 2, 4, 0, 1, 5, 1, 1, 6}), "off", "", "3+2:4"},
        {"adjacent ranges of one kind merge", "", "", words({2, 0, 2, 1, 2, 1, 1}), "off", "", "0+3:1"},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const std::string path = dir.File("m.tql");
        writeText(path, listFile(5, c.Filter, c.Bookmarks, c.Selections));
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0) << c.Name;
        EXPECT_EQ(back.Table->RecordCount, 5) << c.Name;
        EXPECT_EQ(filterText(*back.Table), c.FilterText) << c.Name;
        EXPECT_EQ(bookmarksText(*back.Table), c.BookmarksText) << c.Name;
        EXPECT_EQ(rangesText(*back.Table), c.RangesText) << c.Name;
    }
}

TEST(ListFile, BadRecordImagesAreCheckedLikeDataFiles)
{
    // The metadata names records by their place in the file: with records
    // 1 and 2 refused, the marks of record 0 stay on row 0 and those of
    // record 2 (the filter's second row, bookmarked) are dropped.
    std::string bytes = listFile(4, words({0, 2}), words({1, 1}), words({1, 0, 1, 1}));
    const size_t table = 37 + 1 + 37 + 1 + 37;
    // record 1: an area length over 384; record 2: an area not terminated
    const uint16_t tooLong = 400;
    memcpy(&bytes[table + 496 + offsetof(TqdProt, TextLen)], &tooLong, 2);
    const uint16_t len = 10;
    memcpy(&bytes[table + 2 * 496 + offsetof(TqdProt, TextLen)], &len, 2);
    memset(&bytes[table + 2 * 496 + offsetof(TqdProt, Strings)], 'a', 10);
    TempDir dir;
    const std::string path = dir.File("r.tql");
    writeText(path, bytes);
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    // an image with its sync word is checked whatever the settings say
    EXPECT_EQ(back.Stats.Errors, 2);
    EXPECT_EQ(allSeqs(*back.Table), "0 3");
    EXPECT_EQ(filterText(*back.Table), "[0]");
    EXPECT_EQ(bookmarksText(*back.Table), "");
    EXPECT_EQ(rangesText(*back.Table), "0+1:1");
    EXPECT_EQ(back.Damaged, "");
}

namespace
{
// Loads an open list file with or without helper threads (and so with or
// without its images read ahead); cut, when not negative, truncates the file
// to that size after it was opened.
Loaded loadOpened(const std::string& path, bool helpers, off_t cut)
{
    Loaded out;
    FileTql reader(path.c_str());
    out.Code = reader.Open();
    if (out.Code != 0) return out;
    if (cut >= 0 && truncate(path.c_str(), cut) != 0) ADD_FAILURE() << "truncate";
    TqLoadOptions options;
    options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
    out.Table.reset(new TqTable(path.c_str(), nullptr, prefTqTable));
    out.Stats = TqLoadRecords(*out.Table, reader, reader.GetSize(), options, nullptr);
    reader.ReadMetadata(*out.Table);
    return out;
}
} // namespace

// A large table is read ahead in pieces of about a MiB on a thread of its
// own: images on either side of a piece's edge, refused images and a file
// cut after it was opened come out as when the file is read on the loading
// thread alone.
TEST(ListFile, ImagesReadAheadMatchThoseReadInPlace)
{
    constexpr int ROWS = 2 * 2048 + 700;
    constexpr size_t IMAGE = sizeof(TqdProt);
    struct Case
    {
        const char* Name;
        std::vector<int> TooLong; // images whose text length is refused
        off_t CutAt;              // inside this image, -1: not cut
        int Records;
        int Errors;
        // a stretch zeroed from byte From of image Zeroed to byte To of the
        // next: both are refused, though only one of them looks damaged
        int Zeroed = -1;
        size_t From = 0;
        size_t To = 0;
    };
    const Case cases[] = {
        {"sound", {}, -1, ROWS, 0},
        {"refused around the edges of pieces", {0, 2047, 2048, 4095, 4096, ROWS - 1}, -1, ROWS - 6, 6},
        // the images missing from a cut file are one bad record
        {"cut in the second piece", {}, 3000, 3000, 1},
        {"cut in the last image", {}, ROWS - 1, ROWS - 1, 1},
        {"cut at the edge of a piece", {}, 2048, 2048, 1},
        {"zeroed from a tail over the edge of a piece", {}, -1, ROWS - 2, 2, 2047, 480, 100},
        {"zeroed over the edge of a piece into a head", {}, -1, ROWS - 2, 2, 2047, 30, 10},
    };
    TempDir dir;
    const std::string path = dir.File("ahead.tql");
    const std::string written = images(ROWS);
    for (const bool checked : {true, false})
        for (Case c : cases)
        {
            SCOPED_TRACE(checked ? "with checks" : "without checks");
            std::string bytes = checked ? checkedFile(written, written) : listFile(ROWS, "", "", "");
            // Without checks a zeroed stretch shows only in the image whose sync
            // word or text it took: the computed fields of the one and the
            // receive prefix of the other hold anything, zeros too.
            const bool unseen = !checked && c.Zeroed >= 0;
            if (unseen)
            {
                --c.Errors;
                ++c.Records;
            }
            const size_t table = bytes.find("\nSECTION:     TABLE:") + 37;
            const uint16_t tooLong = 400;
            for (const int k : c.TooLong)
                memcpy(&bytes[table + k * IMAGE + offsetof(TqdProt, TextLen)], &tooLong, 2);
            std::vector<int> refused = c.TooLong;
            if (c.Zeroed >= 0)
            {
                const size_t from = table + static_cast<size_t>(c.Zeroed) * IMAGE + c.From;
                memset(&bytes[from], 0, IMAGE - c.From + c.To);
                if (!unseen || c.From < offsetof(TqdProt, Strings)) refused.push_back(c.Zeroed);
                if (!unseen || c.To > offsetof(TqdProt, Magic)) refused.push_back(c.Zeroed + 1);
            }
            const off_t cut = c.CutAt < 0 ? -1 : static_cast<off_t>(table + c.CutAt * IMAGE + 100);
            std::string seqs[2];
            for (const bool helpers : {false, true})
            {
                writeText(path, bytes);
                Loaded back = loadOpened(path, helpers, cut);
                ASSERT_EQ(back.Code, 0) << c.Name;
                EXPECT_EQ(back.Table->RecordCount, c.Records) << c.Name << " helpers " << helpers;
                EXPECT_EQ(back.Stats.Errors, c.Errors) << c.Name << " helpers " << helpers;
                seqs[helpers] = allSeqs(*back.Table);
            }
            EXPECT_TRUE(seqs[1] == seqs[0]) << c.Name;
            if (cut >= 0)
            {
                // cut before it is opened: the same images, read ahead
                writeText(path, bytes.substr(0, static_cast<size_t>(cut)));
                Loaded back = loadOpened(path, true, -1);
                ASSERT_EQ(back.Code, 0) << c.Name;
                EXPECT_EQ(back.Table->RecordCount, c.Records) << c.Name << " cut before";
                EXPECT_EQ(back.Stats.Errors, c.Errors) << c.Name << " cut before";
                EXPECT_TRUE(allSeqs(*back.Table) == seqs[0]) << c.Name << " cut before";
            }
            // the images kept are the file's, in its order
            std::string expected;
            for (int k = 0, kept = 0; kept < c.Records; ++k)
                if (std::find(refused.begin(), refused.end(), k) == refused.end())
                    expected += (kept++ ? " " : "") + std::to_string(k);
            EXPECT_TRUE(seqs[1] == expected) << c.Name;
        }
}

namespace
{
std::string run(const std::string& args, int* status)
{
    const vtltest::CommandRun run =
        vtltest::runCommand(std::string(TQDUMP_PATH) + " " + args + " 2>/dev/null");
    *status = run.Status;
    return run.Out;
}

// The lines of text from the first "# " line on.
std::string tail(const std::string& text)
{
    if (text.compare(0, 2, "# ") == 0) return text;
    const size_t at = text.find("\n# ");
    return at == std::string::npos ? "" : text.substr(at + 1);
}
} // namespace

TEST(ListFile, TqdumpWritesAndReadsListFiles)
{
    TempDir dir;
    const std::string raw = dir.File("a.tq"), first = dir.File("a.tql"), second = dir.File("b.tql");
    std::string error;
    TqGenOptions o;
    o.Records = 12;
    ASSERT_TRUE(TqGenerate(raw.c_str(), o, &error)) << error;
    int status = -1;
    const std::string plain = run(raw, &status);
    ASSERT_EQ(status, 0);

    run("--save-list " + first + " --filter-rows 1-3,5,8-10 --bookmark-rows 0,4 --select-rows 1-2:0xff,5:7 " +
            raw,
        &status);
    ASSERT_EQ(status, 0);
    const std::string listed = run(first, &status);
    ASSERT_EQ(status, 0);
    // every record in original order, as the file it came from
    EXPECT_EQ(listed.substr(0, listed.find("\n# ")), plain.substr(0, plain.find("\n# ")));
    EXPECT_EQ(tail(listed), "# filter 1 2 3 5 8 9 10\n"
                            "# bookmarks 0 4\n"
                            "# hidden-bookmarks\n"
                            "# selections 1,2,255 5,1,7\n"
                            "# records 12 bad 0\n");

    // a new filter hides the bookmarked rows 1 and 8
    run("--save-list " + second + " --filter-rows 2-6 " + first, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(tail(run("--count " + second, &status)), "# filter 2 3 4 5 6\n"
                                                       "# bookmarks\n"
                                                       "# hidden-bookmarks 1 8\n"
                                                       "# selections\n"
                                                       "# records 12 bad 0\n");
    EXPECT_EQ(tail(run("--count " + raw, &status)), "# records 12 bad 0\n");
    run("--bookmark-rows 40 --save-list " + second + " " + raw, &status);
    EXPECT_EQ(status, 1);
    run("--select-rows 1-x " + raw, &status);
    EXPECT_EQ(status, 2);
}

namespace
{
// Keeps the console lines of the trace client while it lives.
class ConsoleLines : public Halvo::ConpSink
{
public:
    std::vector<std::string> Lines;
    ConsoleLines() : Previous(Halvo::conpSetSink(this)) {}
    ~ConsoleLines() override { Halvo::conpSetSink(Previous); }
    void Output(const char* text) override { Lines.emplace_back(text); }
    void OutCritical(const char* text) override { Lines.emplace_back(text); }
    bool Saw(const char* part) const
    {
        for (const std::string& line : Lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    Halvo::ConpSink* Previous;
};

// Whether every row holds an image of the file, in file order, and none is
// blank: every text is the one written and the seq numbers rise.
void expectNoBlankRows(const TqTable& t, const std::string& what)
{
    int64_t last = -1;
    for (int j = 0; j < t.RecordCount; ++j)
    {
        const TqdRecord& r = t.GetRecordByOriginalIndex(OriginalIndex(j));
        EXPECT_STREQ(r.SlotString(TQFLD_TEXT), "text") << what << " row " << j;
        EXPECT_GT(static_cast<int64_t>(r.Seq), last) << what << " row " << j;
        last = r.Seq;
    }
}
} // namespace

// Zeroed or overwritten images are bad records, counted and warned of, never
// blank rows; the images around them load.
TEST(ListFile, ImagesThatAreNoRecordsAreBadRecords)
{
    constexpr int ROWS = 8;
    constexpr size_t IMAGE = sizeof(TqdProt);
    enum Damage
    {
        ZEROED,
        NO_SYNC,
        SWAPPED_SYNC,
        RESERVED_BYTE,
        RESERVED_WORD
    };
    struct Case
    {
        const char* Name;
        std::vector<int> Images;
        Damage How;
    };
    const Case cases[] = {
        {"zeroed at the start", {0}, ZEROED},
        {"zeroed in the middle", {3, 4}, ZEROED},
        {"zeroed at the end", {ROWS - 1}, ZEROED},
        {"zeroed at the start, middle and end", {0, 4, ROWS - 1}, ZEROED},
        {"sync word gone", {2}, NO_SYNC},
        {"sync word of the other byte order", {2}, SWAPPED_SYNC},
        {"reserved byte set", {5}, RESERVED_BYTE},
        {"reserved word set", {5}, RESERVED_WORD},
    };
    TempDir dir;
    const std::string path = dir.File("z.tql");
    for (const Case& c : cases)
    {
        std::string bytes = listFile(ROWS, "", "", "");
        const size_t table = bytes.find("\nSECTION:     TABLE:") + 37;
        for (const int k : c.Images)
        {
            char* image = &bytes[table + k * IMAGE];
            switch (c.How)
            {
                case ZEROED:
                    memset(image, 0, IMAGE);
                    break;
                case NO_SYNC:
                    image[offsetof(TqdProt, Magic)] = 0x55;
                    break;
                case SWAPPED_SYNC:
                    memset(image + offsetof(TqdProt, Magic), 0xAB, 2);
                    break;
                case RESERVED_BYTE:
                    image[offsetof(TqdProt, HeaderByte)] = 1;
                    break;
                case RESERVED_WORD:
                    image[offsetof(TqdProt, HeaderWord) + 1] = 1;
                    break;
            }
        }
        writeText(path, bytes);
        ConsoleLines console;
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0) << c.Name;
        const int bad = static_cast<int>(c.Images.size());
        EXPECT_EQ(back.Stats.Errors, bad) << c.Name;
        EXPECT_EQ(back.Table->RecordCount, ROWS - bad) << c.Name;
        std::string expected;
        for (int k = 0; k < ROWS; ++k)
            if (std::find(c.Images.begin(), c.Images.end(), k) == c.Images.end())
                expected += (expected.empty() ? "" : " ") + std::to_string(k);
        EXPECT_EQ(allSeqs(*back.Table), expected) << c.Name;
        expectNoBlankRows(*back.Table, c.Name);
        EXPECT_TRUE(console.Saw(c.How <= SWAPPED_SYNC ? "Bad MAGIC Number" : "Reserved header fields"))
            << c.Name;
    }

    // a file of zeroed images only is no document
    std::string zeroed = listFile(3, "", "", "");
    const size_t table = zeroed.find("\nSECTION:     TABLE:") + 37;
    memset(&zeroed[table], 0, 3 * IMAGE);
    writeText(path, zeroed);
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Table->RecordCount, 0);
    EXPECT_TRUE(TqLoadGaveUp(back.Stats, *back.Table));
}

namespace
{
// An image whose text area is length bytes long: the NUL of absent texts,
// then TEXT filling the rest; past 384 bytes the length only claims more.
std::string imageWithText(int length)
{
    TestRec r;
    r.Text = "x";
    TqdProt image = makeImage(r);
    memset(image.Offsets, 0, sizeof image.Offsets);
    memset(image.Strings, 0, sizeof image.Strings);
    image.Offsets[TQFLD_TEXT] = 1;
    const int used = std::min(length, TqdProt::LEN_STRFIELDS);
    memset(image.Strings + 1, 'a', static_cast<size_t>(used - 2));
    if (length > TqdProt::LEN_STRFIELDS) image.Strings[used - 1] = 'a';
    image.TextLen = static_cast<uint16_t>(length);
    return std::string(reinterpret_cast<const char*>(&image), sizeof image);
}
} // namespace

// The text area holds 384 bytes: a length up to that is read whole, one more
// is a bad record and nothing past the area is read, in files whose writer
// gives every image its sync word and in older ones alike.
TEST(ListFile, TextLengthsAtTheEdgeOfTheArea)
{
    struct Case
    {
        int Length;
        bool Read;
    };
    const Case cases[] = {{383, true}, {384, true}, {385, false}};
    const std::string synced = "[ListFile]\nSyncedImages=1\n";
    TempDir dir;
    const std::string path = dir.File("edge.tql");
    for (const std::string& ini : {std::string(), synced})
        for (const Case& c : cases)
        {
            SCOPED_TRACE("length " + std::to_string(c.Length) + (ini.empty() ? "" : ", synced"));
            writeText(path, betweenSoundImages(imageWithText(c.Length), ini));
            ConsoleLines console;
            Loaded back = loadList(path);
            ASSERT_EQ(back.Code, 0);
            EXPECT_EQ(back.Stats.Errors, c.Read ? 0 : 1);
            ASSERT_EQ(back.Table->RecordCount, c.Read ? 3 : 2);
            if (c.Read)
            {
                const TqdRecord& r = back.Table->GetRecordByOriginalIndex(OriginalIndex(1));
                EXPECT_EQ(std::string(r.SlotString(TQFLD_TEXT)),
                          std::string(static_cast<size_t>(c.Length - 2), 'a'));
            }
            else
            {
                EXPECT_TRUE(console.Saw("Record #1: Received TqProt msg too long: hdr.opt_len > "
                                        "TqProt::LEN_STRFIELDS (385 > 384)"));
            }
        }
}

// Records made without a sync word (imported from text) are saved with one,
// so that the file reopens whole.
TEST(ListFile, RecordsOfImportedFilesReopenWhole)
{
    TempDir dir;
    const std::string path = dir.File("i.tql");
    {
        TqTable t("import", nullptr, prefTqTable);
        for (int i = 0; i < 3; ++i)
        {
            TestRec r;
            r.Time = 5000 + static_cast<uint64_t>(i);
            r.Text = "text";
            TqdRecord& rec = addRecord(t, r);
            rec.Seq = static_cast<uint32_t>(i);
            rec.Magic = 0; // as the text readers leave it
            rec.HeaderByte = 0;
        }
        ASSERT_TRUE(FileTql(path.c_str()).Create(t));
    }
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Stats.Errors, 0);
    EXPECT_EQ(allSeqs(*back.Table), "0 1 2");

    // a file saved before images got their sync word still opens whole:
    // its writer said nothing of them in its settings
    std::string bytes = readFile(path);
    const size_t table = bytes.find("\nSECTION:     TABLE:") + 37;
    for (int k = 0; k < 3; ++k)
        memset(&bytes[table + k * sizeof(TqdProt) + offsetof(TqdProt, Magic)], 0, 2);
    bytes =
        bytes.substr(0, bytes.find("\nSECTION:       INI:")) + section("INI", "") + "\n<<<END OF FILE>>>\n";
    writeText(path, bytes);
    Loaded older = loadList(path);
    ASSERT_EQ(older.Code, 0);
    EXPECT_EQ(older.Stats.Errors, 0);
    EXPECT_EQ(allSeqs(*older.Table), "0 1 2");

    // It holds no checks of its images: its marks are not rewritten in
    // place, it is left as it is for the caller to write it anew, and so
    // it gets them.
    older.Table->BookmarkSet(1, true);
    EXPECT_FALSE(FileTql(path.c_str()).UpdateMetadata(*older.Table));
    EXPECT_TRUE(readFile(path) == bytes);
    ASSERT_TRUE(FileTql(path.c_str()).Create(*older.Table));
    EXPECT_NE(readFile(path).find("\nSECTION:    CHECKS:"), std::string::npos);
    Loaded again = loadList(path);
    ASSERT_EQ(again.Code, 0);
    EXPECT_EQ(again.Stats.Errors, 0);
    ASSERT_EQ(allSeqs(*again.Table), "0 1 2");

    // A file of this writer keeps its word through such a rewrite: an image
    // that lost its sync word afterwards is damage.
    ASSERT_TRUE(FileTql(path.c_str()).Create(*again.Table));
    again.Table->BookmarkSet(2, true);
    ASSERT_TRUE(FileTql(path.c_str()).UpdateMetadata(*again.Table));
    bytes = readFile(path);
    memset(&bytes[table + sizeof(TqdProt) + offsetof(TqdProt, Magic)], 0, 2);
    writeText(path, bytes);
    Loaded synced = loadList(path);
    ASSERT_EQ(synced.Code, 0);
    EXPECT_EQ(synced.Stats.Errors, 1);
    EXPECT_EQ(allSeqs(*synced.Table), "0 2");
}

namespace
{
// An image of an older file (no sync word) whose text area is area, its
// slots pointing at the given offsets; process and thread 77, seen in no
// other image, so that loading names nothing in it.
std::string olderImage(const std::string& area, const std::vector<std::pair<TQFLD, uint16_t>>& offsets)
{
    TqdProt image{};
    image.Pid = 77;
    image.Tid = 77;
    image.Seq = 1;
    memcpy(image.Strings, area.data(), std::min(area.size(), sizeof image.Strings));
    image.TextLen = static_cast<uint16_t>(area.size());
    for (const auto& slot : offsets)
        image.Offsets[slot.first] = slot.second;
    return std::string(reinterpret_cast<const char*>(&image), sizeof image);
}

// The texts of the slots a record shows, as "PNAME|TNAME|TEXT".
std::string nameTexts(const TqdRecord& r)
{
    return std::string(r.SlotString(TQFLD_PNAME)) + "|" + r.SlotString(TQFLD_TNAME) + "|" +
           r.SlotString(TQFLD_TEXT);
}

struct AreaCase
{
    const char* Name;
    std::string Area;
    std::vector<std::pair<TQFLD, uint16_t>> Offsets;
    bool Synced;       // the file says its writer packed every text area
    const char* Texts; // what the record shows, as nameTexts; null: refused
};

void PrintTo(const AreaCase& c, std::ostream* out)
{
    *out << "{Name: " << c.Name << ", Area: " << ::testing::PrintToString(c.Area) << ", Synced: " << c.Synced
         << ", Texts: " << (c.Texts ? c.Texts : "(refused)") << "}";
}

std::string bytesOf(const char* text, size_t n)
{
    return std::string(text, n);
}
} // namespace

// A name filled in after an import laid out its texts leaves the empty text
// its slot held behind, pointed at by nothing: an older file, whose writer
// kept the area as the record had it, holds such images and reads them as
// records. What a zeroed stretch leaves (the last text cut short, a longer
// row of such empty texts, a text no slot points at) stays a bad record, and
// a file whose writer packs every area takes none of them.
TEST(ListFile, OlderImagesKeepTheEmptyTextsANameLeftBehind)
{
    const AreaCase cases[] = {
        {"process name after an empty one", bytesOf("\0\0proc\0", 7), {{TQFLD_PNAME, 2}}, false, "proc||"},
        {"both names after empty ones",
         bytesOf("\0\0\0pp\0tt\0", 9),
         {{TQFLD_PNAME, 3}, {TQFLD_TNAME, 6}},
         false,
         "pp|tt|"},
        {"both names after a text and empty ones",
         bytesOf("\0x\0\0\0pp\0tt\0", 11),
         {{TQFLD_TEXT, 1}, {TQFLD_PNAME, 5}, {TQFLD_TNAME, 8}},
         false,
         "pp|tt|x"},
        {"empty text of a slot between them",
         bytesOf("\0\0\0\0pp\0tt\0", 10),
         {{TQFLD_TEXT, 3}, {TQFLD_PNAME, 4}, {TQFLD_TNAME, 7}},
         false,
         "pp|tt|"},
        {"three empty texts of no slot in a row",
         bytesOf("\0\0\0\0pp\0tt\0", 10),
         {{TQFLD_PNAME, 4}, {TQFLD_TNAME, 7}},
         false,
         nullptr},
        {"last text cut short", bytesOf("\0\0pro\0\0", 7), {{TQFLD_PNAME, 2}}, false, nullptr},
        {"last text zeroed whole", bytesOf("\0\0\0\0\0\0\0", 7), {{TQFLD_PNAME, 2}}, false, nullptr},
        {"last text of one byte zeroed",
         bytesOf("\0ab\0\0\0", 6),
         {{TQFLD_TEXT, 1}, {TQFLD_PNAME, 4}},
         false,
         nullptr},
        {"text of no slot", bytesOf("\0ab\0proc\0", 9), {{TQFLD_PNAME, 4}}, false, nullptr},
        {"process name after an empty one, packing writer",
         bytesOf("\0\0proc\0", 7),
         {{TQFLD_PNAME, 2}},
         true,
         nullptr},
    };
    const std::string synced = "[ListFile]\nSyncedImages=1\n";
    TempDir dir;
    const std::string path = dir.File("older.tql");
    for (const AreaCase& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        // an older file's images carry no sync word; this writer's do
        const std::string image = olderImage(c.Area, c.Offsets);
        writeText(path, c.Synced ? betweenSoundImages(image, synced) : betweenOlderImages(image, ""));
        ConsoleLines console;
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0);
        EXPECT_EQ(back.Stats.Errors, c.Texts ? 0 : 1);
        ASSERT_EQ(back.Table->RecordCount, c.Texts ? 3 : 2);
        if (c.Texts)
            EXPECT_EQ(nameTexts(back.Table->GetRecordByOriginalIndex(OriginalIndex(1))), c.Texts);
        else
            EXPECT_TRUE(console.Saw("Record #1: ")) << ::testing::PrintToString(console.Lines);
    }
}

// The same through the import itself: a template whose process and thread
// groups matched nothing gives empty names, and loading fills in the names
// the process and the thread had on an earlier line. A file saved with those records as
// they are (as older writers saved them) opens whole, and so does one saved
// now.
TEST(ListFile, ImportedRecordsWithNamesFilledInReopenWhole)
{
    TempDir dir;
    const std::string log = dir.File("named.log");
    writeText(log, "7 proc 3 main first\n7  3  second\n8  4  third\n7  3  fourth\n");
    Log2TqdMulti reader(log.c_str());
    const FIELD fields[] = {FIELD_PID, FIELD_PNAME, FIELD_TID, FIELD_TNAME, FIELD_TEXT};
    ASSERT_TRUE(reader.AddTemplate("(\\d+) (\\w*) (\\d+) (\\w*) (.*)", fields, 5, false));
    ASSERT_EQ(reader.Open(), 0);
    TqTable imported("import", nullptr, prefTqTable);
    const TqLoadStats stats = TqLoadRecords(imported, reader, reader.GetSize(), TqLoadOptions(), nullptr);
    ASSERT_EQ(stats.Errors, 0);
    ASSERT_EQ(imported.RecordCount, 4);
    std::vector<std::string> texts;
    std::string held;
    for (int j = 0; j < imported.RecordCount; ++j)
    {
        const TqdRecord& r = imported.GetRecordByOriginalIndex(OriginalIndex(j));
        texts.push_back(nameTexts(r));
        held.append(reinterpret_cast<const char*>(static_cast<const TqdProt*>(&r)), sizeof(TqdProt));
    }
    ASSERT_EQ(texts[1], "proc|main|second");
    ASSERT_EQ(texts[2], "||third");
    // the names went after the texts; the empty ones they replaced stay
    const TqdRecord& second = imported.GetRecordByOriginalIndex(OriginalIndex(1));
    ASSERT_EQ(second.Magic, 0);
    ASSERT_EQ(std::string(second.Strings, 3), std::string(3, '\0'));
    for (const uint16_t offset : second.Offsets)
        ASSERT_TRUE(offset != 1 && offset != 2) << offset;

    const std::string path = dir.File("named.tql");
    writeText(path, section("TQLVER", "1") + section("TABLESIZE", "4") + section("TABLE", held) +
                        section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
                        section("INI", "") + "\n<<<END OF FILE>>>\n");
    for (const bool savedNow : {false, true})
    {
        SCOPED_TRACE(savedNow ? "saved now" : "saved as older writers saved");
        if (savedNow)
        {
            ASSERT_TRUE(FileTql(path.c_str()).Create(imported));
        }
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0);
        EXPECT_EQ(back.Stats.Errors, 0);
        ASSERT_EQ(back.Table->RecordCount, 4);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(nameTexts(back.Table->GetRecordByOriginalIndex(OriginalIndex(j))),
                      texts[static_cast<size_t>(j)])
                << "row " << j;
    }
}

namespace
{
// The reader of a list file that another program cuts while it is read:
// before the read of record number At, the file is truncated to To bytes.
class ShrinkingReader : public TqReader
{
public:
    ShrinkingReader(FileTql& inner, const std::string& path, int at, off_t to)
        : Inner(inner), Path(path), At(at), To(to)
    {
    }
    int Open() override { return 0; }
    int64_t GetSize() override { return Inner.GetSize(); }
    void OfferReadAhead() override { Inner.OfferReadAhead(); }
    int ReadRecord() override
    {
        if (Calls++ == At)
        {
            // The thread reading ahead first fills its pieces and stops: a
            // read racing the cut may see zeroed pages (tmpfs does), and the
            // images cut in half by them are no damage of the file. Only a
            // hang reaches the limit.
            if (!Inner.SettleReadAhead(std::chrono::minutes(2)))
                ADD_FAILURE() << "the reading ahead never stops";
            if (truncate(Path.c_str(), To) != 0) ADD_FAILURE() << "truncate";
        }
        Inner.Rec = Rec;
        return Inner.ReadRecord();
    }

private:
    FileTql& Inner;
    std::string Path;
    int At;
    off_t To;
    int Calls = 0;
};
} // namespace

// A list file cut by another program while it opens ends with the records
// read before the cut and a bad record for the rest, or, when none was read,
// fails: never an empty document, never a failed internal check.
TEST(ListFile, FileCutWhileItOpensKeepsTheRecordsReadOrFails)
{
    // more images than the read-ahead thread holds at once (four pieces)
    constexpr int ROWS = 6 * 2048 + 300;
    constexpr size_t IMAGE = sizeof(TqdProt);
    // a filter of every row: metadata larger than the stream's buffer
    std::string filter;
    for (uint32_t k = 0; k < ROWS; ++k)
        filter.append(reinterpret_cast<const char*>(&k), 4);
    const std::string bytes = listFile(ROWS, filter, words({1, 1}), words({1, 0, 1, 1}));
    const off_t tableAt = static_cast<off_t>(bytes.find("\nSECTION:     TABLE:"));
    const off_t images = tableAt + 37;
    const off_t metadata = images + static_cast<off_t>(ROWS * IMAGE);
    struct Case
    {
        const char* Name;
        int At;   // before this read
        off_t To; // the file's new size
    };
    const Case cases[] = {
        {"before the first record, to the header of the records", 0, tableAt},
        {"before the first record, into the first image", 0, images + 100},
        {"before the first record, to the first image", 0, images},
        {"after a few records, into an image", 5, images + 5000 * static_cast<off_t>(IMAGE) + 7},
        {"after a few records, to nothing", 5, 0},
        {"late in the records", ROWS - 10, images + (ROWS - 2) * static_cast<off_t>(IMAGE)},
        {"after the last record, into the metadata", ROWS, metadata + 20},
    };
    TempDir dir;
    const std::string path = dir.File("cut.tql");
    for (const Case& c : cases)
        for (const bool helpers : {false, true})
        {
            const std::string what = std::string(c.Name) + (helpers ? ", read ahead" : "");
            writeText(path, bytes);
            ConsoleLines console;
            FileTql reader(path.c_str());
            ASSERT_EQ(reader.Open(), 0) << what;
            ShrinkingReader shrinking(reader, path, c.At, c.To);
            TqTable table(path.c_str(), nullptr, prefTqTable);
            TqLoadOptions options;
            options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
            const TqLoadStats stats = TqLoadRecords(table, shrinking, shrinking.GetSize(), options, nullptr);
            // the load reads no further than the last record: the cut after
            // it comes before the metadata is read
            if (c.At >= ROWS && truncate(path.c_str(), c.To) != 0) ADD_FAILURE() << "truncate";
            reader.ReadMetadata(table);
            // the rows are the first images of the file, none blank
            expectNoBlankRows(table, what);
            for (int j = 0; j < table.RecordCount; ++j)
                if (table.GetRecordByOriginalIndex(OriginalIndex(j)).Seq != static_cast<uint32_t>(j))
                {
                    ADD_FAILURE() << what << ": row " << j;
                    break;
                }
            if (table.RecordCount == 0)
            {
                EXPECT_TRUE(TqLoadGaveUp(stats, table)) << what;
            }
            else if (table.RecordCount < ROWS)
            {
                // what could not be read is a bad record with its warning
                EXPECT_EQ(stats.Errors, 1) << what;
                EXPECT_FALSE(TqLoadGaveUp(stats, table)) << what;
                EXPECT_TRUE(console.Saw("cut off by the end of the file")) << what;
            }
            else
            {
                EXPECT_EQ(stats.Errors, 0) << what;
            }
            if (c.At == ROWS)
            {
                EXPECT_EQ(table.RecordCount, ROWS) << what;
                EXPECT_EQ(reader.DamagedSections().substr(0, 6), "FILTER") << what;
                EXPECT_EQ(filterText(table), "off") << what;
            }
            if (c.At == 0 && !helpers)
            {
                EXPECT_EQ(table.RecordCount, 0) << what;
            }
            EXPECT_FALSE(console.Saw("VERIFY")) << what;
            EXPECT_FALSE(console.Saw("sdfile.cpp")) << what;
        }
}

// A list file whose name leaves no room for the temporary suffix is saved
// and saved again like any other, and nothing is left beside it.
TEST(ListFile, SavedUnderEveryLegalName)
{
    for (const size_t length : {239, 240, 255})
    {
        SCOPED_TRACE(length);
        TempDir dir;
        const std::string path = dir.File(std::string(length - 4, 'l') + ".tql");
        TablePtr t = numberedTable(3);
        ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
        ASSERT_TRUE(FileTql(path.c_str()).Create(*numberedTable(5)));
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0);
        EXPECT_EQ(back.Table->RecordCount, 5);
        EXPECT_EQ(dir.Entries(), 1u);
    }
}

namespace
{
const char* const SYNCED_SETTINGS = "[ListFile]\nSyncedImages=1\n";

// How much a list file says of its writer: that it gave every image its
// sync word, nothing (an older writer), or nothing readable (the settings
// section cut).
enum class Settings
{
    Synced,
    None,
    Cut,
};

std::string withSettings(const std::string& table, int n, Settings settings)
{
    std::string bytes =
        section("TQLVER", "1") + section("TABLESIZE", std::to_string(n)) + section("TABLE", table) +
        section("FILTER", "") + section("BOOKMARKS", "") + section("SELECTIONS", "") +
        section("INI", settings == Settings::None ? "" : SYNCED_SETTINGS) + "\n<<<END OF FILE>>>\n";
    if (settings == Settings::Cut) bytes.resize(bytes.find("\nSECTION:       INI:") + 37 + 5);
    return bytes;
}

const char* settingsName(Settings s)
{
    return s == Settings::Synced ? "synced" : s == Settings::None ? "no entry" : "settings cut";
}
} // namespace

// An image that carries its sync word is checked whatever the file's
// settings say, or whether they could be read: a stretch of its text area
// zeroed is a bad record, never a row with its texts gone.
TEST(ListFile, ImagesWithTheirSyncWordAreCheckedWhateverTheSettingsSay)
{
    constexpr size_t TEXT = offsetof(TqdProt, Strings);
    struct Case
    {
        const char* Name;
        size_t From; // the zeroed stretch, in the image
        size_t To;
    };
    // the middle image's text area is "\0text\0"
    const Case cases[] = {
        {"sound", 0, 0},
        {"last text cut short", TEXT + 3, TEXT + 6},
        {"last text zeroed whole", TEXT + 1, TEXT + 6},
        {"text length zeroed", offsetof(TqdProt, TextLen), offsetof(TqdProt, TextLen) + 2},
        {"offsets and text length zeroed", offsetof(TqdProt, Offsets), TEXT},
        {"head after the sync word zeroed", offsetof(TqdProt, Time), TEXT},
    };
    TempDir dir;
    const std::string path = dir.File("s.tql");
    for (const Settings settings : {Settings::Synced, Settings::None, Settings::Cut})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(settingsName(settings)) + ", " + c.Name);
            std::string table = images(3);
            memset(&table[sizeof(TqdProt) + c.From], 0, c.To - c.From);
            writeText(path, withSettings(table, 3, settings));
            ConsoleLines console;
            Loaded back = loadList(path);
            ASSERT_EQ(back.Code, 0);
            const bool sound = c.From == c.To;
            EXPECT_EQ(back.Stats.Errors, sound ? 0 : 1);
            ASSERT_EQ(allSeqs(*back.Table), sound ? "0 1 2" : "0 2");
            if (!sound)
            {
                EXPECT_TRUE(console.Saw("Record #1: Text area zeroed or broken"));
            }
        }
}

namespace
{
// The image numbers the console names as bad records.
std::vector<int> namedRecords(const ConsoleLines& console)
{
    std::vector<int> numbers;
    for (const std::string& line : console.Lines)
    {
        const size_t at = line.find("Record #");
        if (at != std::string::npos) numbers.push_back(atoi(line.c_str() + at + 8));
    }
    return numbers;
}
} // namespace

// A zeroed stretch as long as an image, wherever it starts, costs in a file
// with checks exactly the images whose bytes it changed, the receive prefix
// before the sync word and the computed fields after the text area
// included. In a file without them an image is refused only for what its
// own bytes show: never one the stretch left as it was, and where the
// images carry sync words never one that lost its own is kept.
TEST(ListFile, AZeroedStretchCostsExactlyTheImagesItChanges)
{
    constexpr int ROWS = 4;
    constexpr size_t IMAGE = sizeof(TqdProt);
    const std::string synced = images(ROWS);
    std::string unsynced = synced;
    for (int k = 0; k < ROWS; ++k)
        memset(&unsynced[k * IMAGE + offsetof(TqdProt, Magic)], 0, 2);
    // records read from a file: no receive prefix, and NUM2's high bytes 0,
    // so that an image begins and ends in zeros whatever its neighbour holds
    std::string fromFile = synced;
    for (int k = 0; k < ROWS; ++k)
    {
        memset(&fromFile[k * IMAGE], 0, offsetof(TqdProt, Flags));
        memset(&fromFile[(k + 1) * IMAGE - 4], 0, 4);
    }
    enum class Said
    {
        Checks,
        ChecksCut,
        Settings,
    };
    const struct
    {
        const char* Name;
        const std::string& Table;
        Said Kind;
        Settings Without; // for a file without checks
        bool SyncWords;
    } files[] = {
        {"this writer's", synced, Said::Checks, Settings::Synced, true},
        {"checks cut", synced, Said::ChecksCut, Settings::Synced, true},
        {"settings cut", synced, Said::Settings, Settings::Cut, true},
        {"older, with sync words", synced, Said::Settings, Settings::None, true},
        {"older, no sync words", unsynced, Said::Settings, Settings::None, false},
        {"older, read from a file", fromFile, Said::Settings, Settings::None, true},
        {"this writer's, read from a file", fromFile, Said::Checks, Settings::Synced, true},
    };
    TempDir dir;
    const std::string path = dir.File("z.tql");
    for (const auto& file : files)
    {
        int changedKept = 0;
        std::string before;
        for (size_t start = 0; start < IMAGE; ++start)
        {
            SCOPED_TRACE(std::string(file.Name) + ", an image's length zeroed from byte " +
                         std::to_string(start) + " of image 1");
            std::string table = file.Table;
            memset(&table[IMAGE + start], 0, IMAGE);
            // Zeros laid over zeros (the unused text area, padding) leave the
            // images of the start before: the same file, read the same way.
            if (table == before) continue;
            before = table;
            std::vector<int> changed;
            for (int k = 0; k < ROWS; ++k)
                if (table.compare(k * IMAGE, IMAGE, file.Table, k * IMAGE, IMAGE) != 0) changed.push_back(k);
            std::string bytes = file.Kind == Said::Settings ? withSettings(table, ROWS, file.Without)
                                                            : checkedFile(table, file.Table);
            if (file.Kind == Said::ChecksCut) bytes.resize(bytes.find("\nSECTION:    CHECKS:") + 37 + 30);
            writeText(path, bytes);
            ConsoleLines console;
            Loaded back = loadList(path);
            ASSERT_EQ(back.Code, 0);
            const std::vector<int> refused = namedRecords(console);
            ASSERT_EQ(back.Stats.Errors, static_cast<int>(refused.size()));
            ASSERT_EQ(back.Table->RecordCount + back.Stats.Errors, ROWS);
            if (file.Kind == Said::Checks)
            {
                EXPECT_EQ(refused, changed);
                EXPECT_TRUE(console.Saw("Image check failed"));
            }
            std::string kept;
            for (int k = 0, row = 0; k < ROWS; ++k)
            {
                if (std::find(refused.begin(), refused.end(), k) != refused.end())
                {
                    EXPECT_NE(std::find(changed.begin(), changed.end(), k), changed.end())
                        << "image " << k << " refused, its bytes as written";
                    continue;
                }
                const TqdRecord& r = back.Table->GetRecordByOriginalIndex(OriginalIndex(row++));
                if (std::find(changed.begin(), changed.end(), k) == changed.end())
                {
                    EXPECT_EQ(r.Seq, static_cast<uint32_t>(k));
                    continue;
                }
                ++changedKept;
                if (file.SyncWords)
                {
                    EXPECT_EQ(static_cast<const TqdProt&>(r).Magic, TqdProt::MAGIC)
                        << "image " << k << " kept without its sync word";
                }
            }
            // only a file without checks says, once, that it lost them
            int said = 0;
            for (const std::string& line : console.Lines)
                said += line.find("record image checks not used (section cut or lost)") != std::string::npos;
            EXPECT_EQ(said, file.Kind == Said::ChecksCut ? 1 : 0);
            if (HasFailure()) return;
        }
        EXPECT_EQ(changedKept == 0, file.Kind == Said::Checks) << file.Name;
    }
}

// A file with checks stays a list file that a reader holding only the
// first seven sections opens: its scan ends at the settings, which are the
// seventh, and the records section holds every image as written.
TEST(ListFile, ASevenSectionReaderReadsAFileWithChecks)
{
    TempDir dir;
    const std::string path = dir.File("seven.tql");
    TablePtr t = numberedTable(5);
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    Halvo::SdSection sections[7];
    Halvo::SdFileBase sd(sections, 7, path.c_str());
    ASSERT_EQ(sd.ScanSections(), 7);
    const char* const names[] = {"TQLVER", "TABLESIZE", "TABLE", "FILTER", "BOOKMARKS", "SELECTIONS", "INI"};
    for (int p = 0; p < 7; ++p)
        EXPECT_STREQ(sections[p].Name.c_str(), names[p]);
    EXPECT_EQ(sections[2].DataSize, 5 * static_cast<int64_t>(sizeof(TqdProt)));
    EXPECT_LE(sections[6].DataSize, 9999);
    char data[5 * sizeof(TqdProt) + 1];
    Halvo::StrBase buffer(data, sizeof data);
    ASSERT_EQ(sections[2].ReadAllData(sd, buffer), 1);
    for (int k = 0; k < 5; ++k)
    {
        TqdProt image;
        memcpy(&image, data + k * sizeof(TqdProt), sizeof image);
        EXPECT_EQ(image.Seq, static_cast<uint32_t>(k));
        EXPECT_EQ(image.Magic, TqdProt::MAGIC);
    }
    sd.Close();
    // and this reader reads it against its checks
    FileTql reader(path.c_str());
    ASSERT_EQ(reader.Open(), 0);
    EXPECT_TRUE(reader.Checked());
}

// A checks section that is cut, damaged or holds another count than the
// images is named once and not used: every image is then judged by its
// own bytes, and none is refused for a check it cannot be compared with.
TEST(ListFile, UnusableChecksAreNamedAndNotUsed)
{
    const std::string written = images(3);
    const std::string good = checkedFile(written, written);
    const size_t checks = good.find("\nSECTION:    CHECKS:");
    ASSERT_NE(checks, std::string::npos);
    const size_t data = checks + 37;
    auto changed = [&](size_t at)
    {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
        return bytes;
    };
    // the checks of two images, whole and with their own check
    const std::string two = good.substr(0, checks) + section("CHECKS", checksOf(written.substr(0, 2 * 496))) +
                            "\n<<<END OF FILE>>>\n";
    const struct
    {
        const char* Name;
        std::string Bytes;
        const char* Said; // null: the checks are used
    } cases[] = {
        {"whole", good, nullptr},
        {"a check changed", changed(data + 24 + 8 + 3), "section damaged"},
        {"its own check changed", changed(data + 16), "section damaged"},
        {"the hash's name changed", changed(data + 2), "section damaged"},
        {"its count changed", changed(data + 8), "section damaged"},
        {"its name changed", changed(checks + 15), "section damaged"},
        {"the checks of two images", two, "2 checks for 3 record images"},
        {"cut in its head", good.substr(0, data + 10), "section cut or lost"},
        {"cut in the checks", good.substr(0, data + 30), "section cut or lost"},
        {"lost", good.substr(0, checks) + "\n<<<END OF FILE>>>\n", "section cut or lost"},
    };
    TempDir dir;
    const std::string path = dir.File("c.tql");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        writeText(path, c.Bytes);
        ConsoleLines console;
        Loaded back = loadList(path);
        ASSERT_EQ(back.Code, 0);
        EXPECT_EQ(back.Stats.Errors, 0);
        EXPECT_EQ(allSeqs(*back.Table), "0 1 2");
        int said = 0;
        for (const std::string& line : console.Lines)
            said += line.find("record image checks not used") != std::string::npos;
        EXPECT_EQ(said, c.Said ? 1 : 0) << ::testing::PrintToString(console.Lines);
        if (c.Said)
        {
            EXPECT_TRUE(console.Saw(("record image checks not used (" + std::string(c.Said) + ")").c_str()))
                << ::testing::PrintToString(console.Lines);
        }
        FileTql reader(path.c_str());
        ASSERT_EQ(reader.Open(), 0);
        EXPECT_EQ(reader.Checked(), c.Said == nullptr);
    }
}

// An update of the marks writes the settings again and the checks after
// them: with settings longer than before, the checks move, and a damaged
// image is still refused by its check.
TEST(ListFile, UpdateWithLongerSettingsKeepsTheChecks)
{
    TempDir dir;
    const std::string path = dir.File("u.tql");
    TablePtr t = numberedTable(6);
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    const std::string before = readFile(path);
    const size_t oldChecks = before.find("\nSECTION:    CHECKS:");
    ASSERT_NE(oldChecks, std::string::npos);
    const std::string checks = before.substr(oldChecks + 20);
    t->BookmarkSet(2, true);
    const auto longer = [](Halvo::IniBase& ini)
    { ini.SetStr("TqTable", "Note", std::string(300, 'n').c_str()); };
    ASSERT_TRUE(FileTql(path.c_str()).UpdateMetadata(*t, longer));
    std::string after = readFile(path);
    const size_t newChecks = after.find("\nSECTION:    CHECKS:");
    ASSERT_NE(newChecks, std::string::npos);
    EXPECT_GT(newChecks, oldChecks + 300);
    EXPECT_TRUE(after.substr(newChecks + 20) == checks);
    {
        FileTql reader(path.c_str());
        ASSERT_EQ(reader.Open(), 0);
        EXPECT_TRUE(reader.Checked());
    }
    // the receive prefix of image 4 changed: only its check tells
    const size_t table = after.find("\nSECTION:     TABLE:") + 37;
    after[table + 4 * sizeof(TqdProt) + 1] ^= 0x01;
    writeText(path, after);
    ConsoleLines console;
    Loaded back = loadList(path);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Stats.Errors, 1);
    EXPECT_EQ(allSeqs(*back.Table), "0 1 2 3 5");
    EXPECT_TRUE(console.Saw("Record #4: Image check failed")) << ::testing::PrintToString(console.Lines);
}

// A load changes no record of a list file: the names that earlier records
// told are not filled into the records that lack them, and the call depths
// and durations stay as the file holds them (a file saved after rows were
// deleted holds other ones than a load computes).
TEST(ListFile, ALoadChangesNoRecordImage)
{
    const std::string longText(372, 'x');
    const TestRec recs[] = {
        {0, 5000, 1000, 1001, "worker", "demo", "AP", nullptr, "carries its names"},
        {0, 5001, 1000, 1001, nullptr, nullptr, "AP", nullptr, "lacks them, with room for both"},
        {0, 5002, 1000, 1001, nullptr, nullptr, "AP", nullptr, longText.c_str()},
        {TQFLAGS_FUNCS, 5003, 1000, 1001, "worker", "demo", "AP", "run", nullptr},
        {TQFLAGS_FUNCE, 5900, 1000, 1001, nullptr, nullptr, "AP", "run", nullptr},
    };
    std::string table;
    for (size_t k = 0; k < std::size(recs); ++k)
    {
        TqdProt image = makeImage(recs[k]);
        image.Seq = static_cast<uint32_t>(k);
        image.Nest = static_cast<uint16_t>(4 + k);
        image.ETime = k >= 3 ? 7 : 0;
        table.append(reinterpret_cast<const char*>(&image), sizeof image);
    }
    TempDir dir;
    const std::string path = dir.File("kept.tql");
    writeText(path, checkedFile(table, table));
    // the settings a saved table writes: its times are offsets already
    PrefTqTable prefs = prefTqTable;
    prefs.Time0Index = 0;
    Loaded back = loadList(path, prefs);
    ASSERT_EQ(back.Code, 0);
    EXPECT_EQ(back.Stats.Errors, 0);
    ASSERT_EQ(back.Table->RecordCount, static_cast<int>(std::size(recs)));
    for (int k = 0; k < back.Table->RecordCount; ++k)
    {
        SCOPED_TRACE("record " + std::to_string(k + 1));
        const TqdRecord& r = back.Table->GetRecordByOriginalIndex(OriginalIndex(k));
        EXPECT_TRUE(
            std::string(reinterpret_cast<const char*>(static_cast<const TqdProt*>(&r)), sizeof(TqdProt)) ==
            table.substr(static_cast<size_t>(k) * sizeof(TqdProt), sizeof(TqdProt)))
            << "PNAME " << r.DisplayString(FIELD_PNAME) << ", TNAME " << r.DisplayString(FIELD_TNAME)
            << ", NEST " << r.Nest << ", ETIME " << r.ETime;
    }
    // a record shows the names it holds
    const TqdRecord& named = back.Table->GetRecordByOriginalIndex(OriginalIndex(0));
    EXPECT_STREQ(named.DisplayString(FIELD_PNAME), "demo");
    EXPECT_STREQ(named.DisplayString(FIELD_TNAME), "worker");
    const TqdRecord& unnamed = back.Table->GetRecordByOriginalIndex(OriginalIndex(1));
    EXPECT_STREQ(unnamed.DisplayString(FIELD_PNAME), "");
    EXPECT_STREQ(unnamed.DisplayString(FIELD_TNAME), "");
}
