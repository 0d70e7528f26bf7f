#pragma once
// tqdump over list files: reading one (its records, then what was restored
// of its filter, bookmarks and selections) and writing the loaded table as
// one, with rows filtered, bookmarked and selected from the command line.

#include "TqReader.h"
#include "TqTable.h"

#include <cstdio>

// 1 when argv[i] is an option of list files (i then points at its last
// argument), 0 when it is not, -1 when its value is malformed.
int TqDumpListOption(int argc, char** argv, int& i);

// The reader of a list file (extension tql), not yet opened; null for other files.
TqReader* TqDumpListReader(const char* path);

// After the load: restores the metadata of a list file, applies the row
// options and writes the list file asked for. false after a message on
// standard error.
bool TqDumpListAfterLoad(TqTable& table, TqReader& reader);

// The "# filter", "# bookmarks", "# hidden-bookmarks" and "# selections"
// lines of a table loaded from a list file (nothing for other files).
void TqDumpListLines(const TqTable& table, const TqReader& reader, FILE* out);

// The usage lines of the list-file options.
extern const char TQDUMP_LIST_USAGE[];
