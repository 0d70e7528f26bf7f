/*
 * Converts single INI values between text and typed form, and edits whole sections line by line.
 * The typed number readers all go through ParseInt64 and then check their own range, writing to
 * the target only on success. Values that are present but refused raise a repair count shared by
 * the whole process. Text and paths have separate conversions, because a path must give back the
 * bytes of the file's name while other text is plain UTF-8.
 */
#include "IniValues.h"

#include "inifile.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace IniValues
{

namespace
{

bool isValidUtf8(const char* text, int length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + length;
    while (p < end)
    {
        const unsigned char c = *p++;
        if (c < 0x80) continue;
        int follow;
        uint32_t code;
        // C0 and C1 could only begin over-long forms, so the two-byte leads start at C2 and need
        // no check for them below.
        if (c >= 0xC2 && c <= 0xDF)
        {
            follow = 1;
            code = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            follow = 2;
            code = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            follow = 3;
            code = c & 0x07;
        }
        else
            return false;
        // Checked before the bytes are read, so a sequence cut off at the end is refused without
        // reading past it.
        if (end - p < follow) return false;
        for (int i = 0; i < follow; ++i)
        {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        p += follow;
        // Over-long forms, surrogates and values beyond Unicode.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

// Works on its own copy and keeps the length: a CR LF pair becomes two blanks.
QByteArray oneLine(QByteArray bytes)
{
    for (char& c : bytes)
    {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return bytes;
}

} // namespace

bool ParseInt64(const char* text, int64_t& value, const char** end)
{
    if (!text) return false;
    char* stop = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    // Base 0 goes by the prefix: "0x1F" gives 31, and "010" is octal and gives 8.
    const long long parsed = strtoll(text, &stop, 0);
    if (stop == text || errno == ERANGE) return false;
    value = parsed;
    // Text behind the number is no failure: "12 px" gives 12, with the end at the blank. A caller
    // that wants the whole text to be a number has to look at the end.
    if (end) *end = stop;
    return true;
}

namespace
{
int repairs = 0;
} // namespace

void NoteRepair()
{
    ++repairs;
}

int RepairCount()
{
    return repairs;
}

void ResetRepairs()
{
    repairs = 0;
}

bool ReadInt64(const Halvo::IniParser& ini, const char* section, const char* key, int64_t& value)
{
    // A missing key comes back as null, which ParseInt64 refuses; that case is not counted as a
    // repair.
    const char* text = ini.GetStr(section, key);
    if (ParseInt64(text, value)) return true;
    // a value there that is no number: the default takes its place
    if (text) NoteRepair();
    return false;
}

bool ReadInt(const Halvo::IniParser& ini, const char* section, const char* key, int& value)
{
    int64_t parsed;
    if (!ReadInt64(ini, section, key, parsed)) return false;
    // Tested before the cast, which would change the value: 3000000000 is refused and the caller's
    // default stays.
    if (parsed < INT_MIN || parsed > INT_MAX)
    {
        NoteRepair();
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool ReadBool(const Halvo::IniParser& ini, const char* section, const char* key, bool& value)
{
    int64_t parsed;
    if (!ReadInt64(ini, section, key, parsed)) return false;
    value = parsed != 0;
    return true;
}

bool ReadColor(const Halvo::IniParser& ini, const char* section, const char* key, uint32_t& value)
{
    int64_t parsed;
    if (!ReadInt64(ini, section, key, parsed)) return false;
    // The range covers both spellings of a 32-bit pattern: -1 and 0xFFFFFFFF both give 0xFFFFFFFF,
    // while 0x100000000 is refused.
    if (parsed < INT32_MIN || parsed > UINT32_MAX)
    {
        NoteRepair();
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool ReadText(const Halvo::IniParser& ini, const char* section, const char* key, QString& value)
{
    std::string text;
    if (!ini.GetText(section, key, text)) return false;
    value = FromIni(QByteArray::fromStdString(text));
    return true;
}

bool ReadPath(const Halvo::IniParser& ini, const char* section, const char* key, QString& value)
{
    std::string text;
    if (!ini.GetText(section, key, text)) return false;
    value = PathFromIni(QByteArray::fromStdString(text));
    return true;
}

void WriteInt(Halvo::IniParser& ini, const char* section, const char* key, int64_t value)
{
    // A number holds no ';': the user's comment behind it stays.
    ini.SetValue(section, key, QByteArray::number(static_cast<qlonglong>(value)).constData());
}

void WriteBool(Halvo::IniParser& ini, const char* section, const char* key, bool value)
{
    ini.SetValue(section, key, value ? "1" : "0");
}

void WriteColor(Halvo::IniParser& ini, const char* section, const char* key, uint32_t value)
{
    ini.SetValue(section, key, ColorText(value).constData());
}

void WriteText(Halvo::IniParser& ini, const char* section, const char* key, const QString& value)
{
    ini.SetStr(section, key, ToIni(value).constData());
}

void WritePath(Halvo::IniParser& ini, const char* section, const char* key, const QString& value)
{
    ini.SetStr(section, key, PathToIni(value).constData());
}

namespace
{
bool sectionHolds(const Halvo::IniParser& ini, const char* name, const QList<SectionLine>& lines)
{
    const Halvo::IniSection* section = ini.FindSection(name);
    // A missing section already matches an empty list, so there is nothing to rewrite.
    if (!section) return lines.isEmpty();
    // Equal counts also keep the walk below from running off the end of the section's list.
    if (section->Lines.Count != static_cast<uint32_t>(lines.size())) return false;
    const Halvo::DListEnt* e = section->Lines.First;
    for (const SectionLine& wanted : lines)
    {
        const Halvo::IniLine* line = static_cast<const Halvo::IniLine*>(e);
        // A line without a value differs from one whose value is empty, so the presence of a value
        // is compared before its text.
        if (wanted.Key != line->Key || wanted.HasValue != (line->Value != nullptr)) return false;
        if (wanted.HasValue && wanted.Value != QByteArray::fromStdString(line->Text())) return false;
        e = e->Next;
    }
    return true;
}
} // namespace

void RewriteSection(Halvo::IniParser& ini, const char* section, const QList<SectionLine>& lines)
{
    if (sectionHolds(ini, section, lines)) return;
    ini.DeleteSection(section);
    for (const SectionLine& line : lines)
    {
        if (line.HasValue)
            ini.SetStr(section, line.Key.constData(), line.Value.constData());
        else
            ini.SetKey(section, line.Key.constData());
    }
}

void DeleteNumberedSections(Halvo::IniParser& ini, const char* prefix, int from)
{
    const size_t prefixLength = strlen(prefix);
    // Names are copied first and deleted after the walk, because deleting a section would pull the
    // list entry from under the loop.
    QList<QByteArray> doomed;
    for (const Halvo::DListEnt* e = ini.Sections.First; e; e = e->Next)
    {
        const char* name = static_cast<const Halvo::IniSection*>(e)->Name;
        if (strncmp(name, prefix, prefixLength) != 0) continue;
        const char* digits = name + prefixLength;
        // strtoll would also accept blanks or a sign, so the first character must be a digit.
        if (*digits < '0' || *digits > '9') continue;
        char* end = nullptr;
        errno = 0;
        const long long number = strtoll(digits, &end, 10);
        // The rest of the name must be all number. With from at 2, endings "2" and "07" are
        // deleted, while "1" and "3x" stay.
        if (*end == 0 && errno == 0 && number >= from) doomed.append(name);
    }
    for (const QByteArray& name : doomed)
        ini.DeleteSection(name.constData());
}

QString FromIni(const char* bytes)
{
    return FromIni(QByteArray(bytes));
}

QString FromIni(const QByteArray& bytes)
{
    // Pure ASCII and empty values pass the test as well; Latin-1 is used only when some sequence
    // is malformed.
    if (isValidUtf8(bytes.constData(), bytes.size())) return QString::fromUtf8(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray ToIni(const QString& text)
{
    return oneLine(text.toUtf8());
}

QByteArray PathToIni(const QString& path)
{
    return oneLine(QFile::encodeName(path));
}

QString PathFromIni(const QByteArray& bytes)
{
    // A name whose bytes are not UTF-8 is kept byte for byte where the
    // locale codec keeps such names; elsewhere reading it as Latin-1 at
    // least shows it.
    const QString decoded = QFile::decodeName(bytes);
    // Encoding the decoded name again shows whether the codec lost a byte; if the result differs,
    // the decoded form would name another file.
    if (isValidUtf8(bytes.constData(), bytes.size()) || QFile::encodeName(decoded) == bytes) return decoded;
    return QString::fromLatin1(bytes);
}

QByteArray ColorText(uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray text("0x00000000");
    // Fills the eight digits from the right, four bits at a time: for 0x1A2B the B lands at index
    // 9 and the 1 at index 6, giving "0x00001A2B".
    for (int i = 9; i >= 2; --i)
    {
        text[i] = digits[value & 0xF];
        value >>= 4;
    }
    return text;
}

} // namespace IniValues
