#pragma once
// GoogleTest printers for Qt's texts and the engine's strings: a failed
// comparison shows them as quoted text ("abc"), not as the bytes of the
// object ("8-byte object <...>"). vantrel_test (cmake/VantrelTargets.cmake)
// puts this header first into every source of every test program, so that
// every translation unit prints these types alike; containers of them
// (QList<QString>, std::vector<QByteArray>, ...) print their elements
// through these as well.
//
// Only declarations: the printers are defined in the shared test main's
// library, and a source that never prints a Qt text pays for no Qt header.

#include <QtCore/qglobal.h>

#include <gtest/gtest-printers.h>

#include <iosfwd>
#include <string>

QT_BEGIN_NAMESPACE
class QByteArray;
class QChar;
class QString;
class QStringList;
class QVariant;

// "text": UTF-8, with \" \\ \n \r \t and \xNN for the other control
// characters.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(QChar c, std::ostream* out);
// { "a", "b" }
void PrintTo(const QStringList& list, std::ostream* out);
// "bytes": printable ASCII as it is, every other byte as \xNN.
void PrintTo(const QByteArray& bytes, std::ostream* out);
// As qDebug shows it: QVariant(QString, "abc"), QVariant(int, 3), QVariant(Invalid).
void PrintTo(const QVariant& value, std::ostream* out);
QT_END_NAMESPACE

namespace Halvo
{
class StrBase;
class AutoStr;
class StrDyn;
class SPath;
class FileError;
struct FileIdentity;

// The text up to its terminating NUL, quoted as a QByteArray is; NULL for a
// string without a buffer. Each derived class has its own overload:
// GoogleTest's catch-all printer would be a better match than the base.
void PrintTo(const StrBase& text, std::ostream* out);
void PrintTo(const AutoStr& text, std::ostream* out);
void PrintTo(const StrDyn& text, std::ostream* out);
void PrintTo(const SPath& text, std::ostream* out);
// none, errno 21 "Is a directory", or "Not a regular file"
void PrintTo(const FileError& error, std::ostream* out);
// {device 2049, inode 1234}, or {unknown}
void PrintTo(const FileIdentity& file, std::ostream* out);
} // namespace Halvo

// A C string compared with a Qt text (EXPECT_EQ(bytes, "an older copy")):
// GoogleTest shows the C string as its address unless told that the other
// side is a string; both are shown as text.
namespace testing::internal
{
#define VANTREL_FORMAT_C_STRING_AS_TEXT(CharType, QtText)                                                    \
    template <> class FormatForComparison<CharType*, QtText>                                                 \
    {                                                                                                        \
    public:                                                                                                  \
        static std::string Format(CharType* value) { return ::testing::PrintToString(value); }               \
    };
VANTREL_FORMAT_C_STRING_AS_TEXT(char, QByteArray)
VANTREL_FORMAT_C_STRING_AS_TEXT(const char, QByteArray)
VANTREL_FORMAT_C_STRING_AS_TEXT(char, QString)
VANTREL_FORMAT_C_STRING_AS_TEXT(const char, QString)
#undef VANTREL_FORMAT_C_STRING_AS_TEXT
} // namespace testing::internal
