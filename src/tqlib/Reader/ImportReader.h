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

// The rules of import formats, shared by the document loader, the file-mask
// choice and the import-format editor, so that none refuses what another
// accepts.
//
// A sub-template is named after its main format, a blank, '#' and its
// number. The name is cut at its first '#' with the character before it
// dropped unexamined: FindSubs compares that cut as it is, FindMainFromSub
// trimmed of white space.
//
// -1 for a format that neither is a sub-template nor has one (or has no
// name), 0 for a main format with sub-templates (subs then holds them), n for
// the number after the '#' of a sub-template (0 when it is no number).
int ImportIsHasSubOrIsSub(const std::vector<ImportFormatData>& list, int index, std::vector<int>& subs);
// The name a sub-template's main format has by the name rule, as FindSubs
// compares it (untrimmed); false when the name has no '#' after its start.
bool ImportSubTemplateMain(const std::string& name, std::string& main);
// The main format of a sub-template, or -1.
int ImportFindMainFromSub(const std::vector<ImportFormatData>& list, int index);
// The sub-templates of a main format by number (equal numbers in list
// order); returns their count.
int ImportFindSubs(const std::vector<ImportFormatData>& list, int main, std::vector<int>& subs);
// The bracket check of one field expression: only the first "(" and the
// first ")" are looked at. Empty when good, else "No left Bracket", "No right
// Bracket" or "Bad bracket sequence".
std::string ImportCheckRegText(const std::string& expression);
// Whether a format is fit for reading: at least one field, each expression
// passing the bracket check, each field name one of the 25 keys. Otherwise
// false with the short reason in message ("Must be at least one field", a
// bracket message, "Need select field") and the System Log line in logLine.
bool ImportPureCheck(const ImportFormatData& format, std::string* message, std::string* logLine);

// Whether the file name's suffix (after its last '.') matches one of the
// masks (split at ',', trimmed), as a whole and without regard to letter case.
bool ImportExtensionMatches(const std::string& masks, const char* path);
// The formats in the order of their Visual numbers: each takes the place its
// number gives when that place is in range and still free; formats left over
// fill the free places in list order.
std::vector<int> ImportVisualOrder(const std::vector<ImportFormatData>& list);
// The first enabled main format, in the order of the Visual numbers, whose
// masks match the file; -1 when none does.
int ImportFindFormatForFile(const std::vector<ImportFormatData>& list, const char* path);

// What building a reader has to say, in the words shown to the user.
struct ImportReaderMessages
{
    // System Log lines: why a template was left out.
    std::vector<std::string> Log;
    // Why no reader was made, for a warning box; empty when Log gives the
    // reasons.
    std::string Error;
};

// The reader for the import format list[index] over path, not yet opened;
// columns receives every field the reader fills, with its column position
// (negative: not shown). Null when the format cannot be used. The one road
// from a format to a reader: the program and the tools both take it.
TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, ImportReaderMessages& messages);
// The same with every message joined into error (lines separated by '\n').
TqReader* ImportCreateReader(const std::vector<ImportFormatData>& list, int index, const char* path,
                             DocLoaderImportFormat& columns, std::string* error);
