// The rich copy: the RTF document of the copy-range list, with row and
// selection colours, search highlights and small pictures, and its plain-text
// twin. Every text that is not the highlight calculator's own result is
// escaped here; the calculator's result is RTF already.
#include "TableRichCopy.h"

#include "ComActionId.h"
#include "TableTextExport.h"
#include "TextLayout.h"

#include "PrefData.h"
#include "SearchHighliteCalc.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "rtflib.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <string>

namespace
{
std::string escaped(const QString& text)
{
    std::string out;
    RTF_WRITER::rtf_escape(text.toUtf8().constData(), out);
    return out;
}

// Gives the index into the type pictures. Function entry and leave are tested first, so their
// level does not matter; after them level 3 gives 4, level 0 gives 3, and a negative level other
// than -5 and -6 gives 2.
int typePicture(const TqdRecord& record)
{
    if (record.IsFuncEnter()) return 5;
    if (record.IsFuncLeave()) return 6;
    const int level = record.Level;
    if (level >= 1) return 4;
    if (level == 0) return 3;
    if (level == -5) return 0;
    if (level == -6) return 1;
    return 2;
}

// The header of the RTF copy: the odd blank of a centred title goes left.
QString rtfHeader(const TextLayout& layout)
{
    QString header;
    for (const int field : layout.Fields)
    {
        const QString title = TxtTitle(field);
        // The two extra characters stand for the two blanks that follow each cell in the rows. A
        // title of 4 characters over a width of 7 has room 9: 2 blanks go right and the remaining
        // 3 left.
        const int room = layout.Width(field) + 2;
        const QString padded = title + QString(std::max((room - CharCount(title)) / 2, 0), QLatin1Char(' '));
        header += CutTo(PadLeft(padded, room), room);
    }
    return header;
}

// The colour table after black and white, and the index of the first
// selection colour in it.
struct ColourTable
{
    QList<QColor> Selection; // L: selection colours, then the highlights
    int First = 2;           // F
    int Scheme = 0;          // S
    std::string Text;
};
} // namespace

// Takes the colour as 0xRRGGBB: 0xFF8000 gives \red255\green128\blue0; with the semicolon that
// closes a colour table entry.
QString TableRichCopy::MakeStringFromColor(unsigned int rgb)
{
    return QStringLiteral("\\red%1\\green%2\\blue%3;")
        .arg((rgb >> 16) & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg(rgb & 0xFF);
}

TableRichCopy::TableRichCopy(TabTable& tab) : Tab(tab) {}

// The colour table is completed first, because rtf_start takes it whole and later text refers to
// colours only by their position in it. Then the title line and the rows are written, each row
// going to the RTF and the plain text in the same pass.
void TableRichCopy::MakeRtfCopy(QByteArray& rtf, QString& text)
{
    TableTextExport& rows = Tab.TextExport();
    const TextLayout layout = rows.Layout();
    const QFont font = PrefGlobal::Fonts[0];
    const QFontMetrics metrics(font);
    const int charWidth = std::max(metrics.averageCharWidth(), 1);

    ColourTable colours;
    colours.Text = "\\red0\\green0\\blue0;\\red255\\green255\\blue255;";
    if (Tab.ViewPrefs().Colorize)
    {
        // The whole scheme is added, used or not, so that a group number translates into an index
        // by plain arithmetic.
        colours.Scheme = PrefGlobal::ColorsList.size();
        for (const QColor& colour : PrefGlobal::ColorsList)
            colours.Text += MakeStringFromColor(colour.rgb() & 0xFFFFFF).toStdString();
    }
    // With 8 scheme colours these take indexes 2 to 9 and First is 10; without Colorize the
    // selection colours start at 2.
    colours.First = 2 + colours.Scheme;
    auto addSelection = [&](const QColor& colour)
    {
        // Each colour is kept once, and its place in the list plus First is its index in the
        // table.
        if (!colours.Selection.contains(colour)) colours.Selection.append(colour);
    };
    // The colours of all ranges must be collected here: the row loop looks them up with indexOf,
    // which gives -1 for a colour not in the list.
    for (const TqTableRange* range = Tab.RecordTable()->Ranges.First; range; range = range->Next)
        addSelection(QColor::fromRgb(range->Kind));
    if (Tab.Action(HighlightMatchesCommand)->isChecked())
    {
        addSelection(QColor::fromRgb(Tab.ViewPrefs().ColorHighlight));
        for (const PinnedStruct& pin : Tab.Pins().Phrases())
            addSelection(pin.Color);
    }
    for (const QColor& colour : colours.Selection)
        colours.Text += MakeStringFromColor(colour.rgb() & 0xFFFFFF).toStdString();

    VtlGlobals::MakeCopyPictures(Tab.BookmarkMarker());
    const QString header = rtfHeader(layout);
    // QFontInfo names the family really in use, which may differ from the one the preferences ask
    // for.
    const std::string fontName = escaped(QFontInfo(font).family());

    RTF_WRITER writer;
    // The size passed allows two bytes per header character for the title line and each row: a
    // header of 100 characters and 9 rows give 2000, plus font name and colour table. Pictures are
    // not counted.
    writer.rtf_start(fontName.size() + colours.Text.size() + 2 * header.size() * (rows.RangeRowCount() + 1),
                     fontName.c_str(), colours.Text.c_str());
    RTF_PARFORMAT& format = *RTF_WRITER::rtf_get_paragraphformat();
    // The format is reached through a static call, so it is reset before use and no setting of an
    // earlier document carries over.
    format = RTF_PARFORMAT{};
    format.Shading = 1;
    format.PatternBackground = 1;
    format.PatternForeground = 0;
    format.Colour = 0;
    format.Font = 0;
    // RTF counts font sizes in half points, so 10 points become 20. A font sized in pixels reports
    // -1 point, which the lower limit of 1 catches.
    format.FontSize = 2 * std::max(font.pointSize(), 1);
    writer.rtf_start_paragraph("\\chcbpat1 ", false);
    // The titles stand over their columns: the rows begin with the number,
    // a blank, the marker slot and the type picture, each picture about two
    // characters wide.
    writer.rtf_add_only_text_paragraph(
        QString(layout.RowNumberWidth + 5, QLatin1Char(' ')).toLatin1().constData());
    writer.rtf_add_only_text_paragraph(escaped(header).c_str());

    text = QString(layout.RowNumberWidth + 2, QLatin1Char(' ')) + header + QLatin1Char('\n');

    SearchHighliteCalc highlight(&Tab);
    // The calculator gets a pointer to the list, not a copy: the order of Selection must stay as
    // it was written to the table.
    highlight.RtfColors = &colours.Selection;
    highlight.RtfIndexBase = colours.First;
    auto picture = [&](const QByteArray* hex, int pixels, int percent = -1)
    {
        if (!hex || hex->isEmpty()) return;
        // Scales a picture to two characters' width: with characters of 8 pixels, a picture of 16
        // pixels gets 100 percent and one of 32 gets 50.
        const int scale = percent >= 0 ? percent : charWidth * 200 / std::max(pixels, 1);
        writer.rtf_load_image_buffer(hex->constData(), scale, scale);
    };
    auto pixelWidth = [](const QPixmap* pixmap) { return pixmap ? pixmap->width() : 1; };

    rows.ForEachRow(
        [&](int row, TqdRecord& record)
        {
            int rowColour = 1;
            // The check of Scheme also guards the remainder below against an empty colour list.
            if (Tab.ViewPrefs().Colorize && colours.Scheme > 0)
            {
                const int group = Tab.GetColorizeColorNum(record);
                // Index 1 is white, for rows without a group. Other groups wrap around the scheme:
                // with 8 colours, group 10 gives 2 + 2 = 4.
                rowColour = group < 0 ? 1 : 2 + group % colours.Scheme;
            }
            writer.rtf_add_only_string_paragraph(("\\chcbpat" + std::to_string(rowColour) + " ").c_str());
            const QString number =
                layout.RowNumberWidth > 0
                    ? CutTo(PadLeft(QString::number(row + 1), layout.RowNumberWidth), layout.RowNumberWidth)
                    : QString();
            writer.rtf_add_only_text_paragraph((number + QLatin1Char(' ')).toUtf8().constData());
            text += number + QLatin1String("   ");

            const bool bookmark = record.Bkmark != nullptr;
            const bool error = record.Error != TqRecErrors::NoErrors;
            const QPixmap* errorPixmap = VtlGlobals::ErrorIconArray[0];
            // A row with both marks gets one combined picture, and a row with neither gets two
            // blanks, so the marker slot keeps its width and the columns stay aligned.
            if (bookmark && error && errorPixmap)
            {
                QPixmap both(errorPixmap->size());
                both.fill(Qt::transparent);
                {
                    // The inner block ends the painter before the pixmap is converted to an image.
                    QPainter painter(&both);
                    painter.drawPixmap(0, 0, *errorPixmap);
                    painter.drawPixmap(0, 0, Tab.BookmarkMarker());
                }
                const QByteArray hex = PrefGlobal::GetLoadRtfBuffer(both.toImage());
                picture(&hex, both.width());
            }
            else if (error)
                picture(VtlGlobals::CopyErrorIconArray[0], pixelWidth(errorPixmap));
            else if (bookmark)
                picture(VtlGlobals::CopyBookmarkPixmap, Tab.BookmarkMarker().width());
            else
                writer.rtf_add_only_text_paragraph("  ");
            picture(VtlGlobals::CopyTypeIconArray[typePicture(record)], 0, 100);

            const TqTableRange* range = record.Range;
            // The row colour ends with the markers: the cells take their range's colour, or white.
            // With First 10, the third colour in the list gives 12.
            const int selection =
                range ? colours.First +
                            static_cast<int>(colours.Selection.indexOf(QColor::fromRgb(range->Kind)))
                      : 1;
            writer.rtf_add_only_text_paragraph(("\\chcbpat" + std::to_string(selection) + " ").c_str());
            highlight.PrepareArrayFromRec(record, selection, row);

            // Collects finished cells, to be written in one go.
            std::string cells;
            for (const int field : layout.Fields)
            {
                if (field == FIELD_TEXT && record.Nest >= 1 && layout.IndentText)
                {
                    // The cells collected so far must go out before the indent and the arrow,
                    // which are written directly; otherwise they would land behind them.
                    writer.rtf_add_only_text_paragraph(cells.c_str());
                    cells.clear();
                    const int indent = std::min(2 * static_cast<int>(record.Nest), TextLayout::TextWidth);
                    writer.rtf_add_only_text_paragraph(
                        std::string(static_cast<size_t>(indent) + 1, ' ').c_str());
                    const bool enter = record.IsFuncEnter();
                    const bool leave = record.IsFuncLeave();
                    if (enter || leave)
                    {
                        // The outermost level has its own pair of arrows, 2 and 3; deeper levels
                        // use 0 and 1.
                        const int icon = enter ? (record.Nest == 1 ? 2 : 0) : (record.Nest == 1 ? 3 : 1);
                        picture(VtlGlobals::CopyFuncIconArray[icon],
                                pixelWidth(VtlGlobals::FuncIconArray[1]));
                    }
                    else
                        writer.rtf_add_only_text_paragraph("  ");
                    const QString value = QString::fromUtf8(record.DisplayString(field));
                    // What remains of the column after the indent, its extra blank and the two
                    // characters of the arrow. If TextWidth were 100, nest 3 would leave 100 - 7 -
                    // 2 = 91.
                    const int room = std::max(TextLayout::TextWidth - (indent + 1) - 2, 0);
                    // Padding and cutting come before the highlighting, whose result holds RTF
                    // codes that would be counted as text or cut through.
                    writer.rtf_add_only_text_paragraph(highlight.CalculateSeacrhExpForRtf(
                        CutTo(PadRight(value, room), room).toUtf8().constData(), field));
                    // Plain text has no pictures, so the arrow becomes one character, » or «.
                    const QChar marker = enter ? QChar(0x00BB) : leave ? QChar(0x00AB) : QChar(' ');
                    text +=
                        PadRight(QString(indent, QLatin1Char(' ')) + marker + value, TextLayout::TextWidth);
                }
                else
                {
                    const QString cell = layout.Cell(record, field);
                    // Only the RTF cell is cut to the column's width; the plain text takes the
                    // cell as the layout gives it.
                    cells += highlight.CalculateSeacrhExpForRtf(
                        CutTo(cell, layout.Width(field)).toUtf8().constData(), field);
                    text += cell;
                }
                cells += "  ";
                text += QLatin1String("  ");
            }
            // Writes what is left: the whole row, or the cells from an indented TEXT onwards.
            writer.rtf_add_only_text_paragraph(cells.c_str());
            text += QLatin1Char('\n');
        });
    writer.rtf_end(nullptr);
    // Copies the bytes out, since the buffer belongs to the local writer; rtf_end must have closed
    // the document before.
    rtf = QByteArray(writer.rtf_get_buffer(), static_cast<int>(writer.rtf_get_length()));
}
