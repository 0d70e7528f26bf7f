#pragma once
// The rules of import formats over PrefGlobal::ImportModesList: the bracket
// check of a field expression, the naming of sub-templates and their main
// format, and whether a format is fit for reading. Static and without
// widgets, so that the loader uses them now and the import-format editor
// (which derives from this class) applies the very same ones.

#include <QList>
#include <QString>

// A sub-template as the sorting by number sees it.
struct ImportNumSortData
{
    int Index = 0;  // in the list
    int Number = 0; // after the '#'
};

// Which part of a format failed its check, so that the editor can point at it.
enum class ImportCheckPart
{
    Good,
    Name,
    Extension,
    Fields,
};

class ImportRules
{
public:
    // At most this many templates per format: the main and 7 sub-templates,
    // what the multi-template log reader takes.
    static constexpr int MaxTemplates = 8;

    // The indexes found by the last FindSubs (also by IsHasSubOrIsSub, which
    // empties it first), in ascending sub-template number.
    static QList<int> ListFoundSubs;
    // The message of the last failed check; empty when it passed.
    static QString TimerErrorMsg;

    // Whether index is a place in the format list.
    static bool InList(int index);

    // Sets TimerErrorMsg: "No left Bracket", "No right Bracket", "Bad
    // bracket sequence", or empty.
    static void CheckRegText(const QString& expression);
    // -1 neither a sub-template nor with one (or no name); 0 a main format
    // with sub-templates (ListFoundSubs holds them); n sub-template number n.
    static int IsHasSubOrIsSub(int index);
    // Fills ListFoundSubs with the sub-templates of the main format at index;
    // returns their number.
    static int FindSubs(int index);
    // The index of the main format of the sub-template at index, or -1.
    static int FindMainFromSub(int index);
    // 1 when the format is fit for reading; else 0, with TimerErrorMsg set
    // and one line in the System Log.
    static int PureCheckImport(int index);
    // 1 when a's number is greater than b's, else 0.
    static int ImportNumSortFunc(const ImportNumSortData* a, const ImportNumSortData* b);

    // --- the checks of names the user types; TimerErrorMsg says the first
    // failure ("Name is empty", "Name duplicate", "Name could not contain #
    // symbol", "Extension is empty"), empty when good ---
    // The name for the format at index: not empty, no other format's, and no
    // '#' unless the format is a sub-template (order number 0).
    static bool CheckImportName(int index, const QString& name);
    static bool CheckImportExtension(const QString& extension);
    // The check of one format before it is saved or tried: an index outside
    // the list is good; a predefined format needs only an extension; others
    // their name, extension, at least one field, and each field a key of its
    // own and, in regular-expression mode, brackets. The first failure sets
    // TimerErrorMsg; nothing goes to the System Log.
    static ImportCheckPart SimpleCheckImportElement(int index);

    // --- the editor's commands on the list. Each sets PrefGlobal::
    // ImportWasEdited when it changes the list and returns the index to select
    // afterwards; the editor asks its questions and redraws. Main formats keep
    // the order numbers 1 ... n, sub-templates 0; the predefined formats stay
    // first, keep their names and are never removed. ---
    // A new empty format, numbered after the main formats.
    static int AddNewImportData();
    // A copy of a main format ("(new)" appended to its name) after it in the
    // order, with copies of its sub-templates; a sub-template is copied as a
    // new sub-template after it.
    static int DuplicateImportData(int index);
    // A new sub-template (a copy of the format at index when makeCopy) placed
    // after the one at index, or first when index is the main format. Refused
    // with a warning when the main has 7 already.
    static int AddSubData(int index, bool makeCopy);
    // A main format swaps order numbers with its neighbour in the order; a
    // sub-template swaps name and number with its neighbour in main, #1, #2 ...
    static int MoveImportData(int index, bool up);
    // Removes a format; a main format with its sub-templates. Returns the
    // format to select next, -1 when none is left.
    static int RemoveImportData(int index);
    // New name and extension of a main format; its sub-templates follow as
    // name #1, #2 ... A predefined format keeps its name. A name that fails
    // CheckImportName changes nothing.
    static int RenameMainImportData(int index, const QString& name, const QString& extension);
};
