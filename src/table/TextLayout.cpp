/*
 * Turns records into justified text rows, a matching header and CSV lines. The append methods do
 * the work on UTF-8 bytes: AppendRow calls AppendCell for the columns in Fields, AppendCsv trims
 * and quotes instead of padding, and Cell, Row and Csv decode what these wrote, so a copied row
 * and an exported one hold the same text. Header and cells both take their room from Width, so
 * they line up only when built with the same Fields and NormalizeTime.
 */
#include "TextLayout.h"

#include "Fields.h"
#include "PrefData.h"
#include "TqdRecord.h"

#include <algorithm>
#include <cstring>

namespace
{
QString blanks(int count)
{
    // The count is negative when a text is wider than its column; clamped to 0, it leaves that
    // text unpadded.
    return QString(std::max(count, 0), QLatin1Char(' '));
}

// The position in UTF-16 units after `chars` characters of text.
int unitsOf(const QString& text, int chars)
{
    int units = 0;
    // A surrogate pair advances two units but counts as one character, so a cut never lands
    // between its halves.
    for (int seen = 0; units < text.size() && seen < chars; ++seen)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return units;
}
} // namespace

int CharCount(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate()) ++count;
    return count;
}

QString PadRight(const QString& text, int width)
{
    return text + blanks(width - CharCount(text));
}

QString PadLeft(const QString& text, int width)
{
    return blanks(width - CharCount(text)) + text;
}

QString CutTo(const QString& text, int width)
{
    return text.left(unitsOf(text, width));
}

int RowNumberWidth(bool on, int rows)
{
    if (!on) return 0;
    // 120 rows give 5, 1234567 rows give 7.
    return std::max(5, static_cast<int>(QString::number(rows).size()));
}

QString TxtTitle(int field)
{
    if (field < 0) return QStringLiteral("None");
    if (field >= FIELD_Nums) return QStringLiteral("INCORRECT VALUE");
    return QString::fromUtf8(enumTable_FIELD[field].Text);
}

QString CsvQuote(const QString& value)
{
    const bool quote = value.startsWith(QLatin1Char('"')) || value.contains(QLatin1Char(',')) ||
                       value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
    if (!quote) return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int TextLayout::Width(int field) const
{
    if (!fieldIsValid(field)) return 0;
    if (field == FIELD_TEXT) return TextWidth;
    return PrefGlobal::FieldsGuiParams[field][NormalizeTime ? 1 : 0];
}

QString TextLayout::Header() const
{
    QString line;
    for (const int field : Fields)
    {
        const QString title = TxtTitle(field);
        // A 4-character title over a 90-wide column has room 92: 44 blanks go before it and 44
        // after. An invalid id has width 0, so its title is cut to 2 characters, the same room its
        // empty cell takes in AppendRow.
        const int room = Width(field) + 2;
        const int length = CharCount(title);
        if (length >= room)
            line += CutTo(title, room);
        else
            line += PadRight(blanks((room - length) / 2) + title, room);
    }
    return line;
}

namespace
{
// A display string as clean UTF-8: ASCII as it is, anything else through the
// decoder, so bytes that are not UTF-8 come out as replacement characters.
struct Utf8Text
{
    // Points at the caller's string or, for non-ASCII text, into Clean, so neither may change or
    // go away while Data is in use.
    const char* Data;
    int Size;
    int Chars;
    QByteArray Clean;

    explicit Utf8Text(const char* text)
    {
        Data = text ? text : "";
        Size = static_cast<int>(strlen(Data));
        bool ascii = true;
        for (int i = 0; i < Size && ascii; ++i)
            ascii = static_cast<unsigned char>(Data[i]) < 0x80;
        if (!ascii)
        {
            Clean = QString::fromUtf8(Data, Size).toUtf8();
            Data = Clean.constData();
            Size = Clean.size();
        }
        Chars = 0;
        // Continuation bytes have the form 10xxxxxx and are skipped: C3 A9 is two bytes but one
        // character.
        for (int i = 0; i < Size; ++i)
            if ((static_cast<unsigned char>(Data[i]) & 0xC0) != 0x80) ++Chars;
    }
};

void appendBlanks(QByteArray& out, int count)
{
    if (count > 0) out.append(count, ' ');
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

void TextLayout::AppendCell(QByteArray& out, const TqdRecord& record, int field) const
{
    if (!fieldIsValid(field)) return;
    const Utf8Text text(record.DisplayString(field));
    if (field == FIELD_TEXT && record.Nest >= 1 && IndentText)
    {
        // Nest 2 with 10 characters of text gives 6 blanks, the one-column marker, the text and 73
        // blanks. From Nest 30 on the indent stays at 90, and the negative padding adds nothing.
        const int indent = std::min(3 * static_cast<int>(record.Nest), TextWidth);
        appendBlanks(out, indent);
        out.append(record.IsFuncEnter() ? "\xC2\xBB" : record.IsFuncLeave() ? "\xC2\xAB" : " ");
        out.append(text.Data, text.Size);
        appendBlanks(out, TextWidth - indent - 1 - text.Chars);
        return;
    }
    const int pad = Width(field) - text.Chars;
    // Fields that are not strings are right-aligned by padding in front; string fields get the
    // same padding behind.
    if (!fieldIsString(field)) appendBlanks(out, pad);
    out.append(text.Data, text.Size);
    if (fieldIsString(field)) appendBlanks(out, pad);
}

void TextLayout::AppendRow(QByteArray& out, const TqdRecord& record, int row) const
{
    if (RowNumberWidth > 0)
    {
        const QByteArray number = QByteArray::number(row + 1);
        appendBlanks(out, RowNumberWidth - number.size());
        out.append(number);
    }
    // This blank and the two after each cell place the cell one column inside its header slot of
    // width + 2.
    out.append(' ');
    for (const int field : Fields)
    {
        AppendCell(out, record, field);
        out.append("  ", 2);
    }
}

void TextLayout::AppendCsv(QByteArray& out, const TqdRecord& record) const
{
    bool first = true;
    for (const int field : Fields)
    {
        // The comma goes out before the validity check, so an invalid column leaves an empty value
        // and later columns keep their position, as in a,,c.
        if (!first) out.append(',');
        first = false;
        if (!fieldIsValid(field)) continue;
        const Utf8Text text(record.DisplayString(field));
        int begin = 0;
        int end = text.Size;
        while (begin < end && isBlank(text.Data[begin]))
            ++begin;
        while (end > begin && isBlank(text.Data[end - 1]))
            --end;
        const char* value = text.Data + begin;
        const int size = end - begin;
        // Testing single bytes is enough, since the bytes of a multi-byte UTF-8 character are all
        // 0x80 or above. The value a,"b" goes out as "a,""b""", while a"b stays as it is.
        bool quote = size > 0 && value[0] == '"';
        for (int i = 0; i < size && !quote; ++i)
            quote = value[i] == ',' || value[i] == '\r' || value[i] == '\n';
        if (!quote)
        {
            out.append(value, size);
            continue;
        }
        out.append('"');
        for (int i = 0; i < size; ++i)
        {
            if (value[i] == '"') out.append('"');
            out.append(value[i]);
        }
        out.append('"');
    }
}

QString TextLayout::Cell(const TqdRecord& record, int field) const
{
    QByteArray out;
    AppendCell(out, record, field);
    return QString::fromUtf8(out);
}

QString TextLayout::Row(const TqdRecord& record, int row) const
{
    QByteArray out;
    AppendRow(out, record, row);
    return QString::fromUtf8(out);
}

QString TextLayout::Csv(const TqdRecord& record) const
{
    QByteArray out;
    AppendCsv(out, record);
    return QString::fromUtf8(out);
}
