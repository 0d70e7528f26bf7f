/*
 * Turns records into text, either as fixed-width columns or as comma-separated values. Header and
 * Row walk Fields in the same order and take column widths from Width; Header gives each title two
 * extra places to match the two blanks Row puts after each cell. Row also starts with the optional
 * row number and one blank, which Header does not include. Widths count characters rather than
 * UTF-16 units, so a surrogate pair takes one place.
 */
#include "TextLayout.h"

#include "Fields.h"
#include "PrefData.h"
#include "TqdRecord.h"

#include <algorithm>

namespace
{
constexpr int TextWidth = 90;

// A negative count gives an empty string, so the padding functions return text that is already too
// wide unchanged and uncut.
QString blanks(int count)
{
    return QString(std::max(count, 0), QLatin1Char(' '));
}

// The position in UTF-16 units after `chars` characters of text.
int unitsOf(const QString& text, int chars)
{
    int units = 0;
    // A surrogate pair is stepped over as one character. A high surrogate at the very end counts
    // as one unit, which keeps the position inside the text.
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
    // Five places at least: 200 rows give 5 and 123456 rows give 6.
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
    // Quoting doubles the inner quotes and adds an outer pair, so a,b becomes "a,b" and "x"
    // becomes """x""".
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
        // With a width of 10 the room is 12, so a title of 5 characters gets 3 blanks before it
        // and 4 after. A title that fills the room or exceeds it is cut to exactly that size,
        // which keeps later columns aligned.
        const int room = Width(field) + 2;
        const int length = CharCount(title);
        if (length >= room)
            line += CutTo(title, room);
        else
            line += PadRight(blanks((room - length) / 2) + title, room);
    }
    return line;
}

QString TextLayout::Cell(const TqdRecord& record, int field) const
{
    if (!fieldIsValid(field)) return QString();
    const QString text = QString::fromUtf8(record.DisplayString(field));
    if (field == FIELD_TEXT && record.Nest >= 1 && IndentText)
    {
        const QChar marker = record.IsFuncEnter()   ? QChar(0x00BB)
                             : record.IsFuncLeave() ? QChar(0x00AB)
                                                    : QChar(' ');
        // Three blanks per nesting level, capped at the column width: level 2 gives 6, and from
        // level 30 on it stays at 90. The marker and text follow the indent, and PadRight does not
        // shorten the result.
        const int indent = std::min(3 * static_cast<int>(record.Nest), TextWidth);
        return PadRight(blanks(indent) + marker + text, TextWidth);
    }
    return fieldIsString(field) ? PadRight(text, Width(field)) : PadLeft(text, Width(field));
}

QString TextLayout::Row(const TqdRecord& record, int row) const
{
    // A width of zero or less leaves the number out, but the blank after it is still written. Rows
    // are counted from 0 and shown from 1.
    QString line = RowNumberWidth > 0 ? PadLeft(QString::number(row + 1), RowNumberWidth) : QString();
    line += QLatin1Char(' ');
    for (const int field : Fields)
        line += Cell(record, field) + QLatin1String("  ");
    return line;
}

QString TextLayout::Csv(const TqdRecord& record) const
{
    QString line;
    bool first = true;
    for (const int field : Fields)
    {
        if (!first) line += QLatin1Char(',');
        first = false;
        // An invalid field writes no value but keeps its comma, so later values stay in their
        // columns.
        if (fieldIsValid(field)) line += CsvQuote(QString::fromUtf8(record.DisplayString(field)).trimmed());
    }
    return line;
}
