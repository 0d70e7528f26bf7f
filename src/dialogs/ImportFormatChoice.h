#pragma once
// "Load Formats" of the import-format editor: reads another import-format
// file, offers its main formats in a choice window, and merges the chosen
// ones into the list. The editor owns it.

#include "ImportMerge.h"

#include <QObject>
#include <QPointer>

#include <vector>

class ImportDialog;
class QCheckBox;
class QDialog;
class QPushButton;
class QString;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

class ImportFormatChoice : public QObject
{
    Q_OBJECT

public:
    explicit ImportFormatChoice(ImportDialog& dialog);

    // Every format of the last other file read, sub-templates included.
    const std::vector<ImportFormatData>& ForeignFormats() const { return Foreign; }

public slots:
    // Asks for the file, then shows the choice window and waits.
    void DoImport();
    // The choice window's Import button, its check boxes and All/None.
    void DoImportAction();
    void onImportItemChanged(QTableWidgetItem* item);
    void AllButtonConnect(int state);

private:
    bool ReadOtherFile(const QString& path);
    void MakeChoiceWindow();
    QTableWidget* MakeChoiceTable(QWidget* parent);
    QWidget* MakeLegend(QWidget* parent);
    QWidget* MakeChoiceButtons(QWidget* parent);

    ImportDialog& Dialog;
    std::vector<ImportFormatData> Foreign;
    QPointer<QDialog> ChoiceWindow;
    QTableWidget* ChoiceTable = nullptr;
    QCheckBox* AllNoneBox = nullptr;
    QPushButton* ImportButton = nullptr;
};
