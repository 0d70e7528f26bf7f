// The marks of a list file on a load that keeps fewer rows than the file has
// images: each mark of an image kept goes to the row that image became,
// those of images refused or not read are dropped, and the reader's notes
// count them by cause.

#include "FileTql.h"
#include "TableState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Twenty records; image 5 refused (its check fails) and the load stopped
// after twelve attempts, so that rows 0 to 10 are images 0 to 4 and 6 to
// 11. The filter hides images 3 and 12; bookmarks on images 2, 3 (hidden),
// 5, 9 and 15; selections over images 4 to 7, 10 to 14 and 16 to 17.
TEST(ListMarks, AStoppedLoadKeepsTheMarksOfTheRecordsRead)
{
    TempDir dir;
    TablePtr t = numberedTable(20);
    for (const int image : {2, 3, 5, 9, 15})
        t->BookmarkSet(image, true);
    std::vector<OriginalIndex> shown;
    for (int image = 0; image < 20; ++image)
        if (image != 3 && image != 12) shown.push_back(OriginalIndex(image));
    ASSERT_EQ(t->FilterOnRows(shown), 18);
    // view rows: images 4..7 are 3..6, images 10..14 are 9..12 (12 hidden),
    // images 16..17 are 14..15
    t->SelRangeSet(3, 6, true, 1);
    t->SelRangeSet(9, 12, true, 2);
    t->SelRangeSet(14, 15, true, 3);
    ASSERT_EQ(bookmarksText(*t), "2 4 8 13 | 3");
    const std::string path = dir.File("stopped.tql");
    ASSERT_TRUE(FileTql(path.c_str()).Create(*t));
    std::string bytes = readFile(path);
    const size_t records = bytes.find("\nSECTION:     TABLE:") + 37;
    bytes[records + 5 * sizeof(TqdProt) + 100] ^= 0x01;
    vtltest::writeFile(path, bytes);

    FileTql reader(path.c_str());
    ASSERT_EQ(reader.Open(), 0);
    ASSERT_TRUE(reader.Checked());
    TablePtr back(new TqTable(path.c_str(), nullptr, prefTqTable));
    TqLoadOptions options;
    options.MaxRows = 12;
    const TqLoadStats stats = TqLoadRecords(*back, reader, reader.GetSize(), options, nullptr);
    reader.ReadMetadata(*back);
    EXPECT_EQ(stats.Errors, 1);
    std::string seqs;
    for (int row = 0; row < back->RecordCount; ++row)
        seqs += (row ? " " : "") + std::to_string(back->GetRecordByOriginalIndex(OriginalIndex(row)).Seq);
    ASSERT_EQ(seqs, "0 1 2 3 4 6 7 8 9 10 11");
    EXPECT_EQ(filterText(*back), "[0 1 2 4 5 6 7 8 9 10]");
    // image 2 is row 2 and view row 2, image 9 row 8 and view row 7; image
    // 3, hidden, is row 3
    EXPECT_EQ(bookmarksText(*back), "2 7 | 3");
    // images 4, 6 and 7 (view rows 3 to 5), images 10 and 11 (8 and 9)
    EXPECT_EQ(rangesText(*back), "3+3:1 8+2:2");
    EXPECT_EQ(reader.DamagedSections(), "");
    EXPECT_EQ(reader.UserNotes(),
              (std::vector<std::string>{"1 bookmark of refused records dropped",
                                        "1 bookmark and 1 selection of records not read dropped"}));
}
