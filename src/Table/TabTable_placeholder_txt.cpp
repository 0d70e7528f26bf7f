// PLACEHOLDER until the TXT export lands (issue 25): writes the rows in
// view, or the copy-range list's rows, one line per row of display strings
// joined by blanks, the row number first when the tab exports it. Removed at
// merge time in favour of the real WriteTxtFile.

#include "ShellServices.h"
#include "TabTable.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QSaveFile>

#include <memory>

bool TabTable::WriteTxtFile(const QString& path, bool ranges, bool)
{
    std::unique_ptr<QSaveFile> file(
        VtlGlobals::OpenFileForSave(path, QStringLiteral("Choose TXT file to save"),
                                    QStringLiteral("Text document *.txt"), QStringLiteral("txt"), QString()));
    if (!file) return false;
    QList<int> rows;
    if (ranges)
    {
        for (const RangeFromTo& range : SelectedRangesList)
            for (int row = range.row; row <= range.last; ++row)
                rows << row;
    }
    else
    {
        for (int row = 0; row < Table->Size; ++row)
            rows << row;
    }
    QByteArray text;
    char buffer[FIELDTEXT_MAX];
    for (const int row : rows)
    {
        if (Prefs.ExportRowNumbColumn) text += QByteArray::number(row + 1) + ' ';
        const TqdRecord& record = (*Table)[row];
        for (int c = 0; c < Prefs.Fields.Count; ++c)
        {
            if (c) text += ' ';
            text += record.DisplayText(Prefs.Fields.Field[c], buffer);
        }
        text += '\n';
    }
    file->write(text);
    if (!file->commit())
    {
        ShellServices::Information(QStringLiteral("Can't create file: ") + path, true);
        return false;
    }
    ShellServices::PrintToSystemLog(
        QStringLiteral("File \"%1\" with %2 records created").arg(path).arg(rows.size()));
    return true;
}
