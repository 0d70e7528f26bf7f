#pragma once
// tqdump over list files: reading one (its records, then what was restored
// of its filter, bookmarks and selections) and writing the loaded table as
// one, with rows filtered, bookmarked and selected from the command line.

#include "ImportFormat.h"
#include "TqTable.h"

#include <cstdio>
#include <vector>

// 1 when argv[i] is an option of list files (i then points at its last
// argument), 0 when it is not, -1 when its value is malformed.
int TqDumpListOption(int argc, char** argv, int& i);

// After the load (which restored a list file's metadata): applies the row
// options and writes the list file asked for, where a list file may go for
// the table and the import formats in use. false after a message on
// standard error (a refused name is left as it was).
bool TqDumpListAfterLoad(TqTable& table, const std::vector<ImportFormatData>& formats);

// The "# filter", "# bookmarks", "# hidden-bookmarks" and "# selections"
// lines of a table loaded from a list file.
void TqDumpListLines(const TqTable& table, FILE* out);

// The usage lines of the list-file options.
extern const char TQDUMP_LIST_USAGE[];
