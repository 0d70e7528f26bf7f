#pragma once
// A file: its path, its open stream and, on demand, its whole content in
// memory; plus the existence, size and time-stamp queries on any path.

#include "spath.h"

#include <cstdio>

namespace Halvo
{

// An error number of the program's own beside the system's: a FIFO, device
// or socket where a file is read or replaced. The system has no number that
// says so; ErrorText gives its text.
constexpr int ERR_NOT_REGULAR = 0x10000;

// The text of a system error number or of ERR_NOT_REGULAR.
const char* ErrorText(int error);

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
    // the system's error number, EISDIR or ERR_NOT_REGULAR otherwise. What
    // is no regular file is refused before any open; never waits: a FIFO
    // without a writer is refused like any other FIFO.
    int OpenRegular();
    void Close();

    uint64_t ReadToMemory();
    void FreeMemory();
    // Renames the file to its path plus ".bak", replacing an older backup in
    // the same step; only a regular file, and only over a regular file or
    // nothing (false otherwise, and both names are left as they are).
    bool Backup();

    // Why path cannot be read or replaced as a file: 0 for a regular file
    // (after links) and, with missingOk, for a name not in use; EISDIR for a
    // directory, ERR_NOT_REGULAR for a FIFO, device or socket, else the
    // system's error number. Only stats: nothing is opened.
    static int RegularFileError(const char* path, bool missingOk);
    // Why a symbolic link at path cannot be followed to a file: 0 when path
    // is no link or its chain ends in something that is there; else the
    // system's error number (ENOENT for a link to nothing, ELOOP for a
    // loop). A save through such a link would put a file in its place.
    static int LinkTargetError(const char* path);

    static bool Exist_(const char* path);
    static uint64_t GetSize64_(const char* path);
    static int64_t GetTimestamp_(const char* path);
};

} // namespace Halvo
