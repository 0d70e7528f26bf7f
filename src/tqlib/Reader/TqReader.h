#pragma once
// The abstract record source of a load: it fills the record image the caller
// sets before each ReadRecord, returns the bytes it consumed, and throws
// TqLibExcept at the end of the stream (code 1) and for a bad record.

#include "TqLibExcept.h"
#include "TqdMsg.h"
#include "TqdProt.h"
#include "file.h"
#include "tq.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TqReader
{
public:
    static Halvo::TQCLASS Tq; // "READER"

    TqdProt* Rec = nullptr;
    // On a cache line of their own: a line reader counts every line on the
    // loading thread while its workers read the table of virtual functions
    // at the start of the object for every line they parse.
    alignas(64) int32_t NumRead = 0;
    int32_t NumBad = 0;

    TqReader() = default;
    TqReader(const TqReader&) = delete;
    TqReader& operator=(const TqReader&) = delete;
    virtual ~TqReader() = default;

    virtual int Open() = 0;
    virtual void Skip(int n);
    // Reads n bytes into the image; returns the bytes read.
    virtual int Read(int n, int offset);
    // The raw record reader over Read and Skip, without resynchronisation
    // (the readers of files resynchronise on their own).
    virtual int ReadRecord();
    virtual int64_t GetSize();
    // Whether the records read carry the computed fields (NEST, ETIME, COUNT,
    // NUM1, NUM2). The loader clears them for sources that do not (raw and
    // data files) and keeps the values read from any other source.
    virtual bool CarriesComputedFields() const { return true; }
    // What post-processing writes into the images read here (TqImageFill).
    virtual TqImageFill ImageFill() const { return TqImageFill::NamesCutToRoom; }
    // Whether the record just read has no time of its own yet and takes the
    // TIME of the next record that has one (a text log's lines before its
    // first timed line). The load keeps such records back from
    // post-processing until that record comes, so that they and the table's
    // time origin get a real time.
    virtual bool AwaitsTime() const { return false; }
    // The time that the records kept back take from timed, the first record
    // read after them that awaits none; 0 leaves them their own.
    virtual uint64_t TimeForAwaiting(const TqdProt& timed) const { return timed.Time; }
    // Offered by a load with a processor to spare for it, once the reader is
    // open: a reader that gains by it reads its input ahead on a thread of
    // its own. The records read stay the same.
    virtual void OfferReadAhead() {}
    // The file that Open opened, by its descriptor: the file the records
    // come from, whatever has its name by now. Not Known for a reader of no
    // file, or before Open.
    virtual Halvo::FileIdentity OpenedFile() const { return Halvo::FileIdentity(); }
    // What the reader found that the user should know and no bad record
    // tells (a check it could not use, marks it had to drop), one line each,
    // in the order found; the document loader tells them in the System Log
    // once the load is over. The trace may say more.
    const std::vector<std::string>& UserNotes() const { return Notes; }

protected:
    void NoteForUser(std::string note) { Notes.push_back(std::move(note)); }
    void ClearNotes() { Notes.clear(); }

    [[noreturn]] void EndOfStream();
    // Throws the end of the stream for a record cut off by the end of the file.
    [[noreturn]] void Truncated(const char* what);
    // Byte order check of the header in the image; false for a bad sync word.
    bool CheckSync(bool& swapped);

private:
    std::vector<std::string> Notes;
};
