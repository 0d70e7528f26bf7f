// Export of the rows in view, or of the copy-range list, to text, TXT and
// CSV.
// The text goes out in UTF-8 chunks through the save device: a table of
// millions of rows is never held as one string, and the file it replaces
// stays until every write succeeded.
#include "TableTextExport.h"

#include "ShellServices.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QSaveFile>

#include <memory>

namespace
{
// Collects text and writes it through the device whenever a chunk is full;
// after the first failed write it writes nothing more.
class ChunkedWriter
{
public:
    explicit ChunkedWriter(QSaveFile& file) : File(file) { Text.reserve(ChunkBytes + 4096); }

    // The buffer to append one line to; EndLine ends it.
    QByteArray& Line() { return Text; }
    void EndLine()
    {
        Text.append('\n');
        if (Text.size() >= ChunkBytes) Flush();
    }
    // True when every byte reached the device.
    bool Finish()
    {
        Flush();
        return Ok;
    }

private:
    static constexpr int ChunkBytes = 1 << 19;
    void Flush()
    {
        if (Ok && !Text.isEmpty())
        {
            // a short write is tried on once: that one then fails with the
            // system's reason on the device (a full disk, a size limit)
            const qint64 done = File.write(Text);
            Ok = done == Text.size() ||
                 (done >= 0 && File.write(Text.constData() + done, Text.size() - done) == Text.size() - done);
        }
        Text.resize(0);
    }
    QSaveFile& File;
    QByteArray Text;
    bool Ok = true;
};

// Commits the file when `written`; otherwise reports it as a file that
// cannot be created, and the previous file stays.
bool finishExport(std::unique_ptr<QSaveFile> file, bool written, int rows)
{
    if (!written)
    {
        VtlGlobals::ReportNotWritten(*file);
        return false;
    }
    if (!VtlGlobals::CommitSave(*file)) return false;
    const QString text =
        QStringLiteral("File \"%1\" with %2 records created").arg(file->fileName()).arg(rows);
    ShellServices::PrintToSystemLog(text);
    ShellServices::PrintToStatusBar(text, false);
    return true;
}
} // namespace

TableTextExport::TableTextExport(TabTable& tab) : Tab(tab) {}

TextLayout TableTextExport::Layout() const
{
    TextLayout layout;
    for (int i = 0; i < Tab.ViewPrefs().Fields.Count; ++i)
        layout.Fields.append(Tab.ViewPrefs().Fields.Field[i]);
    layout.NormalizeTime = Tab.RecordTable()->Prefs.NormalizeTime;
    layout.IndentText = Tab.ViewPrefs().IndentText;
    layout.RowNumberWidth = RowNumberWidth(Tab.ViewPrefs().ExportRowNumbColumn, Tab.Marks().ViewRows());
    return layout;
}

int TableTextExport::RangeRowCount() const
{
    const int rows = Tab.Marks().ViewRows();
    int count = 0;
    for (const RangeFromTo& range : Tab.OutlinePane().SelectedRanges())
    {
        const int first = std::max(range.row, 0);
        const int last = std::min(range.last, rows - 1);
        if (last >= first) count += last - first + 1;
    }
    return count;
}

void TableTextExport::RangesText(QString& out)
{
    const TextLayout layout = Layout();
    out = QString(layout.RowNumberWidth, QLatin1Char(' ')) + layout.Header() + QLatin1Char('\n');
    ForEachRow(
        [&](int row, TqdRecord& record)
        {
            out += layout.Row(record, row);
            out += QLatin1Char('\n');
        });
}

bool TableTextExport::WriteTxtFile(const QString& path, bool ranges, bool rowNumbers)
{
    std::unique_ptr<QSaveFile> file(
        VtlGlobals::OpenFileForSave(path, QStringLiteral("Choose TXT file to save"),
                                    QStringLiteral("Text document *.txt"), QStringLiteral("txt"), QString()));
    if (!file) return false;
    TextLayout layout = Layout();
    if (!rowNumbers) layout.RowNumberWidth = 0;
    ChunkedWriter writer(*file);
    writer.Line().append((QString(layout.RowNumberWidth, QLatin1Char(' ')) + layout.Header()).toUtf8());
    writer.EndLine();
    const int rows = ForEachRow(
        [&](int row, TqdRecord& record)
        {
            layout.AppendRow(writer.Line(), record, row);
            writer.EndLine();
        },
        ranges);
    return finishExport(std::move(file), writer.Finish(), rows);
}

void TableTextExport::WriteCsvFile(const QString& path, bool ranges)
{
    std::unique_ptr<QSaveFile> file(
        VtlGlobals::OpenFileForSave(path, QStringLiteral("Choose CSV file to save"),
                                    QStringLiteral("CSV Files *.csv"), QStringLiteral("csv"), QString()));
    if (!file) return;
    const TextLayout layout = Layout();
    ChunkedWriter writer(*file);
    const int rows = ForEachRow(
        [&](int, TqdRecord& record)
        {
            layout.AppendCsv(writer.Line(), record);
            writer.EndLine();
        },
        ranges);
    finishExport(std::move(file), writer.Finish(), rows);
}
