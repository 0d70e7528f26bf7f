// The locale codec that keeps file names byte for byte: every byte string
// decodes to a name that encodes back to the same bytes, valid UTF-8 stays
// the text it is, and what is no shortest UTF-8 of a Unicode scalar value
// (encoded surrogates, overlong forms, code points past U+10FFFF) is kept
// byte by byte.
#include "FileNameCodec.h"
#include "IniValues.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Each byte of the name as the stand-in character of the byte: none of
// them was read as UTF-8.
bool keptByteByByte(const QByteArray& bytes)
{
    const QString decoded = QFile::decodeName(bytes);
    const QVector<uint> codes = decoded.toUcs4();
    if (codes.size() != bytes.size()) return false;
    for (int i = 0; i < bytes.size(); ++i)
        if (codes[i] != 0xF0000u + static_cast<unsigned char>(bytes[i])) return false;
    return true;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}
} // namespace

// Every byte string decodes to a name that encodes to the same bytes, and
// the command line decodes as QFile does.
TEST(ByteNames, EveryNameRoundTripsThroughTheLocaleCodec)
{
    ASSERT_TRUE(FileNameCodec::Install());
    for (int first = 1; first < 256; ++first)
        for (int second : {0, 0x41, 0x80, 0xA9, 0xBF, 0xC3, 0xE9, 0xFF})
        {
            QByteArray name("/d/n");
            name += static_cast<char>(first);
            if (second != 0) name += static_cast<char>(second);
            name += ".tq";
            const QString decoded = QFile::decodeName(name);
            ASSERT_EQ(name, QFile::encodeName(decoded)) << name.toHex().constData();
            ASSERT_EQ(decoded, QString::fromLocal8Bit(name)) << "the command line's decoding";
            ASSERT_EQ(name, QFile::encodeName(QUrl::fromLocalFile(decoded).toLocalFile()));
            // the saved layout's and the settings' form of a path (one line)
            if (first != '\n' && first != '\r')
            {
                ASSERT_EQ(name, QFile::encodeName(IniValues::PathFromIni(IniValues::PathToIni(decoded))));
            }
        }
    // a name that holds the stand-in characters themselves, as UTF-8, is
    // no other name
    for (const char* standIns : {"/d/\xf3\xb0\x82\x80.tq", "/d/\xf3\xb0\x83\xbf\xe9.tq"})
    {
        const QByteArray name(standIns);
        EXPECT_EQ(name, QFile::encodeName(QFile::decodeName(name))) << name.toHex().constData();
    }
    // valid UTF-8 stays the text it is
    EXPECT_EQ(QStringLiteral("r\u00e9sum\u00e9"), QFile::decodeName("r\xc3\xa9sum\xc3\xa9"));
    EXPECT_EQ(QStringLiteral("caf\u00e9"), FileNameCodec::Displayed(QFile::decodeName("caf\xe9")));
}

// Sequences of three and four bytes at the edges of UTF-8: each round-trips
// as a name, and exactly those that are no shortest form of a scalar value
// are kept byte by byte; the others are their one character.
TEST(ByteNames, LongSequencesAtTheEdgesOfUtf8RoundTrip)
{
    ASSERT_TRUE(FileNameCodec::Install());
    struct Lead
    {
        int First;
        int From, To; // the second bytes that make it no character
    };
    // ED A0..BF: the surrogates D800..DFFF; E0 80..9F: overlong below
    // U+0800; F0 80..8F: overlong below U+10000; F4 90..BF: past U+10FFFF
    const Lead leads[] = {{0xED, 0xA0, 0xBF}, {0xE0, 0x80, 0x9F}, {0xF0, 0x80, 0x8F}, {0xF4, 0x90, 0xBF}};
    for (const Lead& lead : leads)
        for (int second = 0x80; second <= 0xBF; ++second)
            for (int third = 0x80; third <= 0xBF; ++third)
            {
                QByteArray sequence = bytes({lead.First, second, third});
                if (lead.First >= 0xF0) sequence += static_cast<char>(0x80);
                const QByteArray name = "/d/" + sequence + ".tq";
                ASSERT_EQ(name, QFile::encodeName(QFile::decodeName(name))) << name.toHex().constData();
                const bool invalid = second >= lead.From && second <= lead.To;
                ASSERT_EQ(keptByteByByte(sequence), invalid) << sequence.toHex().constData();
                if (!invalid)
                {
                    ASSERT_EQ(QFile::decodeName(sequence).toUcs4().size(), 1) << sequence.toHex().constData();
                }
            }
    // leads that never begin a character: C0 and C1 (overlong two-byte
    // forms), F5 to F7 (past U+10FFFF), F8 and above
    for (const QByteArray& sequence :
         {bytes({0xC0, 0x80}), bytes({0xC1, 0xBF}), bytes({0xF5, 0x80, 0x80, 0x80}),
          bytes({0xF6, 0x90, 0x80, 0x80}), bytes({0xF7, 0xBF, 0xBF, 0xBF}),
          bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80})})
    {
        const QByteArray name = "/d/" + sequence + ".tq";
        EXPECT_EQ(name, QFile::encodeName(QFile::decodeName(name))) << name.toHex().constData();
        EXPECT_TRUE(keptByteByByte(sequence)) << sequence.toHex().constData();
    }
    // the last characters before and the first after the surrogates, and
    // the last code point
    EXPECT_EQ(QFile::decodeName(bytes({0xED, 0x9F, 0xBF})).toUcs4(), QVector<uint>{0xD7FF});
    EXPECT_EQ(QFile::decodeName(bytes({0xEE, 0x80, 0x80})).toUcs4(), QVector<uint>{0xE000});
    EXPECT_EQ(QFile::decodeName(bytes({0xF4, 0x8F, 0xBF, 0xBF})).toUcs4(), QVector<uint>{0x10FFFF});
}
