// The import-format editor as the main window runs it: for the chooser of a
// file that no format matches and for "Import Formats", with the window's
// file dialog and import behind the editor's test load.
#include "ImportEditorRunner.h"

#include "DocLoader.h"
#include "ImportDialog.h"
#include "MainWindow.h"
#include "UserDialogs.h"

#include <QLineEdit>

namespace
{

// Lets the editor reach the window without depending on it: choosing a file goes straight to the
// window, a test load through the runner's LoadAs.
class MainImportShell : public ImportEditorShell
{
public:
    MainImportShell(MainWindow& window, ImportEditorRunner& runner) : Window(window), Runner(runner) {}
    QString AskOpenImportFile(bool importFormatsOnly) override
    {
        return Window.AskOpenImportFile(importFormatsOnly);
    }
    DocLoader* ImportFile(const QString& path, int maxRows, int need, int chosenFormat) override
    {
        return Runner.LoadAs(path, maxRows, static_cast<ImportNeed>(need), chosenFormat);
    }

private:
    MainWindow& Window;
    ImportEditorRunner& Runner;
};

} // namespace

// The shell and the callback are registered outside this object, so the destructor withdraws both
// before the editor and the shell are destroyed.
ImportEditorRunner::ImportEditorRunner(MainWindow& window)
    : Window(window), Shell(std::make_unique<MainImportShell>(window, *this))
{
    ImportEditorShell::Install(Shell.get());
    UserDialogs::SetImportFormatRunner(&ImportEditorRunner::RunFor);
}

ImportEditorRunner::~ImportEditorRunner()
{
    UserDialogs::SetImportFormatRunner(nullptr);
    ImportEditorShell::Install(nullptr);
    Destroy();
}

void ImportEditorRunner::Destroy()
{
    delete Editor.data();
}

int ImportEditorRunner::RunFor(QWidget* parent, const QString& title, const QString& path)
{
    // The callback is a plain function without an object, so the runner is found through the
    // parent. A null parent or one that is not a MainWindow yields DOC_TYPE_NONE.
    auto* window = qobject_cast<MainWindow*>(parent);
    return window ? window->ImportEditor().Run(title, path) : DOC_TYPE_NONE;
}

int ImportEditorRunner::Run(const QString& title, const QString& path)
{
    // The editor is kept between runs and created again only after it was destroyed.
    if (!Editor) Editor = new ImportDialog(&Window);
    Editor->setWindowTitle(title);
    Editor->TestFileEdit()->setText(path);
    UserDialogs::Current().ExecDialog(Editor);
    // The editor can be destroyed while its dialog runs, so it is tested again before its result
    // is read.
    return Editor ? Editor->Result() : DOC_TYPE_NONE;
}

DocLoader* ImportEditorRunner::LoadAs(const QString& path, int maxRows, ImportNeed need, int chosenFormat)
{
    // Set before the import starts, so that the window's ImportFile runs with the chosen format in
    // place.
    Window.ChosenImportFormat = chosenFormat;
    return Window.ImportFile(path, maxRows, need, LoadPurpose::TestLoad);
}
