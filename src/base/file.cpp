// File helpers over stdio streams and the file status.
#include "file.h"

#include "tq.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Halvo
{

FileError FileError::System(int number)
{
    FileError error;
    error.Number = number;
    return error;
}

FileError FileError::NotRegular()
{
    FileError error;
    error.Refused = true;
    return error;
}

const char* FileError::Text() const
{
    if (Refused) return "Not a regular file";
    return strerror(Number);
}

namespace
{
FileError modeError(mode_t mode)
{
    if (S_ISREG(mode)) return FileError();
    return S_ISDIR(mode) ? FileError::System(EISDIR) : FileError::NotRegular();
}
} // namespace

FileError FILEB::RegularFileError(const char* path, bool missingOk)
{
    if (!path || !*path) return FileError::System(ENOENT);
    struct stat status;
    if (stat(path, &status) != 0)
        return missingOk && errno == ENOENT ? FileError() : FileError::System(errno);
    return modeError(status.st_mode);
}

namespace
{
FileIdentity identityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.Known = true;
    identity.Device = static_cast<uint64_t>(status.st_dev);
    identity.Inode = static_cast<uint64_t>(status.st_ino);
    return identity;
}
} // namespace

FileIdentity FileIdentity::OfDescriptor(int fd)
{
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) return FileIdentity();
    return identityOf(status);
}

FileIdentity FileIdentity::OfPath(const char* path)
{
    struct stat status;
    if (!path || !*path || stat(path, &status) != 0) return FileIdentity();
    return identityOf(status);
}

FileError FILEB::ReplaceError(const char* path)
{
    if (!path || !*path) return FileError::System(ENOENT);
    struct stat status;
    if (lstat(path, &status) != 0) return errno == ENOENT ? FileError() : FileError::System(errno);
    // A link is written through, so what it names decides; a link that names
    // nothing, or itself, has no file to write, and the save's rename would
    // put a file in the link's place.
    if (S_ISLNK(status.st_mode) && stat(path, &status) != 0) return FileError::System(errno);
    if (const FileError kind = modeError(status.st_mode)) return kind;
    // The rename needs only the folder's permission: a file the user may not
    // write (its mode, another owner's) would silently become one of his.
    if (!UserMayWrite(path)) return FileError::System(errno);
    return FileError();
}

FILEB::~FILEB()
{
    free(Membuf);
    Close();
}

bool FILEB::Open(const char* mode, char* buffer, size_t size)
{
    if (Handle || !Valid() || Len == 0) return false;
    FILE* opened = fopen(Str, mode);
    if (!opened) return false;
    if (buffer) setvbuf(opened, buffer, _IOFBF, size);
    Handle = opened;
    return true;
}

FileError FILEB::OpenRegular()
{
    if (Handle) return FileError::System(EBUSY);
    if (!Valid() || Len == 0) return FileError::System(ENOENT);
    // Opening a device is not harmless (a tape rewinds, a terminal becomes
    // the controlling one): what is no regular file is refused by its status
    // alone, and the open's own status below catches a swap in between.
    if (const FileError refused = RegularFileError(Str, false)) return refused;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, for ever.
    const int fd = open(Str, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileError::System(errno);
    struct stat status;
    FileError error = fstat(fd, &status) != 0 ? FileError::System(errno) : modeError(status.st_mode);
    FILE* opened = nullptr;
    if (!error)
    {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        opened = fdopen(fd, "rb");
        if (!opened) error = FileError::System(errno);
    }
    if (!opened)
    {
        close(fd);
        return error;
    }
    Handle = opened;
    return FileError();
}

void FILEB::Close()
{
    FILE* closing = Handle;
    Handle = nullptr;
    if (closing) fclose(closing);
}

uint64_t FILEB::ReadToMemory()
{
    if (!TQ_VERIFY(TQ::Sys, Handle)) return 0;
    if (Membuf) FreeMemory();

    // Only a regular file has a size worth reading: the end of a directory
    // stream is a huge position, not a length. A stream without descriptor
    // (memory, cookie) is taken at its word.
    struct stat status;
    const int fd = fileno(Handle);
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) return 0;
    if (fseeko(Handle, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(Handle);
    if (end < 0 || fseeko(Handle, 0, SEEK_SET) != 0) return 0;
    MembufSize = static_cast<uint64_t>(end);

    Membuf = static_cast<char*>(malloc(static_cast<size_t>(MembufSize) + 1));
    if (!TQ_VERIFY(TQ::Sys, Membuf))
    {
        MembufSize = 0;
        return 0;
    }

    // A file that shrank under us yields a short read: no partial image is
    // kept, the caller sees the failure value and goes on.
    const uint64_t size = fread(Membuf, 1, static_cast<size_t>(MembufSize), Handle);
    if (!TQ_VERIFY(TQ::Sys, size == MembufSize))
    {
        free(Membuf);
        Membuf = nullptr;
        MembufSize = 0;
        return 0;
    }
    Membuf[size] = 0;
    return size;
}

void FILEB::FreeMemory()
{
    if (!Membuf)
    {
        // A second release is reported and otherwise harmless.
        TQ::Assert(TQ::Sys, 0, TRDATA_ASR_ASSERT, TQ_FILE_NAME, __LINE__, __func__, "Membuf");
        return;
    }
    free(Membuf);
    Membuf = nullptr;
    MembufSize = 0;
}

bool FILEB::Exist_(const char* path)
{
    if (!path || !*path) return false;
    // O_NONBLOCK: a FIFO without a writer answers at once.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

uint64_t FILEB::GetSize64_(const char* path)
{
    struct stat status;
    if (!path || stat(path, &status) != 0) return 0;
    return static_cast<uint64_t>(status.st_size);
}

int64_t FILEB::GetTimestamp_(const char* path)
{
    struct stat status;
    if (!path || stat(path, &status) != 0) return 0;
    return static_cast<int64_t>(status.st_mtime);
}

bool UserMayWrite(const char* path)
{
    if (!path || !*path)
    {
        errno = ENOENT;
        return false;
    }
    if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0) return true;
    if (errno != ENOENT) return false;
    // Not there: whether it could be made, which its folder decides. A link
    // to nothing is no file to make.
    struct stat status;
    if (lstat(path, &status) == 0)
    {
        errno = ENOENT;
        return false;
    }
    const char* slash = strrchr(path, '/');
    if (!slash) return faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) == 0;
    if (slash == path) return faccessat(AT_FDCWD, "/", W_OK, AT_EACCESS) == 0;
    const std::string folder(path, static_cast<size_t>(slash - path));
    return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

} // namespace Halvo
