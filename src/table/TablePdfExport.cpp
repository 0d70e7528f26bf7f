// "Export to PDF": the rows in view as an A3 landscape document, painted
// like the table (row numbers, markers, colours, nesting, highlight bands)
// at fixed geometry in the PDF writer's own units, 55 lines per page under a
// title line. A row is as many lines high as its cell of most lines, and
// moves whole to the next page when it does not fit on this one.
#include "TablePdfExport.h"

#include "DragHeaderView.h"
#include "PrefData.h"
#include "SearchHighliteCalc.h"
#include "ShellServices.h"
#include "TabTableDelegate.h"
#include "TabTableModel.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TableGuard.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"

#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The layout, in units of the writer's default resolution.
constexpr int RowsPerPage = 55;
constexpr int RowPitch = 250;
constexpr double BandAbove = 177.5;
constexpr int TextAbove = 150;
constexpr int IconAbove = 175;
constexpr int IconSide = 150;
constexpr int UnitsPerPixel = 11;
constexpr int ColumnGap = 30;
constexpr int RightEdge = 19400;
constexpr int MarkerBlock = 352;
constexpr int MarkerSlot = 10;
constexpr int TypeSlot = 186;
constexpr int RowsPerStep = 100;
// The table's inner margin of a cell on either side, in units: a cell's
// text never runs into its neighbour's.
constexpr int CellMargin = PrefGlobal::TabTableTextHorizontalShift * UnitsPerPixel;

struct Column
{
    int Field;
    int Width; // in units
    Qt::Alignment Align;
    QString Title;
};

QPixmap inverted(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    image.invertPixels(QImage::InvertRgb);
    return QPixmap::fromImage(image);
}

QPixmap picture(const QPixmap* source)
{
    return source ? *source : QPixmap();
}

// Every picture the export draws, made once: a picture made per row is
// embedded per row and makes the file many times larger.
struct Pictures
{
    QPixmap Types[7];
    QPixmap Functions[4];
    QPixmap Error;
    QPixmap Bookmark;
    QPixmap ErrorAndBookmark;

    explicit Pictures(TabTable& tab)
    {
        for (int i = 0; i < 7; ++i)
            Types[i] = picture(VtlGlobals::TypeIconArray[i]);
        for (int i = 0; i < 4; ++i)
            Functions[i] = picture(VtlGlobals::FuncIconArray[i]);
        const QPixmap error = picture(VtlGlobals::ErrorIconArray[0]);
        const QPixmap& marker = tab.BookmarkMarker();
        Error = error.isNull() ? error : inverted(error);
        Bookmark = marker.isNull() ? marker : inverted(marker);
        ErrorAndBookmark = QPixmap(error.isNull() ? QSize(16, 16) : error.size());
        ErrorAndBookmark.fill(Qt::transparent);
        QPainter combine(&ErrorAndBookmark);
        if (!error.isNull()) combine.drawPixmap(0, 0, error);
        if (!marker.isNull()) combine.drawPixmap(ErrorAndBookmark.rect(), marker);
    }
};

class PdfExport
{
public:
    PdfExport(TabTable& tab, QPdfWriter& writer)
        : Tab(&tab), Table(*tab.RecordTable()), Writer(writer), Highlight(&tab)
    {
        Table.AddRef();
    }
    ~PdfExport() { Table.Release(); }
    PdfExport(const PdfExport&) = delete;
    PdfExport& operator=(const PdfExport&) = delete;

    // False when the painter could not start. Rows tells how many rows
    // were painted, Complete whether that is all of them (not cancelled,
    // nothing changed under the export).
    bool Run();
    // Ends the painter: the document is complete on the device.
    bool End() { return !Painter.isActive() || Painter.end(); }
    int Rows = 0;
    bool Complete = false;

private:
    void Prepare();
    void PaintTitle();
    // Reads the row's cell texts; the row's height in lines.
    int ReadRow(int row);
    void PaintRow(int row, int y, int lines);
    // A row higher than a whole page, cut at each page's foot.
    void PaintTallRow(int row, int lines);
    void PaintBands(const TqdRecord& record, int bandTop, int height);
    void PaintMarkers(const TqdRecord& record, int x, int iconTop);
    void PaintTextCell(const TqdRecord& record, const QString& text, int x, int w, int bandTop, int textTop,
                       Qt::Alignment align);
    void PaintLines(const QString& text, const QString& indent, int field, int x, int w, int bandTop,
                    int textTop, Qt::Alignment align);
    void PaintLine(const QString& line, int field, int x, int w, int bandTop, int textTop,
                   Qt::Alignment align);
    QString Elided(const QString& text, int width) const;
    // Whether the export may go on after the event loop ran: the tab still
    // there and its rows as they were.
    bool Unchanged() const;

    QPointer<TabTable> Tab;
    TqTable& Table;
    QPdfWriter& Writer;
    QPainter Painter;
    SearchHighliteCalc Highlight;
    std::unique_ptr<Pictures> Images;
    std::vector<Column> Columns;
    int NumberWidth = 0; // in units
    int BandsRight = 0;  // the last unit of the cells' bands
    bool Colorize = false;
    bool Indent = false;
    // Five blanks of the export font in screen pixels: the arrow's and the
    // text's offsets scale it into units (measured on the writer, in units
    // already, they would push deep rows off the page).
    double BlanksWidth = 0;
    // The export font's widest character on the writer: a text shorter
    // than its width over this is not measured to be elided.
    int WidestChar = 1;
    std::unique_ptr<QFontMetrics> Metrics;
    // The current row's cell texts, kept from row to row.
    std::vector<QString> Texts;
    uint64_t Reshapes = 0;
    int ViewRows = 0;
};

int lineCount(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

void PdfExport::Prepare()
{
    TabTable& tab = *Tab;
    const QFont font = tab.TableView()->horizontalHeader()->font();
    ViewRows = tab.Marks().ViewRows();
    Reshapes = Table.Reshapes;
    Colorize = tab.ViewPrefs().Colorize;
    Indent = tab.ViewPrefs().IndentText;
    if (tab.ViewPrefs().ExportRowNumbColumn)
    {
        const int digits = static_cast<int>(QString::number(ViewRows).size());
        NumberWidth = QFontMetrics(font).averageCharWidth() * std::max(5, digits) * UnitsPerPixel;
    }
    const int count = tab.TableModel()->columnCount();
    Columns.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c)
    {
        const int field = tab.TableModel()->FieldOfColumn(c);
        const bool text = field >= 0 && field < FIELD_Nums && fieldsParams[field].Kind == 0 && field < 25;
        Columns.push_back({field, tab.TableView()->columnWidth(c) * UnitsPerPixel,
                           (text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
                           tab.TableModel()->headerData(c, Qt::Horizontal).toString()});
    }
    // where the last cell's band ends: it reaches the right edge
    int x = NumberWidth + MarkerBlock;
    for (size_t c = 0; c < Columns.size(); ++c)
    {
        const int w = c + 1 == Columns.size() ? RightEdge - x : Columns[c].Width;
        BandsRight = std::max(BandsRight, x + w + ColumnGap - 1);
        x += Columns[c].Width + ColumnGap;
    }
    Images = std::make_unique<Pictures>(tab);
    Painter.setFont(font);
    Painter.setPen(Qt::black);
    BlanksWidth = QFontMetricsF(font).horizontalAdvance(QStringLiteral("     "));
    Metrics = std::make_unique<QFontMetrics>(Painter.fontMetrics());
    WidestChar = std::max(1, Metrics->maxWidth());
    Texts.resize(Columns.size());
}

QString PdfExport::Elided(const QString& text, int width) const
{
    if (text.size() * WidestChar <= width) return text;
    return Metrics->elidedText(text, Qt::ElideRight, std::max(0, width));
}

bool PdfExport::Unchanged() const
{
    return Tab && Table.Reshapes == Reshapes && Tab->Marks().ViewRows() == ViewRows;
}

void PdfExport::PaintTitle()
{
    // the titles stand 44 units right of their columns
    const int shift = (NumberWidth / UnitsPerPixel + 36) * UnitsPerPixel - NumberWidth - MarkerBlock;
    int x = NumberWidth + MarkerBlock;
    const int last = static_cast<int>(Columns.size()) - 1;
    for (int c = 0; c <= last; ++c)
    {
        const Column& column = Columns[static_cast<size_t>(c)];
        const int w = c == last ? RightEdge - x : column.Width;
        Painter.drawText(QPoint(x + shift, 0), Elided(column.Title, w - shift - CellMargin));
        x += column.Width + ColumnGap;
    }
}

void PdfExport::PaintMarkers(const TqdRecord& record, int x, int iconTop)
{
    const QPixmap* marker = nullptr;
    if (record.Bkmark && record.Error != 0)
        marker = &Images->ErrorAndBookmark;
    else if (record.Bkmark)
        marker = &Images->Bookmark;
    else if (record.Error != 0)
        marker = &Images->Error;
    if (marker && !marker->isNull())
        Painter.drawPixmap(QRect(x + MarkerSlot, iconTop, IconSide, IconSide), *marker);
    const QPixmap& type = Images->Types[DragHeaderView::TypeIconIndex(record.Flags, record.Level)];
    if (!type.isNull()) Painter.drawPixmap(QRect(x + TypeSlot, iconTop, IconSide, IconSide), type);
}

// TEXT with its nesting: blanks before each of its lines and, on a
// function entry or leave, the arrow in the indent; the text moves with the
// arrow.
void PdfExport::PaintTextCell(const TqdRecord& record, const QString& text, int x, int w, int bandTop,
                              int textTop, Qt::Alignment align)
{
    const int nest = record.Nest;
    int left = x;
    QString indent;
    if (nest >= 1 && Indent)
    {
        indent = QString(5 * nest, QLatin1Char(' '));
        const bool entry = record.IsFuncEnter();
        const bool leave = record.IsFuncLeave();
        if (entry || leave)
        {
            const double d = BlanksWidth * (nest - 1);
            const int icon = TabTableDelegate::FuncIconIndex(entry, leave, nest);
            if (icon >= 0 && !Images->Functions[icon].isNull())
                Painter.drawPixmap(QRect(x + 30 + static_cast<int>(20 * d), textTop, IconSide, IconSide),
                                   Images->Functions[icon]);
            left = x + static_cast<int>(7 * d);
        }
    }
    PaintLines(text, indent, FIELD_TEXT, left, std::max(0, w - (left - x)), bandTop, textTop, align);
}

// Each line of a cell on a row pitch of its own, inside the cell's margins.
void PdfExport::PaintLines(const QString& text, const QString& indent, int field, int x, int w, int bandTop,
                           int textTop, Qt::Alignment align)
{
    if (!text.contains(QLatin1Char('\n')))
    {
        PaintLine(indent.isEmpty() ? text : indent + text, field, x, w, bandTop, textTop, align);
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
    {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        PaintLine(indent + line, field, x, w, bandTop + i * RowPitch, textTop + i * RowPitch, align);
    }
}

void PdfExport::PaintLine(const QString& line, int field, int x, int w, int bandTop, int textTop,
                          Qt::Alignment align)
{
    const int inner = w - 2 * CellMargin;
    if (line.isEmpty() || inner <= 0) return;
    const QString shown = Elided(line, inner);
    Highlight.CalculateSeacrhExp(shown, &Painter, field, QRect(x + CellMargin, bandTop, inner, RowPitch),
                                 static_cast<int>(align));
    Painter.drawText(QRect(x + CellMargin, textTop, inner, RowPitch), static_cast<int>(align), shown);
}

// The cells' bands of one colour side by side are one rectangle: a
// rectangle per cell, each with its colour set and reset, made most of the
// page's content. The number block's group colour lies under the range's.
void PdfExport::PaintBands(const TqdRecord& record, int bandTop, int height)
{
    const QColor group = Colorize ? Tab->GroupColor(record) : QColor();
    const int bottom = bandTop + height - 1;
    const int cells = NumberWidth + MarkerBlock;
    if (record.Range)
    {
        if (Colorize)
            Painter.fillRect(QRect(QPoint(0, bandTop), QPoint(NumberWidth + 35 * UnitsPerPixel - 1, bottom)),
                             group);
        Painter.fillRect(QRect(QPoint(cells, bandTop), QPoint(BandsRight, bottom)),
                         QColor::fromRgb(record.Range->Kind));
    }
    else if (Colorize)
        Painter.fillRect(QRect(QPoint(0, bandTop), QPoint(std::max(BandsRight, cells), bottom)), group);
}

int PdfExport::ReadRow(int row)
{
    const TqdRecord& record = Table[row];
    int lines = 1;
    for (size_t c = 0; c < Columns.size(); ++c)
    {
        const int field = Columns[c].Field;
        QString& text = Texts[c];
        if (field >= 0 && field < FIELD_Nums)
            text = QString::fromUtf8(record.DisplayString(field));
        else
            text.clear();
        lines = std::max(lines, lineCount(text));
    }
    return lines;
}

void PdfExport::PaintRow(int row, int y, int lines)
{
    const TqdRecord& record = Table[row];
    Highlight.PrepareArrayFromRec(record, 0, row);
    const int bandTop = static_cast<int>(y - BandAbove);
    const int textTop = y - TextAbove;
    const int iconTop = y - IconAbove;
    if (Columns.empty()) return;
    PaintBands(record, bandTop, lines * RowPitch);
    if (NumberWidth > 0)
        Painter.drawText(QRect(QPoint(0, bandTop), QPoint(NumberWidth - 1, bandTop + 249)),
                         Qt::AlignRight | Qt::AlignTop, QString::number(row + 1));
    PaintMarkers(record, NumberWidth, iconTop);
    int x = NumberWidth + MarkerBlock;
    const int last = static_cast<int>(Columns.size()) - 1;
    for (int c = 0; c <= last; ++c)
    {
        const Column& column = Columns[static_cast<size_t>(c)];
        const int w = c == last ? RightEdge - x : column.Width;
        const QString& text = Texts[static_cast<size_t>(c)];
        if (column.Field == FIELD_TEXT)
            PaintTextCell(record, text, x, w, bandTop, textTop, column.Align);
        else if (column.Field >= 0 && column.Field < FIELD_Nums)
            PaintLines(text, QString(), column.Field, x, w, bandTop, textTop, column.Align);
        x += column.Width + ColumnGap;
    }
}

void PdfExport::PaintTallRow(int row, int lines)
{
    const int bodyTop = static_cast<int>(RowPitch - BandAbove);
    const QRect body(0, bodyTop, RightEdge + ColumnGap, RowsPerPage * RowPitch);
    for (int done = 0; done < lines; done += RowsPerPage)
    {
        if (done > 0)
        {
            Writer.newPage();
            PaintTitle();
        }
        Painter.setClipRect(body);
        PaintRow(row, RowPitch - done * RowPitch, lines);
        Painter.setClipping(false);
    }
}

bool PdfExport::Run()
{
    if (!Painter.begin(&Writer)) return false;
    Prepare();
    const int steps = std::max(0, (ViewRows - 1) / RowsPerStep);
    std::unique_ptr<UserProgress> progress = UserDialogs::Current().OpenProgress(
        Tab, QStringLiteral("Exporting to PDF..."), QStringLiteral("Abort export"), 0, steps);
    int line = RowsPerPage; // lines used on the page: a title before the first row, no new page
    int shown = 0;
    for (int row = 0; row < ViewRows; ++row)
    {
        const int value = row / RowsPerStep;
        if (value != shown)
        {
            shown = value;
            if (progress->SetValue(value) || !Unchanged()) break;
        }
        const int lines = ReadRow(row);
        if (line + lines > RowsPerPage && line > 0)
        {
            if (row > 0) Writer.newPage();
            PaintTitle();
            line = 0;
        }
        if (lines > RowsPerPage)
        {
            PaintTallRow(row, lines);
            line = (lines - 1) % RowsPerPage + 1;
        }
        else
        {
            PaintRow(row, RowPitch * (line + 1), lines);
            line += lines;
        }
        Rows = row + 1;
    }
    Complete = Rows == ViewRows;
    return true;
}

// The device is committed only when the painter ended on it; a commit that
// fails leaves the previous file, and is reported like any file that cannot
// be created. The writer's own end says nothing of failed writes: only the
// commit does.
bool finish(QSaveFile& file, PdfExport& run)
{
    if (run.End()) return VtlGlobals::CommitSave(file);
    VtlGlobals::ReportNotWritten(file);
    return false;
}
} // namespace

TablePdfExport::TablePdfExport(TabTable& tab) : Tab(tab) {}

void TablePdfExport::Save()
{
    std::unique_ptr<QSaveFile> file(
        VtlGlobals::OpenFileForSave(QString(), QStringLiteral("Choose PDF file to save"),
                                    QStringLiteral("PDF Files *.pdf"), QStringLiteral("pdf"), QString()));
    if (!file) return;
    QPdfWriter writer(file.get());
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageSize(QPageSize(QPageSize::A3));
    PdfExport run(Tab, writer);
    bool started = false;
    const bool finished = TableGuard(Tab, "Export to PDF", [&] { started = run.Run(); });
    if (!finished) return; // the previous file stays
    if (!started)
    {
        VtlGlobals::ReportNotWritten(*file);
        return;
    }
    if (!finish(*file, run)) return;
    if (!run.Complete) return; // cancelled: the pages done, without a word
    const QString done =
        QStringLiteral("File \"%1\" with %2 records created").arg(file->fileName()).arg(run.Rows);
    ShellServices::PrintToSystemLog(done);
    ShellServices::PrintToStatusBar(done, false);
    UserDialogs::Current().OpenWithDesktop(file->fileName());
}
