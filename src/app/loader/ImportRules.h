#pragma once
// The rules of import formats over PrefGlobal::ImportModesList: the bracket
// check of a field expression, the naming of sub-templates and their main
// format, and whether a format is fit for reading. Static and without
// widgets, so that the loader uses them now and the import-format editor
// (which derives from this class) applies the very same ones.

#include <QList>
#include <QString>

class ImportRules
{
public:
    // The indexes found by the last FindSubs (also by IsHasSubOrIsSub, which
    // empties it first), in ascending sub-template number.
    static QList<int> ListFoundSubs;
    // The message of the last failed check; empty when it passed.
    static QString TimerErrorMsg;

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
};
