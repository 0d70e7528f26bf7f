// List files whose records section is cut or damaged, opened as the window
// opens them: the records kept, the bad images named by their place in the
// file, the partial mark and the reason, each checked against a plain
// reading of the file's images beside those of the file written. In a file
// with image checks the images refused are exactly those whose bytes
// changed; in one without, no image is refused that did not change, and
// where the images carry sync words none without one is kept. Every image
// kept whose bytes are as written is a row equal to it in every field.

#include "ListFileKinds.h"
#include "LoaderFixture.h"

#include "FileTql.h"
#include "TqdProt.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <numeric>
#include <ostream>
#include <random>

namespace
{
// The file of the sweeps, which open it once per case, is smaller: past the
// first images (those a reader looks at to learn whether the images carry
// sync words) a 4 KiB block still falls on the images in every way it can.
constexpr int SWEEP_IMAGES = 400;
constexpr int FIRST_IMAGES = 64;
static_assert((SWEEP_IMAGES - FIRST_IMAGES) * IMAGE >= std::lcm(BLOCK, IMAGE) + 2 * BLOCK,
              "every phase of a block on the images, past the first images");
constexpr size_t HEAD = offsetof(TqdProt, Strings);
constexpr size_t TAIL = offsetof(TqdProt, ETime);

// The kinds that the finer sweeps run over: with checks, checks cut, and
// older files with and without sync words.
constexpr Kind SOME_KINDS[] = {Kind::Sound, Kind::ChecksCut, Kind::OlderSynced, Kind::Older};

bool hasSyncWords(Kind k)
{
    return k == Kind::Sound || k == Kind::ChecksCut || k == Kind::OlderSynced || k == Kind::Unsettled;
}

enum class Damage
{
    None,
    CutAt,      // the file ends At bytes into the records section
    ZeroImages, // the images of Images zeroed whole
    ZeroBlock,  // the 4 KiB block At of the file zeroed
    ZeroBytes,  // Images[0] bytes zeroed from At bytes into the records
    Change,     // the bytes at the offsets Images of the records section
                // given other values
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
    out << "{Name: " << c.Name << ", Of: " << kindName(c.Of) << ", How: " << static_cast<int>(c.How)
        << ", At: " << c.At << ", Images:";
    for (const int k : c.Images)
        out << " " << k;
    return out << "}";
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

PlainReading readPlainly(const std::string& written, const std::string& damaged, size_t records, int images)
{
    PlainReading out;
    for (int k = 0; k < images; ++k)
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
        return "head at byte " +
               std::to_string(std::mismatch(reinterpret_cast<const char*>(&seen),
                                            reinterpret_cast<const char*>(&seen) + HEAD,
                                            reinterpret_cast<const char*>(&image))
                                  .first -
                              reinterpret_cast<const char*>(&seen)) +
               ": STIME " + std::to_string(seen.STime) + " TIME " + std::to_string(seen.Time) + " PID " +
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

// Whether the image's sync word is there.
bool carriesSyncWord(const char* image)
{
    uint16_t magic = 0;
    memcpy(&magic, image + offsetof(TqdProt, Magic), sizeof magic);
    return magic == TqdProt::MAGIC;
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
    std::string ChecksCut;
    std::string OlderSynced;
    std::string Unsettled;
    std::string Older;
    std::string Named;
    size_t Records = 0; // where the images start
    int Images = 0;

    void SetUp() override
    {
        LoaderTest::SetUp();
        Write(IMAGES);
    }

    // Writes the files of each kind, of so many images.
    void Write(int images)
    {
        Images = images;
        writeRecords(File("src.tq"), Images);
        auto source = Load(File("src.tq"), DocLoader::TYPE_RAW);
        ASSERT_TRUE(source->Table());
        TqTable& table = *source->Table();
        ASSERT_EQ(table.RecordCount, Images);
        // Every field holds a value, the receive prefix before the sync word
        // and the computed fields after the text area too, so that damage
        // anywhere changes what a row shows.
        for (int k = 0; k < Images; ++k)
        {
            TqdRecord& r = table.GetRecordByOriginalIndex(OriginalIndex(k));
            r.STime = 1700000000000001ULL + static_cast<uint64_t>(k);
            r.Ip = 0x0A000001u + static_cast<uint32_t>(k);
            r.Flags |= TQFLAGS_MARKED;
            r.Count = 4242;
            r.Num1 = 99;
            r.Num2 = 0x99ULL << 56 | static_cast<uint64_t>(k);
        }
        ASSERT_TRUE(FileTql(File("sound.tql").c_str()).Create(table));
        Sound = readFile(File("sound.tql"));
        const size_t header = Sound.find("\nSECTION:     TABLE:");
        ASSERT_NE(header, std::string::npos);
        Records = header + 37;
        const size_t settings = Sound.find("\nSECTION:       INI:");
        ASSERT_NE(settings, std::string::npos);
        const size_t checks = Sound.find("\nSECTION:    CHECKS:");
        ASSERT_NE(checks, std::string::npos);
        // This writer's file cut inside its checks section.
        ChecksCut = Sound.substr(0, checks + 37 + 100);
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
        for (int k = 0; k < Images; ++k)
            memset(&Older[Records + static_cast<size_t>(k) * IMAGE + offsetof(TqdProt, Magic)], 0, 2);
        // The same older file as an import leaves it once loading filled in
        // names: two empty texts of no slot before the texts.
        Named = Older;
        int filled = 0;
        for (int k = 0; k < Images; ++k)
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
        ASSERT_EQ(filled, Images);
    }

    const std::string& Written(const DamageCase& c) const
    {
        const std::string* files[] = {&Sound, &ChecksCut, &OlderSynced, &Unsettled, &Older, &Named};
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
            case Damage::ZeroBytes:
                memset(&bytes[Records + c.At], 0, static_cast<size_t>(c.Images[0]));
                break;
            case Damage::Change:
                for (const int at : c.Images)
                    bytes[Records + static_cast<size_t>(at)] =
                        static_cast<char>(bytes[Records + static_cast<size_t>(at)] ^ 0x5A);
                break;
        }
        return bytes;
    }

    // The first and last 4 KiB blocks wholly inside the records section,
    // and one halfway.
    size_t FirstBlock() const { return (Records + BLOCK - 1) / BLOCK; }
    size_t LastBlock() const { return (Records + static_cast<size_t>(Images) * IMAGE) / BLOCK - 1; }

    // The figures of a sweep, for its summary.
    struct Tally
    {
        int Changed = 0;
        int Refused = 0;
        int ChangedKept = 0; // changed images kept (only without checks)
    };

    // Opens the damaged file and checks it against the plain reading.
    void Check(const DamageCase& c, Tally* tally = nullptr)
    {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string bytes = Damaged(c);
        const std::string path = File("damaged.tql");
        writeText(path, bytes);
        const std::string& written = Written(c);
        const PlainReading plain = readPlainly(written, bytes, Records, Images);
        Messages.Boxes.clear();
        Messages.SystemLog.clear();
        Warnings.Lines.clear();
        auto loader = Load(path, DocLoader::TYPE_LIST);
        const QString shown = QString::fromStdString(path);
        const QString count = QLocale(QLocale::English).toString(Images);
        const int whole = static_cast<int>(plain.Kept.size() + plain.Refused.size());
        if (plain.Kept.empty())
        {
            // no image to read: an error that says why
            EXPECT_FALSE(loader->Table());
            ASSERT_EQ(Messages.Boxes.size(), 1);
            EXPECT_EQ(Messages.Boxes[0], "W:Error opening file \"" + shown +
                                             "\": records section cut: 0 of " + count +
                                             " record images read");
            return;
        }
        ASSERT_TRUE(loader->Table());
        const TqTable& t = *loader->Table();
        // the images refused, each named by its own number; the images a cut
        // took by the first of them
        std::vector<int> refused = namedBadImages(Messages.SystemLog);
        const bool cutNamed = !refused.empty() && refused.back() == whole;
        if (cutNamed) refused.pop_back();
        EXPECT_EQ(cutNamed, plain.Cut);
        // every refusal named: the kept images are all the others
        ASSERT_EQ(t.RecordCount + static_cast<int>(refused.size()), whole);
        const bool checked = c.Of == Kind::Sound && !plain.Cut;
        if (checked)
        {
            EXPECT_EQ(refused, plain.Refused);
        }
        else
            for (const int k : refused)
            {
                EXPECT_TRUE(std::binary_search(plain.Refused.begin(), plain.Refused.end(), k))
                    << "image " << k << " refused, its bytes as written";
            }
        // the rows are the images kept, in file order; each whose bytes are
        // as written is equal to it
        const int64_t origin = t.RelativeTime ? t.Prefs.Time0 : 0;
        int row = 0;
        int changedKept = 0;
        for (int k = 0; k < whole; ++k)
        {
            if (std::binary_search(refused.begin(), refused.end(), k)) continue;
            const size_t at = Records + static_cast<size_t>(k) * IMAGE;
            const bool changed = std::binary_search(plain.Refused.begin(), plain.Refused.end(), k);
            ASSERT_LT(row, t.RecordCount);
            if (!changed)
            {
                const std::string difference =
                    rowDifference(t.GetRecordByOriginalIndex(OriginalIndex(row)), &written[at], origin);
                ASSERT_EQ(difference, "") << "row " << row << " image " << k;
            }
            else
            {
                ++changedKept;
                if (hasSyncWords(c.Of))
                {
                    EXPECT_TRUE(carriesSyncWord(&bytes[at]))
                        << "image " << k << " kept without its sync word";
                }
            }
            ++row;
        }
        if (tally)
        {
            tally->Changed += static_cast<int>(plain.Refused.size());
            tally->Refused += static_cast<int>(refused.size());
            tally->ChangedKept += changedKept;
        }
        // the checks are used exactly in this writer's whole file, and a
        // file that lost them says so once in the System Log, and why
        const QString notUsed =
            "File \"" + shown +
            "\": record image checks not used (section cut or lost); each image is judged by "
            "its own bytes";
        EXPECT_EQ(Messages.SystemLog.count(notUsed), c.Of == Kind::ChecksCut ? 1 : 0)
            << Messages.SystemLog.join('\n').toStdString();
        EXPECT_EQ(Messages.SystemLog.filter("record image checks not used").size(),
                  c.Of == Kind::ChecksCut ? 1 : 0);
        const bool damaged = plain.Cut || !refused.empty();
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
            box = QString("File \"%1\" opened in part: records section %2: %3 of %4 record images read")
                      .arg(shown, plain.Cut ? "cut" : "damaged",
                           QLocale(QLocale::English).toString(t.RecordCount), count);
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

    // Runs the cases over each kind of file and prints each kind's figures.
    template <typename Kinds, typename Cases>
    void Sweep(const char* what, const Kinds& kinds, const Cases& cases)
    {
        for (const Kind kind : kinds)
        {
            Tally tally;
            int runs = 0;
            for (DamageCase c : cases)
            {
                c.Of = kind;
                Check(c, &tally);
                ++runs;
                if (HasFailure()) return;
            }
            printf("  %s, %s: %d runs, %d images changed, %d refused, %d changed kept\n", what,
                   kindName(kind), runs, tally.Changed, tally.Refused, tally.ChangedKept);
        }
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
        {"images 7 to 9 zeroed", Kind::Sound, Damage::ZeroImages, 0, {7, 8, 9}},
        {"first block zeroed", Kind::Sound, Damage::ZeroBlock, FirstBlock(), {}},
        {"middle block zeroed", Kind::Sound, Damage::ZeroBlock, middle, {}},
        {"last block zeroed", Kind::Sound, Damage::ZeroBlock, LastBlock(), {}},
        {"one byte of image 12's receive prefix", Kind::Sound, Damage::Change, 0, {12 * int(IMAGE) + 1}},
        {"the last byte of image 12", Kind::Sound, Damage::Change, 0, {13 * int(IMAGE) - 1}},
        {"records whole", Kind::ChecksCut, Damage::None, 0, {}},
        {"images 7 to 9 zeroed", Kind::ChecksCut, Damage::ZeroImages, 0, {7, 8, 9}},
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

// Wherever a zeroed 4 KiB block falls in the records, it costs in a file
// with checks exactly the images it changed, the receive prefix and the
// computed fields included; in a file of any kind no image it left as
// written is refused, and no row differs from the image written.
TEST_F(ListDamageTest, EveryZeroedBlockCostsOnlyTheImagesItChanged)
{
    ASSERT_NO_FATAL_FAILURE(Write(SWEEP_IMAGES));
    std::vector<DamageCase> cases;
    for (size_t block = FirstBlock(); block <= LastBlock(); ++block)
        cases.push_back({"block", Kind::Sound, Damage::ZeroBlock, block, {}});
    Sweep("4 KiB blocks zeroed", ALL_KINDS, cases);
}

// A 64-byte zeroed stretch at every offset across two image boundaries,
// one among the first images and one past them: the image before the
// boundary loses its computed fields, the one after its receive prefix and
// sync word, or both lose some.
TEST_F(ListDamageTest, ZeroedStretchesAcrossImageBoundaries)
{
    ASSERT_NO_FATAL_FAILURE(Write(SWEEP_IMAGES));
    constexpr int STRETCH = 64;
    std::vector<DamageCase> cases;
    constexpr int AMONG_FIRST = 25, PAST_FIRST = 300;
    static_assert(AMONG_FIRST < FIRST_IMAGES && PAST_FIRST > FIRST_IMAGES && PAST_FIRST < SWEEP_IMAGES, "");
    for (const int boundary : {AMONG_FIRST, PAST_FIRST})
        for (int start = boundary * int(IMAGE) - STRETCH + 1; start < boundary * int(IMAGE); ++start)
            cases.push_back(
                {"stretch", Kind::Sound, Damage::ZeroBytes, static_cast<size_t>(start), {STRETCH}});
    ASSERT_EQ(cases.size(), 126u);
    Sweep("64-byte stretches", SOME_KINDS, cases);
}

// One to twenty bytes given other values, anywhere in a 4 KiB stretch of
// the records, from a fixed seed.
TEST_F(ListDamageTest, RandomBytesChanged)
{
    std::mt19937 random(70);
    const int records = IMAGES * int(IMAGE);
    std::vector<DamageCase> cases;
    for (int run = 0; run < 40; ++run)
    {
        const int from = std::uniform_int_distribution<int>(0, records - int(BLOCK))(random);
        const int count = std::uniform_int_distribution<int>(1, 20)(random);
        DamageCase c{"random bytes", Kind::Sound, Damage::Change, 0, {}};
        for (int k = 0; k < count; ++k)
            c.Images.push_back(from + std::uniform_int_distribution<int>(0, int(BLOCK) - 1)(random));
        std::sort(c.Images.begin(), c.Images.end());
        c.Images.erase(std::unique(c.Images.begin(), c.Images.end()), c.Images.end());
        cases.push_back(c);
    }
    Sweep("random bytes", SOME_KINDS, cases);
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
    header.replace(Records - 37 + 20, 7, "9999999");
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
