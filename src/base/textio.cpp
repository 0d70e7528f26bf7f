#include "textio.h"

#include "tq.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Halvo
{

void TextIo::WriteFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteV(format, args);
    va_end(args);
}

// --- TextFile ---

TextFile::~TextFile()
{
    free(LineBuf);
}

bool TextFile::Construct(const char* path, const char* name, const char* extension)
{
    if (!name)
    {
        if (!Set(path)) return false;
        Parse(false);
        return true;
    }
    return Merge(path, name, extension) != 0;
}

char* TextFile::ReadLine()
{
    if (!Handle) return nullptr;
    const ssize_t length = getline(&LineBuf, &LineCap, Handle);
    return length < 0 ? nullptr : LineBuf;
}

void TextFile::Write(char c)
{
    if (!Handle || fputc(static_cast<unsigned char>(c), Handle) == EOF) WriteError = true;
}

void TextFile::Write(const char* data, size_t length)
{
    if (!Handle || fwrite(data, 1, length, Handle) != length) WriteError = true;
}

void TextFile::WriteV(const char* format, va_list args)
{
    // Straight into the stream: no intermediate buffer to outgrow.
    if (!Handle || vfprintf(Handle, format, args) < 0) WriteError = true;
}

// --- TextBuf ---

TextBuf::~TextBuf()
{
    StrDyn::Release(Owned);
}

void TextBuf::AssertNoBuffer() const
{
    if (Buffer)
    {
        TQ::Assert(TQ::Sys, 0, TRDATA_ASR_ASSERT, "textio.h", __LINE__, "Construct", "!Buffer");
        abort();
    }
}

bool TextBuf::Construct(uint32_t capacity)
{
    AssertNoBuffer();
    Owned = StrDyn::Create(capacity);
    Buffer = Owned;
    return Buffer != nullptr;
}

void TextBuf::Construct(StrBase* buffer)
{
    AssertNoBuffer();
    Buffer = buffer;
}

char* TextBuf::ReadLine()
{
    if (!Buffer || !Buffer->Str || !Buffer->Pos) return nullptr;
    char* const begin = Buffer->Str;
    char* const end = begin + Buffer->Len;
    if (Buffer->Pos < begin || Buffer->Pos >= end) return nullptr;
    char* const line = begin + (Buffer->Pos - begin);
    char* const feed = static_cast<char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
    if (!feed) return nullptr;
    *feed = 0;
    Buffer->Pos = feed + 1;
    return line;
}

void TextBuf::Write(char c)
{
    if (Buffer && Buffer->Len < Buffer->MaxLen)
    {
        Buffer->Str[Buffer->Len++] = c;
        Buffer->Str[Buffer->Len] = 0;
    }
}

void TextBuf::Write(const char* data, size_t length)
{
    if (!Buffer || Buffer->Len + length >= Buffer->MaxLen) return;
    memcpy(Buffer->Str + Buffer->Len, data, length);
    Buffer->Len += static_cast<uint32_t>(length);
    Buffer->Str[Buffer->Len] = 0;
}

void TextBuf::WriteV(const char* format, va_list args)
{
    if (!Buffer) return;
    // Formatted in place, bounded by the room left (the buffer holds MaxLen
    // + 1 bytes); kept only when it fits whole.
    const size_t room = static_cast<size_t>(Buffer->MaxLen) + 1 - Buffer->Len;
    const int length = vsnprintf(Buffer->Str + Buffer->Len, room, format, args);
    if (length >= 0 && Buffer->Len + static_cast<size_t>(length) < Buffer->MaxLen)
        Buffer->Len += static_cast<uint32_t>(length);
    Buffer->Str[Buffer->Len] = 0;
}

// --- FileReplacement ---

namespace
{
std::string replaceTarget(const char* path)
{
    struct stat status;
    if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode))
    {
        if (char* real = realpath(path, nullptr))
        {
            std::string target = real;
            free(real);
            return target;
        }
    }
    return path;
}

// Twelve characters of [A-Za-z0-9] from the system's random source.
std::string randomSuffix()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[12];
    size_t got = 0;
    while (got < sizeof bytes)
    {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0)
            got += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR)
            break;
    }
    if (got < sizeof bytes)
    {
        // No random source: a name that is at least not known in advance.
        static std::atomic<uint64_t> counter{0};
        std::mt19937_64 mix(
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
            (static_cast<uint64_t>(getpid()) << 32) ^ counter++);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(mix());
    }
    std::string suffix;
    for (const unsigned char b : bytes)
        suffix += alphabet[b % (sizeof alphabet - 1)];
    return suffix;
}

// The name of a new temporary file beside target. The usual one is the
// target's own name with ".tmp" and the random suffix, which tells whose it
// is; a target name that leaves no room for them (a name near the system's
// limit is legal and opens) gets a short name of its own in the same
// directory, so that the rename stays within one file system.
std::string temporaryName(const std::string& target)
{
    const std::string usual = target + ".tmp" + randomSuffix();
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
    long longest = pathconf(dir.c_str(), _PC_NAME_MAX);
    if (longest <= 0) longest = NAME_MAX;
    const size_t nameLength = usual.size() - (slash == std::string::npos ? 0 : slash + 1);
    if (nameLength <= static_cast<size_t>(longest)) return usual;
    return target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".tmp" + randomSuffix();
}

// Below this size the blocks of a replaced file are freed at once.
constexpr off_t RELEASE_AWAY = off_t(64) << 20;

// Holds the file at path (if any) so that renaming over it only drops its
// name: freeing the blocks of a large file (a quarter second for half a
// gigabyte on ext4) then happens when the holder is released.
int holdPrevious(const std::string& path)
{
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || status.st_size < RELEASE_AWAY))
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Replaced files whose last reference a helper thread still holds. Never
// destroyed: a helper may outlive the static objects at exit.
struct Releases
{
    std::mutex Lock;
    std::condition_variable Done;
    int Pending = 0;
};

Releases& releases()
{
    static Releases* const all = new Releases;
    return *all;
}

void released(Releases& all)
{
    std::lock_guard<std::mutex> hold(all.Lock);
    if (--all.Pending == 0) all.Done.notify_all();
}

// The last reference to a replaced file goes away on a helper thread: the
// save is complete once the new file has its name.
void releasePrevious(int fd)
{
    if (fd < 0) return;
    Releases& all = releases();
    {
        std::lock_guard<std::mutex> hold(all.Lock);
        ++all.Pending;
    }
    try
    {
        std::thread(
            [fd, &all]
            {
                close(fd);
                released(all);
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        close(fd);
        released(all);
    }
}
} // namespace

FILE* FileReplacement::Create(const char* path)
{
    Discard();
    LastError = FileError();
    // One rule for every save: only a regular file the user may write is
    // replaced, through a link when one names it. A FIFO, a device or a
    // socket renamed over is gone from the system, a directory cannot take
    // a file's place, a link to nothing would be replaced by a file, and a
    // file the user may not write would become one of his.
    if (const FileError refused = FILEB::ReplaceError(path))
    {
        LastError = refused;
        TQ::Warning(TQ::Sys, 0, TQ_FILE_NAME, __LINE__, __func__, "Cannot replace '%s': %s", path ? path : "",
                    refused.Text());
        return nullptr;
    }
    TargetPath = replaceTarget(path);
    struct stat status;
    const bool exists = stat(TargetPath.c_str(), &status) == 0;
    // Only a name this process created is ever written or removed: a name
    // in use (another save, another program's file) is left alone and a
    // new one drawn. The names are random, so that nobody can take them in
    // advance and block every save of a document.
    int failed = EEXIST;
    for (int attempt = 0; attempt < 100 && failed == EEXIST; ++attempt)
    {
        const std::string name = temporaryName(TargetPath);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
        {
            failed = errno;
            continue;
        }
        Temporary = name;
        if (exists) fchmod(fd, status.st_mode & 07777);
        Output = fdopen(fd, "wb");
        if (Output) return Output;
        failed = errno;
        close(fd);
        Discard();
    }
    LastError = FileError::System(failed);
    TQ::Warning(TQ::Sys, 0, TQ_FILE_NAME, __LINE__, __func__,
                "Cannot create a temporary file beside '%s': %s", TargetPath.c_str(), LastError.Text());
    return nullptr;
}

bool FileReplacement::Commit(bool writeOk)
{
    if (!Output) return false;
    // fsync before the rename: after a crash the target holds either the old
    // or the new content, never an empty file.
    LastError = writeOk ? FileError() : FileError::System(errno ? errno : EIO);
    const bool written = writeOk && fflush(Output) == 0 && fsync(fileno(Output)) == 0;
    if (writeOk && !written) LastError = FileError::System(errno);
    const bool closed = fclose(Output) == 0;
    if (written && !closed) LastError = FileError::System(errno);
    Output = nullptr;
    // What took the target's name while the file was written is checked
    // again: the rename would replace it whatever it is.
    const FileError refused = written && closed ? FILEB::ReplaceError(TargetPath.c_str()) : FileError();
    if (refused) LastError = refused;
    const int previous = written && closed && !refused ? holdPrevious(TargetPath) : -1;
    if (!written || !closed || refused || rename(Temporary.c_str(), TargetPath.c_str()) != 0)
    {
        if (!LastError) LastError = FileError::System(errno);
        if (previous >= 0) close(previous);
        unlink(Temporary.c_str());
        Temporary.clear();
        return false;
    }
    releasePrevious(previous);
    Temporary.clear();
    return true;
}

void FileReplacement::AwaitReleases()
{
    Releases& all = releases();
    std::unique_lock<std::mutex> hold(all.Lock);
    all.Done.wait(hold, [&all] { return all.Pending == 0; });
}

void FileReplacement::Discard()
{
    if (Output) fclose(Output);
    Output = nullptr;
    if (!Temporary.empty()) unlink(Temporary.c_str());
    Temporary.clear();
}

} // namespace Halvo
