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

// The process and thread names a line carries are laid out whole before
// the other strings share what they leave; only names that leave the
// others no room at all are shared with them.
TEST(TqdProt, TheNamesStayWholeWhereTheStringsDoNotFit)
{
    const std::string pname(60, 'p'), tname(80, 't'), host(100, 'h'), text(500, 'x');
    const std::string longName(300, 'n');
    const struct
    {
        const char* Name;
        const std::string* PName;
        const std::string* TName;
        bool Whole;   // the names stay whole
        bool HostCut; // the host, as long as a name or shorter, is cut
    } cases[] = {
        {"names beside long texts", &pname, &tname, true, false},
        {"names longer than the others' share", &host, &host, true, true},
        {"names that fill the area", &longName, &longName, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const char* s[TQFLD_Nums] = {};
        s[TQFLD_HOST] = host.c_str();
        s[TQFLD_PNAME] = c.PName->c_str();
        s[TQFLD_TNAME] = c.TName->c_str();
        s[TQFLD_TEXT] = text.c_str();
        TqdProt p{};
        p.SetTextValues(s, nullptr);
        EXPECT_EQ(p.TextLen, TqdProt::STR_CAPACITY);
        const std::string gotP = p.SlotString(TQFLD_PNAME), gotT = p.SlotString(TQFLD_TNAME);
        const std::string gotHost = p.SlotString(TQFLD_HOST), gotText = p.SlotString(TQFLD_TEXT);
        EXPECT_EQ(gotHost, host.substr(0, gotHost.size()));
        EXPECT_EQ(gotText, text.substr(0, gotText.size()));
        EXPECT_EQ(gotHost.size() < host.size(), c.HostCut) << gotHost.size();
        // the area is used to its end
        EXPECT_EQ(gotP.size() + gotT.size() + gotHost.size() + gotText.size() + 5, TqdProt::STR_CAPACITY);
        if (c.Whole)
        {
            EXPECT_EQ(gotP, *c.PName);
            EXPECT_EQ(gotT, *c.TName);
            // the others share the rest: one stays whole, or both are cut
            // to an equal share
            EXPECT_TRUE(gotHost == host ||
                        std::max(gotHost.size(), gotText.size()) - std::min(gotHost.size(), gotText.size()) <=
                            1)
                << gotHost.size() << " " << gotText.size();
        }
        else
        {
            EXPECT_LT(gotP.size(), c.PName->size());
            EXPECT_FALSE(gotText.empty());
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

// A name added after the texts takes the room they left, cut to it with its
// NUL inside the area; with no room it stores nothing, leaves the slot as it
// was and gives the empty string the area begins with.
TEST(TqdMsg, InsertOptFieldCutsTheNameToTheRoomLeft)
{
    const struct
    {
        const char* Name;
        int Room;           // bytes left in the area, its NUL included
        const char* Stored; // the slot's string afterwards
        int Grows;          // bytes the text length grows by
    } cases[] = {
        {"no room", 0, "", 0},
        {"an area over its end", -1, "", 0},
        {"one byte", 1, "", 1},
        {"two bytes", 2, "d", 2},
        {"three bytes", 3, "de", 3},
        {"just the name", 5, "demo", 5},
        {"more than the name", 9, "demo", 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TqdMsg m{};
        // a record whose texts leave room bytes
        const std::string text(static_cast<size_t>(TqdProt::STR_CAPACITY - 2 - std::max(c.Room, 0)), 't');
        const char* s[TQFLD_Nums] = {};
        s[TQFLD_TEXT] = text.c_str();
        m.SetTextValues(s, nullptr);
        if (c.Room < 0) m.TextLen = TqdProt::LEN_STRFIELDS;
        ASSERT_EQ(m.TextLen, TqdProt::STR_CAPACITY - c.Room);
        m.ConstructStrings(true, nullptr);
        const uint16_t before = m.TextLen;
        const char* stored = m.InsertOptField(TQFLD_PNAME, "demo");
        EXPECT_STREQ(stored, c.Stored);
        m.ResetStringField(FIELD_PNAME);
        EXPECT_STREQ(m.DisplayText(FIELD_PNAME, nullptr, nullptr), c.Stored);
        EXPECT_EQ(m.TextLen, before + c.Grows);
        EXPECT_LE(m.TextLen, c.Room < 0 ? TqdProt::LEN_STRFIELDS : TqdProt::STR_CAPACITY);
        if (c.Grows == 0)
        {
            EXPECT_EQ(stored, m.Strings);
            EXPECT_EQ(m.Offsets[TQFLD_PNAME], 0);
        }
        else
        {
            EXPECT_EQ(m.Offsets[TQFLD_PNAME], before);
            // the NUL of the cut name is the area's last byte in use
            EXPECT_EQ(m.Strings[m.TextLen - 1], 0);
        }
        // the text before it stays whole
        EXPECT_EQ(std::string(m.SlotString(TQFLD_TEXT)), text);
    }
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
