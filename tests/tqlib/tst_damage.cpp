// Damaged raw and data files: every intact record loads with its own strings
// and each damaged record counts once as bad, whatever the damage and
// wherever it lies; a scan through a long run of garbage can be cancelled.

#include "TqDamage.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// The content of a record as the file holds it, without what depends on the
// records before it (relative time, names filled in by post-processing).
std::string content(const TqdProt& r)
{
    std::string out = std::to_string(r.Flags) + "|" + std::to_string(r.Level) + "|" + std::to_string(r.Pid) +
                      "|" + std::to_string(r.Tid) + "|" + std::to_string(r.TqKey) + "|" +
                      std::to_string(r.Line) + "|";
    for (int slot : {TQFLD_HOST, TQFLD_NODE, TQFLD_TQNAME, TQFLD_FILE, TQFLD_FUNC, TQFLD_TEXT, TQFLD_STR1})
        out.append(r.SlotString(slot)).push_back('|');
    return out;
}

std::vector<uint32_t> keys(const std::map<uint32_t, std::string>& m)
{
    std::vector<uint32_t> out;
    for (const auto& kv : m)
        out.push_back(kv.first);
    return out;
}

// SEQ -> content of every record of a table.
std::map<uint32_t, std::string> byseq(const TqTable& t)
{
    std::map<uint32_t, std::string> out;
    for (int i = 0; i < t.Size; ++i)
        out[t[i].Seq] = content(t[i]);
    return out;
}

struct Expected
{
    const char* Damage;
    bool LosesRecord; // the damaged record itself is not loaded
    int Bad;
};

const Expected KINDS[] = {
    {"garbage", false, 1},       {"badsync", true, 1},      {"truncated-header", true, 1},
    {"truncated-area", true, 1}, {"badoffsets", false, 0},  {"nonul", false, 0},
    {"longarea", true, 1},       {"hugelen", true, 1},      {"area-lost", true, 1},
    {"header-lost", true, 1},    {"length-grown", true, 1}, {"length-over-limit", true, 1},
    {"length-next", true, 1},
};

TqGenOptions sample(TqFileKind kind, bool swapped)
{
    TqGenOptions o;
    o.Records = 40;
    o.Seed = 11;
    o.Threads = 3;
    o.Kind = kind;
    o.Swapped = swapped;
    return o;
}

// The SEQ of the record a damage hits (the truncations: the last one).
uint32_t damagedSeq(const TqGenOptions& o)
{
    if (!strncmp(o.Damage.c_str(), "truncated", 9)) return static_cast<uint32_t>(o.Records);
    TqEncodedRecords records(static_cast<size_t>(o.Records));
    const TempDir dir;
    // the positions of the damage depend on the record sizes: read them back
    // from the clean file
    const std::string path = dir.File(o.Kind == TqFileKind::Raw ? "sizes.tq" : "sizes.tqd");
    TqGenOptions clean = o;
    clean.Damage.clear();
    EXPECT_TRUE(TqGenerate(path.c_str(), clean, nullptr));
    const std::string bytes = readFile(path);
    const int h = o.Kind == TqFileKind::Raw ? 0 : 16;
    size_t at = 0;
    for (auto& r : records)
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        const int n = o.Swapped ? p[h + 68] << 8 | p[h + 69] : p[h + 68] | p[h + 69] << 8;
        r.resize(static_cast<size_t>(h + 72 + n));
        at += r.size();
    }
    return static_cast<uint32_t>(TqDamagedRecord(records, o)) + 1; // SEQ counts from 1
}

} // namespace

TEST(Damage, EveryIntactRecordLoadsAndEachDamagedOneCountsOnce)
{
    TempDir dir;
    for (TqFileKind kind : {TqFileKind::Raw, TqFileKind::Data})
        for (bool swapped : {false, true})
        {
            const std::string ext = kind == TqFileKind::Raw ? ".tq" : ".tqd";
            TqGenOptions o = sample(kind, swapped);
            const std::string cleanPath = dir.File("clean" + ext);
            ASSERT_TRUE(TqGenerate(cleanPath.c_str(), o, nullptr));
            TablePtr clean(loadFile(cleanPath));
            const std::map<uint32_t, std::string> all = byseq(*clean);
            ASSERT_EQ(all.size(), 40u);
            for (const Expected& e : KINDS)
                for (const char* at : {"first", "middle", "last"})
                {
                    SCOPED_TRACE(std::string(e.Damage) + " at " + at + (swapped ? " swapped " : " ") + ext);
                    o.Damage = e.Damage;
                    o.DamageAt = at;
                    const std::string path = dir.File("damaged" + ext);
                    std::string error;
                    ASSERT_TRUE(TqGenerate(path.c_str(), o, &error)) << error;
                    TqLoadStats stats;
                    TablePtr t(loadFile(path, &stats));
                    ASSERT_NE(t, nullptr);
                    std::map<uint32_t, std::string> want = all;
                    const uint32_t hit = damagedSeq(o);
                    if (e.LosesRecord) want.erase(hit);
                    std::map<uint32_t, std::string> got = byseq(*t);
                    if (!e.LosesRecord && e.Bad == 0) got.erase(hit), want.erase(hit); // repaired in place
                    EXPECT_EQ(keys(got), keys(want));
                    EXPECT_TRUE(got == want) << "a record loaded with strings not its own";
                    EXPECT_EQ(stats.Errors, e.Bad);
                    EXPECT_FALSE(stats.TooManyErrors);
                }
        }
}

namespace
{
// Counts the progress reports of a load and cancels at the one given.
class CountingMonitor : public TqLoadMonitor
{
public:
    explicit CountingMonitor(int cancelAt) : CancelAt(cancelAt) {}
    bool Progress(int64_t, int64_t) override { return ++Calls != CancelAt; }
    int Calls = 0;
    const int CancelAt;
};

// Five records, 6 MiB of bytes that hold no header, five more records.
std::string garbageBetween(const TempDir& dir)
{
    std::vector<unsigned char> bytes;
    auto add = [&](uint32_t seq)
    {
        TqdProt p = makeImage({0, 1, 1, 1, "t", nullptr, "C", nullptr, "x"});
        p.Seq = seq;
        const std::vector<unsigned char> r = encode(p, TqFileKind::Raw, false);
        bytes.insert(bytes.end(), r.begin(), r.end());
    };
    for (uint32_t i = 0; i < 5; ++i)
        add(i);
    bytes.resize(bytes.size() + (size_t(6) << 20), 0x11);
    for (uint32_t i = 5; i < 10; ++i)
        add(i);
    const std::string path = dir.File("long.tq");
    writeBytes(path, bytes);
    return path;
}
} // namespace

TEST(Damage, ScanThroughGarbageReportsProgressAndCanBeCancelled)
{
    TempDir dir;
    const std::string path = garbageBetween(dir);
    for (int cancelAt : {0, 2})
    {
        std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
        ASSERT_EQ(reader->Open(), 0);
        TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
        CountingMonitor monitor(cancelAt);
        const TqLoadStats stats = TqLoadRecords(*t, *reader, reader->GetSize(), TqLoadOptions(), &monitor);
        if (cancelAt == 0)
        {
            // a report for every MiB of the scan at least
            EXPECT_GE(monitor.Calls, 6);
            EXPECT_EQ(t->Size, 10);
            EXPECT_EQ(stats.Errors, 1);
            EXPECT_FALSE(stats.Cancelled);
        }
        else
        {
            EXPECT_TRUE(stats.Cancelled);
            EXPECT_EQ(t->Size, 5);
            EXPECT_EQ(monitor.Calls, 2);
        }
    }
}
