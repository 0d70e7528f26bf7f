#pragma once
// The sectioned file: named sections, each a 37-byte text header giving the
// name and the exact size of the data that follows, closed by an end marker.
// A reader hops from header to header; a writer can rewrite the trailing
// sections and keep the leading ones byte for byte. A new file goes to a
// temporary file beside the path, renamed over it once complete; new
// trailing sections are written in place through a journal (tailjournal.h),
// so that the leading ones are not copied and a crash leaves either the old
// or the new trailing sections whole.

#include "file.h"
#include "str.h"
#include "textio.h"

#include <cstdint>

namespace Halvo
{

constexpr int64_t SDSECTION_HEADER_SIZE = 37;
constexpr uint32_t SDSECTION_NAME_MAX = 10;
// Written after the last section; readers never look at it.
constexpr char SDFILE_END_MARKER[] = "\n<<<END OF FILE>>>\n";

// One entry of the section table that the owner provides.
struct SdSection
{
    StrBase Name;
    const char* Data = nullptr; // the section's bytes in memory, not owned
    int64_t DataSize = 0;
    int64_t Offset = -1; // file position of the header; -1 until known

    SdSection() : Name(NameBuf, SDSECTION_NAME_MAX) {}
    SdSection(const SdSection&) = delete;
    SdSection& operator=(const SdSection&) = delete;

    // Positions the stream at the header, or at the data with skipHeader.
    int SeekStart(FILEB& file, bool skipHeader);
    // Reads the data into buffer (whose capacity must exceed DataSize),
    // terminates it and points Data at it.
    int ReadAllData(FILEB& file, StrBase& buffer);

private:
    char NameBuf[16];
};

class SdFileBase : public FILEB
{
public:
    SdSection* Sections;
    int32_t MaxSections;
    int32_t NumSections = 0;
    int64_t NextHeaderPos = 0;

    SdFileBase(SdSection* sections, int32_t maxSections, const char* path = nullptr)
        : FILEB(path), Sections(sections), MaxSections(maxSections)
    {
    }
    ~SdFileBase();

    // Reads the headers from the start of the file, at most MaxSections;
    // returns the number found. The stream stays open for the reads.
    int ScanSections();
    SdSection* ScanSectionHeader();

    SdSection* AddSection(const char* name);
    SdSection& GetSection(int index);

    // Writing a new file: the content goes to a temporary file beside the
    // path that FlushStop renames over it (FlushAbort drops it).
    bool FlushStart4Create();
    // Rewriting the sections from index from on (after ScanSections): the
    // ones before it stay in the file as they are; the new ones replace the
    // old at FlushStop.
    int FlushStart4Update(int from);
    bool FlushSectionHeader(const SdSection& section);
    int FlushSection(const SdSection& section);
    int FlushStop();
    void FlushAbort();
    // Closes the file; a new one not yet complete is dropped, as by
    // FlushAbort.
    void Close() { FlushAbort(); }
    // Why the last open or write failed; none when none did.
    FileError Error() const { return LastError; }
    // Records a failed write of the file with the system's reason (its
    // number; 0 stands for EIO); false.
    bool WriteFailed(const char* function, int error);
    bool WriteFailed(const char* function, FileError error);

private:
    int64_t FileSize = 0;
    FileError LastError;
    int64_t ScanEnd = 0; // where the sections being scanned must end
    FileReplacement Replacement;
    // A rewrite of the trailing sections: they are gathered in memory.
    bool Updating = false;
    int64_t UpdateAt = 0;
    char* TailText = nullptr;
    size_t TailSize = 0;

    // Reads headers from NextHeaderPos on; with stopAtEnd, none at ScanEnd.
    void ScanUpTo(bool stopAtEnd);
    int FlushStopUpdate(bool written);
};

} // namespace Halvo
