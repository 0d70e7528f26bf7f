#pragma once
// Opening a table for a script: the view library opens a document as the
// main window does, through the document loader it does not link. The main
// window installs itself; without it a null stand-in opens nothing, or the
// view library's tests install a loader of their own.

class QMainWindow;
class QString;
class TabTable;

class ScriptTableOpener
{
public:
    virtual ~ScriptTableOpener() = default;

    // A new table tab over the file at path, child of parent, not yet
    // placed; null when it could not be opened (the user was told). need is
    // an ImportNeed of the document loader; maxRows -1 reads every record.
    virtual TabTable* CreateNewTabTableFromFile(const QString& path, QMainWindow* parent, int maxRows,
                                                int need);

    // The instance in use: the installed one, else the null stand-in.
    static ScriptTableOpener& Current();
    // Installs `opener` (not owned); null restores the stand-in.
    static void Install(ScriptTableOpener* opener);
};
