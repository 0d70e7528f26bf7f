#include "FileTql.h"

#include "CountText.h"
#include "ListImage.h"
#include "ListMarks.h"
#include "TqBatchWriter.h"
#include "TqTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

const char* const FileTql::Parts[NUM_PARTS] = {"TQLVER",    "TABLESIZE",  "TABLE", "FILTER",
                                               "BOOKMARKS", "SELECTIONS", "INI",   ListChecks::SECTION};

namespace
{
constexpr int64_t IMAGE = static_cast<int64_t>(sizeof(TqdProt));

// The writer's record, in the settings section, that every image it wrote
// carries the sync word and a packed text area, and that it wrote their
// checks; the reader takes it out again, so the settings store never sees
// it.
constexpr char WRITER_SECTION[] = "ListFile";
constexpr char SYNCED_KEY[] = "SyncedImages";
constexpr char CHECKS_KEY[] = "ImageChecks";
// The first images looked at when the writer does not say whether the
// images carry sync words: more than a zeroed block or a few changed bytes
// can take from them.
constexpr int64_t FIRST_IMAGES = 64;

std::string imagesRead(const char* what, int64_t read, int64_t count)
{
    return std::string("records section ") + what + ": " + tqCountText(read) + " of " + tqCountText(count) +
           " record images read";
}

// Pushes the images written towards the disk a piece at a time, a piece
// behind the writing: the sync before the new file replaces the old one
// then waits for about a piece, not for the whole file, which for a
// gigabyte took seconds in which the window got no events. Only advice to
// the system: a file system without it writes as before. A file in memory
// has no disk to wait for, and there the advice only cost time.
class Writeback
{
public:
    Writeback(int fd, off_t from) : Fd(fd), Started(from), Waited(from)
    {
        struct statfs system;
        Enabled = fstatfs(fd, &system) == 0 && system.f_type != TMPFS_MAGIC && system.f_type != RAMFS_MAGIC;
    }
    // The bytes before to are written.
    void Written(off_t to)
    {
        if (!Enabled || to - Started < PIECE) return;
        sync_file_range(Fd, Started, to - Started, SYNC_FILE_RANGE_WRITE);
        if (Started > Waited)
            sync_file_range(Fd, Waited, Started - Waited,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        Waited = Started;
        Started = to;
    }

private:
    static constexpr off_t PIECE = off_t(16) << 20;
    const int Fd;
    off_t Started; // writing started up to here
    off_t Waited;  // written to the disk up to here
    bool Enabled = false;
};

// Longest text of the version and count sections.
constexpr int64_t NUMBER_MAX = 20;
// Images per system call when saving (about 1 MiB).
constexpr size_t WRITE_BATCH = 2048;
// Images per piece read ahead (about 1 MiB), and the fewest images worth a
// thread to read them.
constexpr int64_t AHEAD_PIECE = 2048;
constexpr int64_t AHEAD_LEAST_IMAGES = 2 * AHEAD_PIECE;
} // namespace

FileTql::FileTql(const char* path) : File2Tqd(path), Sd(Sections, NUM_PARTS, path) {}

FileTql::~FileTql()
{
    Sd.Close();
}

bool FileTql::ReadSection(int part, std::vector<char>& data)
{
    const int64_t size = Sections[part].DataSize;
    if (size < 0 || size >= INT32_MAX) return false;
    // room for the data and its terminator, and one spare byte
    data.assign(static_cast<size_t>(size) + 2, 0);
    return ReadSectionData(part, data.data());
}

bool FileTql::ReadSectionData(int part, char* data)
{
    const Halvo::SdSection& s = Sections[part];
    if (s.DataSize < 0 || s.Offset < 0 || !Sd.IsOpen()) return false;
    // Another program may cut the file after its sections were found: what
    // is missing then is damage of the file, said by the caller, not a
    // failed check of this program.
    const size_t size = static_cast<size_t>(s.DataSize);
    if (fseeko(Sd.Handle, s.Offset + Halvo::SDSECTION_HEADER_SIZE, SEEK_SET) != 0) return false;
    return fread(data, 1, size, Sd.Handle) == size;
}

bool FileTql::ReadSmallNumber(int part, int64_t& value)
{
    if (Sections[part].DataSize > NUMBER_MAX) return false;
    std::vector<char> text;
    if (!ReadSection(part, text)) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = strtoll(text.data(), &end, 10);
    if (end == text.data() || errno == ERANGE) return false;
    value = v;
    return true;
}

int FileTql::CheckSections()
{
    TableSize = 0;
    Damaged.clear();
    Failure.clear();
    CutAtOpen = false;
    // Failure says why for the user; the trace keeps its own words.
    const int found = ScanSections();
    if (found == 0 || strcmp(Sections[PART_TQLVER].Name.c_str(), Parts[PART_TQLVER]) != 0)
    {
        Failure = "not a list file";
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s' is broken!", Sd.c_str());
        return ERR_BROKEN;
    }
    int64_t version = 0;
    if (!ReadSmallNumber(PART_TQLVER, version))
    {
        Failure = "version section damaged";
        return ERR_BROKEN;
    }
    if (version != 1)
    {
        const int shown = version < INT_MIN || version > INT_MAX ? -1 : static_cast<int>(version);
        Failure = "unsupported list file version " + std::to_string(shown);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s': unsupported version %d",
                           Sd.c_str(), shown);
        return ERR_BROKEN;
    }
    // Two sections found: the scan stopped at the records, which may run
    // past a cut.
    bool named = found >= PART_TABLE;
    for (int p = 0; named && p < std::min(found, PART_TABLE + 1); ++p)
        named = strcmp(Sections[p].Name.c_str(), Parts[p]) == 0;
    if (!named)
    {
        Failure = "sections before the records damaged";
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s' is broken!", Sd.c_str());
        return ERR_BROKEN;
    }
    int64_t count = 0;
    if (!ReadSmallNumber(PART_TABLESIZE, count) || count < 0 || count > INT32_MAX)
    {
        Failure = "record count damaged";
        return ERR_BROKEN;
    }
    if (found == PART_TABLE)
    {
        const int code = FindCutRecords(count);
        if (code != 0) return code;
    }
    else if (Sections[PART_TABLE].DataSize != count * IMAGE)
    {
        Failure = "records section does not hold its " + tqCountText(count) + " record images";
        return ERR_TABLE_SIZE;
    }
    // The records are whole: sections after them that are cut or damaged
    // cost only the marks they hold, never the records. The checks are no
    // marks: a file without them is judged image by image (ReadChecks).
    for (int p = PART_1ST_METADATA; p <= PART_INI; ++p)
        if (p >= found || strcmp(Sections[p].Name.c_str(), Parts[p]) != 0 ||
            (p == PART_INI && Sections[p].DataSize > INI_MAX))
            MarkDamaged(p);
    TableSize = static_cast<int32_t>(count);
    return 0;
}

int FileTql::ScanSections()
{
    // An older writer's file ends after its settings: the end marker is no
    // damage, so a checks section is looked for only where a header begins.
    Sd.MaxSections = PART_CHECKS;
    const int found = Sd.ScanSections();
    Sd.MaxSections = NUM_PARTS;
    if (found != PART_CHECKS || !Sd.Handle) return found;
    constexpr char TAG[] = "\nSECTION:";
    char start[sizeof TAG - 1] = {};
    if (fseeko(Sd.Handle, Sd.NextHeaderPos, SEEK_SET) != 0 ||
        fread(start, 1, sizeof start, Sd.Handle) != sizeof start || memcmp(start, TAG, sizeof start) != 0 ||
        fseeko(Sd.Handle, Sd.NextHeaderPos, SEEK_SET) != 0)
        return found;
    Sd.ScanSectionHeader();
    return Sd.NumSections;
}

int FileTql::FindCutRecords(int64_t count)
{
    // Only the header that the count calls for is taken: what the cut left
    // of the images is then read up to the cut, and nothing else is guessed.
    constexpr size_t HEADER = static_cast<size_t>(Halvo::SDSECTION_HEADER_SIZE);
    char expected[HEADER + 1];
    snprintf(expected, sizeof expected, "\nSECTION:%10s:%-16lld\n", Parts[PART_TABLE],
             static_cast<long long>(count * IMAGE));
    char header[HEADER] = {};
    const int64_t at = Sd.NextHeaderPos;
    size_t got = 0;
    if (Sd.Handle && fseeko(Sd.Handle, at, SEEK_SET) == 0) got = fread(header, 1, HEADER, Sd.Handle);
    struct stat status;
    const int64_t fileSize = Sd.Handle && fstat(fileno(Sd.Handle), &status) == 0 ? status.st_size : 0;
    if (memcmp(header, expected, got) != 0 || (got == HEADER && count == 0))
    {
        Failure = "records section damaged";
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s' is broken!", Sd.c_str());
        return ERR_BROKEN;
    }
    const int64_t whole = got < HEADER ? 0 : (fileSize - at - Halvo::SDSECTION_HEADER_SIZE) / IMAGE;
    if (whole <= 0)
    {
        Failure = imagesRead("cut", 0, count);
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s': %s", Sd.c_str(),
                           Failure.c_str());
        return ERR_BROKEN;
    }
    Halvo::SdSection& table = Sections[PART_TABLE];
    table.Name.Copy(Parts[PART_TABLE]);
    table.Data = nullptr;
    table.DataSize = count * IMAGE;
    table.Offset = at;
    CutAtOpen = true;
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open",
                       "File '%s': records section cut after %lld of %lld record images", Sd.c_str(),
                       static_cast<long long>(whole), static_cast<long long>(count));
    return 0;
}

void FileTql::MarkDamaged(int part)
{
    if (IsDamaged(part)) return;
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "File '%s': section '%s' cannot be read",
                       Sd.c_str(), Parts[part]);
    Damaged.push_back(part);
}

bool FileTql::IsDamaged(int part) const
{
    return std::find(Damaged.begin(), Damaged.end(), part) != Damaged.end();
}

std::string FileTql::DamagedSections() const
{
    std::vector<int> parts = Damaged;
    std::sort(parts.begin(), parts.end());
    std::string names;
    for (const int part : parts)
        names += (names.empty() ? "" : ", ") + std::string(Parts[part]);
    return names;
}

int FileTql::Open()
{
    Halvo::TQ::Print(Tq, 0, 1, "Open", "About to open TQL file \"%s\"", Sd.c_str());
    const int code = CheckSections();
    Refused = 0;
    RefusedImages.clear();
    ClearNotes();
    if (code != 0)
    {
        Sd.Close();
        return code;
    }
    ReadIni();
    ReadChecks();
    SeekingTime = IsDamaged(PART_INI);
    Awaiting = false;
    if (File2Tqd::Open() != 0) return ERR_POSITION;
    ImagesStart = Sections[PART_TABLE].Offset + Halvo::SDSECTION_HEADER_SIZE;
    SyncWords = Synced || (!UseChecks && FirstImagesSynced());
    SkipBytes(static_cast<int>(ImagesStart));
    if (Tell() != ImagesStart) return ERR_POSITION;
    Consumed = 0;
    CutShort = false;
    return 0;
}

void FileTql::OfferReadAhead()
{
    const int64_t left = TableSize - Consumed;
    if (Ahead || !File.Handle || left < AHEAD_LEAST_IMAGES) return;
    // The checks are computed on the reading thread while each piece is in
    // cache: the loading thread only looks up the verdict.
    TqReadAhead::PieceRead verify;
    try
    {
        if (UseChecks)
        {
            Verdicts.resize(static_cast<size_t>(TableSize));
            const int64_t first = Consumed;
            verify = [this, first](const unsigned char* piece, size_t length, int64_t at)
            {
                int64_t number = first + at / IMAGE;
                for (size_t pos = 0; pos + static_cast<size_t>(IMAGE) <= length; pos += IMAGE, ++number)
                    Verdicts[static_cast<size_t>(number)] = Checks.Holds(piece + pos, number);
            };
        }
        Ahead.reset(new TqReadAhead(fileno(File.Handle), ImagesStart + Consumed * IMAGE, left * IMAGE,
                                    static_cast<size_t>(AHEAD_PIECE * IMAGE), 0, std::move(verify)));
    }
    catch (const std::bad_alloc&)
    {
        // read through the file's own chunk
    }
    catch (const std::system_error&)
    {
    }
}

void FileTql::DropAhead()
{
    Ahead.reset();
    Piece = nullptr;
    PieceLen = PiecePos = 0;
}

const unsigned char* FileTql::AheadImage()
{
    if (PiecePos == PieceLen)
    {
        Piece = Ahead->Next(PieceLen);
        PiecePos = 0;
    }
    if (PieceLen - PiecePos < static_cast<size_t>(IMAGE))
    {
        // The file ends or fails inside the images: it is read from the
        // image on, as without reading ahead, to find what is left of it.
        DropAhead();
        Reposition(ImagesStart + Consumed * IMAGE);
        return nullptr;
    }
    const unsigned char* image = Piece + PiecePos;
    PiecePos += static_cast<size_t>(IMAGE);
    return image;
}

std::string FileTql::RecordsDamage() const
{
    if (!CutShort && Refused == 0) return std::string();
    return imagesRead(CutShort ? "cut" : "damaged", NumRead, TableSize);
}

bool FileTql::SettleReadAhead(std::chrono::milliseconds timeout)
{
    return !Ahead || Ahead->WaitIdle(timeout);
}

void FileTql::ReadIni()
{
    IniModel.Destruct();
    Synced = false;
    ChecksWritten = false;
    if (IsDamaged(PART_INI)) return;
    const int64_t size = Sections[PART_INI].DataSize;
    std::vector<char> ini(static_cast<size_t>(size) + 2);
    Halvo::StrBase iniText(ini.data(), static_cast<uint32_t>(size + 1));
    if (!ReadSectionData(PART_INI, ini.data()))
    {
        MarkDamaged(PART_INI);
        return;
    }
    iniText.SetLen(static_cast<uint32_t>(size));
    iniText.Pos = iniText.Str; // read from the start
    Halvo::TextBuf input(&iniText);
    IniModel.Construct(input);
    const char* synced = IniModel.GetStr(WRITER_SECTION, SYNCED_KEY);
    Synced = synced && strcmp(synced, "1") == 0;
    const char* checks = IniModel.GetStr(WRITER_SECTION, CHECKS_KEY);
    ChecksWritten = checks && strcmp(checks, "1") == 0;
    IniModel.DeleteSection(WRITER_SECTION);
}

void FileTql::ReadChecks()
{
    Checks.Clear();
    UseChecks = false;
    // a cut records section took everything after it
    if (CutAtOpen) return;
    const Halvo::SdSection& s = Sections[PART_CHECKS];
    if (Sd.NumSections <= PART_CHECKS)
    {
        // an older writer's file holds none; this writer's lost them
        if (ChecksWritten) ChecksNotUsed("section cut or lost");
        return;
    }
    if (strcmp(s.Name.c_str(), Parts[PART_CHECKS]) != 0)
    {
        ChecksNotUsed("section damaged");
        return;
    }
    // the section is as large as its head says, or it is damaged: it is
    // never read past what the file holds
    std::vector<unsigned char> bytes;
    if (s.DataSize < static_cast<int64_t>(ListChecks::HEAD) ||
        s.DataSize > ListChecks::SectionSize(INT32_MAX))
    {
        ChecksNotUsed("section damaged");
        return;
    }
    bytes.resize(static_cast<size_t>(s.DataSize));
    if (!ReadSectionData(PART_CHECKS, reinterpret_cast<char*>(bytes.data())))
    {
        ChecksNotUsed("section cut or lost");
        return;
    }
    const std::string why = Checks.Take(std::move(bytes), TableSize);
    if (!why.empty())
    {
        ChecksNotUsed(why);
        return;
    }
    UseChecks = true;
}

void FileTql::ChecksNotUsed(const std::string& why)
{
    const std::string note =
        "record image checks not used (" + why + "); each image is judged by its own bytes";
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "Open", "File '%s': %s", Sd.c_str(), note.c_str());
    NoteForUser(note);
}

bool FileTql::FirstImagesSynced()
{
    // Damage may have taken the sync words of a few of them: the images that
    // carry one against those of an older writer that carry none.
    const int64_t images = std::min<int64_t>(TableSize, FIRST_IMAGES);
    std::vector<unsigned char> first(static_cast<size_t>(images * IMAGE));
    const ssize_t got = File.Handle ? pread(fileno(File.Handle), first.data(), first.size(), ImagesStart) : 0;
    int synced = 0, unsynced = 0;
    for (int64_t k = 0; got > 0 && (k + 1) * IMAGE <= got; ++k)
    {
        uint16_t magic = 0;
        memcpy(&magic, &first[static_cast<size_t>(k * IMAGE) + offsetof(TqdProt, Magic)], sizeof magic);
        synced += magic == TqdProt::MAGIC;
        unsynced += magic == 0;
    }
    return synced > unsynced;
}

int FileTql::ReadRecord()
{
    // The section holds exactly the stated number of images: what follows
    // them is metadata, never records.
    if (Consumed >= TableSize || CutShort)
    {
        // the thread and its pieces are not kept for the metadata
        DropAhead();
        EndOfStream();
    }
    // Each image is taken in place from the pieces read ahead or from the
    // chunk read from the file: a few small reads per image cost more than
    // the copy itself. A file cut short ends at the first image it does not
    // hold whole.
    const unsigned char* from = Ahead ? AheadImage() : nullptr;
    const bool checkedAhead = from != nullptr;
    if (!from)
    {
        if (Ensure(static_cast<size_t>(IMAGE)) < static_cast<size_t>(IMAGE)) CutOff();
        from = Here();
        Consume(static_cast<size_t>(IMAGE));
    }
    // every image is named by its own place in the file, whatever was
    // refused before it
    const int number = Consumed++;
    char* image = reinterpret_cast<char*>(Rec);
    memcpy(image, from, IMAGE_HEAD);
    if (UseChecks)
    {
        // An image whose check holds is the image written, whatever its
        // bytes; only a text length beyond the area, which no writer of
        // this program writes, is never taken on its word.
        const bool holds =
            checkedAhead ? Verdicts[static_cast<size_t>(number)] != 0 : Checks.Holds(from, number);
        if (!holds) Refuse(number, TqLibExcept::Damaged(number, "Image check failed"));
        if (Rec->TextLen > TqdProt::LEN_STRFIELDS)
            Refuse(number, FaultError(ListImageFault::TooLong, number, from));
    }
    else
    {
        // Without checks an image shows only what its own bytes show: a
        // zeroed or overwritten image is a bad record, never a blank row.
        const ListImageFault fault = listImageFault(*Rec, from, SyncWords, Synced);
        if (fault != ListImageFault::None) Refuse(number, FaultError(fault, number, from));
    }
    // Only the used part of the string area is copied: the rest is free room
    // that the record's own names may take later.
    const int n = Rec->TextLen;
    memcpy(Rec->Strings, from + IMAGE_HEAD, static_cast<size_t>(n));
    memcpy(image + IMAGE_TAIL, from + IMAGE_TAIL, static_cast<size_t>(IMAGE - IMAGE_TAIL));
    return TakeImage(n);
}

TqLibExcept FileTql::FaultError(ListImageFault fault, int number, const unsigned char* from)
{
    uint16_t n = 0;
    memcpy(&n, from + offsetof(TqdProt, TextLen), sizeof n);
    switch (fault)
    {
        case ListImageFault::Sync:
            return TqLibExcept(TQLIB_ERR_BAD_MAGIC, number);
        case ListImageFault::Reserved:
            return TqLibExcept::Damaged(number, "Reserved header fields are not 0");
        case ListImageFault::TooLong:
            return TqLibExcept(TQLIB_ERR_TOO_LONG, number, n, TqdProt::LEN_STRFIELDS);
        default:
            return TqLibExcept::Damaged(number, "Text area zeroed or broken");
    }
}

void FileTql::CutOff()
{
    // The count promised more images than the file holds (it was cut, or
    // cut while it was read): the images read so far stay, and the missing
    // ones are one bad record, so that a load that kept none fails instead
    // of showing an empty document.
    DropAhead();
    CutShort = true;
    ++NumBad;
    char why[96];
    snprintf(why, sizeof why, "record image cut off by the end of the file, %d of %d images read", Consumed,
             TableSize);
    const TqLibExcept bad = TqLibExcept::Damaged(Consumed, why);
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
    throw bad;
}

void FileTql::Refuse(int number, const TqLibExcept& bad)
{
    ++NumBad;
    ++Refused;
    // only as many as there are refused: a file of millions of sound images
    // costs nothing here
    RefusedImages.push_back(number);
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord", "%s", bad.What());
    throw bad;
}

int FileTql::TakeImage(int n)
{
    if (n >= 1 && Rec->Strings[n - 1] != 0)
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadRecord",
                           "Last byte in received TqProt msg != 0");
    Rec->SanitizeStrings();
    if (SeekingTime)
    {
        Awaiting = Rec->Time == 0;
        SeekingTime = Awaiting;
    }
    ++NumRead;
    return 1;
}

uint64_t FileTql::TimeForAwaiting(const TqdProt& timed) const
{
    // 2000-01-01 in microseconds since 1970: offsets from an origin stay
    // below it for three decades of trace
    constexpr uint64_t DATES_FROM = 946684800000000ULL;
    return timed.Time >= DATES_FROM ? timed.Time : 0;
}

bool FileTql::ReadMetadataSection(int part, std::vector<char>& data)
{
    if (IsDamaged(part) || Sections[part].DataSize <= 0) return false;
    if (ReadSection(part, data)) return true;
    MarkDamaged(part);
    return false;
}

void FileTql::ReadMetadata(TqTable& table)
{
    if (!Sd.IsOpen()) return;
    // The marks name images by their place in the file: each goes to the
    // row its image became, and those of images not kept are dropped.
    ListMarks marks(RefusedImages, table.RecordCount, TableSize);
    std::vector<char> data;
    std::vector<uint32_t> words;
    const auto bytes = [&words] { return reinterpret_cast<const char*>(words.data()); };
    const auto size = [&words] { return static_cast<int64_t>(words.size() * sizeof(uint32_t)); };
    if (ReadMetadataSection(PART_FILTER, data))
    {
        if (!marks.Filter(data.data(), Sections[PART_FILTER].DataSize, words))
            MarksRefused(PART_FILTER);
        else if (!words.empty() && !table.DeserializeFiltered(bytes(), size()))
            MarkDamaged(PART_FILTER);
    }
    // Without the filter they were written under, the view indices of shown
    // bookmarks and of selections would mark other rows.
    const bool viewLost = IsDamaged(PART_FILTER);
    if (ReadMetadataSection(PART_BOOKMARKS, data))
    {
        if (!marks.Bookmarks(data.data(), Sections[PART_BOOKMARKS].DataSize, viewLost, words))
            MarksRefused(PART_BOOKMARKS);
        else if (!table.DeserializeBookmarks(bytes(), size(), viewLost))
            MarkDamaged(PART_BOOKMARKS);
    }
    if (ReadMetadataSection(PART_SELECTIONS, data))
    {
        if (!marks.Selections(data.data(), Sections[PART_SELECTIONS].DataSize, viewLost, words))
            MarksRefused(PART_SELECTIONS);
        else if (!words.empty() && !table.DeserializeSelections(bytes(), size()))
            MarkDamaged(PART_SELECTIONS);
    }
    for (const std::string& note : marks.Notes())
    {
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "File '%s': %s", Sd.c_str(),
                           note.c_str());
        NoteForUser(note);
    }
}

void FileTql::MarksRefused(int part)
{
    Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, "ReadMetadata",
                       "File '%s': section '%s' refused: its counts or indices do not fit the file",
                       Sd.c_str(), Parts[part]);
    MarkDamaged(part);
}

// --- writing ---

bool FileTql::BuildIni(const TqTable& table, const IniWriter& ini, bool synced, Halvo::TextBuf& text)
{
    Halvo::IniBuf model;
    if (ini) ini(model);
    if (synced) model.SetStr(WRITER_SECTION, SYNCED_KEY, "1");
    // every file written carries the checks of its images
    model.SetStr(WRITER_SECTION, CHECKS_KEY, "1");
    if (!model.FlushTo(text) || text.GetBuffer()->Len > INI_MAX)
    {
        Halvo::TQ::Error(Tq, 0, TQ_FILE_NAME, __LINE__, __func__,
                         "Table '%s': error while writing TQL file section '%s'", table.Title(),
                         Parts[PART_INI]);
        return false;
    }
    return true;
}

bool FileTql::WriteTable(const TqTable& table)
{
    Halvo::SdSection& s = Sections[PART_TABLE];
    s.DataSize = static_cast<int64_t>(table.RecordCount) * IMAGE;
    errno = 0;
    if (!Sd.FlushSectionHeader(s)) return Sd.WriteFailed(__func__, errno);
    // The images go out straight from the record blocks, many to a system
    // call, past the stream's buffer: copying them first cost as much as
    // writing them. The stream then goes on where they end.
    if (fflush(Sd.Handle) != 0) return Sd.WriteFailed(__func__, errno);
    const int fd = fileno(Sd.Handle);
    // The images are gathered into one buffer per system call: a piece per
    // image of a few hundred bytes made the kernel's copy half again slower
    // than writing the same bytes whole.
    TqBatchWriter writer(fd, WRITE_BATCH * sizeof(TqdProt));
    size_t used = 0;
    int64_t written = 0;
    int64_t number = 0;
    Checks.Reset(table.RecordCount);
    const off_t imagesAt = lseek(fd, 0, SEEK_CUR);
    Writeback writeback(fd, imagesAt);
    for (const TqTblock* b = table.FirstBlock(); b; b = b->Next)
        for (int k = 0; k < b->Count; ++k)
        {
            const TqdProt& record = b->Records[k];
            TqdProt* image = reinterpret_cast<TqdProt*>(writer.Batch() + used);
            memcpy(static_cast<void*>(image), &record, sizeof(TqdProt));
            // Records of imported files carry no sync word: every image is
            // written with the fields the reader checks, so that the file
            // reopens whole.
            image->Magic = TqdProt::MAGIC;
            image->HeaderByte = 0;
            image->HeaderWord = 0;
            // Every text area is laid out as the record builders lay it
            // out, so that a zeroed stretch of it tells on reading; the texts
            // of the few records that come otherwise are the same after. The
            // record is looked at, not its copy just written: reading that
            // back waits for the copy.
            if (!listTextIsPacked(reinterpret_cast<const unsigned char*>(record.Strings), record.TextLen,
                                  record.Offsets))
                listPackText(*image);
            // the check of the bytes written, taken while they are in cache
            Checks.Set(number, ListChecks::Of(reinterpret_cast<const unsigned char*>(image), number));
            ++number;
            used += sizeof(TqdProt);
            if (used < writer.Capacity()) continue;
            if (!writer.Write(used)) return Sd.WriteFailed(__func__, writer.Error());
            written += static_cast<int64_t>(used / sizeof(TqdProt));
            used = 0;
            // the helper writes up to two batches behind those handed over
            if (imagesAt >= 0 && written > static_cast<int64_t>(2 * WRITE_BATCH))
                writeback.Written(imagesAt + static_cast<off_t>((written - 2 * WRITE_BATCH) * IMAGE));
            if (Progress && !Progress(written, table.RecordCount))
            {
                Stopped = true;
                return false;
            }
        }
    if (!writer.Write(used) || !writer.Finish()) return Sd.WriteFailed(__func__, writer.Error());
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (end < 0 || fseeko(Sd.Handle, end, SEEK_SET) != 0) return Sd.WriteFailed(__func__, errno);
    return true;
}

bool FileTql::WritePart(int part, const TqTable& table, const Halvo::TextBuf& ini)
{
    Halvo::SdSection& s = *Sd.AddSection(Parts[part]);
    char number[24];
    std::vector<uint32_t> words;
    switch (part)
    {
        case PART_TQLVER:
            s.Data = "1";
            s.DataSize = 1;
            break;
        case PART_TABLESIZE:
            s.DataSize = snprintf(number, sizeof number, "%d", table.RecordCount);
            s.Data = number;
            break;
        case PART_TABLE:
            return WriteTable(table);
        case PART_FILTER:
        {
            int size = 0;
            s.Data = reinterpret_cast<const char*>(table.SerializeFiltered(size));
            s.DataSize = size;
            break;
        }
        case PART_BOOKMARKS:
        case PART_SELECTIONS:
            words = part == PART_BOOKMARKS ? table.SerializeBookmarks() : table.SerializeSelections();
            s.Data = reinterpret_cast<const char*>(words.data());
            s.DataSize = static_cast<int64_t>(words.size() * sizeof(uint32_t));
            break;
        case PART_INI:
            s.Data = ini.GetBuffer()->Str;
            s.DataSize = ini.GetBuffer()->Len;
            break;
        case PART_CHECKS:
        {
            const std::vector<unsigned char>& checks = Checks.Section();
            s.Data = reinterpret_cast<const char*>(checks.data());
            s.DataSize = static_cast<int64_t>(checks.size());
            break;
        }
        default:
            return false;
    }
    return Sd.FlushSection(s) == 1;
}

bool FileTql::WriteSections(const TqTable& table, int part, const Halvo::TextBuf& ini)
{
    for (; part < NUM_PARTS; ++part)
        if (!WritePart(part, table, ini))
        {
            if (Stopped) return false;
            // a warning, not an error box: the caller tells the user why
            Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__,
                               "Table '%s': error while writing TQL file section '%s'", table.Title(),
                               Parts[part]);
            return false;
        }
    return true;
}

bool FileTql::Create(const TqTable& table, const IniWriter& ini)
{
    TQ_ASSERT(Tq, !Sd.IsOpen());
    Stopped = false;
    Halvo::TextBuf iniText;
    if (!BuildIni(table, ini, true, iniText)) return false;
    if (!Sd.FlushStart4Create())
    {
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__, "Table '%s': cannot create TQL file '%s'",
                           table.Title(), Sd.c_str());
        return false;
    }
    if (!WriteSections(table, PART_TQLVER, iniText))
    {
        Sd.FlushAbort();
        return false;
    }
    return Sd.FlushStop() == 1;
}

bool FileTql::UpdateMetadata(const TqTable& table, const IniWriter& ini)
{
    Synced = false;
    UseChecks = false;
    const int code = CheckSections();
    // the images stay as they are, and with them what the file says of them
    // and their checks, which are written again after the new settings
    if (code == 0 && !CutAtOpen)
    {
        ReadIni();
        ReadChecks();
    }
    const bool synced = Synced;
    Sd.Close();
    // Damaged metadata is not written over in place: the whole file is made anew.
    if (code != 0 || CutAtOpen || TableSize != table.RecordCount || !Damaged.empty())
    {
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__,
                           "TQL file '%s' open failure when updating, error = %d!", Sd.c_str(),
                           code != 0 ? code : ERR_TABLE_SIZE);
        return false;
    }
    // A file without usable checks is written anew, and so gets them.
    if (!UseChecks)
    {
        Halvo::TQ::Warning(Tq, 0, TQ_FILE_NAME, __LINE__, __func__,
                           "TQL file '%s' holds no usable record image checks: written anew", Sd.c_str());
        return false;
    }
    Halvo::TextBuf iniText;
    if (!BuildIni(table, ini, synced, iniText)) return false;
    // The record images stay in the file as they are; only the sections
    // after them are written again. Should that fail, the whole file is
    // written anew from the table.
    const bool ok =
        Sd.FlushStart4Update(PART_1ST_METADATA) == 1 && WriteSections(table, PART_1ST_METADATA, iniText);
    if (ok) return Sd.FlushStop() == 1 || Create(table, ini);
    Sd.Close();
    return Create(table, ini);
}
