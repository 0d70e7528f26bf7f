#pragma once
// The find dialog: composes a search expression for the current table tab
// and applies it there (next, back, select, filter, bookmark, pin). It holds
// no search state and no tab: every handler asks the shell for the current
// table tab when it runs, so a closed tab leaves nothing behind.

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;
class TabTable;
class TqdRecord;
class FindDialog;

// The "Basic" page: the expression as text.
class FindDialogTabExpression : public QWidget
{
    Q_OBJECT
public:
    FindDialogTabExpression(FindDialog* dialog, int fieldButtons);
    FindDialog* Dialog;
    QTextEdit* Expression = nullptr;
    QCheckBox* Complex = nullptr;
    QTextEdit* Help = nullptr;
    // The inserted text of each field and operator button.
    QList<QPushButton*> InnerButtons;

    static const char* const HelpText;

public slots:
    void PressedFieldButton();
    void ComplexStateChanged(int state);
    void ClearDataConnect();
};

// The "By Fields" page: one row (check box, operator, value) per column of
// the tab current when the dialog was built.
class FindDialogTabByFields : public QWidget
{
    Q_OBJECT
public:
    FindDialogTabByFields(FindDialog* dialog, const QList<int>& fields);
    FindDialog* Dialog;
    QCheckBox* AllNone = nullptr;
    QCheckBox* EnableHidden = nullptr;
    QList<QLineEdit*> Values;
    QList<QCheckBox*> Checks;
    QList<QComboBox*> Operators;

    QString MakeFindStringFromFileds();
    void ControlCheckedState(int mode);
    // Resets row i to the default operator of field.
    void ResetOperator(int row, int field);
    // The colour dialog for the pressed " Highlight" or " Selected" button.
    void ChangeSomeColors(QPushButton* pressed);

public slots:
    void SelectAllButtonConnect(int state);
    void EnableAllFieldsConnect(int state);
    void TextCheckBoxChangedConnect(int state);
    void SearchTextEdited(const QString& text);
    void SearchTextEditFinished();
    void ClearDataConnect();

private:
    int RowOf(QObject* widget) const;
};

class FindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent);

    QTabWidget* Tabs = nullptr;
    FindDialogTabExpression* Basic = nullptr;
    FindDialogTabByFields* ByFields = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* FindBackButton = nullptr;
    QPushButton* SelectButton = nullptr;
    QPushButton* FilterButton = nullptr;
    QPushButton* PinButton = nullptr;
    QPushButton* BookmarkButton = nullptr;
    QPushButton* LoadButton = nullptr;
    QPushButton* HighlightColorButton = nullptr;
    QPushButton* SelectedColorButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QCheckBox* MatchCase = nullptr;
    QGroupBox* CompareGroup = nullptr;
    QRadioButton* AndButton = nullptr;
    QRadioButton* OrButton = nullptr;
    // The history-menu button of each page, in page order.
    QList<QPushButton*> MenuButtons;

    // The current table tab, or null (a graph tab, no document).
    static TabTable* CurrentTab();
    // The visible columns of tab, in view order; none without a tab.
    static QList<int> ColumnsOf(const TabTable* tab);

    void SetInitialData();
    // Opening with an expression: the text selected, "Complex expression"
    // on, the compare mode off, the first page.
    void FillWith(const QString& expression, bool matchCase);
    void onChangeTab(TabTable* tab);
    // The "Filter" button set to on with its signals blocked.
    void SetFilterChecked(bool on);
    bool PrepareFind(TabTable* tab);
    QWidget* CreateButtonsWithMenu(QWidget* page);
    // Whether "Match case" is on.
    bool MatchCaseOn() const;
    // The rows from the hit record of the table's compiled expression (the
    // second half of the page change to "By Fields").
    void FromExpressionToRows(TabTable& tab);
    // Whether bytes of the engine come back as the same bytes from text.
    static bool IsUtf8(const QByteArray& bytes);

public slots:
    void PressedFindNext();
    void PressedFindBack();
    void PressedSelect();
    void PressedFilter(bool checked);
    void PressedPinPhrase();
    void PressedBookmark();
    void PressedLoadRow();
    void PressedMatchCaseChkbox(int state);
    void FindTabChangedSlot(int index);
    void onTabMenuButton();
    void PutStringFromMenu(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildButtonColumn(class QGridLayout* grid, TabTable* tab);
    void LoadRowIntoRows(TabTable& tab, TqdRecord& record);
};
