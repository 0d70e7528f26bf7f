// List files whose records section is cut or damaged, opened as the window
// opens them: the records kept, the bad images named by their place in the
// file, the partial mark and the reason, each checked against a plain
// reading of the file's images beside those of the sound file.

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
// The bytes of an image that a reader can check: from the sync word to the
// end of the used text area. The receive prefix before it (STIME, IP,
// PROT, FLAGS) and the computed fields after the text area hold any value.
constexpr size_t CHECKED_FROM = offsetof(TqdProt, Magic);
// An older image carries no sync word: only its texts (their offsets, the
// length of their area and the area) can be checked.
constexpr size_t OLDER_CHECKED_FROM = offsetof(TqdProt, Offsets);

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
    bool Older; // written before images carried their sync word
    Damage How;
    size_t At;
    std::vector<int> Images;
    // older, and each image's process and thread names filled in after its
    // texts, the empty texts they replaced left behind
    bool Named = false;
};

std::ostream& operator<<(std::ostream& out, const DamageCase& c)
{
    return out << "{Name: " << c.Name << ", Older: " << c.Older << ", How: " << static_cast<int>(c.How)
               << ", At: " << c.At << ", Named: " << c.Named << "}";
}

uint16_t textLength(const std::string& bytes, size_t image)
{
    uint16_t n = 0;
    memcpy(&n, &bytes[image + offsetof(TqdProt, TextLen)], sizeof n);
    return n;
}

// What a plain reading of the damaged file's images against the sound
// file's says: the images that are whole and unchanged where they can be
// checked, the images refused, and whether the section was cut.
struct PlainReading
{
    std::vector<int> Kept;
    std::vector<int> Refused;
    bool Cut = false;
};

PlainReading readPlainly(const std::string& sound, const std::string& damaged, size_t records, bool older)
{
    PlainReading out;
    const size_t from = older ? OLDER_CHECKED_FROM : CHECKED_FROM;
    for (int k = 0; k < IMAGES; ++k)
    {
        const size_t at = records + static_cast<size_t>(k) * IMAGE;
        if (at + IMAGE > damaged.size())
        {
            out.Cut = true;
            break;
        }
        const size_t to = offsetof(TqdProt, Strings) + textLength(sound, at);
        const bool same = sound.compare(at + from, to - from, damaged, at + from, to - from) == 0;
        (same ? out.Kept : out.Refused).push_back(k);
    }
    return out;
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

std::string textOf(const std::string& bytes, size_t image)
{
    uint16_t at = 0;
    memcpy(&at, &bytes[image + offsetof(TqdProt, Offsets) + 2 * TQFLD_TEXT], sizeof at);
    const size_t n = textLength(bytes, image);
    if (at == 0 || at >= n) return std::string();
    return std::string(&bytes[image + offsetof(TqdProt, Strings) + at]);
}
} // namespace

class ListDamageTest : public LoaderTest
{
protected:
    std::string Sound;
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
        // An older program's file: no image has its sync word, and its
        // settings say nothing of them.
        Older = Sound.substr(0, Sound.find("\nSECTION:       INI:"));
        for (int k = 0; k < IMAGES; ++k)
            memset(&Older[Records + static_cast<size_t>(k) * IMAGE + offsetof(TqdProt, Magic)], 0, 2);
        Older += "\nSECTION:       INI:0               \n\n<<<END OF FILE>>>\n";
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
        return c.Named ? Named : c.Older ? Older : Sound;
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
        const PlainReading plain = readPlainly(Written(c), bytes, Records, c.Older);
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
        // the rows are the images kept, in file order, none blank
        EXPECT_EQ(t.RecordCount, static_cast<int>(plain.Kept.size()));
        for (int j = 0; j < std::min(t.RecordCount, static_cast<int>(plain.Kept.size())); ++j)
        {
            const size_t image = Records + static_cast<size_t>(plain.Kept[static_cast<size_t>(j)]) * IMAGE;
            const TqdRecord& r = t.GetRecordByOriginalIndex(OriginalIndex(j));
            ASSERT_EQ(std::string(r.SlotString(TQFLD_TEXT)), textOf(Sound, image))
                << "row " << j << " image " << plain.Kept[static_cast<size_t>(j)];
        }
        // each bad image named by its own number, the images a cut took by
        // the first of them
        std::vector<int> bad = plain.Refused;
        if (plain.Cut) bad.push_back(static_cast<int>(plain.Kept.size() + plain.Refused.size()));
        if (bad.size() > 10) bad.resize(10);
        EXPECT_EQ(namedBadImages(Messages.SystemLog), bad);
        const bool damaged = plain.Cut || !plain.Refused.empty();
        EXPECT_EQ(t.IsPartial(), damaged);
        EXPECT_EQ(t.IsChanged(), damaged);
        if (!damaged)
        {
            EXPECT_TRUE(Messages.Boxes.isEmpty()) << Messages.Boxes.join('\n').toStdString();
            return;
        }
        QString reason = QString("records section %1: %2 of 2,000 record images read")
                             .arg(plain.Cut ? "cut" : "damaged")
                             .arg(QLocale(QLocale::English).toString(static_cast<int>(plain.Kept.size())));
        if (plain.Cut) reason += "; its marks could not be read (FILTER, BOOKMARKS, SELECTIONS, INI)";
        const QString box = "File \"" + shown + "\" opened in part: " + reason;
        EXPECT_EQ(Messages.Boxes, QStringList{"W:" + box});
        EXPECT_TRUE(Messages.SystemLog.contains(box));
    }
};

TEST_F(ListDamageTest, CutOrZeroedRecordsKeepEveryWholeImage)
{
    const size_t section = IMAGES * IMAGE;
    const DamageCase cases[] = {
        {"sound", false, Damage::None, 0, {}},
        {"cut at the start of the records", false, Damage::CutAt, 0, {}},
        {"cut inside the first image", false, Damage::CutAt, 200, {}},
        {"cut 200 bytes into image 1499", false, Damage::CutAt, 1499 * IMAGE + 200, {}},
        {"cut at the last byte of the records", false, Damage::CutAt, section - 1, {}},
        {"images 0, 999 and 1999 zeroed", false, Damage::ZeroImages, 0, {0, 999, 1999}},
        {"first block zeroed", false, Damage::ZeroBlock, FirstBlock(), {}},
        {"middle block zeroed", false, Damage::ZeroBlock, (FirstBlock() + LastBlock()) / 2, {}},
        {"last block zeroed", false, Damage::ZeroBlock, LastBlock(), {}},
        {"older, sound", true, Damage::None, 0, {}},
        {"older, images 0, 999 and 1999 zeroed", true, Damage::ZeroImages, 0, {0, 999, 1999}},
        {"older, middle block zeroed", true, Damage::ZeroBlock, (FirstBlock() + LastBlock()) / 2, {}},
        {"older, cut 200 bytes into image 1499", true, Damage::CutAt, 1499 * IMAGE + 200, {}},
        {"older, names filled in, sound", true, Damage::None, 0, {}, true},
        {"older, names filled in, middle block zeroed",
         true,
         Damage::ZeroBlock,
         (FirstBlock() + LastBlock()) / 2,
         {},
         true},
    };
    for (const DamageCase& c : cases)
        Check(c);
}

// Wherever a zeroed 4 KiB block falls in the records, it costs the images
// it touches where they can be checked, and no row is blank.
TEST_F(ListDamageTest, EveryZeroedBlockCostsOnlyTheImagesItTouches)
{
    for (const int kind : {0, 1, 2})
        for (size_t block = FirstBlock(); block <= LastBlock(); ++block)
        {
            const char* names[] = {"block", "older, block", "older, names filled in, block"};
            Check({names[kind], kind >= 1, Damage::ZeroBlock, block, {}, kind == 2});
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
