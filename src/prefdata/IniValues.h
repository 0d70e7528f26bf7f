#pragma once
// Typed reading and writing of single INI values for the settings store.
// Readers leave the target as it was when the key is missing or its value
// does not convert, so callers fill their defaults first.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace Halvo
{
class IniParser;
}

namespace IniValues
{

// Values found in a file but not taken (no number, out of range, a line
// that does not parse): the readers count them, so that loading can tell
// whether what it writes back still holds all that the file held.
void NoteRepair();
int RepairCount();
void ResetRepairs();

// "%i": decimal, or hexadecimal after "0x"; a value beyond int does not convert.
bool ReadInt(const Halvo::IniParser& ini, const char* section, const char* key, int& value);
bool ReadInt64(const Halvo::IniParser& ini, const char* section, const char* key, int64_t& value);
// True for any number other than 0.
bool ReadBool(const Halvo::IniParser& ini, const char* section, const char* key, bool& value);
// A colour as an unsigned 32-bit number ("0x%08X"; a negative int is taken
// as its 32-bit pattern).
bool ReadColor(const Halvo::IniParser& ini, const char* section, const char* key, uint32_t& value);
// Free text whole, ';' included; false when the key or a value is missing.
bool ReadText(const Halvo::IniParser& ini, const char* section, const char* key, QString& value);
// A file path (decoded as file names are).
bool ReadPath(const Halvo::IniParser& ini, const char* section, const char* key, QString& value);

void WriteInt(Halvo::IniParser& ini, const char* section, const char* key, int64_t value);
void WriteBool(Halvo::IniParser& ini, const char* section, const char* key, bool value);
void WriteColor(Halvo::IniParser& ini, const char* section, const char* key, uint32_t value);
void WriteText(Halvo::IniParser& ini, const char* section, const char* key, const QString& value);
void WritePath(Halvo::IniParser& ini, const char* section, const char* key, const QString& value);

// One line of a section as a writer wants it: a key with a value, or (without
// value) a line whose whole text is the key.
struct SectionLine
{
    QByteArray Key;
    QByteArray Value;
    bool HasValue = true;
};

// Makes the section hold exactly these lines, in this order; a section that
// already does is left alone, so that an unchanged list does not make the
// file modified. An empty list removes the section.
void RewriteSection(Halvo::IniParser& ini, const char* section, const QList<SectionLine>& lines);

// Deletes every section named prefix + a decimal number >= from, also those
// behind a gap in the numbering, which a numbered list would never reach.
void DeleteNumberedSections(Halvo::IniParser& ini, const char* prefix, int from);

// Number parsing as "%i" does it, on a whole text or its head.
bool ParseInt64(const char* text, int64_t& value, const char** end = nullptr);

// Text as the settings files hold it: UTF-8 both ways; bytes that are not
// UTF-8 (files of older versions) are read as Latin-1. Line breaks would
// split the line in the file, so they are written as blanks.
QString FromIni(const char* bytes);
QString FromIni(const QByteArray& bytes);
QByteArray ToIni(const QString& text);
QByteArray PathToIni(const QString& path);
QString PathFromIni(const QByteArray& bytes);

// "0x%08X" without the printf family.
QByteArray ColorText(uint32_t value);

} // namespace IniValues
