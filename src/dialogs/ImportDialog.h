#pragma once
// The import-format editor: a dialog over PrefGlobal::ImportModesList. It
// derives from the headless rules of the loader library (ImportRules), so
// that ImportDialog::FindSubs and the other statics keep their names for
// every caller. This first cut holds the result and "Load Formats" (formats
// taken from another import-format file); the format tree and field rows
// come with the editor itself.

#include "ImportMerge.h"
#include "ImportRules.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <vector>

class QCheckBox;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidgetItem;

class ImportDialog : public QDialog, public ImportRules
{
    Q_OBJECT

public:
    explicit ImportDialog(QWidget* parent = nullptr);
    ~ImportDialog() override;

    // The formats were changed since the import-format file was last read or
    // written (PrefGlobal::ImportWasEdited).
    static bool& WasEdited;
    // The last other file's main formats, one per row of the choice table.
    static QList<ExternImportData> ExternFoundedArray;
    // The rows of the choice table that can be imported.
    static int ActiveExternImportCount;

    // The list index of the chosen format; -5 when none was chosen.
    int Result() const { return ImportResult; }
    // Every format of the last other file read, sub-templates included.
    const std::vector<ImportFormatData>& ForeignFormats() const { return Foreign; }

    // Commits the current row and checks every format; on the first failure
    // shows it and refuses. (First cut: the formats in list order, the
    // failure in the status bar.)
    bool TreeCheckImport(QTreeWidgetItem* item);
    // Redraws the format tree with the format at select current. (First cut:
    // there is no tree yet.)
    void TreeRedrawImportData(int select, int column);

public slots:
    void LoadOtherFormats();
    void DoImport();
    void DoImportAction();
    void onImportItemChanged(QTableWidgetItem* item);
    void AllButtonConnect(int state);

private:
    // Reads another file into Foreign; false (after telling the user) when
    // there is nothing to choose from.
    bool ReadOtherFile(const QString& path);
    void MakeChoiceWindow();
    QTableWidget* MakeChoiceTable(QWidget* parent);
    QWidget* MakeLegend(QWidget* parent);
    QWidget* MakeChoiceButtons(QWidget* parent);

    int ImportResult = -5;
    QPushButton* LoadFormatsButton = nullptr;
    std::vector<ImportFormatData> Foreign;
    QPointer<QDialog> ChoiceWindow;
    QTableWidget* ChoiceTable = nullptr;
    QCheckBox* AllNoneBox = nullptr;
    QPushButton* ImportButton = nullptr;
};
