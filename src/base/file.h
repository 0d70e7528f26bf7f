#pragma once
// A file: its path, its open stream and, on demand, its whole content in
// memory; plus the existence, size and time-stamp queries on any path.

#include "spath.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace Halvo
{

// A file as the system knows it, whatever path or link names it: its device
// and inode. Two files on different devices may share an inode number, so
// both are compared. An identity not Known (nothing could be examined) is
// the same file as nothing.
struct FileIdentity
{
    bool Known = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;

    // The file an open descriptor reads, whatever has its name by now.
    static FileIdentity OfDescriptor(int fd);
    // The file that path names now (after links).
    static FileIdentity OfPath(const char* path);

    bool operator==(const FileIdentity& other) const
    {
        return Known && other.Known && Device == other.Device && Inode == other.Inode;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// Why a file could not be read, replaced or written: none, a system error
// number, or the program's own refusal of a FIFO, device or socket where a
// file was meant (the system has no number that says so). The refusal is
// no error number: it never goes through errno, and only the system's
// numbers ever reach strerror.
class FileError
{
public:
    FileError() = default;
    // The system's number (errno); 0 is no error.
    static FileError System(int number);
    static FileError NotRegular();

    explicit operator bool() const { return Number != 0 || Refused; }
    bool operator==(const FileError& other) const
    {
        return Number == other.Number && Refused == other.Refused;
    }
    bool operator!=(const FileError& other) const { return !(*this == other); }

    // A FIFO, device or socket: the program's own refusal.
    bool IsNotRegular() const { return Refused; }
    // A directory: the system's EISDIR.
    bool IsDirectory() const { return Number == EISDIR; }
    // The system's number; 0 for none and for the program's own refusal.
    int SystemNumber() const { return Number; }
    // The system's text of its number, or "Not a regular file".
    const char* Text() const;

private:
    int Number = 0;
    bool Refused = false;
};

class FILEB : public SPath
{
public:
    char* Membuf = nullptr;  // image read by ReadToMemory, 0-terminated; owned
    uint64_t MembufSize = 0; // bytes of the image before its terminator
    FILE* Handle = nullptr;  // the open stream, or null

    FILEB() = default;
    explicit FILEB(const char* path) : SPath(path) {}
    ~FILEB();

    bool IsOpen() const { return Handle != nullptr; }
    // fopen of the path with the mode; false for a refused (over-long) or
    // empty path and when the stream cannot be opened. A given buffer is the
    // stream's before Handle shows the stream: a signal handler writing
    // through Handle never finds a stream without it. Close clears Handle
    // before closing, for the same reader.
    bool Open(const char* mode, char* buffer = nullptr, size_t size = 0);
    // Opens the path for reading when it is a regular file (after links);
    // the system's error (EISDIR for a directory) or NotRegular otherwise.
    // What is no regular file is refused before any open; never waits: a
    // FIFO without a writer is refused like any other FIFO.
    FileError OpenRegular();
    void Close();

    uint64_t ReadToMemory();
    void FreeMemory();

    // Why path cannot be read or replaced as a file: none for a regular file
    // (after links) and, with missingOk, for a name not in use; EISDIR for a
    // directory, NotRegular for a FIFO, device or socket, else the system's
    // error. Only stats: nothing is opened. The one test of "only regular
    // files" that every reader and writer of the program asks.
    static FileError RegularFileError(const char* path, bool missingOk);
    // Why a save may not replace what stands at path: the one rule of every
    // save of the program and its tools. None for a regular file the user
    // may write, for a link to one (the save writes through it, the link is
    // kept) and for a name not in use. Otherwise the system's reason for a
    // link to nothing (ENOENT) or in a loop (ELOOP), a directory (EISDIR) or
    // a file the user may not write (EACCES, EROFS), and NotRegular for a
    // FIFO, device or socket. Only looks: nothing is opened.
    static FileError ReplaceError(const char* path);

    static bool Exist_(const char* path);
    static uint64_t GetSize64_(const char* path);
    static int64_t GetTimestamp_(const char* path);
};

// Whether this user may write path: the file itself when it is there, else
// the folder it would be made in. Asked of the system with the effective
// user's rights; nothing is opened, so no watcher sees the file written.
// False with errno set to the system's reason.
bool UserMayWrite(const char* path);

} // namespace Halvo
