// Readers of raw and data files and the loading loop, over good and damaged
// input.

#include "File2Tqd.h"
#include "FileTq.h"
#include "FileTqd.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Encodes n records back to back as one file image. Seq counts from 0 and the times rise with it,
// so a test can tell from seqs() which records came through and in what order.
std::vector<unsigned char> records(TqFileKind kind, bool swapped, int n)
{
    std::vector<unsigned char> bytes;
    for (int i = 0; i < n; ++i)
    {
        TqdProt p =
            makeImage({0, 1000u + static_cast<uint64_t>(i), 7, 8, "thr", nullptr, "CLS", nullptr, "text"});
        p.Seq = static_cast<uint32_t>(i);
        const std::vector<unsigned char> r = encode(p, kind, swapped);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    return bytes;
}

// The SEQ of every record of a table, in order.
std::vector<uint32_t> seqs(const TqTable& t)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < t.Size; ++i)
        out.push_back(t[i].Seq);
    return out;
}

// The numbers from "from" up to but not including "to", without skip: range(0, 8, 3) is 0 1 2 4 5
// 6 7. The default skip is the largest uint32_t, which i < to never lets i reach, so nothing is
// left out.
std::vector<uint32_t> range(uint32_t from, uint32_t to, uint32_t skip = ~0u)
{
    std::vector<uint32_t> out;
    for (uint32_t i = from; i < to; ++i)
        if (i != skip) out.push_back(i);
    return out;
}
} // namespace

// An empty file opens without an error; its end shows only at the first read, as an exception with
// code 1 and the counts so far.
TEST(Readers, EmptyRawFileEndsAtOnce)
{
    TempDir dir;
    const std::string path = dir.File("empty.tq");
    writeBytes(path, {});
    FileTq reader(path.c_str());
    ASSERT_EQ(reader.Open(), 0);
    TqdProt image{};
    // The reader works on an image that the caller owns, so Rec has to be set before ReadRecord.
    reader.Rec = &image;
    try
    {
        reader.ReadRecord();
        FAIL() << "no end of stream";
    }
    catch (const TqLibExcept& e)
    {
        EXPECT_EQ(e.ERRCODE, 1u);
        EXPECT_STREQ(e.What(), "End of Stream: 0 records accepted, 0 bad records");
    }
}

// A directory does exist under its name, yet it has to fail at Open with the same code 6 as a
// missing file, not later at the first read.
TEST(Readers, MissingFileOrDirectoryDoesNotOpen)
{
    FileTq missing("/nonexistent/dir/x.tq");
    EXPECT_EQ(missing.Open(), 6);
    TempDir dir;
    FileTqd directory(dir.Path.c_str());
    EXPECT_EQ(directory.Open(), 6);
}

TEST(Readers, BothByteOrdersOfBothFormatsLoadAlike)
{
    TempDir dir;
    for (TqFileKind kind : {TqFileKind::Raw, TqFileKind::Data})
        for (bool swapped : {false, true})
        {
            const std::string path = dir.File(kind == TqFileKind::Raw ? "a.tq" : "a.tqd");
            // The bytes within each number differ, so a field left in the wrong order cannot pass:
            // the time would come out as 0x0807060504030201.
            TqdProt p = makeImage({0x1002, 0x0102030405060708ull, 0x1122334455667788ull,
                                   0x99AABBCCDDEEFF00ull, "thr", "proc", "CLS", "Fn", "text"});
            p.STime = 0x0011223344556677ull;
            p.TqKey = 0xCAFEF00DDEADBEEFull;
            p.Seq = 0xA1B2C3D4;
            p.Line = 4242;
            // The name tells the kind but not the byte order, so the reader has to find the order
            // from the bytes.
            writeBytes(path, encode(p, kind, swapped));
            TqLoadStats stats;
            TablePtr t(loadFile(path, &stats));
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->Size, 1);
            const TqdRecord& r = (*t)[0];
            EXPECT_EQ(r.Magic, TqdProt::MAGIC);
            EXPECT_EQ(r.Flags, 0x1002u);
            EXPECT_EQ(r.Pid, 0x1122334455667788ull);
            EXPECT_EQ(r.Tid, 0x99AABBCCDDEEFF00ull);
            EXPECT_EQ(r.TqKey, 0xCAFEF00DDEADBEEFull);
            EXPECT_EQ(r.Seq, 0xA1B2C3D4u);
            EXPECT_EQ(r.Line, 4242u);
            // Only the data format carries STime; from a raw file it comes out as 0.
            EXPECT_EQ(r.STime, kind == TqFileKind::Data ? 0x0011223344556677ull : 0u);
            // The time of the only record becomes the table's time origin.
            EXPECT_EQ(t->Prefs.Time0, 0x0102030405060708ll);
            // The flags contain 0x2, which marks an enter record, and those show their function in
            // the text column instead of "text".
            EXPECT_STREQ(r.DisplayString(FIELD_TEXT), "Fn");
            EXPECT_STREQ(r.DisplayString(FIELD_TQNAME), "CLS");
            EXPECT_EQ(stats.Errors, 0);
            EXPECT_EQ(stats.Bytes, static_cast<int64_t>(encode(p, kind, swapped).size()));
        }
}

// Each kind of damage is tried in both formats and both byte orders, and has to cost exactly one
// error, however many bytes are bad. Damage inside record 3 loses that record, inserted bytes lose
// none, and a cut end loses only record 7.
TEST(Readers, DamagedFilesLoadWhatIsGood)
{
    TempDir dir;
    const struct Case
    {
        const char* name;
        int errors;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"badsync", 1, range(0, 8, 3)},
        {"garbage", 1, range(0, 8)},
        {"longarea", 1, range(0, 8, 3)},
        {"hugelen", 1, range(0, 8, 3)},
        {"truncated-header", 1, range(0, 7)},
        {"truncated-area", 1, range(0, 7)},
        {"zeros", 1, range(0, 8)},
    };
    for (TqFileKind kind : {TqFileKind::Raw, TqFileKind::Data})
        for (bool swapped : {false, true})
            for (const Case& c : cases)
            {
                // eight records, damage at the fourth
                std::vector<std::vector<unsigned char>> recs;
                for (int i = 0; i < 8; ++i)
                {
                    TqdProt p =
                        makeImage({0, 10u + static_cast<uint64_t>(i), 7, 8, "t", nullptr, "C", nullptr, "x"});
                    p.Seq = static_cast<uint32_t>(i);
                    recs.push_back(encode(p, kind, swapped));
                }
                // A record of a data file has 16 more bytes in front of its header. Adding h lets
                // the same header offsets serve both formats: the length at 68, the text area from
                // 72.
                const int h = kind == TqFileKind::Raw ? 0 : 16;
                // Inserting into recs may move its elements, so r3, and setLength which uses it,
                // must not be used after the "garbage" and "zeros" cases have inserted theirs.
                std::vector<unsigned char>& r3 = recs[3];
                const std::string name = c.name;
                // Writes the length in the byte order of the file. "hugelen" changes nothing else:
                // 60000 reaches far past the end of the file, and still records 4 to 7 have to
                // load.
                auto setLength = [&](uint16_t v)
                {
                    if (swapped) v = __builtin_bswap16(v);
                    memcpy(r3.data() + h + 68, &v, 2);
                };
                if (name == "badsync")
                    r3[h + 4] = 0x12;
                else if (name == "garbage")
                    recs.insert(recs.begin() + 3, std::vector<unsigned char>(100, 0x5A));
                else if (name == "zeros")
                    recs.insert(recs.begin() + 3, std::vector<unsigned char>(500, 0));
                else if (name == "longarea")
                {
                    // The area is really filled up to 385 bytes and the length says so too, so the
                    // record is refused for its size alone. An area of 20 bytes, for instance,
                    // grows by 365.
                    const size_t area = r3.size() - static_cast<size_t>(h + 72);
                    r3.resize(r3.size() + 385 - area, 'Z');
                    setLength(385);
                }
                else if (name == "hugelen")
                    setLength(60000);
                else if (name == "truncated-header")
                    recs.back().resize(static_cast<size_t>(h + 40));
                else if (name == "truncated-area")
                    recs.back().resize(recs.back().size() - 2);
                std::vector<unsigned char> bytes;
                for (const auto& rec : recs)
                    bytes.insert(bytes.end(), rec.begin(), rec.end());
                const std::string path = dir.File(kind == TqFileKind::Raw ? "d.tq" : "d.tqd");
                writeBytes(path, bytes);
                TqLoadStats stats;
                TablePtr t(loadFile(path, &stats));
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(seqs(*t), c.expected) << c.name << (swapped ? " swapped" : "");
                EXPECT_EQ(stats.Errors, c.errors) << c.name;
                EXPECT_FALSE(stats.TooManyErrors);
            }
}

TEST(Readers, MissingNulIsRepairedAndOffsetsChecked)
{
    TempDir dir;
    TqdProt p = makeImage({0, 1, 1, 1, "thr", nullptr, "CLS", nullptr, "text"});
    // These offsets are set after makeImage has laid out the strings: 300 is far outside the text
    // area, and TextLen is the first offset past it. Both fields have to read as empty.
    p.Offsets[TQFLD_HOST] = 300;
    p.Offsets[TQFLD_NODE] = p.TextLen;
    std::vector<unsigned char> bytes = encode(p, TqFileKind::Raw, false);
    bytes.back() = 'Q';
    const std::string path = dir.File("n.tq");
    writeBytes(path, bytes);
    TablePtr t(loadFile(path));
    ASSERT_EQ(t->Size, 1);
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_HOST), "");
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_NODE), "");
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TEXT), "text"); // its NUL was the byte replaced
    EXPECT_STREQ((*t)[0].DisplayString(FIELD_TNAME), "thr");
}

TEST(Readers, GarbageNeverCrashesAndFirstTenFailuresGiveUp)
{
    TempDir dir;
    const std::vector<unsigned char> bytes = recordsOneByteLong(11);
    // Eleven bad records are written but ten errors counted: the load gives up at the tenth
    // failure when nothing good has come.
    const std::string path = dir.File("g.tq");
    writeBytes(path, bytes);
    TqLoadStats stats;
    TablePtr t(loadFile(path, &stats));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(stats.TooManyErrors);
    EXPECT_EQ(stats.Errors, 10);
    EXPECT_EQ(t->Size, 0);

    // pseudo-random bytes of many seeds: whatever loads, nothing breaks
    uint64_t x = 88172645463325252ull;
    // The start value is fixed and x runs on from file to file, so the files differ from each
    // other but are the same in every run. Their sizes go from 2000 to 3443 bytes.
    for (int seed = 0; seed < 40; ++seed)
    {
        std::vector<unsigned char> junk(2000 + seed * 37);
        for (unsigned char& b : junk)
        {
            // A xorshift generator: x must not start at 0, as it would then stay 0.
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            b = static_cast<unsigned char>(x);
            // In every third file the bytes with bits 4 and 5 clear, about one in four, become
            // 0xAA.
            if (seed % 3 == 0 && (x & 0x30) == 0) b = 0xAA;
        }
        writeBytes(path, junk);
        TablePtr g(loadFile(path, &stats));
        ASSERT_NE(g, nullptr);
        // Reading every column of every row also follows the offsets taken from the junk; a string
        // without its NUL would run past the bound.
        for (int i = 0; i < g->Size; ++i)
            for (int f = 0; f < FIELD_Nums; ++f)
                ASSERT_LT(strlen((*g)[i].DisplayString(f)), 384u);
    }
}

TEST(Readers, RowLimitAndComputedFieldsCleared)
{
    TempDir dir;
    TqdProt p = makeImage({0, 1, 1, 1});
    // A data record can carry values in these fields, but they are computed after loading, so 5, 6
    // and 7 have to come back as 0.
    p.ETime = 5;
    p.Num1 = 6;
    p.Count = 7;
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 5; ++i)
    {
        const std::vector<unsigned char> r = encode(p, TqFileKind::Data, false);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const std::string path = dir.File("c.tqd");
    writeBytes(path, bytes);
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    ASSERT_EQ(reader->Open(), 0);
    TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
    TqLoadOptions options;
    options.MaxRows = 3;
    TqLoadRecords(*t, *reader, reader->GetSize(), options, nullptr);
    ASSERT_EQ(t->Size, 3);
    EXPECT_EQ((*t)[2].ETime, 0u);
    EXPECT_EQ((*t)[2].Num1, 0u);
    EXPECT_EQ((*t)[2].Count, 0u);
    // Filling a table from a file does not count as an edit.
    EXPECT_FALSE(t->Changed);
}

TEST(Readers, CancelStopsTheLoop)
{
    TempDir dir;
    std::vector<unsigned char> bytes = records(TqFileKind::Raw, false, 500);
    const std::string path = dir.File("cancel.tq");
    writeBytes(path, bytes);
    // Lets two calls of Progress pass and answers false at the third, which asks the loop to stop.
    // The 500 records have to be enough for three calls.
    struct Cancel : TqLoadMonitor
    {
        int Calls = 0;
        bool Progress(int64_t, int64_t) override { return ++Calls < 3; }
    } cancel;
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    ASSERT_EQ(reader->Open(), 0);
    TablePtr t(new TqTable(path.c_str(), nullptr, prefTqTable));
    const TqLoadStats stats = TqLoadRecords(*t, *reader, reader->GetSize(), TqLoadOptions(), &cancel);
    EXPECT_TRUE(stats.Cancelled);
    EXPECT_GT(t->Size, 0);
    EXPECT_LT(t->Size, 500);
    // The rows loaded before the stop stay in the table, from the first on and without a gap.
    EXPECT_EQ(seqs(*t), range(0, static_cast<uint32_t>(t->Size)));
}

TEST(Readers, ReadLineComesInPieces)
{
    TempDir dir;
    const std::string path = dir.File("lines.txt");
    const std::string line(1500, 'L');
    const std::string content = line + "\nshort\n";
    writeBytes(path, std::vector<unsigned char>(content.begin(), content.end()));
    struct Lines : File2Tqd
    {
        using File2Tqd::File2Tqd;
    } reader(path.c_str());
    ASSERT_EQ(reader.Open(), 0);
    int length = 0;
    // A piece holds at most 1099 characters. The line of 1500 comes as 1099 and then 401 with its
    // newline; a piece without a newline at its end means that the line goes on.
    EXPECT_EQ(std::string(reader.ReadLine(&length)), std::string(1099, 'L'));
    EXPECT_EQ(length, 1099);
    EXPECT_EQ(std::string(reader.ReadLine(&length)), std::string(401, 'L') + "\n");
    EXPECT_EQ(std::string(reader.ReadLine(&length)), "short\n");
    // The end of the file is thrown as a plain int here, not as the TqLibExcept that ReadRecord
    // throws.
    EXPECT_THROW(reader.ReadLine(&length), int);
}

TEST(Readers, SatelliteFileSkipsFlaglessRecords)
{
    TempDir dir;
    std::vector<unsigned char> bytes;
    // Two of the four records have no flags and are left out; the enter (0x2) and the leave (0x4)
    // remain.
    for (uint32_t flags : {0u, 0x2u, 0u, 0x4u})
    {
        const std::vector<unsigned char> r =
            encode(makeImage({flags, 1, 1, 3, "rx", nullptr, nullptr, "F"}), TqFileKind::Raw, false);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const std::string path = dir.File("cap.tqudp");
    writeBytes(path, bytes);
    TablePtr t(TqLoadTqFileSilent(path.c_str(), true, prefTqTable));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Size, 2);
    // A file that is not there gives a null table, not an empty one, so callers have to check the
    // result.
    EXPECT_EQ(TqLoadTqFileSilent(dir.File("none.tqudp").c_str(), true, prefTqTable), nullptr);
}
