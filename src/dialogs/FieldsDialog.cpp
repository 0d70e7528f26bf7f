/*
 * Edits the column order and the field formats of a table view in a list whose upper rows are the
 * shown columns and whose lower rows are the remaining fields, unchecked. A tick, a move or a load
 * of the defaults changes the working copies and then calls Redraw, which rebuilds the list from
 * them; a format choice writes straight to Formats. Row i stands for Columns.Field[i] as long as i
 * is below Columns.Count, and the move and uncheck code relies on that. The caller's records
 * change in PressedOk alone.
 */
#include "FieldsDialog.h"

#include "ComActionId.h"
#include "DialogHelperListHeader.h"
#include "FieldNames.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellServices.h"
#include "TqTable.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const char* const EnabledBoxStyle = "QComboBox{border:1px solid grey; color:black; background-color:white}";
const char* const DisabledBoxStyle = "QComboBox{border:1px solid grey; color:grey; background-color:white}";

QPushButton* iconButton(int action)
{
    auto* button = new QPushButton;
    button->setIcon(QIcon(QString::fromUtf8(Resources::GetActionIconPath(action))));
    return button;
}

QPushButton* textButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedWidth(100);
    return button;
}

// A count read from a file may be anything; the dialog works on 0 to 25.
PrefTableFields clampedColumns(const PrefTableFields& columns)
{
    PrefTableFields copy = columns;
    copy.Count = std::clamp<int32_t>(copy.Count, 0, FIELD_Nums);
    return copy;
}
} // namespace

// Original must be initialised before Columns, which copies it; the member order in the class
// ensures this. Both hold the clamped count, so loops over Count stay inside the 25 places.
FieldsDialog::FieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats,
                           TqTable* table)
    : QDialog(parent), CallerColumns(columns), CallerFormats(formats), Original(clampedColumns(*columns)),
      Columns(Original), Formats(*formats)
{
    auto* group = new QGroupBox(this);
    group->setStyleSheet("QGroupBox{border:0}");
    auto* grid = new QGridLayout(group);
    // The order matches the four connections below: top, up, down, bottom.
    const int actions[4] = {JumpUpCommand, NavigateUpCommand, NavigateDownCommand, JumpDownCommand};
    for (int i = 0; i < 4; ++i)
    {
        MoveButtons[i] = iconButton(actions[i]);
        grid->addWidget(MoveButtons[i], 4 + i, 0);
    }
    connect(MoveButtons[0], &QPushButton::clicked, this, &FieldsDialog::PressedTop);
    connect(MoveButtons[1], &QPushButton::clicked, this, &FieldsDialog::PressedUp);
    connect(MoveButtons[2], &QPushButton::clicked, this, &FieldsDialog::PressedDown);
    connect(MoveButtons[3], &QPushButton::clicked, this, &FieldsDialog::PressedBottom);
    ListWidget = new QTableWidget(0, 2, group);
    grid->addWidget(ListWidget, 0, 1, 12, 1);
    // Needs the move buttons and ListWidget to exist, since the first Redraw sets the state of the
    // buttons.
    BuildList();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (table)
    {
        QPushButton* load = textButton("Load defaults", this);
        QPushButton* store = textButton("Set as default", this);
        connect(load, &QPushButton::clicked, this, &FieldsDialog::PressedLoadDefault);
        connect(store, &QPushButton::clicked, this, &FieldsDialog::PressedSetDefault);
        buttons->addWidget(load);
        buttons->addWidget(store);
    }
    QPushButton* ok = textButton("Ok", this);
    QPushButton* cancel = textButton("Cancel", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &FieldsDialog::PressedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    QString title = "Select columns";
    if (table) title += " for table '" + QString::fromUtf8(table->Title()) + "'";
    setWindowTitle(title);
    setFixedSize(550, 400);
}

QComboBox* FieldsDialog::FormatBox(int row) const
{
    return qobject_cast<QComboBox*>(ListWidget->cellWidget(row, 1));
}

void FieldsDialog::BuildList()
{
    ListWidget->setHorizontalHeader(new DialogHelperListHeader(Qt::Horizontal, ListWidget));
    ListWidget->setVerticalHeader(new DialogHelperListHeader(Qt::Vertical, ListWidget));
    ListWidget->horizontalHeader()->setStretchLastSection(true);
    // The row height follows the font in whole numbers: 10 points give 24, 9 points give 21.
    ListWidget->verticalHeader()->setDefaultSectionSize(ListWidget->font().pointSize() * 12 / 5);
    ListWidget->setHorizontalHeaderItem(0, new QTableWidgetItem("Name"));
    ListWidget->setHorizontalHeaderItem(1, new QTableWidgetItem("Format"));
    ListWidget->setStyleSheet("QTableCornerButton::section {border:1px outset #fbfbfb; background:#f1f1f1}");
    Redraw(Columns.Count > 0 ? Columns.Field[0] : -1);
    ListWidget->resizeColumnsToContents();
    // Connected after the first fill, so OnItemChanged hears changes made in the finished list.
    connect(ListWidget, &QTableWidget::itemChanged, this, &FieldsDialog::OnItemChanged);
    connect(ListWidget, &QTableWidget::itemClicked, this, &FieldsDialog::OnItemClicked);
    connect(ListWidget, &QTableWidget::itemActivated, this, &FieldsDialog::OnItemClicked);
}

// A field number outside 0 to 24 never indexes the format record: its row
// shows format 0 in a disabled box that nothing can change.
void FieldsDialog::InsertRow(int row, int field, bool checked)
{
    ListWidget->insertRow(row);
    auto* name = new QTableWidgetItem(FieldNames::KeyAndTitle(field));
    name->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The field number travels with the item, because the row number tells it just for the shown
    // columns.
    name->setData(Qt::UserRole, field);
    ListWidget->setItem(row, 0, name);

    auto* box = new QComboBox;
    // OnFormatChanged reads this property to learn which field the sending box belongs to.
    box->setProperty("Index", field);
    box->setStyleSheet(EnabledBoxStyle);
    const bool valid = fieldIsValid(field);
    const bool fixed = !valid || fieldIsString(field);
    // A fixed box gets the text format as an extra first item, so there the index equals the
    // format. The other boxes start at FIELDFORMAT_INT and their index is one less than the
    // format: format 3 is item 2.
    if (fixed)
    {
        box->setEnabled(false);
        box->setStyleSheet(DisabledBoxStyle);
        box->addItem(QString::fromUtf8(enumTable_FIELDFORMAT[FIELDFORMAT_STR].Text));
    }
    for (int f = FIELDFORMAT_INT; f < FIELDFORMAT_Nums; ++f)
        box->addItem(QString::fromUtf8(enumTable_FIELDFORMAT[f].Text));
    const int format = valid ? Formats.format[field] : FIELDFORMAT_STR;
    // A numeric field that holds format 0 gives index -1, an empty box, and keeps its 0 until the
    // user picks a format.
    box->setCurrentIndex(fixed ? (valid ? format : 0) : format - 1);
    ListWidget->setCellWidget(row, 1, box);
    // Connected after the index is set, so filling a row does not write to Formats.
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &FieldsDialog::OnFormatChanged);
}

// Rebuilds all rows from Columns and selects the row of the given field. With Columns 5, 2 the
// rows are 5, 2, then 0, 1, 3, 4, 6 and so on to 24. The old items are deleted here, so a caller
// must not use an item pointer afterwards.
void FieldsDialog::Redraw(int selected)
{
    int selectedRow = 0;
    {
        // The list stays silent while rows are added; otherwise itemChanged from a half-built list
        // could enter OnItemChanged and start another Redraw.
        const QSignalBlocker blocker(ListWidget);
        ListWidget->setRowCount(0);
        bool visible[FIELD_Nums] = {};
        for (int i = 0; i < Columns.Count; ++i)
        {
            const int f = Columns.Field[i];
            // An invalid number gets a row but no mark, which would lie outside the array. A
            // repeated field gets a row for each occurrence and none in the lower part.
            if (fieldIsValid(f)) visible[f] = true;
            InsertRow(i, f, true);
        }
        for (int f = 0; f < FIELD_Nums; ++f)
            if (!visible[f]) InsertRow(ListWidget->rowCount(), f, false);
        ListWidget->horizontalHeader()->setStretchLastSection(true);
        ListWidget->resizeColumnToContents(0);
        // Takes the first match, so a repeated field selects its upper row. With no match, as for
        // -1 when no column is shown, row 0 stays selected; it exists because each of the 25
        // fields has at least one row.
        for (int row = 0; row < ListWidget->rowCount(); ++row)
            if (ListWidget->item(row, 0)->data(Qt::UserRole).toInt() == selected)
            {
                selectedRow = row;
                break;
            }
    }
    ListWidget->setCurrentCell(selectedRow, 0);
    ListWidget->setFocus();
    // Selecting a cell from code sends no itemClicked, so the move buttons are updated by a direct
    // call.
    OnItemClicked(ListWidget->item(selectedRow, 0));
}

void FieldsDialog::OnItemClicked(QTableWidgetItem* item)
{
    const bool visible = item && item->checkState() == Qt::Checked;
    for (QPushButton* button : MoveButtons)
        button->setEnabled(visible);
}

void FieldsDialog::OnFormatChanged(int index)
{
    const int field = sender()->property("Index").toInt();
    if (!fieldIsValid(field) || fieldIsString(field) || index < 0) return;
    // Undoes the shift made in InsertRow: item 4 of a numeric box is format 5.
    Formats.format[field] = static_cast<FIELDFORMAT>(index + 1);
}

int FieldsDialog::CheckedRows() const
{
    int checked = 0;
    for (int row = 0; row < ListWidget->rowCount(); ++row)
        if (ListWidget->item(row, 0)->checkState() == Qt::Checked) ++checked;
    return checked;
}

// Carries a tick or its removal into Columns. It looks at the name column alone, where the check
// boxes are.
void FieldsDialog::OnItemChanged(QTableWidgetItem* item)
{
    if (item->column() != 0) return;
    // The user has just cleared the last tick. It is put back with signals blocked, because
    // setCheckState would call this slot again, and Columns has not been touched yet.
    if (CheckedRows() == 0)
    {
        {
            const QSignalBlocker blocker(ListWidget);
            item->setCheckState(Qt::Checked);
        }
        ShellServices::Information("At least one table column should remain", true);
        return;
    }
    // Copied out now, since Redraw deletes the item.
    const int field = item->data(Qt::UserRole).toInt();
    if (item->checkState() == Qt::Checked)
    {
        // Repeated or invalid entries can fill all 25 places while some field is still unchecked;
        // the shift below would then write past the end.
        if (Columns.Count >= FIELD_Nums) return;
        int place = 0;
        // The new field goes before the first entry with a greater number, whatever order the user
        // has made: adding 5 to 2, 7, 4 gives 2, 5, 7, 4.
        while (place < Columns.Count && Columns.Field[place] <= field)
            ++place;
        // Copied from the back, because source and target overlap and the entries move up by one.
        std::copy_backward(Columns.Field + place, Columns.Field + Columns.Count,
                           Columns.Field + Columns.Count + 1);
        Columns.Field[place] = field;
        ++Columns.Count;
    }
    else
    {
        // The row itself names the place; a repeated field loses this one.
        int place = item->row() < Columns.Count && Columns.Field[item->row()] == field
                        ? item->row()
                        : int(std::find(Columns.Field, Columns.Field + Columns.Count, field) - Columns.Field);
        if (place >= Columns.Count) return;
        std::copy(Columns.Field + place + 1, Columns.Field + Columns.Count, Columns.Field + place);
        --Columns.Count;
        // PressedOk compares all 25 places, the unused ones too. Clearing the freed place means
        // that removing a column from a zero-filled tail and adding it back in place counts as no
        // change.
        Columns.Field[Columns.Count] = 0;
    }
    Redraw(field);
}

void FieldsDialog::MoveCurrent(int to)
{
    const int row = ListWidget->currentRow();
    // Rows from Count on are unchecked fields without a place in the order. This also covers the
    // ends, where Up and Down ask for the row they are on, and an empty record, where the target
    // of Down and Bottom is -1.
    if (row < 0 || row >= Columns.Count || row == to)
    {
        ListWidget->setFocus();
        return;
    }
    const int field = Columns.Field[row];
    // A rotation moves one entry and keeps the order of the others: in 1, 2, 3, 4, row 3 to place
    // 1 gives 1, 4, 2, 3, and row 0 to place 2 gives 2, 3, 1, 4.
    if (to < row)
        std::rotate(Columns.Field + to, Columns.Field + row, Columns.Field + row + 1);
    else
        std::rotate(Columns.Field + row, Columns.Field + row + 1, Columns.Field + to + 1);
    Redraw(field);
}

void FieldsDialog::PressedTop()
{
    MoveCurrent(0);
}

void FieldsDialog::PressedUp()
{
    MoveCurrent(std::max(0, ListWidget->currentRow() - 1));
}

void FieldsDialog::PressedDown()
{
    MoveCurrent(std::min(Columns.Count - 1, ListWidget->currentRow() + 1));
}

void FieldsDialog::PressedBottom()
{
    MoveCurrent(Columns.Count - 1);
}

// Replaces the working copies, not Original, so Ok still reports a change measured against what
// the caller passed in.
void FieldsDialog::PressedLoadDefault()
{
    Columns = clampedColumns(PrefGlobal::ParamsTabTable.Fields);
    Formats = prefTqTable.Fields;
    Redraw(Columns.Count > 0 ? Columns.Field[0] : -1);
}

// Takes effect at once, and Cancel does not take it back.
void FieldsDialog::PressedSetDefault()
{
    PrefGlobal::ParamsTabTable.Fields = Columns;
    prefTqTable.Fields = Formats;
}

void FieldsDialog::PressedOk()
{
    int result = 0;
    // Compared with the clamped Original instead of the caller's record, so a count out of range
    // in the file does not by itself count as an edit.
    if (!std::equal(Columns.Field, Columns.Field + FIELD_Nums, Original.Field) ||
        Columns.Count != Original.Count)
    {
        *CallerColumns = Columns;
        result = 1;
    }
    if (!std::equal(Formats.format, Formats.format + FIELD_Nums, CallerFormats->format))
    {
        *CallerFormats = Formats;
        // The two results are separate bits, so both changes together give 3.
        result |= 2;
    }
    done(result);
}
