#include "sdfile.h"

#include "tailjournal.h"
#include "tq.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Halvo
{

namespace
{
constexpr size_t HEADER_SIZE = static_cast<size_t>(SDSECTION_HEADER_SIZE);
constexpr char HEADER_TAG[] = "SECTION:";
constexpr size_t TAG_AT = 1;
constexpr size_t NAME_AT = 9;
constexpr size_t COLON_AT = 19;
constexpr size_t SIZE_AT = 20;
constexpr size_t SIZE_FIELD = 16;
constexpr size_t FEED_AT = 36;

[[noreturn]] void assertFailed(const char* function, const char* expression)
{
    TQ::Assert(TQ::Sys, 0, TRDATA_ASR_ASSERT, "sdfile.cpp", __LINE__, function, expression);
    abort();
}

bool verifyFailed(const char* function, const char* expression)
{
    TQ::Assert(TQ::Sys, 0, TRDATA_ASR_VERIFY, "sdfile.cpp", __LINE__, function, expression);
    return false;
}

bool seek(FILEB& file, int64_t offset)
{
    return fseeko(file.Handle, offset, SEEK_SET) == 0;
}

// The size field as "%li" reads it; false for a number beyond 64 bits. A
// field without a number counts as 0.
bool parseSize(const char* field, int64_t& size)
{
    char text[SIZE_FIELD + 1];
    memcpy(text, field, SIZE_FIELD);
    text[SIZE_FIELD] = 0;
    char* end = nullptr;
    errno = 0;
    const long long value = strtoll(text, &end, 0);
    if (errno == ERANGE) return false;
    size = end == text ? 0 : value;
    return true;
}
} // namespace

// --- SdSection ---

int SdSection::SeekStart(FILEB& file, bool skipHeader)
{
    if (!file.IsOpen()) assertFailed("SeekStart", "file.IsOpen()");
    if (Offset < 0) assertFailed("SeekStart", "Offset >= 0");
    if (!seek(file, Offset + (skipHeader ? SDSECTION_HEADER_SIZE : 0)))
        return verifyFailed("SeekStart", "file.Seek64(offset)");
    return 1;
}

int SdSection::ReadAllData(FILEB& file, StrBase& buffer)
{
    if (!file.IsOpen()) assertFailed("ReadAllData", "file.IsOpen()");
    if (Offset < 0) assertFailed("ReadAllData", "Offset >= 0");
    if (!seek(file, Offset + SDSECTION_HEADER_SIZE))
        return verifyFailed("ReadAllData", "file.Seek64(offset)");
    if (DataSize < 0 || static_cast<int64_t>(buffer.MaxLen) <= DataSize)
        return verifyFailed("ReadAllData", "buffer.GetMaxLen() > DataSize");
    const size_t size = static_cast<size_t>(DataSize);
    if (fread(buffer.Str, 1, size, file.Handle) != size)
    {
        buffer.Str[0] = 0;
        buffer.Len = 0;
        return verifyFailed("ReadAllData", "file.Read(Data,datasize) == datasize");
    }
    buffer.Str[size] = 0;
    buffer.Len = static_cast<uint32_t>(size);
    Data = buffer.Str;
    return 1;
}

// --- SdFileBase: reading ---

SdFileBase::~SdFileBase()
{
    // The stream of a new file belongs to the replacement, which drops the
    // unfinished temporary file; unfinished new sections are dropped.
    if (Updating) FlushAbort();
    if (Replacement.Stream()) Handle = nullptr;
}

int SdFileBase::ScanSections()
{
    NumSections = 0;
    NextHeaderPos = 0;
    Close();
    // Only a regular file is read: opening a FIFO would wait for a writer.
    if (const FileError refused = OpenRegular())
    {
        LastError = refused;
        return 0;
    }
    struct stat status;
    FileSize = fstat(fileno(Handle), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    // A rewrite of the trailing sections that did not finish left their new
    // bytes whole in a journal at the end: the sections from its place on
    // are read from there.
    TailJournal journal;
    const bool journaled = FindTailJournal(fileno(Handle), FileSize, journal);
    if (journaled)
    {
        ScanEnd = journal.At;
        ScanUpTo(true);
        if (NextHeaderPos == journal.At && NumSections < MaxSections)
        {
            NextHeaderPos = journal.JournalAt;
            ScanEnd = journal.JournalAt + journal.Size;
            ScanUpTo(false);
            return NumSections;
        }
        // the journal does not fit the sections before it: not ours
        NumSections = 0;
        NextHeaderPos = 0;
    }
    ScanEnd = FileSize;
    ScanUpTo(false);
    return NumSections;
}

void SdFileBase::ScanUpTo(bool stopAtEnd)
{
    while (NumSections < MaxSections && !(stopAtEnd && NextHeaderPos >= ScanEnd))
    {
        if (!seek(*this, NextHeaderPos)) break;
        if (!ScanSectionHeader()) break;
    }
}

SdSection* SdFileBase::ScanSectionHeader()
{
    if (NumSections >= MaxSections) return nullptr;
    char header[HEADER_SIZE];
    if (!Handle || fread(header, 1, HEADER_SIZE, Handle) != HEADER_SIZE)
    {
        TQ::Warning(TQ::Sys, 0, "sdfile.cpp", __LINE__, "ScanSectionHeader",
                    "File '%s': section #%d read header error", c_str(), NumSections);
        return nullptr;
    }
    if (!memchr(header, '\n', HEADER_SIZE)) return nullptr;

    // Every field sits at its fixed place; nothing is looked for beyond the
    // 37 bytes, and a size must fit into what is left of the file.
    int64_t size = 0;
    const int64_t room = ScanEnd - NextHeaderPos - SDSECTION_HEADER_SIZE;
    if (header[0] != '\n' || memcmp(header + TAG_AT, HEADER_TAG, sizeof HEADER_TAG - 1) != 0 ||
        header[COLON_AT] != ':' || header[FEED_AT] != '\n' || !parseSize(header + SIZE_AT, size) ||
        size < 0 || size > room)
    {
        TQ::Warning(TQ::Sys, 0, "sdfile.cpp", __LINE__, "ScanSectionHeader",
                    "File '%s': section #%d header corrupted", c_str(), NumSections);
        return nullptr;
    }

    size_t nameAt = NAME_AT;
    while (nameAt < COLON_AT && header[nameAt] == ' ')
        ++nameAt;
    header[COLON_AT] = 0;
    SdSection& section = Sections[NumSections];
    section.Name.Copy(header + nameAt);
    section.Data = nullptr;
    section.DataSize = size;
    section.Offset = NextHeaderPos;
    ++NumSections;
    NextHeaderPos += SDSECTION_HEADER_SIZE + size;
    return &section;
}

SdSection& SdFileBase::GetSection(int index)
{
    if (index < 0 || index >= NumSections) assertFailed("GetSection", "index < NumSections");
    return Sections[index];
}

// --- SdFileBase: writing ---

SdSection* SdFileBase::AddSection(const char* name)
{
    if (NumSections >= MaxSections) assertFailed("AddSection", "NumSections < MaxSections");
    SdSection& section = Sections[NumSections];
    section.Name.Copy(name);
    section.Data = nullptr;
    section.DataSize = 0;
    if (NumSections == 0)
        section.Offset = 0;
    else
    {
        const SdSection& previous = Sections[NumSections - 1];
        section.Offset = previous.Offset + SDSECTION_HEADER_SIZE + previous.DataSize;
    }
    ++NumSections;
    return &section;
}

bool SdFileBase::FlushStart4Create()
{
    if (IsOpen()) assertFailed("FlushStart4Create", "!IsOpen()");
    NumSections = 0;
    LastError = FileError();
    Handle = Replacement.Create(c_str());
    if (!Handle) LastError = Replacement.Error();
    return Handle != nullptr;
}

int SdFileBase::FlushStart4Update(int from)
{
    if (IsOpen()) assertFailed("FlushStart4Update", "!IsOpen()");
    if (from < 0 || from >= NumSections) assertFailed("FlushStart4Update", "fromsection < NumSections");
    // A rewrite in place changes the file as a replacement would: the same
    // rule decides whether it may.
    if (const FileError refused = ReplaceError(c_str()))
    {
        LastError = refused;
        return 0;
    }
    // The sections from from on are gathered in memory and FlushStop
    // writes them over the old ones through a journal: the leading ones,
    // however large, are neither copied nor touched, and a write that fails
    // half way, or a crash, leaves the file with the old or the new ones
    // whole.
    const SdSection* previous = from > 0 ? &Sections[from - 1] : nullptr;
    UpdateAt = previous ? previous->Offset + SDSECTION_HEADER_SIZE + previous->DataSize : 0;
    TailText = nullptr;
    TailSize = 0;
    Handle = open_memstream(&TailText, &TailSize);
    if (!Handle) return verifyFailed("FlushStart4Update", "open_memstream");
    Updating = true;
    NumSections = from;
    return 1;
}

bool SdFileBase::FlushSectionHeader(const SdSection& section)
{
    if (!Handle || section.DataSize < 0) return false;
    char header[64];
    const int length = snprintf(header, sizeof header, "\nSECTION:%10s:%-16lld\n", section.Name.c_str(),
                                static_cast<long long>(section.DataSize));
    // A header that would not be exactly 37 bytes is never written: it would
    // shift every field a reader expects at a fixed place.
    if (length != SDSECTION_HEADER_SIZE) return false;
    return fwrite(header, 1, HEADER_SIZE, Handle) == HEADER_SIZE;
}

int SdFileBase::FlushSection(const SdSection& section)
{
    if (section.Offset < 0) assertFailed("FlushSection", "sec.Offset >= 0");
    if (section.DataSize > 0 && !section.Data) assertFailed("FlushSection", "sec.Data");
    errno = 0;
    if (!FlushSectionHeader(section)) return WriteFailed("FlushSection", errno);
    const size_t size = static_cast<size_t>(section.DataSize);
    if (size > 0 && fwrite(section.Data, 1, size, Handle) != size) return WriteFailed("FlushSection", errno);
    return 1;
}

bool SdFileBase::WriteFailed(const char* function, int error)
{
    return WriteFailed(function, FileError::System(error ? error : EIO));
}

bool SdFileBase::WriteFailed(const char* function, FileError error)
{
    // The disk or the user's rights, not the program: the caller tells the
    // user, with this reason.
    LastError = error ? error : FileError::System(EIO);
    TQ::Warning(TQ::Sys, 0, "sdfile.cpp", __LINE__, function, "Cannot write '%s': %s", c_str(),
                LastError.Text());
    return false;
}

int SdFileBase::FlushStop()
{
    if (!Handle) return verifyFailed("FlushStop", "FlushStop()");
    const size_t markerSize = sizeof SDFILE_END_MARKER - 1;
    errno = 0;
    const bool written = fwrite(SDFILE_END_MARKER, 1, markerSize, Handle) == markerSize;
    const int writeError = errno;
    if (Updating) return FlushStopUpdate(written);
    if (Replacement.Stream())
    {
        Handle = nullptr;
        if (!Replacement.Commit(written))
            return WriteFailed("FlushStop", written ? Replacement.Error() : FileError::System(writeError));
        return 1;
    }
    const bool closed = fclose(Handle) == 0;
    const int closeError = errno;
    Handle = nullptr;
    if (!written || !closed) return WriteFailed("FlushStop", written ? closeError : writeError);
    return 1;
}

int SdFileBase::FlushStopUpdate(bool written)
{
    const bool gathered = fclose(Handle) == 0 && written;
    Handle = nullptr;
    Updating = false;
    errno = 0;
    const bool replaced = gathered && RewriteTail(c_str(), UpdateAt, TailText, TailSize);
    const int error = errno;
    free(TailText);
    TailText = nullptr;
    if (!replaced) return WriteFailed("FlushStop", error);
    return 1;
}

void SdFileBase::FlushAbort()
{
    if (Updating)
    {
        fclose(Handle);
        Handle = nullptr;
        Updating = false;
        free(TailText);
        TailText = nullptr;
        return;
    }
    if (Replacement.Stream())
    {
        Handle = nullptr;
        Replacement.Discard();
        return;
    }
    FILEB::Close();
}

} // namespace Halvo
