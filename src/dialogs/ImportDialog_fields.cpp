// The field rows of the format shown: the table, its name lists and
// expression edits, the snippet menu, the mode and delimiter, and adding,
// deleting and moving rows.
#include "ImportDialog.h"

#include "Fields.h"
#include "ImportTexts.h"
#include "PrefData.h"
#include "RegLineEdit.h"
#include "ShellMessages.h"
#include "UserDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace
{

// Entry 0 of each name list, and the name reported for a row that has no list.
const QString notSet = "<not set>";

// Refills the list and selects name again. An unknown name gives -1 from findText and falls back
// to entry 0. The changes emit index signals, so callers connect afterwards or block them.
void fillNames(QComboBox* box, const QString& name)
{
    box->clear();
    box->addItem(notSet);
    for (const EnumTableRow& row : enumTable_FIELD)
        box->addItem(QString::fromLatin1(row.Key));
    const int at = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at > 0 ? at : 0);
}

// Returns null for no format (-1), a predefined one or an index past the end, which makes it the
// guard of the editing slots. The pointer leads into the list, so don't keep it across a call that
// adds or removes formats.
ImportFormatData* editedFormat(int index)
{
    if (index < PrefGlobal::ImportPredefineCount ||
        index >= static_cast<int>(PrefGlobal::ImportModesList.size()))
        return nullptr;
    return &PrefGlobal::ImportModesList[static_cast<size_t>(index)];
}

} // namespace

bool ImportDialog::RegexpMode() const
{
    // Button 0 is delimiter mode; any other id, including -1 when nothing is checked, counts as
    // regexp mode.
    return ModeButtons->checkedId() != 0;
}

QLineEdit* ImportDialog::ExpressionEdit(int row) const
{
    // A row outside the table has no cell widget, so the result can be null and callers that are
    // unsure of the row must test it.
    QWidget* box = Fields->cellWidget(row, 2);
    return box ? box->findChild<RegLineEdit*>() : nullptr;
}

QPushButton* ImportDialog::MenuButton(int row) const
{
    QWidget* box = Fields->cellWidget(row, 2);
    return box ? box->findChild<QPushButton*>() : nullptr;
}

QString ImportDialog::FieldName(int row) const
{
    auto* box = qobject_cast<QComboBox*>(Fields->cellWidget(row, 0));
    return box ? box->currentText() : notSet;
}

int ImportDialog::FieldPosition(int row) const
{
    const QTableWidgetItem* item = Fields->item(row, 1);
    // The position lives in the hidden column 1 and may be -1 for a field that is not shown. A row
    // without an item counts as being in its natural place.
    return item ? item->data(Qt::DisplayRole).toInt() : row;
}

void ImportDialog::SetFieldPosition(int row, int position)
{
    if (QTableWidgetItem* item = Fields->item(row, 1)) item->setData(Qt::DisplayRole, position);
}

void ImportDialog::SetUpFieldTable()
{
    // Clearing the table changes its selection and cells, and those signals must not reach the
    // dialog.
    const QSignalBlocker blocker(Fields);
    Fields->clear();
    Fields->setRowCount(0);
    Fields->setColumnCount(3);
    Fields->setFont(PrefGlobal::Fonts[3]);
    QHeaderView* rows = Fields->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font: a line spacing of 15 gives rows of 22 pixels.
    rows->setDefaultSectionSize(QFontMetrics(PrefGlobal::Fonts[3]).lineSpacing() + 7);
    rows->setFixedWidth(20);
    Fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    Fields->setHorizontalHeaderLabels({"Field", QString(), "Expression"});
    Fields->setColumnHidden(1, true);
    Fields->setColumnWidth(0, 100);
    Fields->horizontalHeader()->setStretchLastSection(true);
    Fields->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Fields->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QWidget* ImportDialog::MakeExpressionBox(int row, const QString& text)
{
    // The group box serves as a frame around the edit and its button. Its border is invisible
    // until a bad expression turns it red.
    auto* box = new QGroupBox;
    box->setStyleSheet("QGroupBox{border:0}");
    box->setFixedHeight(static_cast<int>(Fields->verticalHeader()->defaultSectionSize() * 1.2));
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* button = new QPushButton("...", box);
    button->setFixedWidth(20);
    // A press that took the focus from the edit would hide the button first.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->hide();
    // The edit is given the button, so the button has to exist first.
    auto* edit = new RegLineEdit(Fields, button, box);
    edit->setText(text);
    edit->installEventFilter(this);
    // SenderRow reads this number to learn which row a signal came from, so RenumberRows must
    // refresh it whenever rows shift.
    for (QObject* o : {static_cast<QObject*>(edit), static_cast<QObject*>(button)})
        o->setProperty("Index", row);
    line->addWidget(edit);
    line->addWidget(button);
    connect(edit, &QLineEdit::editingFinished, this, &ImportDialog::FieldExpChanged);
    // textEdited is not emitted by setText, so filling a row from code does not mark the formats
    // as edited.
    connect(edit, &QLineEdit::textEdited, this, &ImportDialog::SomeTextEdited);
    connect(button, &QPushButton::pressed, this, &ImportDialog::RegMenuButtonPressed);
    return box;
}

bool ImportDialog::InsertFieldDataRow(int row, const ImportFormatField& field, bool regexpMode)
{
    // Rows run from 0 to MAX_FIELDS - 1. At the limit nothing is inserted, and the caller must
    // stop on false.
    if (row >= ImportFormatData::MAX_FIELDS || Fields->rowCount() >= ImportFormatData::MAX_FIELDS)
    {
        ShellMessages::Current().Information("Max number of fields archived!", true);
        return false;
    }
    Fields->insertRow(row);
    auto* names = new QComboBox;
    names->setStyleSheet("QComboBox { background-color: white; }");
    // Filled before the signal is connected, so that building a row does not count as an edit.
    fillNames(names, QString::fromLatin1(field.Name.c_str()));
    names->setProperty("Index", row);
    connect(names, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ImportDialog::FieldListIndexChanged);
    Fields->setCellWidget(row, 0, names);
    auto* position = new QTableWidgetItem;
    position->setData(Qt::DisplayRole, field.Position);
    Fields->setItem(row, 1, position);
    QWidget* box = MakeExpressionBox(row, ShownText(field.Expression));
    Fields->setCellWidget(row, 2, box);
    // The stored bytes stay beside the shown text, which may not convert back to the same bytes.
    // They must travel with the text when rows are swapped.
    ExpressionEdit(row)->setProperty("Bytes", QByteArray::fromStdString(field.Expression));
    // Expressions can be edited in regexp mode only, names in both modes, and predefined formats
    // allow neither.
    box->setEnabled(RegexpMode() && LoadedIndex >= PrefGlobal::ImportPredefineCount);
    names->setEnabled(LoadedIndex >= PrefGlobal::ImportPredefineCount);
    if (regexpMode)
    {
        // CheckRegText reports through TimerErrorMsg. The former message is put back, so marking a
        // row leaves no trace in it.
        const QString saved = TimerErrorMsg;
        CheckRegText(ShownText(field.Expression));
        if (!TimerErrorMsg.isEmpty()) box->setStyleSheet("QGroupBox{border:1px solid red}");
        TimerErrorMsg = saved;
    }
    return true;
}

void ImportDialog::RecalculateFieldCheckBoxes()
{
    for (int r = 0; r < Fields->rowCount(); ++r)
    {
        auto* box = qobject_cast<QComboBox*>(Fields->cellWidget(r, 0));
        if (!box) continue;
        // Without the blocker the refill would run FieldListIndexChanged, which moves the current
        // cell and sets WasEdited.
        const QSignalBlocker blocker(box);
        fillNames(box, box->currentText());
    }
}

// Builds the summary line from the rows. In regexp mode the expressions are joined with nothing
// between them. In delimiter mode the names are joined by the delimiter: A and B with ";" give
// "A;B", and an unset row adds its "<not set>" text.
void ImportDialog::TreeRecalculateRegularString()
{
    QString line;
    const bool regexp = RegexpMode();
    for (int r = 0; r < Fields->rowCount(); ++r)
    {
        if (regexp)
        {
            if (const QLineEdit* edit = ExpressionEdit(r)) line += edit->text();
            continue;
        }
        if (r > 0) line += DelimiterEdit->text();
        line += FieldName(r);
    }
    RegularString->setText(line);
    // Shows the start of a long line rather than its end.
    RegularString->setCursorPosition(0);
}

// Positions are native while each equals its row number: 0, 1, 2 is native, 0, 2, 1 or any -1 is
// not. RenumberRows uses the flag to decide whether positions follow the rows.
void ImportDialog::CheckVisuality()
{
    NativePositions = true;
    for (int r = 0; r < Fields->rowCount() && NativePositions; ++r)
        NativePositions = FieldPosition(r) == r;
}

int ImportDialog::SenderRow() const
{
    const QObject* from = sender();
    // Outside a signal there is no sender, and the current row is used instead.
    return from ? from->property("Index").toInt() : Fields->currentRow();
}

void ImportDialog::FieldListIndexChanged(int)
{
    // Makes the changed row current, so that the delete and move commands act on it.
    Fields->setCurrentCell(SenderRow(), 0);
    TreeRecalculateRegularString();
    WasEdited = true;
}

void ImportDialog::SomeTextEdited(const QString&)
{
    // Typing removes the red border at once; the expression is not checked again here.
    if (QWidget* box = Fields->cellWidget(SenderRow(), 2)) box->setStyleSheet("QGroupBox{border:0}");
    TreeRecalculateRegularString();
    WasEdited = true;
}

void ImportDialog::FieldExpChanged()
{
    TreeRecalculateRegularString();
}

bool ImportDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return would end the dialog through its default button; the keypad's
    // Enter passes.
    if (event->type() == QEvent::KeyPress && qobject_cast<RegLineEdit*>(watched) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
        return true;
    return QDialog::eventFilter(watched, event);
}

void ImportDialog::RegMenuButtonPressed()
{
    // Kept in a member because PutStringFromMenu receives just the text of the entry and needs the
    // row.
    MenuRow = SenderRow();
    QPushButton* button = MenuButton(MenuRow);
    if (!button) return;
    QMenu menu(this);
    menu.setFont(QFont("Courier new", 9));
    for (const QString& entry : RegexpMode() ? RersList : SimpleCharList)
        menu.addAction(entry);
    QAction* chosen =
        UserDialogs::Current().ExecMenu(&menu, button->mapToGlobal(button->rect().bottomRight()));
    if (chosen) PutStringFromMenu(chosen->text());
}

void ImportDialog::PutStringFromMenu(const QString& entry)
{
    QLineEdit* edit = ExpressionEdit(MenuRow);
    if (!edit) return;
    if (RegexpMode())
    {
        // An entry is an expression, " - " and a description. Cutting at the last separator turns
        // "a - b - text" into "a - b", so an expression may contain the separator itself.
        const int cut = entry.lastIndexOf(" - ");
        edit->insert(cut >= 0 ? entry.left(cut) : entry);
    }
    else
        edit->setText(entry);
    // setText does not emit textEdited, so the flag and the summary line are updated by hand.
    WasEdited = true;
    TreeRecalculateRegularString();
    edit->setFocus();
}

void ImportDialog::onDelimitersClicked(int buttonIndex)
{
    ImportFormatData* f = editedFormat(LoadedIndex);
    if (!f) return;
    if (f->Mode != buttonIndex) WasEdited = true;
    f->Mode = buttonIndex;
    // Checked before the summary line is rebuilt, because RegexpMode reads the button group and
    // not the format.
    if (QAbstractButton* button = ModeButtons->button(buttonIndex)) button->setChecked(true);
    DelimiterEdit->setEnabled(buttonIndex == 0);
    TreeRecalculateRegularString();
    TreeInvertButtons(true, LoadedIndex);
}

void ImportDialog::DlmtEditingFinished()
{
    ImportFormatData* f = editedFormat(LoadedIndex);
    if (!f) return;
    const QString typed = DelimiterEdit->text().trimmed();
    // One character is kept: ";," becomes ";", and an empty or blank entry becomes a space.
    const QString delimiter = typed.isEmpty() ? QString(" ") : typed.left(1);
    DelimiterEdit->setText(delimiter);
    const std::string stored = StoredText(f->Delimiter, delimiter);
    // Comparing stored bytes means that leaving the edit without a change does not mark the
    // formats as edited.
    if (stored != f->Delimiter) WasEdited = true;
    f->Delimiter = stored;
    for (int r = 0; r < Fields->rowCount(); ++r)
        if (QLineEdit* edit = ExpressionEdit(r)) edit->setText(delimiter);
    TreeRecalculateRegularString();
}

void ImportDialog::AddNewFieldData()
{
    if (!editedFormat(LoadedIndex)) return;
    // The new field takes the position after the shown ones. With positions 0, -1, 1 the count is
    // 2, so row 3 gets position 2 and CheckVisuality then clears NativePositions.
    int shown = 0;
    for (int r = 0; r < Fields->rowCount(); ++r)
        shown += FieldPosition(r) >= 0 ? 1 : 0;
    if (!InsertFieldDataRow(Fields->rowCount(), {std::string(), shown, std::string()}, false)) return;
    WasEdited = true;
    CheckVisuality();
    TreeRecalculateRegularString();
    Fields->scrollToBottom();
}

void ImportDialog::RenumberRows()
{
    for (int r = 0; r < Fields->rowCount(); ++r)
    {
        if (QWidget* names = Fields->cellWidget(r, 0)) names->setProperty("Index", r);
        if (QLineEdit* edit = ExpressionEdit(r)) edit->setProperty("Index", r);
        if (QPushButton* button = MenuButton(r)) button->setProperty("Index", r);
        // A custom field order is left as it is; only native positions are rewritten to match the
        // rows.
        if (NativePositions) SetFieldPosition(r, r);
    }
}

void ImportDialog::FocusExpression(int row)
{
    Fields->setCurrentCell(row, 1);
    // In delimiter mode the box is disabled and cannot take the focus, so just the current row
    // changes.
    if (QLineEdit* edit = ExpressionEdit(row)) edit->setFocus();
}

void ImportDialog::DeleteFieldRow()
{
    const int row = Fields->currentRow();
    if (Fields->rowCount() == 0 || row < 0 || !editedFormat(LoadedIndex)) return;
    PopupsSuppressed = true;
    WasEdited = true;
    // Read before the row disappears. Later positions then close the gap: from 0, 2, 1, deleting
    // the row at position 1 leaves 0, 1. A field that was not shown (-1) shifts nothing.
    const int removed = FieldPosition(row);
    Fields->removeRow(row);
    if (removed >= 0)
        for (int r = 0; r < Fields->rowCount(); ++r)
            if (FieldPosition(r) > removed) SetFieldPosition(r, FieldPosition(r) - 1);
    RenumberRows();
    TreeRecalculateRegularString();
    // After the last row is deleted, the focus goes to the new last one.
    if (Fields->rowCount() > 0) FocusExpression(std::min(row, Fields->rowCount() - 1));
    PopupsSuppressed = false;
}

// Swaps the contents of two rows and leaves their widgets in place, then makes target current. A
// missing row or a target outside the table is refused before anything changes.
void ImportDialog::MakeMoveField(int target)
{
    const int row = Fields->currentRow();
    if (row < 0 || target < 0 || target >= Fields->rowCount() || row == target) return;
    PopupsSuppressed = true;
    WasEdited = true;
    auto* a = qobject_cast<QComboBox*>(Fields->cellWidget(row, 0));
    auto* b = qobject_cast<QComboBox*>(Fields->cellWidget(target, 0));
    {
        // Swapping by index works because both lists hold the same entries. Unblocked, each change
        // would run FieldListIndexChanged and move the current row in the middle of the swap.
        const QSignalBlocker blockA(a);
        const QSignalBlocker blockB(b);
        const int index = a->currentIndex();
        a->setCurrentIndex(b->currentIndex());
        b->setCurrentIndex(index);
    }
    const int position = FieldPosition(row);
    // A custom position travels with its field. With native positions RenumberRows sets them back
    // to the row numbers, so the shown order follows the rows.
    SetFieldPosition(row, FieldPosition(target));
    SetFieldPosition(target, position);
    QLineEdit* editA = ExpressionEdit(row);
    QLineEdit* editB = ExpressionEdit(target);
    const QString text = editA->text();
    const QVariant bytes = editA->property("Bytes");
    editA->setText(editB->text());
    editA->setProperty("Bytes", editB->property("Bytes"));
    editB->setText(text);
    editB->setProperty("Bytes", bytes);
    // the red border of a bad expression goes with it
    QWidget* boxA = Fields->cellWidget(row, 2);
    QWidget* boxB = Fields->cellWidget(target, 2);
    const QString sheet = boxA->styleSheet();
    boxA->setStyleSheet(boxB->styleSheet());
    boxB->setStyleSheet(sheet);
    RenumberRows();
    TreeRecalculateRegularString();
    FocusExpression(target);
    PopupsSuppressed = false;
}

void ImportDialog::MoveFieldUp()
{
    // On the first row the target is -1, which MakeMoveField refuses.
    MakeMoveField(Fields->currentRow() - 1);
}

void ImportDialog::MoveFieldDown()
{
    MakeMoveField(Fields->currentRow() + 1);
}

void ImportDialog::MoveFieldTop()
{
    // Moves by neighbouring swaps so that the other rows keep their order: D in A B C D ends as D
    // A B C, where a single swap would give D B C A. The loop goes on only while the current row
    // shows that the last swap took place.
    for (int row = Fields->currentRow(); row > 0 && Fields->currentRow() == row; --row)
        MakeMoveField(row - 1);
}

void ImportDialog::MoveFieldBottom()
{
    // The same walk downwards: A in A B C D ends as B C D A. With no current row (-1) the loop
    // does not start.
    for (int row = Fields->currentRow();
         row >= 0 && row < Fields->rowCount() - 1 && Fields->currentRow() == row; ++row)
        MakeMoveField(row + 1);
}
