/*
 * Picks the document type number for a file from a forced native type, a named import format, or
 * the path itself, in that order. A named format is loaded into the shared preferences list and
 * its position there becomes the type, so the number holds good only while that list keeps its
 * order.
 */
#include "tqdump_import.h"

#include "DocLoader.h"
#include "DocumentType.h"
#include "PrefData.h"
#include "file.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

const char TQDUMP_IMPORT_USAGE[] =
    "Other files are read through import formats:\n"
    "  --import-format FILE NAME  the format NAME of the import-format file FILE\n"
    "                             (default: the predefined formats by extension,\n"
    "                             \"SysLog\" for .log files)\n";

namespace
{
// The first of several equal names wins. -1 means none, which namedFormat tests as a negative
// number.
int findByName(const std::vector<ImportFormatData>& list, const char* name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int>(i);
    return -1;
}

bool forcedType(const char* type, int* docType)
{
    if (!strcmp(type, "tq"))
        *docType = DocLoader::TYPE_RAW;
    else if (!strcmp(type, "tqd"))
        *docType = DocLoader::TYPE_DATA;
    else
    {
        fprintf(stderr, "Not a native trace file type (tq, tqd): \"%s\"\n", type);
        return false;
    }
    return true;
}

bool namedFormat(const char* formatFile, const char* formatName, int* docType)
{
    // what cannot be read is named with its reason, not taken for a file
    // without the format
    Halvo::FILEB probe(formatFile);
    if (const Halvo::FileError error = probe.OpenRegular())
    {
        fprintf(stderr, "Cannot read the import-format file \"%s\": %s\n", formatFile, error.Text());
        return false;
    }
    probe.Close();
    // the program's own kind of file first (with the predefined formats),
    // else a file of user formats only
    std::vector<ImportFormatData>& list = PrefGlobal::ImportModesList;
    LoadImportFile(formatFile, list, false, false);
    *docType = findByName(list, formatName);
    // The same file is read again, with the third argument true, when the first reading gave no
    // such name. An index already found skips this.
    if (*docType < 0)
    {
        LoadImportFile(formatFile, list, true, false);
        *docType = findByName(list, formatName);
    }
    if (*docType >= 0) return true;
    fprintf(stderr, "No import format \"%s\" in \"%s\"\n", formatName, formatFile);
    return false;
}
} // namespace

bool TqDumpDocumentType(const char* path, const char* type, const char* formatFile, const char* formatName,
                        int* docType)
{
    // A forced type wins: formatFile is then not even opened.
    if (type) return forcedType(type, docType);
    if (formatFile) return namedFormat(formatFile, formatName, docType);
    *docType = ChooseDocumentType(QFile::decodeName(path), ImportMaskOnly, DOC_TYPE_NONE).Type;
    return *docType != DOC_TYPE_NONE;
}
