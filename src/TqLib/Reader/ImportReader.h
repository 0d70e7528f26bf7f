#pragma once
// From an import format to a reader: the field lists and line templates of a
// format and its sub-templates, the reader built from them, and the format
// that a file's extension selects. The document loader and the command-line
// tools share it; messages come back as texts for the caller to show.

#include "Fields.h"
#include "ImportFormat.h"
#include "TqReader.h"

#include <string>
#include <vector>

// The fields that one import format (or a format with its sub-templates)
// fills: capture group k + 1 of a template fills Fields[k]; Positions[k] is
// the table column of that field (-1 or 0 to 24).
struct DocLoaderImportFormat
{
    int Size = 0;
    FIELD Fields[FIELD_Nums] = {};
    int Positions[FIELD_Nums] = {};

    bool Contains(FIELD f) const;
};

// Fills fields from the format's fields and returns the line template: the
// fields' expressions in order, then "\r?\n?". False with the message in
// error ("Incorrect field name in ini-file: %1", "Expression is empty").
bool BuildRegexpString(const ImportFormatData& format, DocLoaderImportFormat& fields, std::string& expression,
                       std::string* error);

// Sub-templates are named after their main format, " #" and a number.
// -1 for a plain format, 0 for a main format with sub-templates, n >= 1 for
// sub-template n. subs receives the main format's sub-templates, by number.
int ImportIsHasSubOrIsSub(const std::vector<ImportFormatData>& list, int index, std::vector<int>& subs);
// The main format of a sub-template, or -1.
int ImportFindMainFromSub(const std::vector<ImportFormatData>& list, int index);
// The sub-templates of a main format in number order; returns their count.
int ImportFindSubs(const std::vector<ImportFormatData>& list, int main, std::vector<int>& subs);
// True when the format can be used: at least one field, every name a field
// key, every expression's brackets balanced; else the reason in error.
bool ImportPureCheck(const ImportFormatData& format, std::string* error);

// Whether the file name's suffix matches one of the masks (split at ',',
// trimmed): characters before a mask's first '*' compare exactly, later ones
// without regard to letter case.
bool ImportExtensionMatches(const std::string& masks, const char* path);
// The first enabled main format, in the order of the Visual numbers, whose
// masks match the file; -1 when none does.
int ImportFindFormatForFile(const std::vector<ImportFormatData>& list, const char* path);

// The reader for the import format list[index] over path, not yet opened;
// columns receives the fields shown as the table's columns. Null with the
// reason in error when the format cannot be used.
TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, std::string* error);
