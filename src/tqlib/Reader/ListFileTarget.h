#pragma once
// Where a list file may be written for a document: over the file the
// document was read from only when that is a list file the document holds
// whole, and never under a name whose extension another of the program's
// readers claims, since the next open would read the list file as that
// kind. The window's saves and the tools' judge by this one rule.

#include "ImportFormat.h"
#include "TqTable.h"

#include <string>
#include <vector>

// The kind of file a document type reads (-1 list, -2 raw trace, -3 data
// file, 0 or more the import format of that index in formats, read as CSV
// or as a text log by its mode); Unknown for any other type.
TqTable::FileKind TqFileKindOfType(int docType, const std::vector<ImportFormatData>& formats);

// How a message names a kind of file: "a list file", "a trace file", "a
// data file", "a CSV file", "a text log", "a file" for Unknown.
const char* TqFileKindText(TqTable::FileKind kind);

// The kind that path's extension names when a reader other than the list
// file's claims it, as a message says it ("a trace file", "a data file", "a
// CSV file", "a text log", or "a file of import format "NAME"" for the first
// of formats whose masks match); empty for a list file's name and for a
// name that no reader claims. Letter case does not matter.
std::string TqOtherKindOfName(const char* path, const std::vector<ImportFormatData>& formats);

// Why a list file of table must not be written to target (the name as the
// user gave it): the message, with the table's title and target as their
// bytes; empty when target may be written. source is the file the table was
// read from (TqTable::ReadFrom, or what stands for it).
std::string TqListFileRefusal(const TqTable& table, const TqTable::SourceFile& source, const char* target,
                              const std::vector<ImportFormatData>& formats);
