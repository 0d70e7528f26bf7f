#include "sdfile.h"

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

// Copies bytes [from, bytes) of in to the current end of out, by hand.
bool copyByHand(int in, off_t from, int out, int64_t bytes)
{
    char buffer[1 << 16];
    while (from < bytes)
    {
        const ssize_t got =
            pread(in, buffer, static_cast<size_t>(std::min<int64_t>(sizeof buffer, bytes - from)), from);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false; // shorter than its sections say
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
        from += got;
    }
    return true;
}

// Copies the first bytes of the file at path to the start of out, a new
// stream with nothing written yet; in the kernel where it can, which on some
// file systems shares the blocks instead of copying them.
bool copyLeadingBytes(const char* path, FILE* out, int64_t bytes)
{
    const int in = open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int fd = fileno(out);
    off_t from = 0;
    bool ok = true;
    while (ok && from < bytes)
    {
        const ssize_t n = copy_file_range(in, &from, fd, nullptr, static_cast<size_t>(bytes - from), 0);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
        {
            // no copy in the kernel between these two files
            ok = copyByHand(in, from, fd, bytes);
            break;
        }
        ok = false; // a write error, or the file is shorter than its sections say
    }
    close(in);
    // the stream learns where the copy ended
    return ok && fseeko(out, bytes, SEEK_SET) == 0;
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
    // unfinished temporary file.
    if (Replacement.Stream()) Handle = nullptr;
}

int SdFileBase::ScanSections()
{
    NumSections = 0;
    NextHeaderPos = 0;
    Close();
    if (!Open("rb")) return 0;
    struct stat status;
    FileSize = fstat(fileno(Handle), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    while (NumSections < MaxSections)
    {
        if (NumSections > 0 && !seek(*this, NextHeaderPos)) break;
        if (!ScanSectionHeader()) break;
    }
    return NumSections;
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
    const int64_t room = FileSize - NextHeaderPos - SDSECTION_HEADER_SIZE;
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
    Handle = Replacement.Create(c_str());
    return Handle != nullptr;
}

int SdFileBase::FlushStart4Update(int from)
{
    if (IsOpen()) assertFailed("FlushStart4Update", "!IsOpen()");
    if (from < 0 || from >= NumSections) assertFailed("FlushStart4Update", "fromsection < NumSections");
    // The sections before from go byte for byte into the new file that
    // FlushStop renames over the old: a write that fails half way, or a
    // crash, leaves the previous file whole.
    FILE* out = Replacement.Create(c_str());
    if (!out) return 0;
    if (!copyLeadingBytes(c_str(), out, Sections[from].Offset))
    {
        Replacement.Discard();
        return verifyFailed("FlushStart4Update", "CopyLeadingSections()");
    }
    Handle = out;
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
    if (!FlushSectionHeader(section)) return verifyFailed("FlushSection", "FlushSectionHeader(sec)");
    const size_t size = static_cast<size_t>(section.DataSize);
    if (size > 0 && fwrite(section.Data, 1, size, Handle) != size)
        return verifyFailed("FlushSection", "FlushSectionBody(sec)");
    return 1;
}

int SdFileBase::FlushStop()
{
    if (!Handle) return verifyFailed("FlushStop", "FlushStop()");
    const size_t markerSize = sizeof SDFILE_END_MARKER - 1;
    const bool written = fwrite(SDFILE_END_MARKER, 1, markerSize, Handle) == markerSize;
    if (Replacement.Stream())
    {
        Handle = nullptr;
        if (!Replacement.Commit(written)) return verifyFailed("FlushStop", "FlushStop()");
        return 1;
    }
    const bool closed = fclose(Handle) == 0;
    Handle = nullptr;
    if (!written || !closed) return verifyFailed("FlushStop", "FlushStop()");
    return 1;
}

void SdFileBase::FlushAbort()
{
    if (Replacement.Stream())
    {
        Handle = nullptr;
        Replacement.Discard();
        return;
    }
    FILEB::Close();
}

} // namespace Halvo
