// List files whose records section is cut or damaged, opened as the window
// opens them: the records kept, the bad images named by their place in the
// file, the partial mark and the reason, each checked against a plain
// reading of the file's images beside those of the file written: an image
// is expected back only when every one of its bytes is as written, and
// then every field of its row is.

#include "LoaderFixture.h"

#include "FileTql.h"
#include "TqdProt.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>

namespace
{
constexpr int IMAGES = 2000;
constexpr size_t IMAGE = sizeof(TqdProt);
constexpr size_t BLOCK = 4096;
constexpr size_t HEAD = offsetof(TqdProt, Strings);
constexpr size_t TAIL = offsetof(TqdProt, ETime);

// The files the damage is done to.
enum class Kind
{
    Sound,       // this writer's: sync words, and its settings say so
    OlderSynced, // an older writer's whose images carry sync words: no entry
    Unsettled,   // this writer's, its settings section cut
    Older,       // an older writer's whose images carry no sync word
    Named,       // the same once loading filled in names: empty texts left
};

const char* kindName(Kind k)
{
    static const char* const names[] = {"sound", "older, synced", "settings cut", "older",
                                        "older, names filled in"};
    return names[static_cast<int>(k)];
}

enum class Damage
{
    None,
    CutAt,      // the file ends At bytes into the records section
    ZeroImages, // the images of Images zeroed whole
    ZeroBlock,  // the 4 KiB block At of the file zeroed
};

struct DamageCase
{
    const char* Name;
    Kind Of;
    Damage How;
    size_t At;
    std::vector<int> Images;
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c)
{
    return out << "{Name: " << c.Name << ", Of: " << kindName(c.Of) << ", How: " << static_cast<int>(c.How)
               << ", At: " << c.At << "}";
}

// What a plain reading of the damaged file's images against the written
// file's says: the images whose every byte is as written, the images
// refused, and whether the section was cut.
struct PlainReading
{
    std::vector<int> Kept;
    std::vector<int> Refused;
    bool Cut = false;
};

PlainReading readPlainly(const std::string& written, const std::string& damaged, size_t records)
{
    PlainReading out;
    for (int k = 0; k < IMAGES; ++k)
    {
        const size_t at = records + static_cast<size_t>(k) * IMAGE;
        if (at + IMAGE > damaged.size())
        {
            out.Cut = true;
            break;
        }
        const bool same = written.compare(at, IMAGE, damaged, at, IMAGE) == 0;
        (same ? out.Kept : out.Refused).push_back(k);
    }
    return out;
}

// Where a row differs from the image written: "" when its head, used text
// area and computed fields are those of the image, byte for byte, but for
// what loading works out afresh: the call depth, a function record's
// execution time and count, and a time made relative to origin.
std::string rowDifference(const TqdRecord& row, const char* written, int64_t origin)
{
    TqdProt image;
    memcpy(&image, written, IMAGE);
    TqdProt seen;
    memcpy(&seen, static_cast<const TqdProt*>(&row), IMAGE);
    seen.Time += static_cast<uint64_t>(origin);
    seen.Nest = image.Nest;
    if (row.Flags & (TQFLAGS_FUNCS | TQFLAGS_FUNCE))
    {
        seen.ETime = image.ETime;
        seen.Count = image.Count;
    }
    if (memcmp(&seen, &image, HEAD) != 0)
        return "head: STIME " + std::to_string(seen.STime) + " TIME " + std::to_string(seen.Time) + " PID " +
               std::to_string(seen.Pid) + " vs " + std::to_string(image.STime) + " " +
               std::to_string(image.Time) + " " + std::to_string(image.Pid);
    if (memcmp(seen.Strings, image.Strings, image.TextLen) != 0) return "text area";
    if (memcmp(reinterpret_cast<const char*>(&seen) + TAIL, written + TAIL, IMAGE - TAIL) != 0)
        return "ETIME COUNT NUM1 NUM2: " + std::to_string(seen.ETime) + " " + std::to_string(seen.Count) +
               " " + std::to_string(seen.Num1) + " " + std::to_string(seen.Num2) + " vs " +
               std::to_string(image.ETime) + " " + std::to_string(image.Count) + " " +
               std::to_string(image.Num1) + " " + std::to_string(image.Num2);
    return std::string();
}

// The image numbers that the System Log names as bad records.
std::vector<int> namedBadImages(const QStringList& log)
{
    static const QRegularExpression record("^Record #(\\d+): ");
    std::vector<int> numbers;
    for (const QString& line : log)
    {
        const QRegularExpressionMatch m = record.match(line);
        if (m.hasMatch()) numbers.push_back(m.captured(1).toInt());
    }
    return numbers;
}

} // namespace

class ListDamageTest : public LoaderTest
{
protected:
    std::string Sound;
    std::string OlderSynced;
    std::string Unsettled;
    std::string Older;
    std::string Named;
    size_t Records = 0; // where the images start

    void SetUp() override
    {
        LoaderTest::SetUp();
        writeRecords(File("src.tq"), IMAGES);
        auto source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        ASSERT_TRUE(source->Table());
        ASSERT_EQ(source->Table()->RecordCount, IMAGES);
        ASSERT_TRUE(FileTql(File("sound.tql").c_str()).Create(*source->Table()));
        Sound = readFile(File("sound.tql"));
        const size_t header = Sound.find("\nSECTION:     TABLE:");
        ASSERT_NE(header, std::string::npos);
        Records = header + 37;
        // Every image ends in computed fields that are not 0 and begins with
        // a receive time, so that a stretch zeroed into them changes them.
        for (int k = 0; k < IMAGES; ++k)
        {
            TqdProt image;
            char* at = &Sound[Records + static_cast<size_t>(k) * IMAGE];
            memcpy(&image, at, IMAGE);
            image.STime = 1700000000000001ULL + static_cast<uint64_t>(k);
            image.ETime = 77;
            image.Nest = 5;
            image.Count = 4242;
            image.Num1 = 99;
            image.Num2 = 0x99ULL << 56 | static_cast<uint64_t>(k);
            memcpy(at, &image, IMAGE);
        }
        const size_t settings = Sound.find("\nSECTION:       INI:");
        ASSERT_NE(settings, std::string::npos);
        const std::string noSettings =
            Sound.substr(0, settings) + "\nSECTION:       INI:0               \n\n<<<END OF FILE>>>\n";
        // An older program's file whose images carry their sync words (it
        // saved received records): its settings say nothing of them.
        OlderSynced = noSettings;
        // This writer's file cut inside its settings section.
        Unsettled = Sound.substr(0, settings + 37 + 5);
        // An older program's file: no image has its sync word, and its
        // settings say nothing of them.
        Older = noSettings;
        for (int k = 0; k < IMAGES; ++k)
            memset(&Older[Records + static_cast<size_t>(k) * IMAGE + offsetof(TqdProt, Magic)], 0, 2);
        // The same older file as an import leaves it once loading filled in
        // names: two empty texts of no slot before the texts.
        Named = Older;
        int filled = 0;
        for (int k = 0; k < IMAGES; ++k)
        {
            TqdProt image;
            char* at = &Named[Records + static_cast<size_t>(k) * IMAGE];
            memcpy(&image, at, IMAGE);
            if (image.TextLen + 2 > TqdProt::LEN_STRFIELDS) continue;
            memmove(image.Strings + 3, image.Strings + 1, static_cast<size_t>(image.TextLen - 1));
            image.Strings[1] = image.Strings[2] = 0;
            image.TextLen = static_cast<uint16_t>(image.TextLen + 2);
            for (uint16_t& offset : image.Offsets)
                if (offset >= 1) offset = static_cast<uint16_t>(offset + 2);
            memcpy(at, &image, IMAGE);
            ++filled;
        }
        ASSERT_EQ(filled, IMAGES);
    }

    const std::string& Written(const DamageCase& c) const
    {
        const std::string* files[] = {&Sound, &OlderSynced, &Unsettled, &Older, &Named};
        return *files[static_cast<int>(c.Of)];
    }

    std::string Damaged(const DamageCase& c) const
    {
        std::string bytes = Written(c);
        switch (c.How)
        {
            case Damage::None:
                break;
            case Damage::CutAt:
                bytes.resize(Records + c.At);
                break;
            case Damage::ZeroImages:
                for (const int k : c.Images)
                    memset(&bytes[Records + static_cast<size_t>(k) * IMAGE], 0, IMAGE);
                break;
            case Damage::ZeroBlock:
                memset(&bytes[c.At * BLOCK], 0, BLOCK);
                break;
        }
        return bytes;
    }

    // The first and last 4 KiB blocks wholly inside the records section,
    // and one halfway.
    size_t FirstBlock() const { return (Records + BLOCK - 1) / BLOCK; }
    size_t LastBlock() const { return (Records + IMAGES * IMAGE) / BLOCK - 1; }

    // Opens the damaged file and checks it against the plain reading.
    void Check(const DamageCase& c)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string bytes = Damaged(c);
        const std::string path = File("damaged.tql");
        writeText(path, bytes);
        const std::string& written = Written(c);
        const PlainReading plain = readPlainly(written, bytes, Records);
        Messages.Boxes.clear();
        Messages.SystemLog.clear();
        auto loader = Load(path, DocLoader::TYPE_LIST);
        const QString shown = QString::fromStdString(path);
        if (plain.Kept.empty())
        {
            // no image to read: an error that says why
            EXPECT_FALSE(loader->Table());
            ASSERT_EQ(Messages.Boxes.size(), 1);
            EXPECT_EQ(Messages.Boxes[0], "W:Error opening file \"" + shown +
                                             "\": records section cut: 0 of 2,000 record images read");
            return;
        }
        ASSERT_TRUE(loader->Table());
        const TqTable& t = *loader->Table();
        // the rows are the images kept, in file order, each as written
        ASSERT_EQ(t.RecordCount, static_cast<int>(plain.Kept.size()));
        const int64_t origin = t.RelativeTime ? t.Prefs.Time0 : 0;
        for (int j = 0; j < t.RecordCount; ++j)
        {
            const int k = plain.Kept[static_cast<size_t>(j)];
            const std::string difference =
                rowDifference(t.GetRecordByOriginalIndex(OriginalIndex(j)),
                              &written[Records + static_cast<size_t>(k) * IMAGE], origin);
            ASSERT_EQ(difference, "") << "row " << j << " image " << k;
        }
        // each bad image named by its own number, the images a cut took by
        // the first of them
        std::vector<int> bad = plain.Refused;
        if (plain.Cut) bad.push_back(static_cast<int>(plain.Kept.size() + plain.Refused.size()));
        if (bad.size() > 10) bad.resize(10);
        EXPECT_EQ(namedBadImages(Messages.SystemLog), bad);
        const bool damaged = plain.Cut || !plain.Refused.empty();
        const bool unsettled = c.Of == Kind::Unsettled;
        EXPECT_EQ(t.IsPartial(), damaged);
        EXPECT_EQ(t.IsChanged(), damaged || unsettled);
        if (!damaged && !unsettled)
        {
            EXPECT_TRUE(Messages.Boxes.isEmpty()) << Messages.Boxes.join('\n').toStdString();
            return;
        }
        QString box;
        if (damaged)
        {
            box = QString("File \"%1\" opened in part: records section %2: %3 of 2,000 record images read")
                      .arg(shown, plain.Cut ? "cut" : "damaged",
                           QLocale(QLocale::English).toString(static_cast<int>(plain.Kept.size())));
            if (plain.Cut)
                box += "; its marks could not be read (FILTER, BOOKMARKS, SELECTIONS, INI)";
            else if (unsettled)
                box += "; its marks could not be read (INI)";
        }
        else
            box = "The marks of " + shown + " could not be read (INI); its records are loaded";
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + box});
        EXPECT_TRUE(Messages.SystemLog.contains(box)) << Messages.SystemLog.join('\n').toStdString();
    }
};

TEST_F(ListDamageTest, CutOrZeroedRecordsKeepEveryWholeImage)
{
    const size_t section = IMAGES * IMAGE;
    const size_t middle = (FirstBlock() + LastBlock()) / 2;
    const DamageCase cases[] = {
        {"sound", Kind::Sound, Damage::None, 0, {}},
        {"cut at the start of the records", Kind::Sound, Damage::CutAt, 0, {}},
        {"cut inside the first image", Kind::Sound, Damage::CutAt, 200, {}},
        {"cut 200 bytes into image 1499", Kind::Sound, Damage::CutAt, 1499 * IMAGE + 200, {}},
        {"cut at the last byte of the records", Kind::Sound, Damage::CutAt, section - 1, {}},
        {"images 0, 999 and 1999 zeroed", Kind::Sound, Damage::ZeroImages, 0, {0, 999, 1999}},
        {"first block zeroed", Kind::Sound, Damage::ZeroBlock, FirstBlock(), {}},
        {"middle block zeroed", Kind::Sound, Damage::ZeroBlock, middle, {}},
        {"last block zeroed", Kind::Sound, Damage::ZeroBlock, LastBlock(), {}},
        {"sound", Kind::OlderSynced, Damage::None, 0, {}},
        {"middle block zeroed", Kind::OlderSynced, Damage::ZeroBlock, middle, {}},
        {"last block zeroed", Kind::OlderSynced, Damage::ZeroBlock, LastBlock(), {}},
        {"records whole", Kind::Unsettled, Damage::None, 0, {}},
        {"images 0, 999 and 1999 zeroed", Kind::Unsettled, Damage::ZeroImages, 0, {0, 999, 1999}},
        {"last block zeroed", Kind::Unsettled, Damage::ZeroBlock, LastBlock(), {}},
        {"sound", Kind::Older, Damage::None, 0, {}},
        {"images 0, 999 and 1999 zeroed", Kind::Older, Damage::ZeroImages, 0, {0, 999, 1999}},
        {"middle block zeroed", Kind::Older, Damage::ZeroBlock, middle, {}},
        {"cut 200 bytes into image 1499", Kind::Older, Damage::CutAt, 1499 * IMAGE + 200, {}},
        {"sound", Kind::Named, Damage::None, 0, {}},
        {"middle block zeroed", Kind::Named, Damage::ZeroBlock, middle, {}},
    };
    for (const DamageCase& c : cases)
        Check(c);
}

// Wherever a zeroed 4 KiB block falls in the records, in a file of any
// kind, it costs exactly the images it touches, the computed fields after
// the text area and the receive prefix before the sync word included, and
// no row differs from the image written.
TEST_F(ListDamageTest, EveryZeroedBlockCostsOnlyTheImagesItTouches)
{
    for (const Kind kind : {Kind::Sound, Kind::OlderSynced, Kind::Unsettled, Kind::Older, Kind::Named})
        for (size_t block = FirstBlock(); block <= LastBlock(); ++block)
        {
            Check({"block", kind, Damage::ZeroBlock, block, {}});
            if (HasFailure()) return;
        }
}

// A list file that cannot be opened says why after its name, in the box and
// the System Log.
TEST_F(ListDamageTest, AListFileThatCannotOpenSaysWhy)
{
    std::string version2 = Sound;
    version2[37] = '2';
    std::string count = Sound;
    const size_t digits = count.find("\nSECTION: TABLESIZE:") + 37;
    count.replace(digits, 4, "1999");
    std::string header = Sound;
    // the records section's header claims more than the file holds, and
    // more than its count
    header.replace(Records - 37 + 20, 6, "999999");
    const struct
    {
        const char* Name;
        std::string Bytes;
        const char* Reason;
    } cases[] = {
        {"garbage", std::string(600, 'z'), "not a list file"},
        {"version 2", version2, "unsupported list file version 2"},
        {"count of one image less", count, "records section does not hold its 1,999 record images"},
        {"records header damaged", header, "records section damaged"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string path = File("broken.tql");
        writeText(path, c.Bytes);
        Messages.Boxes.clear();
        Messages.SystemLog.clear();
        EXPECT_FALSE(Load(path, DocLoader::TYPE_LIST)->Table());
        const QString text = "Error opening file \"" + QString::fromStdString(path) + "\": " + c.Reason;
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + text});
        EXPECT_TRUE(Messages.SystemLog.contains(text)) << Messages.SystemLog.join('\n').toStdString();
    }
}
