#include "inifile.h"

#include "tq.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Halvo
{

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What the end of a line loses when it is read (control bytes, blanks); a
// text that ends before a comment loses the same, so that a value reads the
// same whether a comment follows it or not.
bool isTrailing(char c)
{
    return c != 0 && static_cast<unsigned char>(c) <= 32;
}

// A model entry and its text in one heap block; the text follows the object.
template <class T> T* newBlock(const char* text, size_t length, char*& copy)
{
    void* memory = malloc(sizeof(T) + length + 1);
    if (!memory) return nullptr;
    T* entry = new (memory) T;
    copy = reinterpret_cast<char*>(entry + 1);
    memcpy(copy, text, length);
    copy[length] = 0;
    return entry;
}

template <class T> void freeBlock(T* entry)
{
    entry->~T();
    free(entry);
}

void freeLine(IniLine* line)
{
    if (line->ValueOwned) free(line->Value);
    freeBlock(line);
}

void writeText(TextIo& out, const char* text)
{
    out.Write(text, strlen(text));
}

// True when value is exactly what the line's value, separator and comment
// spell out together.
bool textEquals(const IniLine& line, const char* value)
{
    const size_t length = strlen(line.Value);
    if (strncmp(value, line.Value, length) != 0) return false;
    value += length;
    if (!line.Comment) return *value == 0;
    return static_cast<uint8_t>(*value) == line.CommentSep && strcmp(value + 1, line.Comment) == 0;
}

// Gives the line a new value in its own buffer, or in place when it fits;
// false when there was no memory for it, the line as it was.
bool replaceValue(IniLine& line, const char* value)
{
    const size_t length = strlen(value);
    if (line.Value && length <= strlen(line.Value))
    {
        memcpy(line.Value, value, length + 1);
        return true;
    }
    char* copy = strdup(value);
    if (!copy) return false;
    if (line.ValueOwned) free(line.Value);
    line.Value = copy;
    line.ValueOwned = 1;
    return true;
}
} // namespace

// --- IniLine, IniSection ---

std::string IniLine::Text() const
{
    std::string text = Value ? Value : "";
    if (Value && Comment)
    {
        text += static_cast<char>(CommentSep);
        text += Comment;
    }
    return text;
}

IniLine* IniSection::FindKey(const char* key) const
{
    for (DListEnt* e = Lines.First; e; e = e->Next)
    {
        IniLine* line = static_cast<IniLine*>(e);
        if (strcmp(line->Key, key) == 0) return line;
    }
    return nullptr;
}

// --- reading ---

void IniParser::Construct(TextIo& input)
{
    Destruct();
    while (char* line = input.ReadLine())
        ParseLines(line);
    Modified = 0;
}

void IniParser::Construct(const char* text, size_t length)
{
    Destruct();
    // ParseLine cuts the lines in place; the file's bytes stay as they are.
    std::string copy(text, length);
    size_t headers = 1;
    for (const char* p = text;
         (p = static_cast<const char*>(memchr(p, '[', length - static_cast<size_t>(p - text)))); ++p)
        ++headers;
    Index.reserve(headers);
    char* line = copy.data();
    char* const end = line + length;
    while (line < end)
    {
        char* feed = static_cast<char*>(memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!feed) feed = end;
        *feed = 0;
        ParseLines(line);
        line = feed + 1;
    }
    Modified = 0;
}

void IniParser::ParseLines(char* line)
{
    // A file whose lines end in a carriage return alone (as older editors
    // write them) would otherwise be one long line that loses every setting
    // but the first. A carriage return before the line feed, or at the very
    // end, is a trailing byte of its line.
    for (;;)
    {
        char* ret = strchr(line, '\r');
        while (ret && ret[1] == '\r')
            ++ret; // CR CR LF: the last CR belongs to the line feed
        if (!ret || ret[1] == '\n' || ret[1] == 0)
        {
            ParseLine(line);
            return;
        }
        *ret = 0;
        ParseLine(line);
        line = ret + 1;
    }
}

void IniParser::ParseLine(char* line)
{
    while (isBlank(*line))
        ++line;
    if (*line == 0 || *line == '\n' || *line == '\r') return;
    size_t length = strlen(line);
    while (length > 1 && isTrailing(line[length - 1]))
        --length;

    if (line[0] == '[')
    {
        char* text;
        IniSection* section = newBlock<IniSection>(line, length, text);
        if (!section) return;
        section->HasHeader = 1;
        size_t end = length;
        if (char* semicolon = static_cast<char*>(memchr(text, ';', length)))
        {
            end = static_cast<size_t>(semicolon - text);
            while (end > 1 && isTrailing(text[end - 1]))
                --end;
            section->CommentSep = static_cast<uint8_t>(text[end]);
            section->Comment = text + end + 1;
            text[end] = 0;
        }
        section->Name = text + 1;
        if (char* close = static_cast<char*>(memchr(section->Name, ']', end - 1))) *close = 0;
        Link(section, false);
        return;
    }

    IniSection* section = static_cast<IniSection*>(Sections.Last);
    if (!section && !(section = AddSection("", false))) return;
    char* text;
    IniLine* entry = newBlock<IniLine>(line, length, text);
    if (!entry) return;
    entry->Key = text;
    char* equals = text[0] == ';' || text[0] == '"' ? nullptr : strchr(text, '=');
    if (equals)
    {
        char* value = equals + 1;
        while (isBlank(*value))
            ++value;
        if (*value != '"')
        {
            if (char* semicolon = strchr(value, ';'))
            {
                char* end = semicolon;
                while (end > value && isTrailing(end[-1]))
                    --end;
                entry->CommentSep = static_cast<uint8_t>(*end);
                entry->Comment = end + 1;
                *end = 0;
            }
        }
        entry->Value = value;
        char* keyEnd = equals;
        while (keyEnd > text && isBlank(keyEnd[-1]))
            --keyEnd;
        *keyEnd = 0;
    }
    section->Lines.Add(entry);
}

// --- model ---

IniSection* IniParser::NewSection(const char* name, bool header)
{
    char* text;
    IniSection* section = newBlock<IniSection>(name, strlen(name), text);
    if (section)
    {
        section->Name = text;
        section->HasHeader = header;
    }
    return section;
}

IniSection* IniParser::AddSection(const char* name, bool header)
{
    IniSection* section = NewSection(name, header);
    if (!section) return nullptr;
    // The section without a header holds the lines before the first header.
    Link(section, !header);
    return section;
}

void IniParser::Link(IniSection* section, bool atFront)
{
    if (atFront)
        Sections.AddFirst(section);
    else
        Sections.Add(section);
    const std::string_view name(section->Name);
    auto found = Index.find(name);
    if (found == Index.end())
    {
        Index.emplace(name, Named{section, 1});
        return;
    }
    const uint32_t count = found->second.Count + 1;
    if (!atFront)
    {
        found->second.Count = count;
        return;
    }
    // The key must be the text of the first section, which outlives it in the index.
    Index.erase(found);
    Index.emplace(name, Named{section, count});
}

void IniParser::Unlink(IniSection* section)
{
    DListEnt* const next = section->Next;
    Sections.Remove(section);
    auto found = Index.find(std::string_view(section->Name));
    if (found == Index.end()) return;
    if (found->second.Count <= 1)
    {
        Index.erase(found);
        return;
    }
    const uint32_t count = found->second.Count - 1;
    if (found->second.First != section)
    {
        found->second.Count = count;
        return;
    }
    IniSection* following = nullptr;
    for (DListEnt* e = next; e && !following; e = e->Next)
    {
        IniSection* candidate = static_cast<IniSection*>(e);
        if (strcmp(candidate->Name, section->Name) == 0) following = candidate;
    }
    Index.erase(found);
    if (following) Index.emplace(std::string_view(following->Name), Named{following, count});
}

void IniParser::AppendKeyLine(IniSection& section, const char* key, const char* value)
{
    const size_t keyLength = strlen(key);
    const size_t valueLength = strlen(value);
    std::string text(key, keyLength);
    text += '\0';
    text.append(value, valueLength);
    char* copy;
    IniLine* line = newBlock<IniLine>(text.data(), text.size(), copy);
    if (!line) return;
    line->Key = copy;
    line->Value = copy + keyLength + 1;
    section.Lines.Add(line);
}

void IniParser::FreeSection(IniSection* section)
{
    while (!section->Lines.IsEmpty())
    {
        IniLine* line = static_cast<IniLine*>(section->Lines.First);
        section->Lines.Remove(line);
        freeLine(line);
    }
    freeBlock(section);
}

void IniParser::Destruct()
{
    Index.clear();
    while (!Sections.IsEmpty())
    {
        IniSection* section = static_cast<IniSection*>(Sections.First);
        Sections.Remove(section);
        FreeSection(section);
    }
}

IniSection* IniParser::FindSection(const char* name) const
{
    const auto found = Index.find(std::string_view(name));
    return found == Index.end() ? nullptr : found->second.First;
}

IniLine* IniParser::FindLine(const char* section, const char* key) const
{
    const IniSection* found = FindSection(section);
    return found ? found->FindKey(key) : nullptr;
}

const char* IniParser::GetStr(const char* section, const char* key) const
{
    const IniLine* line = FindLine(section, key);
    return line ? line->Value : nullptr;
}

bool IniParser::GetText(const char* section, const char* key, std::string& out) const
{
    const IniLine* line = FindLine(section, key);
    if (!line || !line->Value) return false;
    out = line->Text();
    return true;
}

bool IniParser::GetInt(const char* section, const char* key, const char* format, int* out) const
{
    const char* value = GetStr(section, key);
    if (!value) return false;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return sscanf(value, format, out) == 1;
#pragma GCC diagnostic pop
}

void IniParser::SetStr(const char* section, const char* key, const char* value)
{
    if (!value) value = "";
    IniSection* found = FindSection(section);
    if (!found)
    {
        found = AddSection(section, *section != 0);
        if (found) AppendKeyLine(*found, key, value);
        Modified = 1;
        return;
    }
    IniLine* line = found->FindKey(key);
    if (!line)
    {
        AppendKeyLine(*found, key, value);
        Modified = 1;
        return;
    }
    if (line->Value && textEquals(*line, value)) return;

    // A line without value (a raw line) simply receives one.
    if (!replaceValue(*line, value)) return;
    // The old comment goes with the old value: free text that holds a ';'
    // comes back from the caller whole, and keeping the comment would write
    // its tail a second time.
    line->Comment = nullptr;
    line->CommentSep = 0;
    Modified = 1;
}

void IniParser::SetValue(const char* section, const char* key, const char* value)
{
    IniSection* found = FindSection(section);
    IniLine* line = found ? found->FindKey(key) : nullptr;
    if (!line || !line->Value || !line->Comment)
    {
        SetStr(section, key, value);
        return;
    }
    if (strcmp(line->Value, value) == 0) return;
    if (!replaceValue(*line, value)) return;
    Modified = 1;
}

void IniParser::SetKey(const char* section, const char* key)
{
    IniSection* found = FindSection(section);
    if (found && found->FindKey(key)) return;
    if (!found && !(found = AddSection(section, *section != 0))) return;
    char* copy;
    IniLine* line = newBlock<IniLine>(key, strlen(key), copy);
    if (!line) return;
    line->Key = copy;
    found->Lines.Add(line);
    Modified = 1;
}

void IniParser::AddKey(const char* section, const char* key, const char* value)
{
    IniSection* found = FindSection(section);
    if (!found && !(found = AddSection(section, *section != 0))) return;
    AppendKeyLine(*found, key, value ? value : "");
    Modified = 1;
}

bool IniParser::DeleteSection(const char* section)
{
    IniSection* found = FindSection(section);
    if (!found) return false;
    Unlink(found);
    FreeSection(found);
    Modified = 1;
    return true;
}

int IniParser::DropRepeatedSections()
{
    int dropped = 0;
    for (DListEnt* e = Sections.First; e;)
    {
        IniSection* section = static_cast<IniSection*>(e);
        e = e->Next;
        if (FindSection(section->Name) == section) continue;
        Unlink(section);
        FreeSection(section);
        ++dropped;
    }
    if (dropped) Modified = 1;
    return dropped;
}

// --- writing ---

void IniParser::WriteSection(TextIo& out, const IniSection& section, bool compact) const
{
    if (section.HasHeader)
    {
        out.Write('[');
        writeText(out, section.Name);
        out.Write(']');
        if (!compact && section.Comment)
        {
            out.Write(static_cast<char>(section.CommentSep));
            writeText(out, section.Comment);
        }
        out.Write('\n');
    }

    // The empty line goes before the comment lines that end the section:
    // they belong to the next header.
    uint32_t trailingComments = 0;
    for (DListEnt* e = section.Lines.Last; e && static_cast<IniLine*>(e)->Key[0] == ';'; e = e->Prev)
        ++trailingComments;
    const uint32_t count = section.Lines.Count;
    const uint32_t blankAfter = count > trailingComments ? count - trailingComments : count;

    uint32_t number = 0;
    for (DListEnt* e = section.Lines.First; e; e = e->Next)
    {
        const IniLine& line = *static_cast<IniLine*>(e);
        ++number;
        if (compact && line.IsComment()) continue;
        writeText(out, line.Key);
        if (line.Value)
        {
            out.Write('=');
            writeText(out, line.Value);
            if (!compact && line.Comment)
            {
                out.Write(static_cast<char>(line.CommentSep));
                writeText(out, line.Comment);
            }
        }
        out.Write('\n');
        if (!compact && number == blankAfter) out.Write('\n');
    }
}

void IniParser::Flush(TextIo& out, bool compact, bool keepModified)
{
    for (DListEnt* e = Sections.First; e; e = e->Next)
        WriteSection(out, *static_cast<IniSection*>(e), compact);
    if (!keepModified) Modified = 0;
}

uint64_t IniParser::CompactCapacity() const
{
    uint64_t size = 11;
    for (DListEnt* s = Sections.First; s; s = s->Next)
    {
        const IniSection* section = static_cast<IniSection*>(s);
        size += strlen(section->Name) + 4;
        for (DListEnt* l = section->Lines.First; l; l = l->Next)
        {
            const IniLine* line = static_cast<IniLine*>(l);
            size += strlen(line->Key) + 2 + (line->Value ? strlen(line->Value) : 0);
        }
    }
    return size;
}

// --- IniBase ---

int IniBase::GetInt(const char* section, const char* key, int defaultValue, int min, int max) const
{
    const char* text = GetStr(section, key);
    if (text)
    {
        // "%i" as strtoll reads it, so that a value beyond int is reported as
        // it stands instead of wrapping.
        char* end = nullptr;
        errno = 0;
        const long long value = strtoll(text, &end, 0);
        if (end != text)
        {
            if (errno == 0 && value >= min && value <= max) return static_cast<int>(value);
            TQ::Warning(TQ::Sys, 0, "inifile.cpp", __LINE__, "GetInt",
                        "IniBase::GetInt: value %lld is out of range [%d..%d], taking the default %d", value,
                        min, max, defaultValue);
            return defaultValue;
        }
    }
    if (defaultValue < min || defaultValue > max)
        TQ::Warning(TQ::Sys, 0, "inifile.cpp", __LINE__, "GetInt",
                    "IniBase::GetInt: value %d is out of range [%d..%d], taking the default %d", defaultValue,
                    min, max, defaultValue);
    return defaultValue;
}

// --- IniFile ---

void IniFile::Construct(const char* directory, const char* name, const char* extension, bool noRead)
{
    Destruct();
    Held = IniHold::None;
    HeldReason = FileError();
    ReadFailure = FileError();
    TxtFile.Construct(directory, name, extension);
    FileTime = 0;
    std::string().swap(Found);
    if (!noRead) ReadTextFile();
    Constructed = 1;
}

int IniFile::ReadTextFile()
{
    // Only a regular file is read: a FIFO would wait for a writer and a
    // device (a link to /dev/zero) would never end.
    ReadFailure = TxtFile.OpenRegular();
    if (ReadFailure) return 0;
    // Read whole, so that the model is made from exactly the bytes the
    // owner may compare with what it is about to write.
    std::string bytes;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, TxtFile.Handle)) > 0)
        bytes.append(chunk, got);
    const bool failed = ferror(TxtFile.Handle) != 0;
    TxtFile.Close();
    if (failed)
    {
        ReadFailure = FileError::System(errno ? errno : EIO);
        return 0;
    }
    Found = std::move(bytes);
    IniParser::Construct(Found.data(), Found.size());
    FileTime = static_cast<uint64_t>(FILEB::GetTimestamp_(TxtFile.c_str()));
    return 1;
}

int IniFile::Flush(bool compact)
{
    if (!Modified) return 1;
    if (IsHeld())
    {
        LastError = FileError::System(ECANCELED);
        return 0;
    }
    // A file that cannot be written is the user's matter, not a fault of
    // the program: the caller tells the user, with the reason kept here.
    FileReplacement replacement;
    FILE* stream = TxtFile.IsOpen() ? nullptr : replacement.Create(TxtFile.c_str());
    if (!stream)
    {
        LastError = TxtFile.IsOpen() ? FileError::System(EBUSY) : replacement.Error();
        return 0;
    }
    TxtFile.Handle = stream;
    TxtFile.ClearWriteError();
    errno = 0;
    IniParser::Flush(TxtFile, compact, true);
    TxtFile.Handle = nullptr;
    if (!replacement.Commit(!TxtFile.WriteFailed()))
    {
        LastError = replacement.Error();
        return 0;
    }
    LastError = FileError();
    Modified = 0;
    FileTime = static_cast<uint64_t>(FILEB::GetTimestamp_(replacement.Target().c_str()));
    return 1;
}

void IniFile::Destruct()
{
    if (!Constructed) return;
    Flush(false);
    IniParser::Destruct();
    Constructed = 0;
}

// --- IniBuf ---

bool IniBuf::FlushTo(TextBuf& out)
{
    const uint64_t capacity = CompactCapacity();
    if (capacity >= UINT32_MAX || !out.Construct(static_cast<uint32_t>(capacity))) return false;
    Flush(out, true, false);
    return true;
}

} // namespace Halvo
