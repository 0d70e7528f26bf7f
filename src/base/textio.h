#pragma once
// Line-oriented text input and output over a file or over a text in memory,
// so that one INI model serves a file on disk and a section of a list file.

#include "file.h"
#include "str.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>

namespace Halvo
{

class TextIo
{
public:
    virtual ~TextIo() = default;

    // The next line, 0-terminated, or null at the end. The text stays valid
    // until the next call.
    virtual char* ReadLine() = 0;
    virtual void Write(char c) = 0;
    virtual void Write(const char* data, size_t length) = 0;
    // Not an overload of Write: Write(format, number) would silently pick
    // the (data, length) form.
    void WriteFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

protected:
    virtual void WriteV(const char* format, va_list args) __attribute__((format(printf, 2, 0))) = 0;
};

// A text file. Lines are read whole, however long: the line buffer grows to
// the longest line and is reused for the next.
class TextFile : public TextIo, public FILEB
{
public:
    TextFile() = default;
    ~TextFile() override;

    // With name null, path is the whole path; otherwise the path is merged
    // from the directory path, name and extension. Opens nothing.
    bool Construct(const char* path, const char* name = nullptr, const char* extension = nullptr);

    char* ReadLine() override;
    void Write(char c) override;
    void Write(const char* data, size_t length) override;

    // True once a write to the current stream failed; cleared by ClearWriteError.
    bool WriteFailed() const { return WriteError; }
    void ClearWriteError() { WriteError = false; }

protected:
    void WriteV(const char* format, va_list args) override __attribute__((format(printf, 2, 0)));

private:
    char* LineBuf = nullptr;
    size_t LineCap = 0;
    bool WriteError = false;
};

// A text in memory: a StrBase read line by line from its scan position Pos, or
// written to up to its capacity (a piece that does not fit is dropped whole).
class TextBuf : public TextIo
{
public:
    TextBuf() = default;
    explicit TextBuf(StrBase* buffer) { Construct(buffer); }
    ~TextBuf() override;
    TextBuf(const TextBuf&) = delete;
    TextBuf& operator=(const TextBuf&) = delete;

    // Gives the object a new StrDyn of the capacity, owned and released by it;
    // false when it cannot be allocated. A TextBuf holds one buffer for life.
    bool Construct(uint32_t capacity);
    // Reads or writes the caller's buffer, which the caller keeps owning.
    void Construct(StrBase* buffer);
    StrBase* GetBuffer() const { return Buffer; }

    // Returns the line up to the next line feed (which is replaced by 0); a
    // last line without a line feed is not returned.
    char* ReadLine() override;
    void Write(char c) override;
    void Write(const char* data, size_t length) override;

protected:
    void WriteV(const char* format, va_list args) override __attribute__((format(printf, 2, 0)));

private:
    void AssertNoBuffer() const;

    StrBase* Buffer = nullptr;
    StrDyn* Owned = nullptr;
};

// Replacing a file whole: the new content goes to a temporary file beside the
// target, which is renamed over the target only once it is completely
// written, so that a failed write leaves the previous file intact. Through a
// symbolic link the file it points to is replaced and the link kept.
class FileReplacement
{
public:
    FileReplacement() = default;
    ~FileReplacement() { Discard(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the temporary file for writing; null when it cannot be created,
    // and when the target is one that no save may replace
    // (FILEB::ReplaceError). Error() says why; errno does not.
    FILE* Create(const char* path);
    // Flushes, syncs and closes the stream, then renames the temporary file
    // over the target. On any failure, or when writeOk is false, the
    // temporary file is removed and the result is false.
    bool Commit(bool writeOk);
    // Closes the stream and removes the temporary file, if there is one.
    void Discard();
    // Waits until the blocks of every large file replaced so far are freed,
    // which Commit leaves to a helper thread.
    static void AwaitReleases();

    FILE* Stream() const { return Output; }
    const std::string& Target() const { return TargetPath; }
    // Why the last Create or Commit failed.
    FileError Error() const { return LastError; }

private:
    std::string TargetPath;
    std::string Temporary;
    FILE* Output = nullptr;
    FileError LastError;
};

} // namespace Halvo
