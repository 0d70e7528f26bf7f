/*
 * Loads a list of import formats from the numbered sections of an INI file and stores it back. A
 * load starts from the built-in formats, unless the file is foreign, and reads user sections until
 * a number is missing. It then checks the Visual numbers and, where they do not hold together,
 * sorts the user formats by name and numbers the list afresh. Whether that happened is the load's
 * result, by which LoadImportFile decides on saving. A format's index in the list is its section
 * number, so storing rewrites sections by index and removes those left over behind the end.
 */
#include "ImportFormat.h"

#include "Fields.h"
#include "tq.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

// Settings of a format that share its section with the field lines. A new setting must be added
// here too, or readFields would take its key for a field name.
const char* const RESERVED_KEYS[] = {"Name",          "Extension", "Mode",  "Enabled",
                                     "JavaException", "Delimiter", "Visual"};

bool isReservedKey(const char* key)
{
    for (const char* k : RESERVED_KEYS)
        if (strcmp(k, key) == 0) return true;
    return false;
}

std::string sectionName(size_t index)
{
    return "Format" + std::to_string(index);
}

// A text as the writer quoted it: one pair of enclosing double quotes
// taken off, every quote inside kept, so that a saved format reopens the same.
std::string unquoted(const std::string& text)
{
    // Only one pair goes, so a delimiter that is itself a quote, stored as three quotes, comes
    // back as one. The size test keeps a lone quote from counting as both ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The whole text of a value (a ';' inside free text included); empty when
// the key is missing.
std::string textOf(const Halvo::IniBase& ini, const std::string& section, const char* key)
{
    std::string text;
    ini.GetText(section.c_str(), key, text);
    return text;
}

// Bytes of the first character of a UTF-8 text (one byte when the text is
// not UTF-8 there).
size_t firstCharacterBytes(const std::string& text)
{
    if (text.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // The lead byte claims a length, which the text must then bear out: C3 A9 gives 2, while E9
    // alone claims three bytes, more than there are, and gives 1.
    size_t n = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (n > text.size()) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The expression of a field value: what lies between the double quotes
// after the first ',', or, unquoted, the rest of the value. A comment after
// the closing quote is not part of it.
std::string expressionOf(const std::string& rest)
{
    const size_t open = rest.find_first_not_of(" \t");
    if (open != std::string::npos && rest[open] == '"')
    {
        // Searching from the end keeps quotes inside the expression: "a"b" gives a"b. With a
        // single quote, close equals open and the value is returned as it stands.
        const size_t close = rest.rfind('"');
        if (close > open) return rest.substr(open + 1, close - open - 1);
    }
    return rest;
}

// The position text: a decimal number, else false.
bool positionOf(const std::string& text, long* out)
{
    // Leading blanks are skipped here, not left to strtol: for a text of blanks only, strtol would
    // set end to the start, the loop below would move it on to the terminator, and the text would
    // pass as 0.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Refuses a text without digits, one with anything but blanks after the number, and a number
    // that the cast to int in readFields would not keep.
    if (end == begin || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *out = v;
    return true;
}

// A warning about the import-format file, with the line of the call.
#define IMPORT_WARN(function, format, a, b)                                                                  \
    Halvo::TQ::Warning(Halvo::TQ::Sys, 0, TQ_FILE_NAME, __LINE__, function, format, a, b)

// The fields of a user format's section, in the order of its lines.
void readFields(const Halvo::IniSection& section, ImportFormatData& format)
{
    const char* name = format.Name.c_str();
    for (const Halvo::DListEnt* e = section.Lines.First; e; e = e->Next)
    {
        const Halvo::IniLine& line = *static_cast<const Halvo::IniLine*>(e);
        // A line without a value is reported unless it is a comment; either way it adds no field.
        if (!line.Value)
        {
            if (!line.IsComment())
                IMPORT_WARN(__func__, "Import format \"%s\": line \"%s\" is no key and value, ignored", name,
                            line.Key);
            continue;
        }
        // These were read by readUserFormat already and are passed over without a warning.
        if (isReservedKey(line.Key)) continue;
        const std::string value = line.Text();
        if (value.empty()) continue;
        if (fieldFromKey(line.Key) < 0)
        {
            IMPORT_WARN(__func__, "Import format \"%s\": Incorrect field name in ini-file: %s, ignored", name,
                        line.Key);
            continue;
        }
        // The first line of a field wins. This is tested before the limit, so a repeated field in
        // a full format is reported as repeated, not as one too many.
        const bool twice = std::any_of(format.Fields.begin(), format.Fields.end(),
                                       [&](const ImportFormatField& f) { return f.Name == line.Key; });
        if (twice)
        {
            IMPORT_WARN(__func__, "Import format \"%s\": field \"%s\" given twice, the second ignored", name,
                        line.Key);
            continue;
        }
        if (format.Fields.size() >= static_cast<size_t>(ImportFormatData::MAX_FIELDS))
        {
            IMPORT_WARN(__func__, "Import format \"%s\": more than 25 fields, \"%s\" ignored", name,
                        line.Key);
            continue;
        }
        ImportFormatField field;
        field.Name = line.Key;
        // Only the first comma separates, so an expression may hold commas itself: 2,"a{1,3}"
        // gives position 2 and a{1,3}. Without a comma the whole value is the position and the
        // expression stays empty.
        const size_t comma = value.find(',');
        long position = 0;
        if (!positionOf(value.substr(0, comma), &position))
            // the position of a field whose value is no number is 0
            IMPORT_WARN(__func__, "Import format \"%s\": field \"%s\" has no position number, 0 taken", name,
                        line.Key);
        // a negative position is a field the table view does not show: it
        // keeps its capture group
        field.Position = static_cast<int>(position);
        if (comma != std::string::npos) field.Expression = expressionOf(value.substr(comma + 1));
        format.Fields.push_back(std::move(field));
    }
}

// Reads the section of a user format; false when the format is dropped.
// mainSlots and repair follow the numbering check.
bool readUserFormat(const Halvo::IniBase& ini, const Halvo::IniSection& section, size_t already,
                    ImportFormatData& format, int& mainSlots, bool& repair)
{
    const std::string s = section.Name;
    format = ImportFormatData();
    format.Name = unquoted(textOf(ini, s, "Name"));
    format.Extension = textOf(ini, s, "Extension");
    format.Mode = ini.GetInt(s.c_str(), "Mode", 1, 0, 1);
    format.Delimiter = unquoted(textOf(ini, s, "Delimiter"));
    if (format.Delimiter.empty()) format.Delimiter = " ";
    // Cut to one whole character, not one byte, so that a delimiter beyond ASCII is not split in
    // the middle of its UTF-8 sequence.
    format.Delimiter.resize(firstCharacterBytes(format.Delimiter));
    // a format the user disabled stays disabled
    format.Enabled = ini.GetInt(s.c_str(), "Enabled", 1, 0, 1) != 0;
    int visual = 0;
    const bool hasVisual = ini.GetInt(s.c_str(), "Visual", "%i", &visual);
    format.Visual = hasVisual ? visual : static_cast<int>(already);
    // Once a repair is due the count no longer matters, since numbersComplete is then not asked. A
    // main format must have a number other than 0, a sub format must have 0.
    if (!repair)
    {
        const bool sub = format.IsSub();
        if (!sub) ++mainSlots;
        if (!hasVisual || (!sub && format.Visual == 0) || (sub && format.Visual != 0)) repair = true;
    }
    int java = 0;
    format.JavaException = ini.GetInt(s.c_str(), "JavaException", "%i", &java) && java != 0;
    // The format was counted in mainSlots above although it is dropped here. The check then finds
    // fewer main formats than slots, so the numbers are made afresh without a gap.
    if (format.Name.empty())
    {
        Halvo::TQ::Warning(Halvo::TQ::Sys, 0, TQ_FILE_NAME, __LINE__, __func__,
                           "Import format in section [%s] has no name, ignored", s.c_str());
        return false;
    }
    readFields(section, format);
    return true;
}

// Whether the Visual numbers of the main formats fill 1 to mainSlots once each.
bool numbersComplete(const std::vector<ImportFormatData>& list, int mainSlots)
{
    // Duplicates need no test of their own: there are never more main formats than slots, so a
    // number used twice leaves another slot empty. With three slots, the numbers 1, 2, 2 leave
    // slot 3 unfilled.
    std::vector<char> filled(static_cast<size_t>(mainSlots), 0);
    for (const ImportFormatData& f : list)
    {
        if (f.IsSub()) continue;
        if (f.Visual < 1 || f.Visual > mainSlots) return false;
        filled[static_cast<size_t>(f.Visual - 1)] = 1;
    }
    return std::all_of(filled.begin(), filled.end(), [](char c) { return c != 0; });
}

// Sorts the formats from firstUser on by name and numbers the main formats of the whole list from
// 1 in the new order. The old Visual numbers have no say in it, and formats of equal name keep
// their order. firstUser must not exceed the size of the list.
void renumber(std::vector<ImportFormatData>& list, size_t firstUser)
{
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(firstUser), list.end(),
                     PrefImportNameSortFunc);
    int next = 1;
    for (ImportFormatData& f : list)
        f.Visual = f.IsSub() ? 0 : next++;
}

// The UTF-16 code units of a UTF-8 text, one by one; bytes that are not
// UTF-8 are taken as Latin-1, as the editor reads them.
class Utf16Units
{
public:
    // Keeps a reference, so the text must outlive this object. One invalid byte makes the whole
    // text Latin-1; the two readings are never mixed within a name.
    explicit Utf16Units(const std::string& text) : Text(text), Latin1(!validUtf8(text)) {}

    // The next unit, or -1 at the end.
    int Next()
    {
        if (Pending >= 0)
        {
            const int unit = Pending;
            Pending = -1;
            return unit;
        }
        if (At >= Text.size()) return -1;
        const unsigned char c = static_cast<unsigned char>(Text[At]);
        if (Latin1 || c < 0x80)
        {
            ++At;
            return c;
        }
        // The bytes after the lead byte are read without a bounds test, because validUtf8 has
        // shown that they are there. The mask keeps the lead byte's payload: 0x1F for two bytes,
        // 0x0F for three, 0x07 for four.
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        uint32_t cp = c & (0x3F >> (n - 1));
        for (size_t i = 1; i < n; ++i)
            cp = cp << 6 | (static_cast<unsigned char>(Text[At + i]) & 0x3F);
        At += n;
        if (cp < 0x10000) return static_cast<int>(cp);
        // A character above U+FFFF becomes two units, the second kept in Pending for the next
        // call: U+1F600 leaves 0xF600, which gives D83D, then DE00.
        cp -= 0x10000;
        Pending = static_cast<int>(0xDC00 + (cp & 0x3FF));
        return static_cast<int>(0xD800 + (cp >> 10));
    }

private:
    static bool validUtf8(const std::string& s)
    {
        for (size_t i = 0; i < s.size();)
        {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            size_t n = c < 0x80                  ? 1
                       : (c >= 0xC2 && c < 0xE0) ? 2
                       : (c >= 0xE0 && c < 0xF0) ? 3
                       : (c >= 0xF0 && c < 0xF5) ? 4
                                                 : 0;
            // A sequence cut off by the end of the text is invalid, which is what lets Next read
            // ahead freely.
            if (n == 0 || i + n > s.size()) return false;
            for (size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
            i += n;
        }
        return true;
    }

    const std::string& Text;
    bool Latin1;
    size_t At = 0;
    int Pending = -1;
};

} // namespace

// The number after the first '#' of a name, or 0 when there is none: "Log# 2 " gives 2, while
// "#2", "Log#" and "Log#2b" give 0. Blanks around the number are allowed, anything else after it
// is not.
int ImportSubTemplateNumber(const std::string& name)
{
    const size_t hash = name.find('#');
    if (hash == std::string::npos || hash == 0) return 0;
    const size_t from = name.find_first_not_of(" \t", hash + 1);
    if (from == std::string::npos) return 0;
    const size_t to = name.find_last_not_of(" \t");
    const std::string text = name.substr(from, to - from + 1);
    char* end = nullptr;
    errno = 0;
    const long n = strtol(text.c_str(), &end, 10);
    if (*end || errno == ERANGE || n < INT_MIN || n > INT_MAX) return 0;
    return static_cast<int>(n);
}

// Joins the extensions as patterns separated by blanks: tq and tqtcp give "*.tq *.tqtcp".
std::string NonImportFiles::CreateExtString() const
{
    std::string text;
    for (const std::string& e : Extensions)
    {
        if (!text.empty()) text += ' ';
        text += "*." + e;
    }
    return text;
}

// Built once at the first call and shared from then on; a load copies the list before it applies
// the file's settings to it.
const std::vector<ImportFormatData>& ImportPredefinedFormats()
{
    static const std::vector<ImportFormatData> list = []
    {
        ImportFormatData f;
        f.Name = "SysLog";
        f.Extension = "log";
        f.JavaException = false;
        f.Delimiter = "";
        f.Mode = 1;
        f.Enabled = true;
        f.Visual = 1;
        // Each expression has exactly one capture group; what it matches outside the group, such
        // as the white space behind a value, is not captured.
        f.Fields = {{"TIME", 0, "(\\w{3}[\\d\\W]+)\\s"},
                    {"HOST", 1, "(\\(?\\w+\\)?)\\s"},
                    {"LEVEL", 2, "[\\w\\.]+?(\\w+)\\s"},
                    {"TQNAME", 3, "([^:]+):?\\s"},
                    {"TEXT", 4, "(.*)"}};
        return std::vector<ImportFormatData>{f};
    }();
    return list;
}

const std::vector<NonImportFiles>& ImportNonImportFormats()
{
    static const std::vector<NonImportFiles> list = {
        {"TQ Local file", {"tql"}, -1},
        {"TQD Raw file", {"tqd"}, -3},
        {"TQ Raw file", {"tq", "tqtcp", "tqudp"}, -2},
    };
    return list;
}

// Orders names by their UTF-16 units, so case counts and a character above U+FFFF comes before
// U+FF5E, unlike in byte order. The end of a name reads as -1, below any unit, so "Log" comes
// before "Log 2". Equal names return false, as a sort requires.
bool PrefImportNameSortFunc(const ImportFormatData& a, const ImportFormatData& b)
{
    Utf16Units x(a.Name);
    Utf16Units y(b.Name);
    for (;;)
    {
        const int u = x.Next();
        const int v = y.Next();
        if (u != v) return u < v;
        if (u < 0) return false;
    }
}

// Replaces list and returns whether its Visual numbers had to be made afresh, that is, whether the
// list now differs from the file. A foreign file contributes its own formats only, without the
// built-in ones.
bool ImportLoadFormats(const Halvo::IniBase& ini, std::vector<ImportFormatData>& list, bool foreign)
{
    list.clear();
    int mainSlots = 0;
    bool repair = false;
    size_t start = 0;
    if (!foreign)
    {
        list = ImportPredefinedFormats();
        for (size_t i = 0; i < list.size(); ++i)
        {
            ++mainSlots;
            const std::string s = sectionName(i);
            // A built-in format without a section keeps its defaults, which is no reason for a
            // repair. From a section only Extension, Enabled and Visual are taken; name, delimiter
            // and fields stay the program's.
            if (!ini.FindSection(s.c_str())) continue;
            ImportFormatData& f = list[i];
            const std::string extension = textOf(ini, s, "Extension");
            if (!extension.empty()) f.Extension = extension;
            f.Enabled = ini.GetInt(s.c_str(), "Enabled", 1, 0, 1) != 0;
            int visual = static_cast<int>(i);
            const bool hasVisual = ini.GetInt(s.c_str(), "Visual", "%i", &visual);
            f.Visual = visual;
            if (!hasVisual || visual == 0) repair = true;
        }
        start = static_cast<size_t>(ImportPredefineCount);
    }
    for (size_t n = start;; ++n)
    {
        const std::string s = sectionName(n);
        const Halvo::IniSection* section = ini.FindSection(s.c_str());
        // The first missing number ends the list: with Format1, Format2 and Format4 present,
        // Format4 is not read.
        if (!section) break;
        // In a foreign file a section without a name is passed over silently; otherwise
        // readUserFormat warns of it.
        if (foreign && !section->FindKey("Name")) continue;
        ImportFormatData format;
        if (readUserFormat(ini, *section, list.size(), format, mainSlots, repair))
            list.push_back(std::move(format));
    }
    if (!repair && !numbersComplete(list, mainSlots)) repair = true;
    if (repair) renumber(list, foreign ? 0 : static_cast<size_t>(ImportPredefineCount));
    return repair;
}

// Writes each format to the section of its index. The first ImportPredefineCount entries must be
// the built-in formats, because neither their names nor their fields are written.
void ImportStoreFormats(Halvo::IniParser& ini, const std::vector<ImportFormatData>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        const ImportFormatData& f = list[i];
        const std::string s = sectionName(i);
        const char* sec = s.c_str();
        // The old section goes first, since setting keys alone would leave lines of fields the
        // format no longer has. The loop also removes further sections of the same name.
        while (ini.DeleteSection(sec))
        {
        }
        const bool user = i >= static_cast<size_t>(ImportPredefineCount);
        if (user) ini.SetStr(sec, "Name", ("\"" + f.Name + "\"").c_str());
        ini.SetStr(sec, "Extension", f.Extension.c_str());
        ini.SetStr(sec, "Enabled", f.Enabled ? "1" : "0");
        ini.SetStr(sec, "Visual", std::to_string(f.Visual).c_str());
        if (!user) continue;
        ini.SetStr(sec, "JavaException", f.JavaException ? "1" : "0");
        ini.SetStr(sec, "Delimiter", ("\"" + f.Delimiter + "\"").c_str());
        ini.SetStr(sec, "Mode", std::to_string(f.Mode).c_str());
        // Written in list order, which is the order readFields finds them in again. The quotes
        // around the expression are those expressionOf takes off.
        for (const ImportFormatField& field : f.Fields)
            ini.SetStr(sec, field.Name.c_str(),
                       (std::to_string(field.Position) + ",\"" + field.Expression + "\"").c_str());
    }
    // Sections left from a longer list would be read as formats again at the next load. When five
    // formats shrink to three, Format3 and Format4 are removed here.
    for (size_t n = list.size();; ++n)
    {
        const std::string s = sectionName(n);
        if (!ini.FindSection(s.c_str())) break;
        while (ini.DeleteSection(s.c_str()))
        {
        }
    }
}

bool SaveImportFile(Halvo::IniFile& ini, const std::vector<ImportFormatData>& list)
{
    ImportStoreFormats(ini, list);
    return ini.Flush(false) != 0;
}

// The result speaks of the saving, not of the reading: it is false only when a repaired list could
// not be saved, and list is filled even then.
bool LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign, bool saveRepaired)
{
    const bool repaired = ImportLoadFormats(ini, list, foreign);
    if (repaired && saveRepaired) return SaveImportFile(ini, list);
    return true;
}

bool LoadImportFile(const char* path, std::vector<ImportFormatData>& list, bool foreign, bool saveRepaired)
{
    Halvo::IniFile ini;
    ini.Construct(path, nullptr, nullptr, false);
    return LoadImportFile(ini, list, foreign, saveRepaired);
}

bool SaveImportFile(const char* path, const std::vector<ImportFormatData>& list)
{
    Halvo::IniFile ini;
    ini.Construct(path, nullptr, nullptr, false);
    return SaveImportFile(ini, list);
}
