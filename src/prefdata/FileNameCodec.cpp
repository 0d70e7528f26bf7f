#include "FileNameCodec.h"

#include <QFile>
#include <QTextCodec>

namespace
{
// The plane-15 private-use characters that stand for the bytes 0x80..0xFF
// of a name that are not UTF-8.
constexpr uint KeptByteBase = 0xF0000;

bool isKeptByte(uint code)
{
    return code >= KeptByteBase + 0x80 && code <= KeptByteBase + 0xFF;
}

void appendUtf8(QByteArray& out, uint code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendCode(QString& out, uint code)
{
    if (QChar::requiresSurrogates(code))
    {
        out += QChar(QChar::highSurrogate(code));
        out += QChar(QChar::lowSurrogate(code));
    }
    else
        out += QChar(static_cast<ushort>(code));
}

// The length of the UTF-8 sequence at s (at most `left` bytes) and its
// code point; 0 when the bytes there are no shortest-form UTF-8 of a
// Unicode scalar value.
int utf8Sequence(const unsigned char* s, int left, uint& code)
{
    const unsigned lead = s[0];
    const int n = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
    if (n == 0 || n > left) return 0;
    code = n == 1 ? lead : lead & (0x7F >> n);
    for (int k = 1; k < n; ++k)
    {
        if ((s[k] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (s[k] & 0x3F);
    }
    static const uint least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

class ByteKeepingUtf8 : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("UTF-8 (names kept byte for byte)"); }
    // not UTF-8's own number, so that nothing takes it for the plain codec
    int mibEnum() const override { return 3106; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState*) const override
    {
        QString out;
        out.reserve(length);
        const auto* s = reinterpret_cast<const unsigned char*>(in);
        for (int i = 0; i < length;)
        {
            uint code = 0;
            const int n = utf8Sequence(s + i, length - i, code);
            if (n == 0)
            {
                // every byte is a character: nothing is ever invalid, so a
                // directory listing keeps the name too
                appendCode(out, KeptByteBase + s[i]);
                ++i;
                continue;
            }
            if (isKeptByte(code))
            {
                // a name that really holds one of the stand-in characters
                // keeps its bytes as stand-ins, or it would be encoded back
                // as one other byte and name another file
                for (int k = 0; k < n; ++k)
                    appendCode(out, KeptByteBase + s[i + k]);
                i += n;
                continue;
            }
            appendCode(out, code);
            i += n;
        }
        return out;
    }

    QByteArray convertFromUnicode(const QChar* in, int length, ConverterState*) const override
    {
        QByteArray out;
        out.reserve(length);
        for (int i = 0; i < length; ++i)
        {
            uint code = in[i].unicode();
            if (in[i].isHighSurrogate() && i + 1 < length && in[i + 1].isLowSurrogate())
            {
                code = QChar::surrogateToUcs4(in[i].unicode(), in[i + 1].unicode());
                ++i;
            }
            else if (in[i].isSurrogate())
                code = '?';
            if (isKeptByte(code))
                out += static_cast<char>(code - KeptByteBase);
            else
                appendUtf8(out, code);
        }
        return out;
    }
};
} // namespace

bool FileNameCodec::Install()
{
    QTextCodec* current = QTextCodec::codecForLocale();
    if (current && current->mibEnum() == 3106) return true;
    if (!current || current->mibEnum() != 106) return false;
    // the toolkit owns every codec made and deletes it at exit
    QTextCodec::setCodecForLocale(new ByteKeepingUtf8);
    return true;
}

QString FileNameCodec::Displayed(const QString& name)
{
    QString shown;
    shown.reserve(name.size());
    for (int i = 0; i < name.size(); ++i)
    {
        uint code = name[i].unicode();
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
        {
            code = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        appendCode(shown, isKeptByte(code) ? code - KeptByteBase : code);
    }
    return shown;
}

QString FileNameCodec::LocalFile(const QUrl& url)
{
    if (!url.isLocalFile()) return QString();
    const QString path = url.toLocalFile();
    // a URL the toolkit made from a name: its own decoding gives the name back
    if (path.isEmpty() || QFile::exists(path)) return path;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return QFile::decodeName(bytes);
}
