#pragma once
// The list file (tql): a sectioned file holding a table's record images
// byte for byte, its filter, bookmarks and selections, its settings as INI
// text, and after them a check of every image (ListChecks.h), which readers
// that know only the first seven sections never reach. Read as a record
// source by the load loop (Open, ReadRecord, then ReadMetadata), written
// whole by Create or, over a list file of the same records, by
// UpdateMetadata.

#include "File2Tqd.h"
#include "ListChecks.h"
#include "ListImage.h"
#include "TqReadAhead.h"
#include "inifile.h"
#include "sdfile.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TqTable;

class FileTql : public File2Tqd
{
public:
    enum Part
    {
        PART_TQLVER,
        PART_TABLESIZE,
        PART_TABLE,
        PART_FILTER,
        PART_BOOKMARKS,
        PART_SELECTIONS,
        PART_INI,
        PART_CHECKS,
        NUM_PARTS
    };
    static constexpr int PART_1ST_METADATA = PART_FILTER;
    static const char* const Parts[NUM_PARTS];
    // The largest INI section written and read: far above any real settings,
    // and the same limit both ways, so a saved file always reopens.
    static constexpr int64_t INI_MAX = int64_t(1) << 20;

    // Error codes of Open.
    static constexpr int ERR_POSITION = 7;
    static constexpr int ERR_BROKEN = 8;
    static constexpr int ERR_TABLE_SIZE = 11;

    // Fills the INI model written with the table (the settings store's
    // SaveTableOnly); without one the section is empty.
    using IniWriter = std::function<void(Halvo::IniBase& ini)>;

    explicit FileTql(const char* path);
    ~FileTql() override;

    // 0, or one of the error codes above.
    int Open() override;
    // One record image; 1 per record, the end of the stream after the last.
    // In a file with usable checks, an image whose check fails is a bad
    // record named by its own number in the file; without them, an image
    // whose own bytes show damage (sync word, reserved fields, text length
    // or layout) is. The images a cut file lacks are one bad record, after
    // which the stream ends.
    int ReadRecord() override;
    // The record count of the file (the load loop counts records, not bytes).
    int64_t GetSize() override { return TableSize; }
    // Reads the images of a large table ahead on a thread of its own.
    void OfferReadAhead() override;
    // The file holds the records as they were shown and saved: a load
    // changes none of them.
    TqImageFill ImageFill() const override { return TqImageFill::Nothing; }
    // Without its settings (a lost INI section) the file holds no time
    // origin: records of TIME 0 before the first with a time, such as lines
    // of a log that carried none, take the time of that first record when
    // it is a date, so that it is the origin and the creation time. A
    // nearer time is an offset from an origin that is lost: the records
    // then keep their own times.
    bool AwaitsTime() const override { return Awaiting; }
    uint64_t TimeForAwaiting(const TqdProt& timed) const override;
    // Restores filter, bookmarks and selections into the loaded table, each
    // on the row its image became: the rows are the images kept, in file
    // order, whether images were refused or the load stopped early. The
    // marks of images not kept are dropped, and a note for the user counts
    // them.
    void ReadMetadata(TqTable& table);
    // The settings read from the file, for the settings store's LoadTableOnly.
    const Halvo::IniBuf& Ini() const { return IniModel; }
    // The names of the sections after the records that could not be read
    // whole, in file order, joined by ", "; empty for a sound file. Open
    // finds those cut or misnamed, ReadMetadata those whose content it had
    // to refuse in part.
    std::string DamagedSections() const;
    // Why Open failed, for the user; empty when the code says all there is.
    const std::string& OpenFailure() const { return Failure; }
    // After the load, what of the records section could not be read:
    // "records section cut: 1,499 of 2,000 record images read" (or
    // "damaged" when images were refused); empty when every image read was
    // whole and sound.
    std::string RecordsDamage() const;
    // Whether the records section ends before the images TABLESIZE counts.
    bool RecordsCut() const { return CutAtOpen || CutShort; }
    // Whether the images are read against their checks.
    bool Checked() const { return UseChecks; }
    // Waits until the thread reading ahead, if there is one, has stopped
    // reading: it has filled every piece it may, or met the end. False when
    // it is still reading after timeout.
    bool SettleReadAhead(std::chrono::milliseconds timeout);

    // Told, about every mebibyte of images written, how many of how many
    // were written; false stops the write, which then fails without a
    // message and leaves the previous file as it was.
    using WriteProgress = std::function<bool(int64_t written, int64_t total)>;
    void SetWriteProgress(WriteProgress progress) { Progress = std::move(progress); }
    // Whether the last write was stopped by its progress.
    bool WriteStopped() const { return Stopped; }

    // Writes a new list file through a temporary file renamed over the path.
    bool Create(const TqTable& table, const IniWriter& ini = nullptr);
    // Rewrites the sections after the records of an existing list file that
    // holds as many records as table and usable checks of them, in place
    // through a journal: the record images are neither copied nor touched,
    // their checks are written again after the settings, and a crash leaves
    // the old or the new metadata whole. False when the file is not such a
    // file (one without checks gets them so): the caller then uses Create.
    // A failed rewrite is repaired by a full write; when that fails too, the
    // file holds the old metadata (or, when only the writing in place
    // failed, a journal of the new).
    bool UpdateMetadata(const TqTable& table, const IniWriter& ini = nullptr);
    // Why the last write failed (none: no failure, or the failure was not
    // the file's, such as settings too large to store).
    Halvo::FileError WriteError() const { return Sd.Error(); }

    int32_t TableSize = 0;

private:
    Halvo::SdSection Sections[NUM_PARTS];
    Halvo::SdFileBase Sd;
    Halvo::IniBuf IniModel;
    int32_t Consumed = 0;
    int64_t ImagesStart = 0; // file offset of the first image
    bool CutShort = false;   // the file ended before the last image
    bool CutAtOpen = false;  // the records section is longer than the file
    // Written by a writer that gives every image its sync word and a text
    // area (the writer records it in the settings section): an image
    // without them is damage, never a record of an older program.
    bool Synced = false;
    // The writer says it wrote a check of every image.
    bool ChecksWritten = false;
    // The images carry sync words: the writer says so, or the first images
    // show it.
    bool SyncWords = false;
    int32_t Refused = 0; // images refused as damaged
    // Their numbers, ascending: the marks of the images kept are placed on
    // their rows by them.
    std::vector<int32_t> RefusedImages;
    // The checks of the images, and whether they are used.
    ListChecks Checks;
    bool UseChecks = false;
    // Whether each image read ahead held its check, by image number; set by
    // the thread reading ahead before it hands the image's piece out.
    std::vector<unsigned char> Verdicts;
    std::string Failure;
    WriteProgress Progress;
    bool Stopped = false;

    // The images read ahead: whole pieces of them, but for a last piece cut
    // by the end of the file.
    std::unique_ptr<TqReadAhead> Ahead;
    const unsigned char* Piece = nullptr;
    size_t PieceLen = 0;
    size_t PiecePos = 0;

    std::vector<int> Damaged;
    // the INI section is lost and no record with a time was read yet
    bool SeekingTime = false;
    bool Awaiting = false;

    int CheckSections();
    // The sections, the checks after the settings only where a header
    // follows them.
    int ScanSections();
    // Finds the header of a records section that runs past the end of the
    // file, which the section scan refuses; 0, or Open's error code.
    int FindCutRecords(int64_t count);
    void MarkDamaged(int part);
    bool IsDamaged(int part) const;
    void ReadIni();
    // Takes the checks section when it is whole and of the images' count;
    // otherwise the System Log says why it is not used.
    void ReadChecks();
    void ChecksNotUsed(const std::string& why);
    // Whether the first images carry sync words, for a file whose writer
    // does not say.
    bool FirstImagesSynced();
    // The next image read ahead; null when there is none whole, and the
    // reading goes on from that image through the file's own chunk.
    const unsigned char* AheadImage();
    void DropAhead();
    // Counts and throws the images missing from a file cut short; the next
    // read ends the stream.
    [[noreturn]] void CutOff();
    // Counts, warns of and throws the refusal of the image numbered number.
    [[noreturn]] void Refuse(int number, const TqLibExcept& bad);
    // The bad record of an image's fault.
    static TqLibExcept FaultError(ListImageFault fault, int number, const unsigned char* from);
    // Makes the image just read safe to use and counts it.
    int TakeImage(int n);
    // Reads a metadata section that is there and not empty; false otherwise,
    // and a section that cannot be read is marked damaged.
    bool ReadMetadataSection(int part, std::vector<char>& data);
    // A marks section whose counts or indices do not fit the file is lost
    // whole.
    void MarksRefused(int part);
    bool ReadSmallNumber(int part, int64_t& value);
    // The data of a section into data (its size + 2 bytes, terminated);
    // false when the file does not hold it whole.
    bool ReadSection(int part, std::vector<char>& data);
    // The same into a buffer of at least the section's size.
    bool ReadSectionData(int part, char* data);
    bool BuildIni(const TqTable& table, const IniWriter& ini, bool synced, Halvo::TextBuf& text);
    // Writes the sections from part to the last at the stream's position;
    // false at the first that fails, with the error naming it.
    bool WriteSections(const TqTable& table, int part, const Halvo::TextBuf& ini);
    bool WritePart(int part, const TqTable& table, const Halvo::TextBuf& ini);
    bool WriteTable(const TqTable& table);
};
