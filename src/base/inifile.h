#pragma once
// The program's INI dialect: a model that keeps every section, key line,
// comment line and trailing comment in file order, so that a rewrite keeps
// what the user wrote around the values.

#include "dlist.h"
#include "textio.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Halvo
{

// One stored line, in one heap block with its own copy of the text.
struct IniLine : DListEnt
{
    char* Key = nullptr;     // the key; the whole text of a comment or raw line
    char* Comment = nullptr; // trailing comment, or null
    uint8_t CommentSep = 0;  // the byte between the value and its comment
    uint8_t ValueOwned = 0;  // Value is a heap copy of its own
    char* Value = nullptr;   // null for comment lines and raw lines

    bool IsComment() const { return !Value && Key[0] == ';'; }
    // The value as the file holds it: value, separator and comment. Free text
    // that holds a ';' is split by the dialect; this puts it back together.
    std::string Text() const;
};

// One section, in one heap block with its own copy of the header line.
struct IniSection : DListEnt
{
    char* Name = nullptr;    // "" for the lines before the first header
    char* Comment = nullptr; // trailing comment of the header, or null
    uint8_t CommentSep = 0;
    uint8_t HasHeader = 0; // false only for the unnamed leading section
    DListBase Lines;

    IniLine* FindKey(const char* key) const;
};

class IniParser
{
public:
    uint8_t Modified = 0;
    DListBase Sections;

    IniParser() = default;
    ~IniParser() { Destruct(); }
    IniParser(const IniParser&) = delete;
    IniParser& operator=(const IniParser&) = delete;

    // Replaces the model by the lines read from input; clears Modified.
    // A carriage return that no line feed follows ends a line too.
    void Construct(TextIo& input);
    // The same over a text in memory; the last line needs no line feed.
    void Construct(const char* text, size_t length);
    void Destruct();

    IniSection* FindSection(const char* name) const;
    IniSection* FirstSection() const { return static_cast<IniSection*>(Sections.First); }
    IniLine* FindLine(const char* section, const char* key) const;

    // The stored value; null when the section, the key or a value is missing.
    const char* GetStr(const char* section, const char* key) const;
    // The value with its separator and comment (see IniLine::Text); false
    // when the section, the key or a value is missing.
    bool GetText(const char* section, const char* key, std::string& out) const;
    // Reads the value with the scanf format into out; true when one item was read.
    bool GetInt(const char* section, const char* key, const char* format, int* out) const;

    // Sets the value, appending the section and the key when missing. A new
    // value replaces the old one together with its trailing comment; a value
    // equal to the line's whole text changes nothing.
    void SetStr(const char* section, const char* key, const char* value);
    // Sets a value that can hold no ';' (a number): the line's trailing
    // comment stays with it, and an equal value changes nothing.
    void SetValue(const char* section, const char* key, const char* value);
    // Appends a line without value unless the section already holds that key.
    void SetKey(const char* section, const char* key);
    void AddKey(const char* section, const char* key, const char* value);
    // Removes the first section of that name; false (and no change) when there is none.
    bool DeleteSection(const char* section);
    // Removes every section whose name an earlier section already has (the
    // lookups never reach them); returns how many went.
    int DropRepeatedSections();

    void Flush(TextIo& out, bool compact, bool keepModified);

protected:
    // Upper bound of the compact text's length, as the list file sizes it.
    uint64_t CompactCapacity() const;

private:
    // The first section of each name and how many sections have it, so
    // that a lookup does not walk a file of many sections.
    struct Named
    {
        IniSection* First;
        uint32_t Count;
    };
    std::unordered_map<std::string_view, Named> Index;

    void ParseLines(char* line);
    void ParseLine(char* line);
    void Link(IniSection* section, bool atFront);
    void Unlink(IniSection* section);
    IniSection* AddSection(const char* name, bool header);
    IniSection* NewSection(const char* name, bool header);
    void AppendKeyLine(IniSection& section, const char* key, const char* value);
    void FreeSection(IniSection* section);
    void WriteSection(TextIo& out, const IniSection& section, bool compact) const;
};

// The model with the range-checked integer getter that the settings use.
class IniBase : public IniParser
{
public:
    using IniParser::GetInt;

    // The "%i" value of the key when it lies within min..max; otherwise the
    // default, with a warning when a value (or the default) is out of range.
    int GetInt(const char* section, const char* key, int defaultValue, int min, int max) const;
};

// Why an INI file is not written in this run.
enum class IniHold : uint8_t
{
    None,           // written as usual
    Unread,         // could not be read: written over, the user's file would give way to the defaults
    NotRegular,     // a FIFO, device, socket or directory: neither read nor replaced
    ReadOnly,       // read, but this user may not write the file
    FolderReadOnly, // read (or not there), but this user may not write its folder
    Damaged,        // read with damage, and the file as found could not be kept beside it
};

// An INI file on disk.
class IniFile : public IniBase
{
public:
    uint8_t Constructed = 0;
    // Why nothing is written in this run, None while the file may be
    // written: while held, Flush fails and Destruct writes nothing.
    IniHold Held = IniHold::None;
    // The system's reason of the hold, where it has one.
    FileError HeldReason;
    // Set once the user has been told that the run's changes of this held
    // file stay in memory. A binding keeps it: the run's changes are the
    // same wherever the file is bound next, and the user knows of them.
    // The owner clears it for a new run.
    uint8_t HeldTold = 0;
    TextFile TxtFile;
    uint64_t FileTime = 0;
    // The file's bytes as last read (empty when it could not be read); the
    // owner may free them.
    std::string Found;

    IniFile() = default;
    ~IniFile() { Destruct(); }

    bool IsHeld() const { return Held != IniHold::None; }
    // Holds the file for the rest of the binding, for why and its reason.
    void Hold(IniHold why, FileError reason = FileError())
    {
        Held = why;
        HeldReason = reason;
    }
    // A file held only because this user may not write it or its folder:
    // it was read, and the run's changes stay in memory.
    bool HeldForWriting() const { return Held == IniHold::ReadOnly || Held == IniHold::FolderReadOnly; }

    // Binds the model to directory/name.extension (or to the whole path in
    // directory when name is null) and reads it unless noRead. Ends a hold
    // (not what was told of it).
    void Construct(const char* directory, const char* name, const char* extension, bool noRead);
    // 1 when the file was read (its bytes kept in Found); 0 when it cannot
    // be opened or read (the model stays), and when it is no regular file.
    int ReadTextFile();
    // Why the last read failed: ENOENT for a missing file, EISDIR or
    // NotRegular for one that is no regular file; none after a read.
    FileError ReadError() const { return ReadFailure; }
    // Writes a modified model to a temporary file beside the target and
    // renames it over the target. 1 on success or when there was nothing to
    // write; 0 on failure or while Held, the target untouched and the model
    // still modified.
    int Flush(bool compact);
    // Why the last Flush failed (none after a success).
    FileError Error() const { return LastError; }
    // Flushes a modified model in the full form and frees it.
    void Destruct();

    const char* GetPath() const { return TxtFile.c_str(); }

private:
    FileError LastError;
    FileError ReadFailure;
};

// An INI model whose text goes into a memory buffer (the list file's INI section).
class IniBuf : public IniBase
{
public:
    // Gives out a new buffer of the model's compact size and writes the
    // compact form into it; false when the buffer cannot be allocated.
    bool FlushTo(TextBuf& out);
};

} // namespace Halvo
