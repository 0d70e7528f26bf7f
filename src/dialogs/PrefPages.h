#pragma once
// The six pages of the preferences dialog. Each page starts from the current
// settings; the dialog's Apply reads the controls named here. The default
// colours, the fonts and the two sub-dialogs of "Table Columns" write the
// moment the user confirms them.

#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

// A parentless check box with a UTF-8 text and a checked state.
QCheckBox* new_QCheckBox(const char* text, bool checked);

class PrefPageGeneral : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageGeneral(QWidget* parent = nullptr);

    QCheckBox* SystemLog = nullptr;
    QCheckBox* Debug = nullptr;
    QComboBox* DebugLevel = nullptr;
    QCheckBox* CreateLogFile = nullptr;
    QLineEdit* DiffProgram = nullptr;
    QLineEdit* SaveDirectory = nullptr;
    QCheckBox* ShowOnStartup = nullptr;
    QCheckBox* AutoUpgrade = nullptr;
    class QGroupBox* IniLocation = nullptr;
    QRadioButton* HomeDirectory = nullptr;
    QRadioButton* ProgramDirectory = nullptr;
    QList<QRadioButton*> GridRadios; // "No grid", "Both lines", "Horizontal lines", "Vertical lines"
    QList<QRadioButton*> IconRadios; // "Small icons", "Large icons"

public slots:
    void SelectDiffExe();
    void SelectDefaultDir();
};

class PrefPageTable : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageTable(QWidget* parent = nullptr);

    QList<QCheckBox*> Toolbars; // in PrefGlobal::BaseToolbars order
    QCheckBox* PanelInfo = nullptr;
    QCheckBox* PanelTree = nullptr;
    QCheckBox* PanelHistory = nullptr;
    QPushButton* ColorButtons[3] = {}; // Highlight, Selected, Bookmark
    QCheckBox* NormalizeTime = nullptr;
    QCheckBox* InsertFunc = nullptr;
    QCheckBox* IndentText = nullptr;
    QCheckBox* Colorize = nullptr;
    QCheckBox* HighlightOn = nullptr;
    QCheckBox* ShowPresErrors = nullptr;
    QCheckBox* ExpandNewHistoryItem = nullptr;
    QCheckBox* SyncToCurRow = nullptr;

public slots:
    void ChangeSomeColors();
};

class PrefPageColumns : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageColumns(QWidget* parent = nullptr);

    QTableWidget* Columns = nullptr;
    QLabel* LevelLabels[2] = {};
    QCheckBox* TimeRollback = nullptr;
    QCheckBox* ExportRowNumbColumn = nullptr;

    void RedrawColumns();
    static void UpdateLevelLabel(QLabel* label, const char* prefix, int field);

public slots:
    void editColumns();
    void editLevels();
};

class PrefPageConnect : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageConnect(QWidget* parent = nullptr);

    QLineEdit* IpAddress = nullptr;
    QLineEdit* FirstPort = nullptr;
    QLineEdit* SecondPort = nullptr;
};

// Paints a colour cell without the selection highlight: a selected row gets
// black lines along its edges instead.
class BackgroundDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class PrefPageColors : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageColors(QWidget* parent = nullptr);

    static constexpr int MinColors = 5;
    static constexpr int MaxColors = 1024;

    QTableWidget* Scheme = nullptr;
    QPushButton* Buttons[6] = {}; // top, up, down, bottom, insert, delete

    void InsertColorRow(int row, const QColor& colour);
    static void SetItemColorAndText(QTableWidgetItem* item, const QColor& colour);
    // The colours in order-number order.
    QList<QColor> Colors() const;

signals:
    // The user changed the scheme.
    void Edited();

public slots:
    void moveDown();
    void moveTop();
    void moveBottom();
    void moveUp();
    void Delete();
    void Insert();
    void onItemClicked(QTableWidgetItem* item);
    void sortByColumn(int column, Qt::SortOrder order);

private:
    // Whether the rows stand in order-number order; warns when not.
    bool ErrorCall();
    int OrderNumber(int row) const;
    QColor RowColor(int row) const;
    void SetRowColor(int row, const QColor& colour);
    void SetCurrentRow(int row);
};

class PrefPageFonts : public QWidget
{
    Q_OBJECT

public:
    explicit PrefPageFonts(QWidget* parent = nullptr);

    QList<QLabel*> Labels; // per group: description, sample

public slots:
    void ChooseFont();
};
