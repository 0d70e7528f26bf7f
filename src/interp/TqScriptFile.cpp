/*
 * Loads a whole script file into memory and tells by a status which step failed. A path goes
 * through QFile::encodeName to the overload that takes bytes; that one opens the file, checks its
 * size and reads it to the end. The caller gets bytes only with status OK and can turn the status
 * into a fixed text.
 */
#include "TqScriptFile.h"

#include "file.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace
{

bool readAll(int fd, off_t size, std::string& bytes)
{
    bytes.clear();
    // The size is just a hint for the reserve: the loop reads on to the end, so a file that
    // reports size 0 is still read whole.
    if (size > 0) bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    for (;;)
    {
        const ssize_t n = read(fd, chunk, sizeof(chunk));
        if (n == 0) return true;
        // A file that grows while it is read stops at the limit.
        if (bytes.size() > static_cast<size_t>(TQSCRIPT_MAX_FILE_BYTES)) return false;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

} // namespace

TqScriptFileStatus TqScriptReadFile(const QString& path, std::string& bytes)
{
    return TqScriptReadFile(QFile::encodeName(path), bytes);
}

TqScriptFileStatus TqScriptReadFile(const QByteArray& encoded, std::string& bytes)
{
    bytes.clear();
    if (encoded.isEmpty()) return TqScriptFileStatus::Missing;
    // Only a regular file is opened: a FIFO would wait for a writer, and a
    // device is not opened at all.
    Halvo::FILEB file(encoded.constData());
    if (const Halvo::FileError refused = file.OpenRegular())
    {
        if (refused.IsNotRegular() || refused.IsDirectory()) return TqScriptFileStatus::NotRegular;
        const int number = refused.SystemNumber();
        // ENOTDIR means that a part of the path before the last is no directory, so no script can
        // be there either.
        return number == ENOENT || number == ENOTDIR ? TqScriptFileStatus::Missing
                                                     : TqScriptFileStatus::Unreadable;
    }
    const int fd = fileno(file.Handle);
    struct stat st;
    TqScriptFileStatus status = TqScriptFileStatus::OK;
    // Asked of the open descriptor, not the path, so this is the size of the very file that is
    // read.
    if (fstat(fd, &st) != 0)
        status = TqScriptFileStatus::Unreadable;
    else if (st.st_size > TQSCRIPT_MAX_FILE_BYTES)
        status = TqScriptFileStatus::TooLarge;
    else if (!readAll(fd, st.st_size, bytes))
        status = TqScriptFileStatus::Unreadable;
    // A failed read may have left the first part of the script in bytes.
    if (status != TqScriptFileStatus::OK) bytes.clear();
    return status;
}

const char* TqScriptFileStatusText(TqScriptFileStatus status)
{
    switch (status)
    {
        case TqScriptFileStatus::OK:
            return "";
        case TqScriptFileStatus::Missing:
            return "Script file not found";
        case TqScriptFileStatus::NotRegular:
            return "Script file is not a regular file";
        case TqScriptFileStatus::Unreadable:
            return "Script file cannot be read";
        case TqScriptFileStatus::TooLarge:
            return "Script file is too large";
    }
    return "";
}
