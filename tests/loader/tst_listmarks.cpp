// The marks of a list file whose load refuses images: every mark of a
// record kept comes back on that record's row, and the marks of the records
// refused are dropped and counted, once, in the System Log. Also what the
// reader notes for the user reaches the System Log once per load: the image
// checks it could not use and why, the marks it dropped, the sections it
// could not read.
//
// The rows carry their image's number in SEQ, so each row is matched with
// the marks its image had in the table written, whatever the load kept.

#include "ListFileKinds.h"
#include "LoaderFixture.h"

#include "FileTql.h"
#include "TqdProt.h"

#include <QLocale>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t HEADER = 37;
constexpr char END_MARKER[] = "\n<<<END OF FILE>>>\n";

// The files the marks are checked in: this writer's, with its checks cut,
// and an older writer's with no checks and settings that say nothing.
constexpr Kind MARKS_KINDS[] = {Kind::Sound, Kind::ChecksCut, Kind::OlderSynced};

// Where the section named name begins in a list file's bytes.
size_t sectionAt(const std::string& bytes, const char* name)
{
    char header[32];
    snprintf(header, sizeof header, "\nSECTION:%10s:", name);
    return bytes.find(header);
}

// The marks a case sets, by image number.
struct Selection
{
    int First, Last; // the shown images between these are selected
    uint32_t Kind;
};

struct MarksCase
{
    const char* Name;
    std::vector<int> Filter; // the images shown; empty: no filter
    std::vector<int> Bookmarks;
    std::vector<Selection> Selections;
    // What the damage must drop: the filter, bookmarks and selections.
    bool FilterDropped;
    int BookmarksDropped;
    int SelectionsDropped;
    // The System Log's note after "File "…": ", or empty for none.
    const char* Note;
};

// The marks of each image of the table written, by image number.
struct WrittenMarks
{
    bool Filtered = false;
    std::vector<bool> Shown;
    std::vector<bool> Bookmarked;
    std::vector<uint32_t> Kind; // 0: not selected
    std::vector<std::vector<int>> Selections;
};

WrittenMarks marksOf(const TqTable& t)
{
    WrittenMarks w;
    w.Filtered = t.FilterOn;
    for (int k = 0; k < t.RecordCount; ++k)
    {
        const TqdRecord& r = t.GetRecordByOriginalIndex(OriginalIndex(k));
        w.Shown.push_back(!t.OriginalToView(OriginalIndex(k)).IsNone());
        w.Bookmarked.push_back(r.Bkmark != nullptr);
        w.Kind.push_back(r.Range ? r.Range->Kind : 0);
    }
    for (const TqTableRange* range = t.Ranges.First; range; range = range->Next)
    {
        std::vector<int> images;
        for (int v = range->First; v <= range->Last(); ++v)
            images.push_back(t.ViewToOriginal(ViewIndex(v)).get());
        w.Selections.push_back(images);
    }
    return w;
}

// The view row of the first shown image from image on (step 1) or back
// (step -1).
int shownRow(const TqTable& t, int image, int step)
{
    for (int k = image; k >= 0 && k < t.RecordCount; k += step)
    {
        const ViewIndex v = t.OriginalToView(OriginalIndex(k));
        if (!v.IsNone()) return v.get();
    }
    return -1;
}
} // namespace

class ListMarksTest : public LoaderTest
{
protected:
    // The image whose sync word is changed.
    static constexpr int CHANGED = 1501;
    size_t Records = 0; // where the images start in the file
    size_t Block = 0;   // the 4 KiB block zeroed
    int ZeroedFirst = 0;
    int ZeroedLast = 0; // the first and last image the block reaches into

    void SetUp() override
    {
        LoaderTest::SetUp();
        writeRecords(File("src.tq"), IMAGES);
        // the sections before the images are as long in every file written
        std::unique_ptr<DocLoader> source = Marked(MarksCase{});
        ASSERT_TRUE(FileTql(File("probe.tql").c_str()).Create(*source->Table()));
        const size_t records = sectionAt(readFile(File("probe.tql")), "TABLE");
        ASSERT_NE(records, std::string::npos);
        Records = records + HEADER;
        Block = (Records + 500 * IMAGE) / BLOCK + 1;
        ZeroedFirst = static_cast<int>((Block * BLOCK - Records) / IMAGE);
        ZeroedLast = static_cast<int>(((Block + 1) * BLOCK - 1 - Records) / IMAGE);
        ASSERT_GE(ZeroedLast - ZeroedFirst, 8);
    }

    // The source table, each record's SEQ its number, with the marks of c.
    std::unique_ptr<DocLoader> Marked(const MarksCase& c)
    {
        std::unique_ptr<DocLoader> source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        TqTable* table = source->Table();
        EXPECT_TRUE(table);
        if (!table) return source;
        TqTable& t = *table;
        EXPECT_EQ(t.RecordCount, IMAGES);
        for (int k = 0; k < t.RecordCount; ++k)
            t.GetRecordByOriginalIndex(OriginalIndex(k)).Seq = static_cast<uint32_t>(k);
        // bookmarked before the filter, so that those it hides are hidden
        for (const int k : c.Bookmarks)
            t.BookmarkSet(k, true);
        if (!c.Filter.empty())
        {
            std::vector<OriginalIndex> rows;
            for (const int k : c.Filter)
                rows.push_back(OriginalIndex(k));
            EXPECT_EQ(t.FilterOnRows(rows), static_cast<int>(rows.size()));
        }
        for (const Selection& s : c.Selections)
        {
            const int first = shownRow(t, s.First, 1), last = shownRow(t, s.Last, -1);
            EXPECT_TRUE(first >= 0 && first <= last) << s.First << ".." << s.Last;
            t.SelRangeSet(first, last, true, s.Kind);
        }
        return source;
    }

    // The file of the kind, from this writer's whole file.
    std::string OfKind(Kind kind, const std::string& written) const
    {
        const size_t checks = sectionAt(written, "CHECKS");
        const size_t settings = sectionAt(written, "INI");
        EXPECT_NE(checks, std::string::npos);
        switch (kind)
        {
            case Kind::ChecksCut:
                return written.substr(0, checks + HEADER + 100);
            case Kind::OlderSynced:
                return written.substr(0, settings) + "\nSECTION:       INI:0               \n" + END_MARKER;
            default:
                EXPECT_EQ(kind, Kind::Sound) << "no marks case makes a file of the kind " << kindName(kind);
        }
        return written;
    }

    // The block zeroed and the sync word of image CHANGED given another value.
    std::string Damaged(std::string bytes) const
    {
        memset(&bytes[Block * BLOCK], 0, BLOCK);
        bytes[Records + CHANGED * IMAGE + offsetof(TqdProt, Magic)] ^= 0x5A;
        return bytes;
    }

    // The images whose bytes the damage changed.
    std::vector<bool> ChangedImages(const std::string& written, const std::string& damaged) const
    {
        std::vector<bool> changed;
        for (int k = 0; k < IMAGES; ++k)
        {
            const size_t at = Records + static_cast<size_t>(k) * IMAGE;
            changed.push_back(written.compare(at, IMAGE, damaged, at, IMAGE) != 0);
        }
        return changed;
    }

    // Opens the damaged file of c and kind and checks every row's marks
    // against those its image had.
    void Check(const MarksCase& c, Kind kind)
    {
        SCOPED_TRACE(std::string(c.Name) + ", " + kindName(kind));
        std::unique_ptr<DocLoader> source = Marked(c);
        ASSERT_TRUE(source->Table());
        const WrittenMarks w = marksOf(*source->Table());
        ASSERT_EQ(w.Filtered, !c.Filter.empty());
        const std::string path = File("marks.tql");
        ASSERT_TRUE(FileTql(path.c_str()).Create(*source->Table()));
        const std::string written = OfKind(kind, readFile(path));
        const std::string damaged = Damaged(written);
        const std::vector<bool> changed = ChangedImages(written, damaged);
        writeText(path, damaged);
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        std::unique_ptr<DocLoader> loader = Load(path, DocLoader::TYPE_LIST);
        ASSERT_TRUE(loader->Table());
        const TqTable& t = *loader->Table();

        // the images kept: with checks exactly those the damage left as
        // written; without, none of those is refused, nor any kept that the
        // damage zeroed whole or took the sync word of
        std::vector<bool> kept(IMAGES, false);
        int previous = -1;
        for (int row = 0; row < t.RecordCount; ++row)
        {
            const int k = static_cast<int>(t.GetRecordByOriginalIndex(OriginalIndex(row)).Seq);
            ASSERT_TRUE(k > previous && k < IMAGES) << "row " << row << " image " << k;
            kept[static_cast<size_t>(k)] = true;
            previous = k;
        }
        for (int k = 0; k < IMAGES; ++k)
        {
            const bool judged =
                kind == Kind::Sound || !changed[k] || k == CHANGED || (k > ZeroedFirst && k < ZeroedLast);
            if (judged)
            {
                ASSERT_EQ(kept[k], !changed[k]) << "image " << k;
            }
        }

        // every row has the marks of its image; the filter stays while it
        // shows a row kept
        bool filterKept = false;
        for (int k = 0; k < IMAGES; ++k)
            filterKept = filterKept || (w.Filtered && w.Shown[k] && kept[k]);
        EXPECT_EQ(t.FilterOn, filterKept);
        int selected = 0;
        for (int row = 0; row < t.RecordCount; ++row)
        {
            const TqdRecord& r = t.GetRecordByOriginalIndex(OriginalIndex(row));
            const size_t k = r.Seq;
            const bool shown = !t.OriginalToView(OriginalIndex(row)).IsNone();
            ASSERT_EQ(shown, !filterKept || w.Shown[k]) << "row " << row << " image " << k;
            ASSERT_EQ(r.Bkmark != nullptr, w.Bookmarked[k]) << "row " << row << " image " << k;
            ASSERT_EQ(r.Range ? r.Range->Kind : 0u, w.Kind[k]) << "row " << row << " image " << k;
            selected += w.Kind[k] != 0;
        }
        EXPECT_EQ(t.NumSelected, selected);

        // the marks of the images not kept, as the case says
        int bookmarksDropped = 0, selectionsDropped = 0;
        for (int k = 0; k < IMAGES; ++k)
            bookmarksDropped += w.Bookmarked[k] && !kept[k];
        for (const std::vector<int>& images : w.Selections)
            selectionsDropped += std::none_of(images.begin(), images.end(),
                                              [&](int k) { return kept[static_cast<size_t>(k)]; });
        EXPECT_EQ(w.Filtered && !filterKept, c.FilterDropped);
        EXPECT_EQ(bookmarksDropped, c.BookmarksDropped);
        EXPECT_EQ(selectionsDropped, c.SelectionsDropped);
        const QString shownPath = QString::fromStdString(path);
        const QString log = Messages.SystemLog.join('\n');
        if (*c.Note)
        {
            EXPECT_EQ(Messages.SystemLog.count("File \"" + shownPath + "\": " + c.Note), 1)
                << log.toStdString();
        }
        EXPECT_EQ(Messages.SystemLog.filter(" dropped").size(), *c.Note ? 1 : 0) << log.toStdString();
        EXPECT_EQ(Messages.SystemLog.filter("record image checks not used").size(),
                  kind == Kind::ChecksCut ? 1 : 0)
            << log.toStdString();
        // a damaged file is partial and changed, whatever its marks
        EXPECT_TRUE(t.IsPartial());
        EXPECT_TRUE(t.IsChanged());
    }
};

// Bookmarks, selections and a filter on images before, inside and after a
// zeroed 4 KiB block, and on an image whose sync word changed: each kept
// image's marks are on its row, in a file with image checks, one whose
// checks are cut, and an older writer's file without them.
TEST_F(ListMarksTest, EveryMarkOfAKeptRecordStaysOnItsRow)
{
    const int zf = ZeroedFirst, zl = ZeroedLast;
    // a hidden and a shown image wholly inside the block
    int hidden = zf + 1;
    while (hidden % 3 != 0)
        ++hidden;
    ASSERT_LT(hidden + 1, zl);
    std::vector<int> notThirds;
    for (int k = 0; k < IMAGES; ++k)
        if (k % 3 != 0) notThirds.push_back(k);
    ASSERT_NE(CHANGED % 3, 0);
    const MarksCase cases[] = {
        {"no filter",
         {},
         {1, zf - 1, zf + 2, zl + 1, CHANGED, IMAGES - 1},
         {{0, 2, 1},
          {zf - 3, zf + 1, 2},
          {zf + 3, zf + 4, 5},
          {zl - 1, zl + 3, 2},
          {CHANGED - 2, CHANGED - 1, 4},
          {CHANGED, CHANGED, 3},
          {CHANGED + 1, CHANGED + 2, 4}},
         false,
         2,
         2,
         "2 bookmarks and 2 selections of refused records dropped"},
        {"a filter hiding every third image",
         notThirds,
         {1, 3, zf - 1, hidden, hidden + 1, zl + 1, CHANGED, IMAGES - 2},
         {{1, 2, 1}, {zf - 3, zf + 1, 2}, {zf + 3, zf + 5, 5}, {zl - 1, zl + 3, 2}, {CHANGED, CHANGED, 3}},
         false,
         3,
         2,
         "3 bookmarks and 2 selections of refused records dropped"},
        {"a filter of refused images only",
         {zf + 2, zf + 3, zf + 4, CHANGED},
         {1, zf + 3, IMAGES - 1},
         {{zf + 2, zf + 3, 1}, {CHANGED, CHANGED, 3}},
         true,
         1,
         2,
         "the filter, 1 bookmark and 2 selections of refused records dropped"},
        {"marks far from the damage", {}, {1, IMAGES - 1}, {{0, 5, 1}, {1900, 1900, 2}}, false, 0, 0, ""},
    };
    for (const Kind kind : MARKS_KINDS)
        for (const MarksCase& c : cases)
        {
            Check(c, kind);
            if (HasFailure()) return;
        }
}

// Each note of the reader reaches the System Log once per load, naming the
// file: the image checks not used and why, the marks dropped with refused
// records or with a filter that could not be read; and a section that
// could not be read is named once.
TEST_F(ListMarksTest, ReaderNotesReachTheSystemLogOncePerLoad)
{
    std::vector<int> notThirds;
    for (int k = 0; k < IMAGES; ++k)
        if (k % 3 != 0) notThirds.push_back(k);
    const MarksCase marks{"notes", notThirds, {5, 6, 100}, {{1, 2, 1}, {5, 5, 3}, {7, 8, 2}},
                          false,   0,         0,           ""};
    const std::unique_ptr<DocLoader> source = Marked(marks);
    ASSERT_TRUE(source->Table());
    const std::string sound = File("sound.tql");
    ASSERT_TRUE(FileTql(sound.c_str()).Create(*source->Table()));
    const std::string written = readFile(sound);
    // the checks of one image fewer, whole and sound in themselves
    const std::unique_ptr<DocLoader> shorter = Marked(MarksCase{});
    ASSERT_TRUE(shorter->Table());
    shorter->Table()->DelRecord(IMAGES - 1);
    ASSERT_TRUE(FileTql(File("fewer.tql").c_str()).Create(*shorter->Table()));
    const std::string fewer = readFile(File("fewer.tql"));
    const size_t checks = sectionAt(written, "CHECKS");
    ASSERT_NE(checks, std::string::npos);
    const size_t filter = sectionAt(written, "FILTER");
    const size_t bookmarks = sectionAt(written, "BOOKMARKS");

    std::string checksCut = written.substr(0, checks + HEADER + 100);
    std::string checksDamaged = written;
    checksDamaged[checks + HEADER + 40] ^= 0x01;
    std::string checksOfFewer = written.substr(0, checks) + fewer.substr(sectionAt(fewer, "CHECKS"));
    std::string imageChanged = written;
    imageChanged[Records + 5 * IMAGE + offsetof(TqdProt, Magic)] ^= 0x5A;
    std::string bookmarksMisnamed = written;
    bookmarksMisnamed[bookmarks + 10] ^= 0x20;
    // the filter's first index past the images
    std::string filterRefused = written;
    filterRefused[filter + HEADER + 3] ^= 0x40;

    const char* const notUsed = "record image checks not used (%1); each image is judged by its own bytes";
    const struct
    {
        const char* Name;
        std::string Bytes;
        QStringList Lines; // "%1" stands for the path
    } cases[] = {
        {"checks cut", checksCut, {"File \"%1\": " + QString(notUsed).arg("section cut or lost")}},
        {"checks damaged", checksDamaged, {"File \"%1\": " + QString(notUsed).arg("section damaged")}},
        {"checks of another count",
         checksOfFewer,
         {"File \"%1\": " + QString(notUsed).arg("1,999 checks for 2,000 record images")}},
        {"an image changed",
         imageChanged,
         {"File \"%1\": 1 bookmark and 1 selection of refused records dropped"}},
        {"bookmarks misnamed",
         bookmarksMisnamed,
         {"The marks of %1 could not be read (BOOKMARKS); its records are loaded"}},
        {"filter refused",
         filterRefused,
         {"The marks of %1 could not be read (FILTER); its records are loaded",
          "File \"%1\": 2 bookmarks and 3 selections dropped with the filter, which could not be read"}},
    };
    const std::string path = File("noted.tql");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        writeText(path, c.Bytes);
        Messages.SystemLog.clear();
        Messages.Boxes.clear();
        std::unique_ptr<DocLoader> loader = Load(path, DocLoader::TYPE_LIST);
        ASSERT_TRUE(loader->Table());
        const QString log = Messages.SystemLog.join('\n');
        for (QString line : c.Lines)
            EXPECT_EQ(Messages.SystemLog.count(line.replace("%1", QString::fromStdString(path))), 1)
                << log.toStdString();
        // and no other note of the reader's
        const int notes = static_cast<int>(Messages.SystemLog.filter("record image checks not used").size() +
                                           Messages.SystemLog.filter(" dropped").size() +
                                           Messages.SystemLog.filter("could not be read (").size());
        EXPECT_EQ(notes, c.Lines.size()) << log.toStdString();
    }
}
