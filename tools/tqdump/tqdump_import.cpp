#include "tqdump_import.h"

#include "ImportReader.h"
#include "file.h"

#include <vector>

const char TQDUMP_IMPORT_USAGE[] =
    "Other files are read through import formats:\n"
    "  --import-format FILE NAME  the format NAME of the import-format file FILE\n"
    "                             (default: the predefined formats by extension,\n"
    "                             \"SysLog\" for .log files)\n";

namespace
{
int findByName(const std::vector<ImportFormatData>& list, const char* name)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int>(i);
    return -1;
}
} // namespace

TqReader* TqDumpImportReader(const char* path, const char* formatFile, const char* formatName,
                             std::string* error)
{
    std::vector<ImportFormatData> list;
    int index = -1;
    if (formatFile)
    {
        if (!Halvo::FILEB::Exist_(formatFile))
        {
            *error = std::string("Import-format file not found: \"") + formatFile + "\"";
            return nullptr;
        }
        // the program's own kind of file first (with the predefined formats),
        // else a file of user formats only
        LoadImportFile(formatFile, list, false, false);
        index = findByName(list, formatName);
        if (index < 0)
        {
            LoadImportFile(formatFile, list, true, false);
            index = findByName(list, formatName);
        }
        if (index < 0)
        {
            *error = std::string("No import format \"") + formatName + "\" in \"" + formatFile + "\"";
            return nullptr;
        }
    }
    else
    {
        list = ImportPredefinedFormats();
        index = ImportFindFormatForFile(list, path);
        if (index < 0)
        {
            *error = std::string("Import format for file '") + path + "' not found";
            return nullptr;
        }
    }
    DocLoaderImportFormat columns;
    return ImportCreateReader(list, index, path, columns, error);
}
