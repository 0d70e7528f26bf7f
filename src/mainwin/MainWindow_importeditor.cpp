// The import-format editor as the main window runs it: for the chooser of a
// file that no format matches and for "Import Formats", with the window's
// file dialog and import behind the editor's test load.
#include "MainWindow.h"

#include "DocLoader.h"
#include "ImportDialog.h"
#include "ImportEditorShell.h"
#include "UserDialogs.h"

#include <QLineEdit>

namespace
{

// Passes the editor's two requests on to the window. It borrows the window and doesn't own it; the
// window owns this object through ImportShellOwned.
class MainImportShell : public ImportEditorShell
{
public:
    explicit MainImportShell(MainWindow* window) : Window(window) {}
    QString AskOpenImportFile(bool importFormatsOnly) override
    {
        return Window->AskOpenImportFile(importFormatsOnly);
    }
    DocLoader* ImportFile(const QString& path, int maxRows, int need, int chosenFormat) override
    {
        // The need travels as an int through the shell interface and is cast back unchecked, so
        // callers must pass an ImportNeed value.
        return Window->ImportFileAs(path, maxRows, static_cast<ImportNeed>(need), chosenFormat);
    }

private:
    MainWindow* Window;
};

} // namespace

void MainWindow::InstallImportEditor()
{
    ImportShellOwned = std::make_unique<MainImportShell>(this);
    ImportEditorShell::Install(ImportShellOwned.get());
    UserDialogs::SetImportFormatRunner(&MainWindow::RunImportEditorFor);
}

void MainWindow::RemoveImportEditor()
{
    // Both ways in are withdrawn before the editor is deleted, so neither can lead to it
    // afterwards.
    UserDialogs::SetImportFormatRunner(nullptr);
    ImportEditorShell::Install(nullptr);
    delete ImportEditor.data();
}

int MainWindow::RunImportEditorFor(QWidget* parent, const QString& title, const QString& path)
{
    auto* window = qobject_cast<MainWindow*>(parent);
    return window ? window->RunImportEditor(title, path) : DOC_TYPE_NONE;
}

int MainWindow::RunImportEditor(const QString& title, const QString& path)
{
    if (!ImportEditor) ImportEditor = new ImportDialog(this);
    ImportEditor->setWindowTitle(title);
    ImportEditor->TestFileEdit()->setText(path);
    UserDialogs::Current().ExecDialog(ImportEditor);
    // The pointer is tested again because the editor may be destroyed while the dialog runs; the
    // answer is then "no format".
    return ImportEditor ? ImportEditor->Result() : DOC_TYPE_NONE;
}

DocLoader* MainWindow::ImportFileAs(const QString& path, int maxRows, ImportNeed need, int chosenFormat)
{
    // Set before the call: under ImportChosenFormat, ImportFile opens no chooser and takes an
    // unrecognised file's type from this member.
    ChosenImportFormat = chosenFormat;
    return ImportFile(path, maxRows, need);
}
