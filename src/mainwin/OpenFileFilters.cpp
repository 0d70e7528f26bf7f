/*
 * Builds the filter texts of the open-file dialog and finds the text that belongs to a chosen
 * path. Both functions use nativeFilter and formatFilter, because the last used filter is
 * recognised by comparing whole strings: a change in how a text is built must reach both. The list
 * is made in two passes, native types and then import formats, and a filter equal to the last used
 * one is held back and put in front.
 */
#include "OpenFileFilters.h"

#include "ImportReader.h"
#include "IniValues.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace
{
const QString AllFiles = QStringLiteral("All files (*.*)");
const QString FilterSeparator = QStringLiteral(";;");

QString nativeFilter(const NonImportFiles& type)
{
    return QString::fromStdString(type.Name) + " (" +
           QString::fromStdString(type.CreateExtString()).trimmed() + ")";
}

// "Name (*.a *.b )": the blank before ")" belongs to the text users know.
QString formatFilter(const ImportFormatData& format)
{
    // Empty pieces are skipped and blanks trimmed: "csv,, txt" gives "*.csv *.txt ".
    QString masks;
    for (const QString& mask : IniValues::FromIni(format.Extension.c_str()).split(',', Qt::SkipEmptyParts))
        masks += "*." + mask.trimmed() + " ";
    return IniValues::FromIni(format.Name.c_str()) + " (" + masks + ")";
}

// Adds filter to the list, or takes it as the selected one when it is the
// filter used last.
void offer(const QString& filter, const QString& last, QString& selected, QString& list)
{
    if (filter == last)
    {
        selected = filter;
        return;
    }
    if (!list.isEmpty()) list += FilterSeparator;
    list += filter;
}

// An empty list gets no separator, which would otherwise leave an empty filter at the end.
QString prepend(const QString& first, const QString& list)
{
    return list.isEmpty() ? first : first + FilterSeparator + list;
}
} // namespace

QString OpenFileFilterList(const std::vector<NonImportFiles>& natives,
                           const std::vector<ImportFormatData>& formats, const QString& lastOpenExtension,
                           bool importFormatsOnly)
{
    QString list;
    QString selected;
    for (const NonImportFiles& type : natives)
        offer(nativeFilter(type), lastOpenExtension, selected, list);
    // The native pass is dropped whole, including a native filter that matched the last used one.
    if (importFormatsOnly)
        list.clear();
    else if (!selected.isEmpty())
        list = prepend(selected, list);
    // A native match is already in front; left set, it would be put there a second time below.
    selected.clear();

    std::vector<std::string> seenMasks;
    for (int i : ImportVisualOrder(formats))
    {
        const ImportFormatData& format = formats[static_cast<size_t>(i)];
        // Tested before the mask is noted, so a disabled or sub format does not keep a later
        // format with the same mask out of the list.
        if (!format.Enabled || format.IsSub()) continue;
        if (std::find(seenMasks.begin(), seenMasks.end(), format.Extension) != seenMasks.end()) continue;
        seenMasks.push_back(format.Extension);
        offer(formatFilter(format), lastOpenExtension, selected, list);
    }
    // With import formats only and no last used filter among them, the dialog starts on "All
    // files".
    if (selected.isEmpty() && importFormatsOnly && !list.contains(QLatin1String("*.*")))
        list = prepend(AllFiles, list);
    if (!selected.isEmpty()) list = prepend(selected, list);
    // Skipped when "*.*" is already there, from the step above or from a format with the mask "*".
    if (!list.contains(QLatin1String("*.*")))
        list += (list.isEmpty() ? QString() : FilterSeparator) + AllFiles;
    return list;
}

QString OpenFileFilterOf(const QString& path, const std::vector<NonImportFiles>& natives,
                         const std::vector<ImportFormatData>& formats, bool importFormatsOnly)
{
    // The suffix is the part after the last dot, so "a.tar.gz" is looked up as "gz".
    const QString suffix = QFileInfo(path).suffix();
    if (!importFormatsOnly)
        for (const NonImportFiles& type : natives)
            for (const std::string& extension : type.Extensions)
                if (suffix.compare(QString::fromStdString(extension), Qt::CaseInsensitive) == 0)
                    return nativeFilter(type);
    // Only the file name is matched against the masks, without its folders; a negative result
    // means no format fits.
    const int format = ImportFindFormatForFile(formats, QFile::encodeName(QFileInfo(path).fileName()));
    return format >= 0 ? formatFilter(formats[static_cast<size_t>(format)]) : QString();
}
