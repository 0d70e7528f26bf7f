// The guards between a made list file and memory. The files' image checks
// hold, computed with the writer's own hash library over hostile images, so
// that nothing but the guard stands between the bytes and the record: a
// text length past the area, offsets past the used area, an area that does
// not begin or end with NUL, and the counts the reader takes from the file.
// Each case fails without its guard, and with it no byte outside the
// image's own area is read into a row. The sync-word majority of an older
// file is tested at its edge: 64 images split evenly, and one either way.

#include "ListFileBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// A checked file of three images, the middle one as given.
std::string checkedAround(const TqdProt& middle)
{
    const std::string images =
        listImageBytes(listImage(0)) + listImageBytes(middle) + listImageBytes(listImage(2));
    return madeListFile(images, 3, LIST_WRITER_SETTINGS, listChecks(images));
}

// A text outside the area, in the image's NUM1: a string offset past the
// used area reaches it.
constexpr char OUTSIDE[8] = "OUTSIDE";
constexpr int AT_NUM1 = static_cast<int>(offsetof(TqdProt, Num1) - offsetof(TqdProt, Strings));

void putOutside(TqdProt& image)
{
    memcpy(&image.Num1, OUTSIDE, sizeof OUTSIDE);
}

bool holdsOutside(const TqdRecord& r, int slot)
{
    return std::string(r.SlotString(slot)).find("OUTSIDE") != std::string::npos;
}
} // namespace

// A text length past the 384-byte area is never taken on an image's check:
// the image is refused, by its number. The first length, one past the area,
// would still be copied within the image, so that without the guard the
// test fails on the row kept; the later ones would copy past the image.
TEST(ListGuards, TextLengthsPastTheAreaAreRefusedUnderHoldingChecks)
{
    TempDir dir;
    const std::string path = dir.File("long.tql");
    for (const int length : {385, 408, 496, 65535})
    {
        SCOPED_TRACE("text length " + std::to_string(length));
        TqdProt middle = listImage(1);
        middle.TextLen = static_cast<uint16_t>(length);
        vtltest::writeFile(path, checkedAround(middle));
        const ListRead read = readList(path);
        ASSERT_EQ(read.Code, 0);
        ASSERT_TRUE(read.Checked);
        // stops at the first length taken: a longer one would copy past
        // the image
        ASSERT_EQ(read.Seqs(), "0 2");
        EXPECT_EQ(read.Stats.Errors, 1);
        const std::string said =
            "Record #1: Received TqProt msg too long: hdr.opt_len > TqProt::LEN_STRFIELDS (" +
            std::to_string(length) + " > 384)";
        EXPECT_TRUE(read.Saw(said.c_str()));
    }
}

// An image whose check holds is kept whatever its text area holds, but its
// texts never reach past the used area: an offset past it (into the area's
// unused end, into the computed fields, past the image) names the empty
// text, the area's first byte is the NUL that absent texts name, and its
// last byte ends the last text.
TEST(ListGuards, TextsStayInsideTheUsedAreaUnderHoldingChecks)
{
    const struct
    {
        const char* Name;
        std::function<void(TqdProt&)> Make;
        std::function<void(const TqdRecord&)> Expect;
    } cases[] = {
        {"a thread name's offset in NUM1",
         [](TqdProt& image)
         {
             putOutside(image);
             image.Offsets[TQFLD_TNAME] = AT_NUM1;
         },
         [](const TqdRecord& r)
         {
             EXPECT_LT(r.Offsets[TQFLD_TNAME], r.TextLen);
             EXPECT_FALSE(holdsOutside(r, TQFLD_TNAME)) << r.SlotString(TQFLD_TNAME);
         }},
        {"a file's offset at the end of the used area",
         [](TqdProt& image) { image.Offsets[TQFLD_FILE] = image.TextLen; },
         [](const TqdRecord& r)
         {
             EXPECT_EQ(r.Offsets[TQFLD_FILE], 0);
             EXPECT_STREQ(r.SlotString(TQFLD_FILE), "");
         }},
        {"a process name's offset past the image",
         [](TqdProt& image)
         {
             putOutside(image);
             image.Offsets[TQFLD_PNAME] = 65535;
         },
         [](const TqdRecord& r)
         {
             EXPECT_LT(r.Offsets[TQFLD_PNAME], r.TextLen);
             EXPECT_FALSE(holdsOutside(r, TQFLD_PNAME)) << r.SlotString(TQFLD_PNAME);
         }},
        {"the area's first byte not NUL", [](TqdProt& image) { image.Strings[0] = 'Z'; },
         [](const TqdRecord& r)
         {
             EXPECT_STREQ(r.SlotString(TQFLD_HOST), "");
             EXPECT_STREQ(r.SlotString(TQFLD_TEXT), "text");
         }},
        {"the whole area one text without its NUL",
         [](TqdProt& image)
         {
             memset(image.Offsets, 0, sizeof image.Offsets);
             image.Offsets[TQFLD_TEXT] = 1;
             image.Strings[0] = 0;
             memset(image.Strings + 1, 'a', TqdProt::LEN_STRFIELDS - 1);
             image.TextLen = TqdProt::LEN_STRFIELDS;
             // right after the area: the last text would run on into it
             memcpy(&image.ETime, "XYZ", 4);
         },
         [](const TqdRecord& r)
         { EXPECT_EQ(std::string(r.SlotString(TQFLD_TEXT)), std::string(TqdProt::LEN_STRFIELDS - 2, 'a')); }},
    };
    TempDir dir;
    const std::string path = dir.File("texts.tql");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TqdProt middle = listImage(1);
        c.Make(middle);
        vtltest::writeFile(path, checkedAround(middle));
        const ListRead read = readList(path);
        ASSERT_EQ(read.Code, 0);
        ASSERT_TRUE(read.Checked);
        ASSERT_EQ(read.Seqs(), "0 1 2");
        EXPECT_EQ(read.Stats.Errors, 0);
        c.Expect(read.Table->GetRecordByOriginalIndex(OriginalIndex(1)));
    }
}

// The counts the reader takes from a file whose checks hold for what they
// cover: a checks section of another count than the images, a checks head
// that counts fewer checks than it holds, a record count past the images
// (the checks cover the bytes such a count would read as an image) and one
// past what a table holds. None is taken: the checks are not used, and
// say why, or the file does not open.
TEST(ListGuards, CountsTheReaderTakesAreCheckedUnderHoldingChecks)
{
    std::string images;
    for (int k = 0; k < 3; ++k)
        images += listImageBytes(listImage(k));
    const std::string fourth = listImageBytes(listImage(3));
    // settings long enough that the checks come after the 496 bytes that a
    // fourth image would take from the sections after the images
    const std::string settings = LIST_WRITER_SETTINGS + std::string(";") + std::string(500, 'x') + "\n";
    const std::string sections = listSection("FILTER", "") + listSection("BOOKMARKS", "") +
                                 listSection("SELECTIONS", "") + listSection("INI", settings);
    const std::string pastImages = (sections + listSection("CHECKS", "")).substr(0, sizeof(TqdProt));
    ASSERT_EQ(pastImages.size(), sizeof(TqdProt));
    const std::string fourChecked = listSection("TQLVER", "1") + listSection("TABLESIZE", "4") +
                                    listSection("TABLE", images) + sections +
                                    listSection("CHECKS", listChecks(images + pastImages)) + LIST_END;
    const struct
    {
        const char* Name;
        std::string Bytes;
        int Code;
        const char* Note; // null: the checks are used
    } cases[] = {
        {"checks of four images for three", madeListFile(images, 3, settings, listChecks(images + fourth)), 0,
         "record image checks not used (4 checks for 3 record images); each image is judged by its own "
         "bytes"},
        {"a checks head counting three of its four checks",
         madeListFile(images, 3, settings, listChecks(images + fourth, 3)), 0,
         "record image checks not used (section damaged); each image is judged by its own bytes"},
        {"a record count one past the images", fourChecked, 11, nullptr},
        {"a record count past what a table holds",
         madeListFile(images, 4294967299LL, settings, listChecks(images)), 8, nullptr},
        {"all whole", madeListFile(images, 3, settings, listChecks(images)), 0, nullptr},
    };
    TempDir dir;
    const std::string path = dir.File("counts.tql");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vtltest::writeFile(path, c.Bytes);
        const ListRead read = readList(path);
        ASSERT_EQ(read.Code, c.Code);
        if (c.Code != 0) continue;
        EXPECT_EQ(read.Checked, c.Note == nullptr);
        EXPECT_EQ(read.Seqs(), "0 1 2");
        EXPECT_EQ(read.Stats.Errors, 0);
        EXPECT_EQ(read.Notes, c.Note ? std::vector<std::string>{c.Note} : std::vector<std::string>{});
    }
}

// A file whose writer does not say whether its images carry sync words (an
// older writer's, without checks) is judged by its first 64 images: only
// when more of them carry the sync word than carry none is an image
// without one refused. At the edge: 64 images split evenly, the last
// without a sync word (the first 63 alone would decide the other way); one
// more with a sync word, or one more without; and two images after the
// first 64 that would tip the vote were they counted.
TEST(ListGuards, SyncWordsAreJudgedByTheFirst64Images)
{
    const struct
    {
        const char* Name;
        int Images;
        std::function<bool(int)> Synced; // by image number
        int Kept;                        // the first images kept; the rest are refused
    } cases[] = {
        {"32 with sync words, then 32 without", 64, [](int k) { return k < 32; }, 64},
        {"33 with, then 31 without", 64, [](int k) { return k < 33; }, 33},
        {"31 with, then 33 without", 64, [](int k) { return k < 31; }, 64},
        {"32 with, 32 without, then 2 with", 66, [](int k) { return k < 32 || k >= 64; }, 66},
    };
    TempDir dir;
    const std::string path = dir.File("older.tql");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::string images;
        std::string expected;
        int synced = 0;
        for (int k = 0; k < c.Images; ++k)
        {
            TqdProt image = listImage(k);
            if (!c.Synced(k)) image.Magic = 0;
            synced += c.Synced(k);
            images += listImageBytes(image);
            if (k < c.Kept || c.Synced(k)) expected += (expected.empty() ? "" : " ") + std::to_string(k);
        }
        vtltest::writeFile(path, madeListFile(images, c.Images, "", ""));
        const ListRead read = readList(path);
        ASSERT_EQ(read.Code, 0);
        EXPECT_FALSE(read.Checked);
        EXPECT_EQ(read.Seqs(), expected);
        EXPECT_EQ(read.Stats.Errors, c.Kept == c.Images ? 0 : c.Images - synced);
    }
}
