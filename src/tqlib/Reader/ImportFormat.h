#pragma once
// Import formats: the named templates through which CSV files and text logs
// are read, the predefined "SysLog" format, and the import-format file
// ("TqFormats.ini") that keeps the user's formats. Texts are the file's
// bytes, written back as they were read; the editor converts them to and
// from UTF-8.

#include "inifile.h"

#include <string>
#include <vector>

struct ImportFormatField
{
    std::string Name; // the FIELD key ("TIME", "TQNAME", ...)
    int Position = 0; // the table column; negative: filled but not shown
    std::string Expression;
};

// The number after the first '#' of a name whose '#' is not its first
// character (trimmed, decimal); 0 when there is no such number.
int ImportSubTemplateNumber(const std::string& name);

struct ImportFormatData
{
    static constexpr int MAX_FIELDS = 25;

    std::string Name;      // a name holding '#' marks a sub-template
    std::string Extension; // file-name masks separated by ','
    bool JavaException = false;
    std::string Delimiter = " ";
    int Mode = 1; // 0 one delimiter, 1 regular expressions
    bool Enabled = true;
    int Visual = 0; // place among the main formats, from 1; 0 for a sub-template
    std::vector<ImportFormatField> Fields;
    // The editor's assembled expression line; in memory only, never in the file.
    std::string AssembledExpression;

    // A sub-template: a '#' after the name's first character followed by a
    // number of at least 1. "A #0", "A #x" and "#A" are main formats.
    bool IsSub() const { return ImportSubTemplateNumber(Name) > 0; }

    // Whether another file's format is the same as this one: names, masks
    // and delimiter as bytes, error flag, mode, and fields found by name and
    // position (and expression, unless this format splits at a delimiter).
    // The order number, Enabled and the assembled expression do not count.
    bool operator==(const ImportFormatData& other) const;
    bool operator!=(const ImportFormatData& other) const { return !(*this == other); }
};

// A file type read natively, for the open-file dialogs.
struct NonImportFiles
{
    std::string Name;
    std::vector<std::string> Extensions; // without the dot
    int Type = 0;                        // the document loader's reader id

    // "*.ext" for each extension, separated by one blank.
    std::string CreateExtString() const;
};

// The predefined formats ("SysLog"), made once.
const std::vector<ImportFormatData>& ImportPredefinedFormats();
constexpr int ImportPredefineCount = 1;

// The native file types: list files, data files, raw trace files.
const std::vector<NonImportFiles>& ImportNonImportFormats();

// True when a's name sorts before b's (UTF-16 code units of the names).
bool PrefImportNameSortFunc(const ImportFormatData& a, const ImportFormatData& b);

// Replaces list with the formats of ini. foreign false: ini is the program's
// own file and list starts with the predefined formats; true: only the
// file's user formats are taken. Returns true when the Visual numbers had to
// be repaired (list then holds the repaired numbers). What cannot be used (a
// format without name, a line that is not a field, an unknown field key, a
// bad position, a 26th field) is dropped with a warning.
bool ImportLoadFormats(const Halvo::IniBase& ini, std::vector<ImportFormatData>& list, bool foreign);

// Writes list into the model: one section "Format<i>" per format, sections
// numbered beyond the list deleted.
void ImportStoreFormats(Halvo::IniParser& ini, const std::vector<ImportFormatData>& list);

// Loads list from the import-format file ini; when the numbers were
// repaired and saveRepaired is set, the file is saved at once. False only
// when that save failed.
bool LoadImportFile(Halvo::IniFile& ini, std::vector<ImportFormatData>& list, bool foreign,
                    bool saveRepaired);

// Stores list into ini and writes the file (a new file beside it, renamed
// over it). False when the file cannot be written: the previous file stays,
// and the model stays modified for the next attempt.
bool SaveImportFile(Halvo::IniFile& ini, const std::vector<ImportFormatData>& list);

// The same at a path: the file is read first, so that what else it holds is
// kept.
bool LoadImportFile(const char* path, std::vector<ImportFormatData>& list, bool foreign, bool saveRepaired);
bool SaveImportFile(const char* path, const std::vector<ImportFormatData>& list);
