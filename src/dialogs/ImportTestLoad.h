#pragma once
// The test load of the import-format editor: the current format tried on a
// sample file, its first records shown in a preview. The editor owns it.

#include <QObject>

class DocLoader;
class ImportDialog;
class QDialog;
class QString;

class ImportTestLoad : public QObject
{
    Q_OBJECT

public:
    explicit ImportTestLoad(ImportDialog& dialog);

    // Checks the current format, loads the first rows of the test file with
    // it and shows them.
    void Try();
    // The preview: the loaded document's columns and its rows.
    QDialog* MakePreview(const QString& path, const DocLoader& loader);

public slots:
    // The folder button of the test-file edit.
    void SelectImportFile();

private:
    ImportDialog& Dialog;
};
