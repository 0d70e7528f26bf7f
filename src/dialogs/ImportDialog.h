#pragma once
// The import-format editor: a dialog over PrefGlobal::ImportModesList. It
// derives from the headless rules of the loader library (ImportRules), so
// that ImportDialog::FindSubs and the other statics keep their names for
// every caller, and so that its commands only ask, call those rules and
// redraw. The tree of formats and its commands are in ImportDialog_tree.cpp
// and ImportDialog_commands.cpp, the field rows in ImportDialog_fields.cpp,
// the field-order window in ImportSequenceWindow, the test load in
// ImportTestLoad and "Load Formats" in ImportFormatChoice.

#include "ErrorLabel.h"
#include "ImportMerge.h"
#include "ImportRules.h"

#include <QBrush>
#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class TreeEditDelegate;

class ImportFormatChoice;
class ImportSequenceWindow;
class ImportTestLoad;

class ImportDialog : public QDialog, public ImportRules
{
    Q_OBJECT
    friend class TreeEditDelegate;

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
    // The backgrounds of the name and extension of a good and a bad format.
    static const QBrush ImportOkBrush;
    static const QBrush ImportErrorBrush;
    // The snippets of the "..." menu: expressions with their descriptions,
    // and the delimiter characters of one-delimiter mode.
    static const QStringList RersList;
    static const QStringList SimpleCharList;

    // The list index of the chosen format; -5 when none was chosen.
    int Result() const { return ImportResult; }
    void SetResult(int result) { ImportResult = result; }
    // The test-file edit, which the shell fills before each run.
    QLineEdit* TestFileEdit() const { return TestFile; }
    QTreeWidget* FormatTree() const { return Tree; }
    QTableWidget* FieldTable() const { return Fields; }
    // The test load and its preview.
    ImportTestLoad& TestLoad() { return *Tester; }
    // "Load Formats": the other file's formats and their choice window.
    ImportFormatChoice& FormatChoice() { return *Choice; }
    // The field-order window ("View Sequence") and the button it opens over.
    ImportSequenceWindow& Sequence() { return *SequenceWindow; }
    QPushButton* SequenceButtonWidget() const { return SequenceButton; }
    // The list index of the format the field table shows.
    int LoadedFormat() const { return LoadedIndex; }

    // Commits the current row and checks every format in tree order; at the
    // first failure makes its row current and refuses.
    bool TreeCheckImport(QTreeWidgetItem* item);
    // Redraws the format tree and makes the row of format select current in
    // column (select < 0: a main format numbered 0, else the first row).
    void TreeRedrawImportData(int select, int column);
    // The list index a tree row stands for; -1 for none.
    static int IndexOf(const QTreeWidgetItem* item);
    // The list index of the current row; -1 for none.
    int CurrentIndex() const;
    // The top-level row and the row of any level for a list index.
    QTreeWidgetItem* ItemOf(int index) const;

    // Field rows.
    bool InsertFieldDataRow(int row, const ImportFormatField& field, bool regexpMode);
    void RecalculateFieldCheckBoxes();
    void TreeRecalculateRegularString();
    void CheckVisuality();
    // Sets the table-view position of field row (-1: not shown).
    void SetFieldPosition(int row, int position);

public slots:
    void TreeAddNewImportData();
    void TreeDuplicateImportData();
    void TreeAddSubData(bool makeCopy = false);
    void TreeImportUp();
    void TreeImportDown();
    void TreeRemoveImportData();
    void OkEdit();
    void CancelEdit(QMessageBox::StandardButton curStartBut = QMessageBox::No);
    void ShowHelp();
    void JavaExceptionBoxChecked(int state);
    void onTreeItemClicked(QTreeWidgetItem* item, int column);
    void onTreeCurrentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onTreeItemChanged(QTreeWidgetItem* item, int column);

    void AddNewFieldData();
    void DeleteFieldRow();
    void MoveFieldUp();
    void MoveFieldDown();
    void MoveFieldTop();
    void MoveFieldBottom();
    void RegMenuButtonPressed();
    void PutStringFromMenu(const QString& entry);
    void FieldListIndexChanged(int index);
    void SomeTextEdited(const QString& text);
    void FieldExpChanged();
    void onDelimitersClicked(int buttonIndex);
    void DlmtEditingFinished();
    void ChooseFieldSequence();

    void TryTestFile();

    void LoadOtherFormats();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

public:
    void reject() override;

private:
    // Construction.
    void MakeWidgets();
    void MakeLayout();
    QGroupBox* MakeModeGroup();
    QGroupBox* MakeSmallButtons();
    void SetUpTree();
    QPushButton* CommandButton(const QString& text, void (ImportDialog::*slot)());

    // The tree.
    QTreeWidgetItem* MakeRow(int index, QTreeWidgetItem* parent);
    void TreeFixImport(QTreeWidgetItem* item);
    void TreeInvertButtons(bool editable, int index);
    bool TreeSimpleCheckImportElement(int index);
    void TreeCheckOneItem(QTreeWidgetItem* item);
    void TreeSimpleCheckErrors();
    void ShowImportErrorMessage(bool atFields);
    void LoadRow(QTreeWidgetItem* item);
    void LoadFormat(int index);
    void PaintRow(QTreeWidgetItem* item, bool good);
    void MakeCurrent(QTreeWidgetItem* item, int column);
    void CloseNameEditor();
    void ReleaseGrabs();
    void Reload();
    void RemoveCreatedFormat();
    void MoveCurrent(bool up);

    // Field rows.
    void SetUpFieldTable();
    QWidget* MakeExpressionBox(int row, const QString& text);
    int SenderRow() const;
    QLineEdit* ExpressionEdit(int row) const;
    QPushButton* MenuButton(int row) const;
    QString FieldName(int row) const;
    int FieldPosition(int row) const;
    void RenumberRows();
    void MakeMoveField(int target);
    void FocusExpression(int row);
    bool RegexpMode() const;

    int ImportResult = -5;
    QPoint ErrorPosition;
    bool PopupsSuppressed = true;
    bool ErrorsSeen = false;
    bool ShowErrors = true;
    int FormatBeingCreated = -1;
    int LoadedIndex = -1; // the format the field table shows
    bool NativePositions = true;
    int MenuRow = -1;
    QPointer<ErrorLabel> Popup;

    QTreeWidget* Tree = nullptr;
    TreeEditDelegate* Delegate = nullptr;
    QLineEdit* RegularString = nullptr;
    QCheckBox* JavaBox = nullptr;
    QGroupBox* ModeGroup = nullptr;
    QButtonGroup* ModeButtons = nullptr;
    QLineEdit* DelimiterEdit = nullptr;
    QTableWidget* Fields = nullptr;
    QGroupBox* SmallButtons = nullptr;
    QLineEdit* TestFile = nullptr;
    QPushButton* CreateButton = nullptr;
    QPushButton* DuplicateButton = nullptr;
    QPushButton* AddSubButton = nullptr;
    QPushButton* MoveUpButton = nullptr;
    QPushButton* MoveDownButton = nullptr;
    QPushButton* DeleteButton = nullptr;
    QPushButton* SequenceButton = nullptr;
    QPushButton* TryButton = nullptr;
    QPushButton* LoadFormatsButton = nullptr;
    QPushButton* HelpButton = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    ImportSequenceWindow* SequenceWindow = nullptr; // a child of the dialog

    ImportFormatChoice* Choice = nullptr; // a child of the dialog
    ImportTestLoad* Tester = nullptr;     // a child of the dialog
};
