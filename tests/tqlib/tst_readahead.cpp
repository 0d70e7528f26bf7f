// Raw and data files of more than a few MiB are read ahead in pieces of a MiB
// on a thread of their own: what loads is what loads when the file is read
// in place, with damage on either side of a piece's edge, a record cut by
// the end of the file, and bytes added after the pieces were set out.

#include "FileTq.h"
#include "TqGenerator.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

constexpr int64_t PIECE = int64_t(1) << 20;

struct AheadLoad
{
    TablePtr Table;
    TqLoadStats Stats;
};

// Loads path with helper threads (and so reading ahead) or without any.
AheadLoad load(const std::string& path, bool helpers)
{
    AheadLoad out;
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    EXPECT_EQ(reader->Open(), 0) << path;
    out.Table.reset(new TqTable(path.c_str(), nullptr, prefTqTable));
    TqLoadOptions options;
    options.HelperThreads = helpers ? TqHelperThreads::Always : TqHelperThreads::Never;
    out.Stats = TqLoadRecords(*out.Table, *reader, reader->GetSize(), options, nullptr);
    return out;
}

// Every record's SEQ and strings, one line each.
std::string contents(const TqTable& t)
{
    std::string out;
    for (int i = 0; i < t.Size; ++i)
    {
        const TqdRecord& r = t[i];
        out += std::to_string(r.Seq) + " " + std::to_string(r.Pid) + " " + std::to_string(r.Tid);
        for (int slot : {TQFLD_TQNAME, TQFLD_FUNC, TQFLD_TEXT})
            out.append(" ").append(r.SlotString(slot));
        out += "\n";
    }
    return out;
}

std::string generated(const TempDir& dir, const char* name, TqFileKind kind, bool swapped, int64_t records)
{
    TqGenOptions o;
    o.Records = records;
    o.Kind = kind;
    o.Swapped = swapped;
    o.Seed = 5;
    const std::string path = dir.File(name);
    EXPECT_TRUE(TqGenerate(path.c_str(), o, nullptr));
    return path;
}

} // namespace

TEST(ReadAhead, DamageAroundTheEdgesOfPiecesLoadsAsReadInPlace)
{
    struct Case
    {
        const char* Name;
        TqFileKind Kind;
        bool Swapped;
    };
    const Case cases[] = {
        {"raw.tq", TqFileKind::Raw, false},
        {"swapped.tqd", TqFileKind::Data, true},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = generated(dir, c.Name, c.Kind, c.Swapped, 100000);
        std::string bytes = readFile(path);
        ASSERT_GT(static_cast<int64_t>(bytes.size()), 10 * PIECE);
        // garbage across the first edge, a header byte at the second, a
        // run of garbage inserted just before the third, and the last
        // record cut
        bytes.replace(PIECE - 3, 6, 6, '\xEE');
        for (int64_t at = 2 * PIECE; at < 2 * PIECE + 200; ++at)
            bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        bytes.insert(3 * PIECE - 10, std::string(700, '\x11'));
        bytes.resize(bytes.size() - 30);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        const AheadLoad inPlace = load(path, false);
        const AheadLoad ahead = load(path, true);
        EXPECT_GE(inPlace.Stats.Errors, 3);
        EXPECT_GT(inPlace.Table->Size, 99000);
        EXPECT_EQ(ahead.Stats.Errors, inPlace.Stats.Errors);
        EXPECT_EQ(ahead.Stats.Bytes, inPlace.Stats.Bytes);
        EXPECT_EQ(ahead.Table->Size, inPlace.Table->Size);
        EXPECT_TRUE(contents(*ahead.Table) == contents(*inPlace.Table));
    }
}

TEST(ReadAhead, BytesAddedAfterThePiecesWereSetOutAreReadToo)
{
    TempDir dir;
    const std::string path = generated(dir, "growing.tq", TqFileKind::Raw, false, 80000);
    const std::string more = readFile(generated(dir, "more.tq", TqFileKind::Raw, false, 1000));
    FileTq reader(path.c_str());
    ASSERT_EQ(reader.Open(), 0);
    reader.OfferReadAhead();
    std::ofstream(path, std::ios::binary | std::ios::app) << more;

    TablePtr table(new TqTable(path.c_str(), nullptr, prefTqTable));
    TqLoadOptions options;
    options.HelperThreads = TqHelperThreads::Never;
    options.StopAtSize = false;
    const TqLoadStats stats = TqLoadRecords(*table, reader, reader.GetSize(), options, nullptr);
    EXPECT_EQ(stats.Errors, 0);
    EXPECT_EQ(table->Size, 81000);
    EXPECT_EQ(table->GetRecordByOriginalIndex(OriginalIndex(80000)).Seq, 1u);
}
