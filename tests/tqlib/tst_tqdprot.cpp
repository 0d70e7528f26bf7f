// Record image: packing strings, numeric widths, repairs of images read from
// files, byte-order swapping.

#include "TqTestUtil.h"
#include "TqdMsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

TEST(TqdProt, TextLongerThanTheRoomLeftIsCutNotDropped)
{
    const std::string big(300, 'x');
    const std::string text(200, 't');
    for (bool withLengths : {false, true})
    {
        TqdProt p{};
        const char* s[TQFLD_Nums] = {};
        s[TQFLD_FILE] = big.c_str();
        s[TQFLD_TEXT] = text.c_str();
        const uint16_t lengths[TQFLD_Nums] = {0, 0, 0, 0, 0, 300, 0, 200, 0, 0};
        p.SetTextValues(s, withLengths ? lengths : nullptr);
        EXPECT_EQ(p.SlotString(TQFLD_FILE), big);
        // 1 + 301 used; the text keeps 383 - 1 - 302 = 80 bytes and its NUL
        EXPECT_EQ(std::string(p.SlotString(TQFLD_TEXT)), std::string(80, 't'));
        EXPECT_EQ(p.TextLen, TqdProt::STR_CAPACITY);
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

TEST(TqdMsg, InsertOptFieldStoresNothingIntoAFullArea)
{
    TqdMsg m{};
    m.TextLen = TqdProt::STR_CAPACITY;
    const char* stored = m.InsertOptField(TQFLD_PNAME, "name");
    EXPECT_STREQ(stored, "");
    EXPECT_EQ(m.Offsets[TQFLD_PNAME], 0);
    EXPECT_EQ(m.TextLen, TqdProt::STR_CAPACITY);
}

TEST(TqdMsg, InsertOptFieldCutsToTheRoomLeft)
{
    TqdMsg m{};
    m.TextLen = TqdProt::STR_CAPACITY - 4;
    const char* stored = m.InsertOptField(TQFLD_TNAME, "worker");
    EXPECT_STREQ(stored, "wor");
    EXPECT_EQ(m.Offsets[TQFLD_TNAME], TqdProt::STR_CAPACITY - 4);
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
