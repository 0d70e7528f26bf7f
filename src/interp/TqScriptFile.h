#pragma once
// Reading a script file whole, as the front end parses it: a regular file
// only, so that a directory or a FIFO is refused instead of read or waited on.

#include <QString>

#include <string>

enum class TqScriptFileStatus
{
    OK,
    Missing,
    NotRegular,
    Unreadable,
    TooLarge,
};

// The largest script file read: the recognisers take some hundred bytes for
// every token, so a larger script could not be parsed in memory anyway.
constexpr long long TQSCRIPT_MAX_FILE_BYTES = 64ll << 20;

// Reads the file at path (converted with QFile::encodeName) into bytes.
TqScriptFileStatus TqScriptReadFile(const QString& path, std::string& bytes);
// The same for a path given as the file system's bytes, which need not be
// valid UTF-8.
TqScriptFileStatus TqScriptReadFile(const QByteArray& path, std::string& bytes);

// What failed, for the trace and the tools ("" for OK).
const char* TqScriptFileStatusText(TqScriptFileStatus status);
