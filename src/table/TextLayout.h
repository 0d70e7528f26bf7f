#pragma once
// The justified-column plain-text layout of copied and exported rows, and the
// CSV line. Pure functions over records: no widget, no clipboard, no file.
// Widths count characters (code points), never bytes or UTF-16 units, so
// columns holding non-ASCII text stay aligned and no cut splits a character.

#include <QByteArray>
#include <QList>
#include <QString>

class TqdRecord;

struct TextLayout
{
    // The width of the TEXT column, in the exports and the rich copy alike.
    static constexpr int TextWidth = 90;

    QList<int> Fields;          // the visible columns, in the tab's order
    bool NormalizeTime = false; // the table's time mode picks the widths
    bool IndentText = true;     // TEXT of nested rows is indented with » and «
    int RowNumberWidth = 0;     // N: 0 without the row-number column

    // The export width of field f: TEXT is 90, an invalid id 0.
    int Width(int field) const;
    // The titles centred in W+2 each, without prefix or line end.
    QString Header() const;
    // Row line of view row `row`, without line end.
    QString Row(const TqdRecord& record, int row) const;
    // One cell justified to W (never cut).
    QString Cell(const TqdRecord& record, int field) const;
    // The same appended to out as UTF-8 bytes: what the exports write.
    void AppendCell(QByteArray& out, const TqdRecord& record, int field) const;
    void AppendRow(QByteArray& out, const TqdRecord& record, int row) const;
    void AppendCsv(QByteArray& out, const TqdRecord& record) const;
    // The values of the visible columns joined by ",", each trimmed and
    // quoted only where a reader would split it.
    QString Csv(const TqdRecord& record) const;
};

// N: 0 when off, else the digits of `rows`, at least 5.
int RowNumberWidth(bool on, int rows);
// The title a column gets in the header.
QString TxtTitle(int field);
// Characters (code points) of text.
int CharCount(const QString& text);
// text padded with blanks to `width` characters, on the right or the left;
// never cut.
QString PadRight(const QString& text, int width);
QString PadLeft(const QString& text, int width);
// The first `width` characters of text.
QString CutTo(const QString& text, int width);
// A CSV value: quoted, with inner quotes doubled, when it holds the
// delimiter, CR or LF or begins with a quote; else unchanged.
QString CsvQuote(const QString& value);
