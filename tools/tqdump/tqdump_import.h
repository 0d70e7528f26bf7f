#pragma once
// tqdump over CSV files and text logs: the reader of an import format.

#include "TqReader.h"

#include <string>

// The reader for a file that is not a native trace file: the format named
// formatName of the import-format file formatFile when given, else the
// predefined format whose extension masks match the file ("SysLog" for
// .log). Null with the reason in error.
TqReader* TqDumpImportReader(const char* path, const char* formatFile, const char* formatName,
                             std::string* error);

// The usage lines of the import option.
extern const char TQDUMP_IMPORT_USAGE[];
