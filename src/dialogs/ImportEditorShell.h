#pragma once
// What the import-format editor needs of the shell above it: the open-file
// dialog for native and import files, and the import of a file with the
// format the editor chose. The main window installs its own; without one
// the file dialog goes through UserDialogs and the import through the
// loader's own type choice, so that tests run the real loader.

#include <QString>

class DocLoader;

class ImportEditorShell
{
public:
    virtual ~ImportEditorShell() = default;

    // The chosen path, empty when cancelled; importFormatsOnly offers the
    // import formats' filters without the native types.
    virtual QString AskOpenImportFile(bool importFormatsOnly);
    // The test load: a loader that has read at most maxRows records of
    // path, or null after the failure was reported. A native suffix is read
    // natively; otherwise need (an ImportNeed) 2 takes chosenFormat. It
    // opens no document and reports itself as a test load.
    virtual DocLoader* ImportFile(const QString& path, int maxRows, int need, int chosenFormat);

    static ImportEditorShell& Current();
    // Installs shell (not owned); null restores the default.
    static void Install(ImportEditorShell* shell);
};
