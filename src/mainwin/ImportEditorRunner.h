#pragma once
// The import-format editor as the main window runs it: for the chooser of
// a file that no format matches and for "Import Formats", with the
// window's file dialog and import behind the editor's test load. While it
// lives, the editor's shell and the chooser of UserDialogs reach the
// window through it.

#include "DocumentType.h"
#include "ImportEditorShell.h"

#include <QPointer>
#include <QString>

#include <memory>

class DocLoader;
class ImportDialog;
class MainWindow;
class QWidget;

class ImportEditorRunner
{
public:
    explicit ImportEditorRunner(MainWindow& window);
    ~ImportEditorRunner();

    // Runs the window's one editor (made on first use) titled title with
    // path in its test-file edit; its result, a format index or -5.
    int Run(const QString& title, const QString& path);
    // The editor's test load: path read with the format it chose.
    DocLoader* LoadAs(const QString& path, int maxRows, ImportNeed need, int chosenFormat);
    // The preferences dialog may destroy the editor; the next run makes a
    // new one.
    void Destroy();

private:
    MainWindow& Window;
    QPointer<ImportDialog> Editor;
    std::unique_ptr<ImportEditorShell> Shell;

    static int RunFor(QWidget* parent, const QString& title, const QString& path);
};
