#pragma once
// From a path to a loaded document: the document type of a file for an
// ImportNeed (a native type by suffix, else an import format by its masks,
// the format the editor chose, or "ask the user"), then the load. The
// import-format dialog of needs 0 and 1 is the shell's: it asks, then calls
// again with need 2 and the chosen format.

#include <QString>

class DocLoader;

// How a document type is found for a file that is not of a native type.
enum ImportNeed : int
{
    ImportAlwaysAsk = 0,    // ask with the import-format dialog
    ImportMaskOrAsk = 1,    // the enabled formats' masks; ask when none matches
    ImportChosenFormat = 2, // the format chosen in the import-format dialog
    ImportMaskOnly = 3,     // the masks; give up when none matches
};

// What a load is for: a document to open, or the import-format editor's
// test load, which opens nothing and reports what it read.
enum class LoadPurpose
{
    Document,
    TestLoad,
};

// No import format was chosen.
constexpr int DOC_TYPE_NONE = -5;

struct DocumentTypeChoice
{
    int Type = DOC_TYPE_NONE; // -1 to -3 native, 0 or more an import format
    bool AskUser = false;     // the shell asks, then comes back with need 2
};

// The document type of path. Need 3 without a match writes "Import format
// for file '%s' not found" to the System Log; need 2 with DOC_TYPE_NONE
// writes a trace line.
DocumentTypeChoice ChooseDocumentType(const QString& path, ImportNeed need, int chosenFormat);

// A loader that has loaded path as type, or null after the failure was
// reported.
DocLoader* LoadDocument(const QString& path, int type, int maxRows,
                        LoadPurpose purpose = LoadPurpose::Document);

// Both: null also when no type was found; askUser (when given) tells that
// the user must be asked.
DocLoader* ImportFile(const QString& path, int maxRows, ImportNeed need, int chosenFormat,
                      bool* askUser = nullptr, LoadPurpose purpose = LoadPurpose::Document);
