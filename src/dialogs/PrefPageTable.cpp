// The preferences pages "Table Panel" and "Table Columns".
#include "PrefPages.h"

#include "DialogParts.h"

#include "ColorIcons.h"
#include "DialogHelperListHeader.h"
#include "FieldNames.h"
#include "PrefData.h"
#include "TearOffMain.h"
#include "UserDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Returns a pointer into the live settings, so writing through it changes the default at once. The
// order has to match the captions of ColorButtons, and the index must be 0 to 2, as it is not
// checked here.
uint32_t* defaultColor(int button)
{
    PrefTable& prefs = PrefGlobal::ParamsTabTable;
    uint32_t* const colours[3] = {&prefs.ColorHighlight, &prefs.ColorSelect, &prefs.ColorBookmark};
    return colours[button];
}

// Works on a copy, so the family and style of the base font are kept and only the size changes.
QFont pointFont(const QFont& base, int points)
{
    QFont font = base;
    font.setPointSize(points);
    return font;
}

QPushButton* wideButton(const char* text)
{
    auto* button = new QPushButton(text);
    button->setFixedWidth(150);
    return button;
}
} // namespace

// Shows the defaults for new table views. Apart from the three colours, which ChangeSomeColors
// writes itself, the choices wait in the check boxes until ApplyTablePage reads them.
PrefPageTable::PrefPageTable(QWidget* parent) : QWidget(parent)
{
    setWhatsThis(
        "The configuration on this page becomes effective\nfor any new table view.\nRegardless of this "
        "setting, the viewed panels\nand color settings may be customized separately\non each open "
        "table view.");
    const PrefTable& prefs = PrefGlobal::ParamsTabTable;
    auto* toolbars = new QGridLayout;
    for (int i = 0; i < PrefGlobal::BaseToolbarsCount; ++i)
    {
        // Toolbars[i] stands for BaseToolbars[i]. ApplyTablePage writes the visibility back by the
        // same index, so no entry may be skipped here.
        Toolbars << new_QCheckBox(PrefGlobal::BaseToolbars[i].Name, PrefGlobal::BaseToolbars[i].Visible);
        // Three boxes to a line: toolbar 4 lands in row 1, column 1.
        toolbars->addWidget(Toolbars[i], i / 3, i % 3);
    }

    PanelInfo = new_QCheckBox("Info", prefs.PanelInfo);
    PanelTree = new_QCheckBox("Outline", prefs.PanelTree);
    PanelHistory = new_QCheckBox("History", prefs.PanelHistory);
    auto* panels = new QHBoxLayout;
    for (QCheckBox* box : {PanelInfo, PanelTree, PanelHistory})
        panels->addWidget(box);

    auto* colours = new QHBoxLayout;
    const char* const colourTexts[3] = {" Highlight", " Selected", " Bookmark"};
    for (int i = 0; i < 3; ++i)
    {
        ColorButtons[i] = new QPushButton(colourTexts[i]);
        ColorButtons[i]->setFixedWidth(100);
        ColorButtons[i]->setIconSize(QSize(20, 10));
        ColorButtons[i]->setIcon(ColorIcons::GetPrefButtonIcon(QColor(QRgb(*defaultColor(i)))));
        // The modal colour dialog runs once the click is complete, so the
        // button is not left drawn pressed under it.
        connect(ColorButtons[i], &QPushButton::clicked, this, &PrefPageTable::ChangeSomeColors);
        colours->addWidget(ColorButtons[i]);
    }
    // ChangeSomeColors hands the object name to the colour dialog. Only this button has one; the
    // other two pass an empty string.
    ColorButtons[2]->setObjectName("Bookmark color");
    colours->addStretch();

    // This default is kept in prefTqTable, while the other check boxes of the group come from
    // ParamsTabTable; ApplyTablePage keeps the same split.
    NormalizeTime = new_QCheckBox("Show time offset instead of absolute time", prefTqTable.NormalizeTime);
    InsertFunc =
        new_QCheckBox("Insert function name into text field for functions entry/leave", prefs.InsertFunc);
    IndentText = new_QCheckBox("Indent text content according to functions nesting", prefs.IndentText);
    Colorize = new_QCheckBox("Colorize button is On", prefs.Colorize);
    HighlightOn = new_QCheckBox("Highlight button is On", prefs.HighlightOn);
    ShowPresErrors = new_QCheckBox("Show presentation errors", prefs.ShowPresErrors);
    ExpandNewHistoryItem = new_QCheckBox("Collapse/Expand Outline", prefs.ExpandNewHistoryItem);
    SyncToCurRow = new_QCheckBox("Sync table position with Side panel's tree", prefs.SyncToCurRow);
    auto* misc = new QVBoxLayout;
    for (QCheckBox* box : {NormalizeTime, InsertFunc, IndentText, Colorize, HighlightOn, ShowPresErrors})
        misc->addWidget(box);
    // An empty widget serves as a spacer between the table options and the two that concern the
    // side panels.
    misc->addWidget(new QWidget);
    misc->addWidget(ExpandNewHistoryItem);
    misc->addWidget(SyncToCurRow);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogParts::Group("Default Toolbars", toolbars));
    layout->addWidget(DialogParts::Group("Default Side Panels", panels));
    layout->addWidget(DialogParts::Group("Default Colors", colours));
    layout->addWidget(DialogParts::Group("Misc defaults", misc));
    layout->addStretch();
}

// Written at once: Cancel of the preferences dialog does not undo a colour.
void PrefPageTable::ChangeSomeColors()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    // The button's position in the array selects the colour. When the sender is not one of them,
    // or the cast gave null, find returns the end and the index is 3, so the next line leaves
    // before the button is used.
    const int which = int(std::find(std::begin(ColorButtons), std::end(ColorButtons), button) - ColorButtons);
    if (which >= 3) return;
    uint32_t* stored = defaultColor(which);
    const QColor colour =
        UserDialogs::Current().GetColor(QColor(QRgb(*stored)), TearOffMain::Me, button->objectName());
    if (!colour.isValid()) return;
    // The stored value comes from rgb(), which sets alpha to 255: red 255, green 128, blue 0 is
    // kept as 0xFFFF8000.
    button->setIcon(ColorIcons::GetPrefButtonIcon(colour));
    *stored = colour.rgb();
}

// The column list and the level labels only display settings, and the two edit buttons open
// dialogs that change them. The two check boxes at the bottom are different: they are read back by
// PrefDialog::Apply.
PrefPageColumns::PrefPageColumns(QWidget* parent) : QWidget(parent)
{
    Columns = new QTableWidget(0, 2);
    Columns->setShowGrid(false);
    Columns->setHorizontalHeader(new DialogHelperListHeader(Qt::Horizontal, Columns));
    Columns->setVerticalHeader(new DialogHelperListHeader(Qt::Vertical, Columns));
    Columns->setHorizontalHeaderItem(0, new QTableWidgetItem("Name"));
    Columns->setHorizontalHeaderItem(1, new QTableWidgetItem("Format"));
    // Has to follow setVerticalHeader, because the size belongs to the header object and would be
    // lost with the one replaced.
    Columns->verticalHeader()->setDefaultSectionSize(Columns->font().pointSize() * 12 / 5);
    Columns->setStyleSheet("QTableCornerButton::section {border:1px outset #fbfbfb; background: #f1f1f1;}");
    RedrawColumns();
    QPushButton* editColumnsButton = wideButton("Edit columns");
    connect(editColumnsButton, &QPushButton::clicked, this, &PrefPageColumns::editColumns);
    auto* list = new QVBoxLayout;
    list->addWidget(Columns);
    list->addWidget(editColumnsButton);

    auto* levels = new QVBoxLayout;
    // The loop variable is a reference to the array element, so the new label is stored in
    // LevelLabels itself. With a plain pointer the array would stay unfilled and the calls below
    // would have no labels to write to.
    for (QLabel*& label : LevelLabels)
    {
        label = new QLabel;
        label->setTextFormat(Qt::RichText);
        levels->addWidget(label);
    }
    // The prefix leaves its <sup> tag open on purpose; UpdateLevelLabel adds the closing tag.
    UpdateLevelLabel(LevelLabels[0], "1<sup>st", prefTqTable.AuxTree.TreeLevel1Field);
    UpdateLevelLabel(LevelLabels[1], "2<sup>nd", prefTqTable.AuxTree.TreeLevel2Field);
    QPushButton* editLevelsButton = wideButton("Edit levels");
    connect(editLevelsButton, &QPushButton::clicked, this, &PrefPageColumns::editLevels);
    levels->addWidget(editLevelsButton);

    auto* help = new QLabel(
        "\nSelected columns with their order will become effective\nfor any new table view.\nUnchecked "
        "columns "
        "will be hidden in a table view,\nbut still may be used in search expressions.\nRegardless of this "
        "list, the viewed columns in an open\ntable may be shown/hidden or their order changed by\nmouse "
        "context menu or drag-and-drop.");
    help->setFont(pointFont(help->font(), 10));
    // 123 pixels, unless the font in use needs more for the whole text.
    help->setMaximumHeight(std::max(123, help->sizeHint().height()));
    TimeRollback = new_QCheckBox("Detect Time rollbacks ", PrefGlobal::ParamsTabTable.TimeRollback);
    ExportRowNumbColumn = new_QCheckBox("Add row numbers when exporting (e.g. to Text / PDF / Excel) ",
                                        PrefGlobal::ParamsTabTable.ExportRowNumbColumn);
    auto* bottom = new QVBoxLayout;
    bottom->addWidget(help);
    bottom->addWidget(TimeRollback);
    bottom->addWidget(ExportRowNumbColumn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DialogParts::Group("Default Columns List", list));
    layout->addWidget(DialogParts::Group("Auxiliary Tree pane", levels));
    layout->addWidget(DialogParts::Group("", bottom));
    // Focus given to the page goes on to the column list.
    setFocusProxy(Columns);
    Columns->setFocus();
}

// Rebuilds the list from the settings, both at construction and after the columns dialog was
// accepted. Dropping the rows first means that a shorter list leaves no old entries behind.
void PrefPageColumns::RedrawColumns()
{
    const PrefTableFields& fields = PrefGlobal::ParamsTabTable.Fields;
    // The stored count is held between 0 and FIELD_Nums, so a damaged setting cannot make the loop
    // run past that many entries: a negative count shows an empty list.
    const int count = qBound(0, fields.Count, int(FIELD_Nums));
    Columns->setRowCount(0);
    for (int row = 0; row < count; ++row)
    {
        const int field = fields.Field[row];
        // The field number is used as an array index, so the format is looked up only for a valid
        // field. Otherwise the second column says "None" for a negative number and "INCORRECT
        // VALUE" for one that is out of range.
        const int format = fieldIsValid(field) ? int(prefTqTable.Fields.format[field]) : -1;
        Columns->insertRow(row);
        const QString texts[2] = {FieldNames::KeyAndTitle(field),
                                  fieldIsValid(field) ? FieldNames::Format(format)
                                                      : QString(field < 0 ? "None" : "INCORRECT VALUE")};
        for (int column = 0; column < 2; ++column)
        {
            auto* item = new QTableWidgetItem(texts[column]);
            // Enabled alone means the cells can be neither selected nor edited; changes go through
            // "Edit columns".
            item->setFlags(Qt::ItemIsEnabled);
            // Both cells of a row carry the field number, so the field can be found from either
            // one without reading its text.
            item->setData(Qt::UserRole, field);
            Columns->setItem(row, column, item);
        }
    }
    Columns->resizeColumnToContents(0);
    Columns->horizontalHeader()->setStretchLastSection(true);
}

// Joins the pieces into rich text: "1<sup>st" becomes "1<sup>st</sup> level: " followed by the
// field's title. It serves both the first display and the refresh after editLevels.
void PrefPageColumns::UpdateLevelLabel(QLabel* label, const char* prefix, int field)
{
    label->setText(QString::fromUtf8(prefix) + "</sup> level: " + FieldNames::Title(field));
    label->setFont(pointFont(label->font(), 10));
}

// The columns dialog writes the defaults itself on its Ok.
void PrefPageColumns::editColumns()
{
    if (UserDialogs::Current().RunFieldsDialog(this, &PrefGlobal::ParamsTabTable.Fields, &prefTqTable.Fields,
                                               nullptr) != 0)
        RedrawColumns();
}

// The dialog gets a pointer to the stored levels, so after a non-zero result the labels are simply
// read again from the settings. Zero leaves them as they are.
void PrefPageColumns::editLevels()
{
    if (UserDialogs::Current().RunAuxTreeDialog(this, &prefTqTable.AuxTree, nullptr) == 0) return;
    UpdateLevelLabel(LevelLabels[0], "1<sup>st", prefTqTable.AuxTree.TreeLevel1Field);
    UpdateLevelLabel(LevelLabels[1], "2<sup>nd", prefTqTable.AuxTree.TreeLevel2Field);
}
