// Record image: packing strings, numeric widths, repairs of images read from
// files, byte-order swapping.

#include "TqTestUtil.h"
#include "TqdMsg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const NO_STRINGS[TQFLD_Nums] = {};
}

TEST(TqdProt, TenNullStringsLeaveEveryOffsetZero)
{
    TqdProt p{};
    p.SetTextValues(NO_STRINGS, nullptr);
    EXPECT_EQ(p.TextLen, 1);
    for (uint16_t offset : p.Offsets)
        EXPECT_EQ(offset, 0);
}

TEST(TqdProt, OneStringPacksAfterTheLeadingNul)
{
    TqdProt p{};
    const char* s[TQFLD_Nums] = {"abc"};
    p.SetTextValues(s, nullptr);
    EXPECT_EQ(p.Offsets[0], 1);
    EXPECT_EQ(p.TextLen, 5);
    EXPECT_EQ(0, memcmp(p.Strings, "\0abc\0", 5));
}

// Strings that do not all fit share the room: the short ones stay whole,
// the long ones are cut to an equal share (one byte more for the first
// when the room does not divide), and the area is used to its last byte,
// whichever slot comes first.
TEST(TqdProt, StringsThatDoNotFitShareTheRoom)
{
    const std::string big(300, 'x'), text(200, 't'), host(20, 'h'), str1(5, 's');
    const int room = TqdProt::STR_CAPACITY - 1; // after the leading NUL
    const struct
    {
        const char* Name;
        std::vector<std::pair<int, std::string>> Strings; // slot, string
    } cases[] = {
        {"two long", {{TQFLD_FILE, big}, {TQFLD_TEXT, text}}},
        {"long, then a short one", {{TQFLD_TEXT, big + big}, {TQFLD_STR1, str1}}},
        {"short, long, short", {{TQFLD_HOST, host}, {TQFLD_TEXT, big + big}, {TQFLD_STR1, str1}}},
        {"three long, odd room", {{TQFLD_HOST, big}, {TQFLD_FUNC, text}, {TQFLD_TEXT, big}}},
        {"all ten", {}},
    };
    for (const auto& c : cases)
        for (bool withLengths : {false, true})
        {
            SCOPED_TRACE(std::string(c.Name) + (withLengths ? " with lengths" : ""));
            std::vector<std::pair<int, std::string>> given = c.Strings;
            if (given.empty())
                for (int k = 0; k < TQFLD_Nums; ++k)
                    given.push_back(
                        {k, std::string(static_cast<size_t>(10 + 30 * k), static_cast<char>('a' + k))});
            const char* s[TQFLD_Nums] = {};
            uint16_t lengths[TQFLD_Nums] = {};
            size_t total = 0;
            for (const auto& g : given)
            {
                s[g.first] = g.second.c_str();
                lengths[g.first] = static_cast<uint16_t>(g.second.size());
                total += g.second.size() + 1;
            }
            ASSERT_GT(total, static_cast<size_t>(room));
            TqdProt p{};
            p.SetTextValues(s, withLengths ? lengths : nullptr);
            EXPECT_EQ(p.TextLen, TqdProt::STR_CAPACITY);
            // each string is a prefix of its own; a cut one kept no less
            // than any string longer than it kept, and at most one byte more
            size_t kept = 0, shortestCut = SIZE_MAX, longestCut = 0;
            for (const auto& g : given)
            {
                const std::string got = p.SlotString(g.first);
                EXPECT_EQ(got, g.second.substr(0, got.size())) << g.first;
                kept += got.size() + 1;
                if (got.size() < g.second.size())
                {
                    shortestCut = std::min(shortestCut, got.size());
                    longestCut = std::max(longestCut, got.size());
                }
            }
            EXPECT_EQ(kept, static_cast<size_t>(room));
            ASSERT_NE(shortestCut, SIZE_MAX) << "something was cut";
            EXPECT_LE(longestCut - shortestCut, 1u);
            for (const auto& g : given)
            {
                if (g.second.size() <= shortestCut)
                {
                    EXPECT_STREQ(p.SlotString(g.first), g.second.c_str());
                }
            }
        }
}

TEST(TqdProt, SetIntValueCutsToTheFieldWidth)
{
    TqdMsg m{};
    const uint64_t v = 0x1122334455667788ull;
    const struct
    {
        FIELD f;
        int64_t expected;
    } cases[] = {
        {FIELD_TIME, static_cast<int64_t>(v)},
        {FIELD_IP, 0x55667788},
        {FIELD_PROT, 0x88},
        {FIELD_NEST, 0x7788},
        {FIELD_COUNT, 0x7788},
        {FIELD_ETIME, 0x55667788},
        {FIELD_LEVEL, static_cast<int8_t>(0x88)},
        {FIELD_NUM2, static_cast<int64_t>(v)},
    };
    for (const auto& c : cases)
    {
        m.SetIntValue(c.f, v);
        EXPECT_EQ(m.Int64(c.f), c.expected) << enumTable_FIELD[c.f].Key;
    }
    m.SetIntValue(FIELD_LEVEL, 0xFF);
    EXPECT_EQ(m.Int64(FIELD_LEVEL), -1);
    EXPECT_EQ(m.Int64(FIELD_TEXT), 0);
}

// A name given to a record whose area a long text filled makes room for
// itself: the text gives way, the other strings stay, and every display
// string still shows its own slot's string.
TEST(TqdMsg, InsertOptFieldStoresAWholeNameOrNothing)
{
    const std::string text(500, 't');
    for (const char* name : {"0", "worker"})
    {
        SCOPED_TRACE(name);
        TqdMsg m{};
        const char* s[TQFLD_Nums] = {};
        s[TQFLD_HOST] = "host";
        s[TQFLD_TEXT] = text.c_str();
        m.SetTextValues(s, nullptr);
        ASSERT_EQ(m.TextLen, TqdProt::STR_CAPACITY);
        m.ConstructStrings(true, nullptr);
        const std::string before(m.Strings, m.TextLen);
        EXPECT_EQ(m.InsertOptField(TQFLD_TNAME, name), nullptr);
        // the text the record holds is never cut to make room
        EXPECT_EQ(std::string(m.Strings, m.TextLen), before);
        EXPECT_STREQ(m.DisplayText(FIELD_HOST, nullptr, nullptr), "host");
    }
    TqdMsg m{};
    m.TextLen = TqdProt::STR_CAPACITY - 6; // room for five bytes and the NUL
    EXPECT_EQ(m.InsertOptField(TQFLD_TNAME, "worker"), nullptr);
    EXPECT_EQ(m.TextLen, TqdProt::STR_CAPACITY - 6);
}

TEST(TqdMsg, InsertOptFieldAppendsWhereThereIsRoom)
{
    TqdMsg m{};
    m.TextLen = TqdProt::STR_CAPACITY - 7;
    const char* stored = m.InsertOptField(TQFLD_TNAME, "worker");
    EXPECT_STREQ(stored, "worker");
    EXPECT_EQ(m.Offsets[TQFLD_TNAME], TqdProt::STR_CAPACITY - 7);
    EXPECT_EQ(m.TextLen, TqdProt::STR_CAPACITY);
}

TEST(TqdMsg, ScanText4KeyName)
{
    uint64_t n = 7;
    const char* text = "Thread: worker=0x1F";
    EXPECT_EQ(TqdMsg::ScanText4KeyName(text, &n), text + 8);
    EXPECT_EQ(n, 31u);
    EXPECT_NE(TqdMsg::ScanText4KeyName("Thread: x, tid=017", &n), nullptr);
    EXPECT_EQ(n, 15u);
    EXPECT_EQ(TqdMsg::ScanText4KeyName("no colon=5", &n), nullptr);
    EXPECT_EQ(TqdMsg::ScanText4KeyName("Thread: no equals", &n), nullptr);
    ASSERT_NE(TqdMsg::ScanText4KeyName("Thread: x=", &n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(TqdProt, SanitizeMakesOffsetsPastTheUsedAreaAbsent)
{
    TqdProt p{};
    const char* s[TQFLD_Nums] = {};
    s[TQFLD_FUNC] = "Run";
    s[TQFLD_TEXT] = "hello";
    p.SetTextValues(s, nullptr);
    p.Offsets[TQFLD_HOST] = p.TextLen; // at the end: absent
    p.Offsets[TQFLD_NODE] = 300;       // far past: absent
    p.Strings[p.TextLen - 1] = 'X';    // the text's NUL, the area's last byte
    p.Strings[0] = 'Y';                // absent strings must read empty
    p.SanitizeStrings();
    EXPECT_EQ(p.Offsets[TQFLD_HOST], 0);
    EXPECT_EQ(p.Offsets[TQFLD_NODE], 0);
    EXPECT_STREQ(p.SlotString(TQFLD_HOST), "");
    EXPECT_STREQ(p.SlotString(TQFLD_FUNC), "Run");
    EXPECT_STREQ(p.SlotString(TQFLD_TEXT), "hello");
    p.TextLen = 60000;
    p.SanitizeStrings();
    EXPECT_EQ(p.TextLen, TqdProt::LEN_STRFIELDS);
}

TEST(TqdProt, SwappedEncodingReadsBackWithEveryFieldIntact)
{
    TqdProt p = makeImage({0x1002, 0x0102030405060708ull, 0x1111222233334444ull, 0x5555666677778888ull, "thr",
                           "proc", "CLS", "Fn", "text"});
    p.TqKey = 0xDEADBEEFCAFEF00Dull;
    p.Seq = 0x01020304;
    p.Line = 77;
    p.STime = 0x0A0B0C0D0E0F1011ull;
    const std::vector<unsigned char> bytes = encode(p, TqFileKind::Data, true);
    EXPECT_EQ(bytes[20], 0xAB);
    EXPECT_EQ(bytes[21], 0xAB);
    TqdProt back{};
    memcpy(&back, bytes.data(), bytes.size());
    back.SwapHeader();
    back.STime = __builtin_bswap64(back.STime);
    EXPECT_EQ(0, memcmp(&back, &p, bytes.size()));
}
