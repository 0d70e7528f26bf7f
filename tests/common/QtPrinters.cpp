/*
 * Turns Qt values and engine strings into readable text for test failure messages. Texts and byte
 * strings share one escaping routine and differ in how they treat bytes from 0x80 up, while the
 * engine's string types all pass through one helper that quotes them as bytes. Lists print their
 * elements through the string printer.
 */
#include "QtPrinters.h"

#include "file.h"
#include "spath.h"
#include "str.h"

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstring>
#include <ostream>

namespace
{

// Both quoting styles escape the quote, the backslash and the control
// characters alike; a character at or above 0x80 is the caller's to decide.
bool putEscaped(unsigned char c, std::ostream& out)
{
    // Returns false without writing anything when the character needs no escape, which leaves the
    // output to the caller.
    static const char hex[] = "0123456789abcdef";
    switch (c)
    {
        case '"':
            out << "\\\"";
            return true;
        case '\\':
            out << "\\\\";
            return true;
        case '\n':
            out << "\\n";
            return true;
        case '\r':
            out << "\\r";
            return true;
        case '\t':
            out << "\\t";
            return true;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7f)
    {
        // The high four bits choose the first digit and the low four the second: 0x1b becomes
        // \x1b.
        out << "\\x" << hex[c >> 4] << hex[c & 15];
        return true;
    }
    return false;
}

// Text: bytes of 0x80 and above are UTF-8 and go out as they are.
void quoteText(const char* text, size_t size, std::ostream& out)
{
    out << '"';
    for (size_t i = 0; i < size; ++i)
        if (!putEscaped(static_cast<unsigned char>(text[i]), out)) out << text[i];
    out << '"';
}

// Bytes: only printable ASCII goes out as it is.
void quoteBytes(const char* bytes, size_t size, std::ostream& out)
{
    static const char hex[] = "0123456789abcdef";
    out << '"';
    for (size_t i = 0; i < size; ++i)
    {
        // Where char is signed, a byte such as 0xc3 would be negative and the shift below would
        // index before the table.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (putEscaped(c, out)) continue;
        if (c < 0x80)
            out << bytes[i];
        else
            out << "\\x" << hex[c >> 4] << hex[c & 15];
    }
    out << '"';
}

void printEngineString(const Halvo::StrBase& text, std::ostream* out)
{
    // A missing buffer prints NULL without quotes, so it can't be confused with an empty string,
    // shown as "".
    if (text.Str == nullptr)
        *out << "NULL";
    else
        quoteBytes(text.Str, std::strlen(text.Str), *out);
}

} // namespace

// GoogleTest finds a PrintTo by argument-dependent lookup, so each one must sit in the namespace
// of the type it prints.
QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* out)
{
    const QByteArray utf8 = text.toUtf8();
    // The size is passed along, so a NUL inside the text is printed as \x00 and doesn't end it.
    quoteText(utf8.constData(), static_cast<size_t>(utf8.size()), *out);
}

void PrintTo(QChar c, std::ostream* out)
{
    PrintTo(QString(c), out);
}

void PrintTo(const QStringList& list, std::ostream* out)
{
    if (list.isEmpty())
    {
        *out << "{}";
        return;
    }
    *out << "{ ";
    for (int i = 0; i < list.size(); ++i)
    {
        if (i > 0) *out << ", ";
        PrintTo(list.at(i), out);
    }
    *out << " }";
}

void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    quoteBytes(bytes.constData(), static_cast<size_t>(bytes.size()), *out);
}

void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, so its output is complete in
    // text before the next one reads it.
    QDebug(&text).nospace() << value;
    *out << text.toUtf8().constData();
}

QT_END_NAMESPACE

namespace Halvo
{

void PrintTo(const StrBase& text, std::ostream* out)
{
    printEngineString(text, out);
}

void PrintTo(const AutoStr& text, std::ostream* out)
{
    printEngineString(text, out);
}

void PrintTo(const StrDyn& text, std::ostream* out)
{
    printEngineString(text, out);
}

void PrintTo(const SPath& text, std::ostream* out)
{
    printEngineString(text, out);
}

void PrintTo(const FileError& error, std::ostream* out)
{
    // The not-regular case is tested before the errno form, as it is shown by its text alone.
    if (!error)
        *out << "none";
    else if (error.IsNotRegular())
        *out << '"' << error.Text() << '"';
    else
        *out << "errno " << error.SystemNumber() << " \"" << error.Text() << '"';
}

void PrintTo(const FileIdentity& file, std::ostream* out)
{
    if (!file.Known)
        *out << "{unknown}";
    else
        *out << "{device " << file.Device << ", inode " << file.Inode << "}";
}

} // namespace Halvo
