// Raw and data records in both byte orders, written byte by byte here and not
// by the library, so that a fault in the readers' byte swap cannot cancel
// itself out through an encoder that swaps with the same code. Every header
// field that carries a value holds one of its own (the reserved ones are 0),
// so a field left unswapped, swapped at the wrong width or read from its
// neighbour's place shows.

#include "FileTq.h"
#include "FileTqd.h"
#include "TqTestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> fromHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    std::string digits;
    for (char c : hex)
        if (isxdigit(static_cast<unsigned char>(c))) digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The receiver prefix of a data record. IP and PROT are kept byte for byte in
// either order; only STIME is swapped.
const char* const PREFIX_LE = "88 87 86 85 84 83 82 81" // STIME 0x8182838485868788
                              "94 93 92 91"             // IP    0x91929394
                              "A5 00 00 00";            // PROT  0xA5, padding
const char* const PREFIX_BE = "81 82 83 84 85 86 87 88" // STIME 0x8182838485868788
                              "94 93 92 91"             // IP, as it stands
                              "A5 00 00 00";            // PROT, padding

const char* const HEADER_LE = "44 43 42 41"                   // flags 0x41424344
                              "AA AA"                         // sync
                              "00"                            // reserved byte
                              "FD"                            // level -3
                              "08 07 06 05 04 03 02 01"       // time 0x0102030405060708
                              "18 17 16 15 14 13 12 11"       // pid  0x1112131415161718
                              "28 27 26 25 24 23 22 21"       // tid  0x2122232425262728
                              "38 37 36 35 34 33 32 31"       // key  0x3132333435363738
                              "54 53 52 51"                   // counter 0x51525354
                              "64 63 62 61"                   // line    0x61626364
                              "01 00 04 00 07 00 0A 00 0D 00" // offsets 1, 4, 7, 10, 13
                              "10 00 13 00 16 00 19 00 1C 00" // offsets 16, 19, 22, 25, 28
                              "1F 00"                         // area length 31
                              "00 00";                        // last word
const char* const HEADER_BE = "41 42 43 44"                   // flags
                              "AB AB"                         // sync of the other byte order
                              "00"                            // reserved byte
                              "FD"                            // level
                              "01 02 03 04 05 06 07 08"       // time
                              "11 12 13 14 15 16 17 18"       // pid
                              "21 22 23 24 25 26 27 28"       // tid
                              "31 32 33 34 35 36 37 38"       // key
                              "51 52 53 54"                   // counter
                              "61 62 63 64"                   // line
                              "00 01 00 04 00 07 00 0A 00 0D" // offsets
                              "00 10 00 13 00 16 00 19 00 1C"
                              "00 1F"  // area length
                              "00 00"; // last word

// The string area needs no swap: the same bytes follow either header.
const char* const AREA = "00"
                         "68 6F 00"  // HOST  "ho"
                         "6E 64 00"  // NODE  "nd"
                         "70 6E 00"  // PNAME "pn"
                         "74 6E 00"  // TNAME "tn"
                         "63 6C 00"  // TQNAME "cl"
                         "66 69 00"  // FILE  "fi"
                         "66 75 00"  // FUNC  "fu"
                         "74 78 00"  // TEXT  "tx"
                         "73 31 00"  // STR1  "s1"
                         "73 70 00"; // spare "sp"
const int AREA_LENGTH = 31;

const char* const SLOT_TEXTS[TQFLD_Nums] = {"ho", "nd", "pn", "tn", "cl", "fi", "fu", "tx", "s1", "sp"};

struct Fixture
{
    const char* Name;
    TqFileKind Kind;
    std::string Hex;
};

void expectEveryField(const TqdProt& r, TqFileKind kind, const char* name)
{
    SCOPED_TRACE(name);
    EXPECT_EQ(r.Flags, 0x41424344u);
    EXPECT_EQ(r.Magic, TqdProt::MAGIC);
    EXPECT_EQ(r.HeaderByte, 0);
    EXPECT_EQ(r.Level, -3);
    EXPECT_EQ(r.Time, 0x0102030405060708ull);
    EXPECT_EQ(r.Pid, 0x1112131415161718ull);
    EXPECT_EQ(r.Tid, 0x2122232425262728ull);
    EXPECT_EQ(r.TqKey, 0x3132333435363738ull);
    EXPECT_EQ(r.Seq, 0x51525354u);
    EXPECT_EQ(r.Line, 0x61626364u);
    for (int slot = 0; slot < TQFLD_Nums; ++slot)
    {
        EXPECT_EQ(r.Offsets[slot], 1 + 3 * slot) << "slot " << slot;
        EXPECT_STREQ(r.SlotString(slot), SLOT_TEXTS[slot]) << "slot " << slot;
    }
    EXPECT_EQ(r.TextLen, AREA_LENGTH);
    EXPECT_EQ(r.HeaderWord, 0);
    if (kind == TqFileKind::Data)
    {
        EXPECT_EQ(r.STime, 0x8182838485868788ull);
        EXPECT_EQ(r.Ip, 0x91929394u);
        EXPECT_EQ(r.Prot, 0xA5);
    }
    else
    {
        EXPECT_EQ(r.STime, 0u);
        EXPECT_EQ(r.Ip, 0u);
        EXPECT_EQ(r.Prot, 0);
    }
}
} // namespace

TEST(HandWrittenBytes, EveryHeaderFieldReadsInBothByteOrders)
{
    const Fixture fixtures[] = {
        {"raw, little-endian", TqFileKind::Raw, std::string(HEADER_LE) + AREA},
        {"raw, big-endian", TqFileKind::Raw, std::string(HEADER_BE) + AREA},
        {"data, little-endian", TqFileKind::Data, std::string(PREFIX_LE) + HEADER_LE + AREA},
        {"data, big-endian", TqFileKind::Data, std::string(PREFIX_BE) + HEADER_BE + AREA},
    };
    TempDir dir;
    for (const Fixture& f : fixtures)
    {
        const std::vector<unsigned char> bytes = fromHex(f.Hex);
        const int prefix = f.Kind == TqFileKind::Data ? TqdProt::LEN_PREFIX : 0;
        ASSERT_EQ(bytes.size(), static_cast<size_t>(prefix + TqdProt::LEN_HEADER + AREA_LENGTH)) << f.Name;
        const std::string path = dir.File(f.Kind == TqFileKind::Raw ? "hand.tq" : "hand.tqd");
        writeBytes(path, bytes);
        std::unique_ptr<TqReader> reader;
        if (f.Kind == TqFileKind::Raw)
            reader.reset(new FileTq(path.c_str()));
        else
            reader.reset(new FileTqd(path.c_str()));
        ASSERT_EQ(reader->Open(), 0) << f.Name;
        TqdProt image{};
        reader->Rec = &image;
        try
        {
            EXPECT_EQ(reader->ReadRecord(), static_cast<int>(bytes.size())) << f.Name;
        }
        catch (const TqLibExcept& e)
        {
            ADD_FAILURE() << f.Name << ": " << e.What();
            continue;
        }
        expectEveryField(image, f.Kind, f.Name);
    }
}

namespace
{
// The records that data/packed.pl packs, as the loader must give them back.
struct Packed
{
    uint32_t Flags;
    int Level;
    uint64_t TimeFromStart;
    uint64_t Tid;
    uint64_t Key;
    uint32_t Counter;
    uint32_t Line;
    const char* Tname;
    const char* Tqname;
    const char* File;
    const char* Func;
    const char* Text;
    const char* Str1;
};

const uint64_t PACKED_T0 = 1700000000000000ull;
const Packed PACKED[] = {
    {0x2, 1, 0, 7, 0x10, 1, 12, "main", "APP", "main.c", "run", "", ""},
    {0x0, 0, 250, 7, 0x11, 2, 20, "main", "APP", "main.c", "run", "disk 93% full", "extra"},
    {0x0, -1, 500, 8, 0x1234567890ABCDEFull, 3, 33, "io", "NET", "net.c", "send", "open failed: /tmp/x", ""},
    {0x4, 1, 900, 7, 0x10, 4, 12, "main", "APP", "main.c", "run", "", ""},
};
} // namespace

TEST(HandWrittenBytes, FilesPackedByAnIndependentScriptLoad)
{
    for (const char* name : {"packed-le.tq", "packed-be.tq", "packed-le.tqd", "packed-be.tqd"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(VANTREL_TEST_DATA) + "/" + name;
        const bool data = std::string(name).back() == 'd';
        TqLoadStats stats;
        TablePtr t(loadFile(path, &stats));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(stats.Errors, 0);
        ASSERT_EQ(t->Size, static_cast<int>(std::size(PACKED)));
        EXPECT_EQ(t->Prefs.Time0, static_cast<int64_t>(PACKED_T0));
        for (int i = 0; i < t->Size; ++i)
        {
            SCOPED_TRACE("record " + std::to_string(i));
            const TqdRecord& r = (*t)[i];
            const Packed& e = PACKED[i];
            EXPECT_EQ(r.Magic, TqdProt::MAGIC);
            EXPECT_EQ(r.Flags, e.Flags);
            EXPECT_EQ(r.Level, e.Level);
            EXPECT_EQ(r.Time, e.TimeFromStart); // the loader makes times relative to the first
            EXPECT_EQ(r.Pid, 4242u);
            EXPECT_EQ(r.Tid, e.Tid);
            EXPECT_EQ(r.TqKey, e.Key);
            EXPECT_EQ(r.Seq, e.Counter);
            EXPECT_EQ(r.Line, e.Line);
            EXPECT_STREQ(r.SlotString(TQFLD_HOST), "bench-7");
            EXPECT_STREQ(r.SlotString(TQFLD_NODE), "node-a");
            EXPECT_STREQ(r.SlotString(TQFLD_PNAME), "agent");
            EXPECT_STREQ(r.SlotString(TQFLD_TNAME), e.Tname);
            EXPECT_STREQ(r.SlotString(TQFLD_TQNAME), e.Tqname);
            EXPECT_STREQ(r.SlotString(TQFLD_FILE), e.File);
            EXPECT_STREQ(r.SlotString(TQFLD_FUNC), e.Func);
            EXPECT_STREQ(r.SlotString(TQFLD_TEXT), e.Text);
            EXPECT_STREQ(r.SlotString(TQFLD_STR1), e.Str1);
            EXPECT_EQ(r.STime, data ? PACKED_T0 + e.TimeFromStart + 3 : 0u);
            EXPECT_EQ(r.Ip, data ? 0xC0A80107u : 0u);
            EXPECT_EQ(r.Prot, 0); // the loader's: 1 for the tqtcp files only
        }
    }
}

namespace
{
// What the records that data/names.pl packs show as their process and
// thread names once loaded: each name that earlier records told is added
// after the record's text, cut to the room the text left.
struct Named
{
    const char* Pname;
    const char* Tname;
    size_t Text; // the length of its text, never cut for a name
};
const Named NAMED[] = {
    {"demo", "worker", 5}, // names its process and thread
    {"demo", "0", 18},     // thread 0 is never named: its number
    {"de", "", 372},       // room for three bytes: "de", none for the thread
    {"", "", 375},         // no room at all
    {"demo", "w", 368},    // room for seven bytes
    {"demo", "worker", 5},
};
} // namespace

TEST(HandWrittenBytes, NamesAddedAfterTheTextAreCutToTheRoomLeft)
{
    for (const char* name : {"names-le.tq", "names-be.tq"})
    {
        SCOPED_TRACE(name);
        TqLoadStats stats;
        TablePtr t(loadFile(std::string(VANTREL_TEST_DATA) + "/" + name, &stats));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(stats.Errors, 0);
        ASSERT_EQ(t->Size, static_cast<int>(std::size(NAMED)));
        for (int i = 0; i < t->Size; ++i)
        {
            SCOPED_TRACE("record " + std::to_string(i + 1));
            const TqdRecord& r = (*t)[i];
            const Named& e = NAMED[i];
            EXPECT_STREQ(r.DisplayString(FIELD_PNAME), e.Pname);
            EXPECT_STREQ(r.DisplayString(FIELD_TNAME), e.Tname);
            EXPECT_EQ(strlen(r.DisplayString(FIELD_TEXT)), e.Text);
            EXPECT_STREQ(r.DisplayString(FIELD_HOST), "h1");
            EXPECT_STREQ(r.DisplayString(FIELD_TQNAME), "AP");
            EXPECT_LE(r.TextLen, TqdProt::STR_CAPACITY);
        }
    }
}
