// The field-order window: which fields the table view shows, and in which
// column order.
#include "ImportDialog.h"

#include "ImportTexts.h"
#include "PrefData.h"
#include "Resources.h"
#include "UserDialogs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <numeric>

namespace
{

// The field rows in slot order: the shown fields by (position, row), so that
// positions with gaps or repeats still give one field per slot, then the
// unshown ones in row order.
std::vector<int> slotOrder(const std::vector<ImportFormatField>& fields, int& shown)
{
    // Example: positions {2, -1, 0, 2} give the order {2, 0, 3, 1} and shown = 3: field 2 leads,
    // fields 0 and 3 tie and keep their row order, field 1 goes last.
    std::vector<int> order(fields.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b)
                     {
                         const int pa = fields[static_cast<size_t>(a)].Position;
                         const int pb = fields[static_cast<size_t>(b)].Position;
                         if ((pa < 0) != (pb < 0)) return pa >= 0;
                         // Two unshown fields give false both ways, so they count as equal and the
                         // stable sort leaves them in row order.
                         return pa >= 0 && pa < pb;
                     });
    shown = static_cast<int>(std::count_if(fields.begin(), fields.end(),
                                           [](const ImportFormatField& f) { return f.Position >= 0; }));
    return order;
}

// The flags leave out Qt::ItemIsEditable: SequenceOkEdit reads the field number back from the text
// of column 0, so the user must not be able to type over it.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Builds the window and points SequenceTable at its table, which the move slots and SequenceOkEdit
// work on; the caller owns the window and has to clear SequenceTable afterwards. A table row is a
// slot: column 0 holds the field's 1-based number and its check mark, column 1 its name.
QDialog* ImportDialog::MakeSequenceWindow(const ImportFormatData& format)
{
    auto* window = new QDialog(this);
    window->setWindowTitle("Table View: " + ShownText(format.Name));
    window->setModal(true);
    window->resize(350, 300);
    const QPoint at = SequenceButton->mapToGlobal(QPoint(0, -150));
    window->move(at);
    SequenceTable = new QTableWidget(window);
    SequenceTable->setWhatsThis("Fields visual sequence widget");
    SequenceTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    SequenceTable->setSelectionMode(QAbstractItemView::SingleSelection);
    SequenceTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SequenceTable->verticalHeader()->setDefaultSectionSize(SequenceTable->font().pointSize() * 12 / 5);
    SequenceTable->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SequenceTable->setColumnCount(2);
    SequenceTable->setHorizontalHeaderLabels({"Original index", "In Table View"});
    int shown = 0;
    const std::vector<int> order = slotOrder(format.Fields, shown);
    SequenceTable->setRowCount(static_cast<int>(order.size()));
    for (int p = 0; p < static_cast<int>(order.size()); ++p)
    {
        const int field = order[static_cast<size_t>(p)];
        QTableWidgetItem* index = fixedItem(QString::number(field + 1));
        index->setFlags(index->flags() | Qt::ItemIsUserCheckable);
        index->setTextAlignment(Qt::AlignCenter);
        index->setCheckState(p < shown ? Qt::Checked : Qt::Unchecked);
        QTableWidgetItem* name =
            fixedItem(QString::fromLatin1(format.Fields[static_cast<size_t>(field)].Name.c_str()));
        // The colour is more than decoration: SequenceRowGrey reads it back to tell an unshown
        // row.
        name->setForeground(p < shown ? Qt::black : Qt::lightGray);
        SequenceTable->setItem(p, 0, index);
        SequenceTable->setItem(p, 1, name);
    }
    SequenceTable->resizeColumnsToContents();
    SequenceTable->horizontalHeader()->setStretchLastSection(true);

    auto* grid = new QGridLayout(window);
    grid->addWidget(SequenceTable, 0, 0, 10, 1);
    const struct
    {
        int Row;
        int Action;
        const char* Name;
        void (ImportDialog::*Slot)();
    } moves[] = {
        {2, 138, "SequenceTop", &ImportDialog::SequenceMoveFieldTop},
        {3, 137, "SequenceUp", &ImportDialog::SequenceMoveFieldUp},
        {4, 135, "SequenceDown", &ImportDialog::SequenceMoveFieldDown},
        {5, 136, "SequenceBottom", &ImportDialog::SequenceMoveFieldBottom},
    };
    for (const auto& m : moves)
    {
        auto* button = new QPushButton(QIcon(Resources::GetActionIconPath(m.Action)), QString(), window);
        button->setObjectName(m.Name);
        button->setFixedSize(button->sizeHint());
        // Push buttons in a dialog are auto-default; turning that off here and on Cancel leaves
        // the Enter key to Ok.
        button->setAutoDefault(false);
        connect(button, &QPushButton::pressed, this, m.Slot);
        grid->addWidget(button, m.Row, 1);
    }
    auto* ok = new QPushButton("Ok", window);
    connect(ok, &QPushButton::released, this, &ImportDialog::SequenceOkEdit);
    auto* cancel = new QPushButton("Cancel", window);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::pressed, window, &QDialog::reject);
    grid->addWidget(ok, 8, 1);
    grid->addWidget(cancel, 9, 1);
    if (SequenceTable->rowCount() > 0) SequenceTable->selectRow(0);
    // Connected after the filling: setItem emits itemChanged, and the slot would use items of rows
    // that are not filled yet.
    connect(SequenceTable, &QTableWidget::itemChanged, this, &ImportDialog::onSequenceItemChanged);
    return window;
}

// Commits and checks the formats first, so that the window starts from the positions now in the
// editor. With a predefined format or none loaded it returns without a window.
void ImportDialog::ChooseFieldSequence()
{
    if (!TreeCheckImport(Tree->currentItem())) return;
    const int index = LoadedIndex;
    if (index < PrefGlobal::ImportPredefineCount ||
        index >= static_cast<int>(PrefGlobal::ImportModesList.size()))
        return;
    const ImportFormatData format = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    std::unique_ptr<QDialog> window(MakeSequenceWindow(format));
    UserDialogs::Current().ExecDialog(window.get());
    // Cleared before the window and its table are destroyed on return; the null checks in the
    // slots depend on it.
    SequenceTable = nullptr;
}

// A missing name item counts as grey too, so SequenceMakeMoveField refuses such a row before
// SequenceExchangeRows would use it.
bool ImportDialog::SequenceRowGrey(int row) const
{
    const QTableWidgetItem* name = SequenceTable->item(row, 1);
    return !name || name->foreground().color() == QColor(Qt::lightGray);
}

// Swaps the contents of two rows while the items stay where they are. Both rows must exist and be
// filled, as their items are used unchecked.
void ImportDialog::SequenceExchangeRows(int a, int b)
{
    // Without the blocker setText and setCheckState would emit itemChanged and run
    // onSequenceItemChanged in the middle of the swap.
    const QSignalBlocker blocker(SequenceTable);
    for (int c = 0; c < 2; ++c)
    {
        QTableWidgetItem* x = SequenceTable->item(a, c);
        QTableWidgetItem* y = SequenceTable->item(b, c);
        const QString text = x->text();
        x->setText(y->text());
        y->setText(text);
        const QBrush brush = x->foreground();
        x->setForeground(y->foreground());
        y->setForeground(brush);
    }
    QTableWidgetItem* x = SequenceTable->item(a, 0);
    QTableWidgetItem* y = SequenceTable->item(b, 0);
    const Qt::CheckState state = x->checkState();
    x->setCheckState(y->checkState());
    y->setCheckState(state);
}

// Exchanges the current row with target and makes target current. It refuses a target outside the
// table and a grey row on either side, which keeps the shown fields together at the top. A refusal
// leaves the current row as it was, and that is what stops the loops of Top and Bottom.
void ImportDialog::SequenceMakeMoveField(int target)
{
    if (!SequenceTable) return;
    const int row = SequenceTable->currentRow();
    if (row < 0 || target < 0 || target >= SequenceTable->rowCount() || row == target) return;
    if (SequenceRowGrey(row) || SequenceRowGrey(target)) return;
    SequenceExchangeRows(row, target);
    WasEdited = true;
    SequenceTable->selectRow(target);
    SequenceTable->setCurrentCell(target, 0);
    SequenceTable->setFocus();
}

void ImportDialog::SequenceMoveFieldUp()
{
    if (SequenceTable) SequenceMakeMoveField(SequenceTable->currentRow() - 1);
}

void ImportDialog::SequenceMoveFieldDown()
{
    if (SequenceTable) SequenceMakeMoveField(SequenceTable->currentRow() + 1);
}

// Climbs by single exchanges, so that the fields passed keep their order: with A B C D and D
// current the result is D A B C, where one exchange with row 0 would give D B C A.
void ImportDialog::SequenceMoveFieldTop()
{
    for (int row = SequenceTable ? SequenceTable->currentRow() : -1;
         row > 0 && SequenceTable->currentRow() == row; --row)
        SequenceMakeMoveField(row - 1);
}

// Sinks to the last row or until the next one is grey: A B C and an unshown D, with A current, end
// as B C A D.
void ImportDialog::SequenceMoveFieldBottom()
{
    for (int row = SequenceTable ? SequenceTable->currentRow() : -1;
         row >= 0 && row < SequenceTable->rowCount() - 1 && SequenceTable->currentRow() == row; ++row)
        SequenceMakeMoveField(row + 1);
}

// Runs when a field is ticked or unticked and restores the rule that shown rows come before
// unshown ones. With A and B ticked, C and D not, ticking D gives A B D C; unticking A instead
// gives B C D A.
void ImportDialog::onSequenceItemChanged(QTableWidgetItem* item)
{
    if (!item || item->column() != 0) return;
    int row = item->row();
    SequenceTable->setCurrentCell(row, 0);
    const QSignalBlocker blocker(SequenceTable);
    const int count = SequenceTable->rowCount();
    // All names turn black first, since the last loop only paints grey: a field just ticked would
    // otherwise stay grey and refuse to move.
    for (int r = 0; r < count; ++r)
        SequenceTable->item(r, 1)->setForeground(Qt::black);
    const auto checked = [this](int r) { return SequenceTable->item(r, 0)->checkState() == Qt::Checked; };
    if (!checked(row))
        for (; row < count - 1; ++row)
            SequenceExchangeRows(row, row + 1);
    else
        for (; row > 0 && !checked(row - 1); --row)
            SequenceExchangeRows(row, row - 1);
    for (int r = 0; r < count; ++r)
        if (!checked(r)) SequenceTable->item(r, 1)->setForeground(Qt::lightGray);
    SequenceTable->setCurrentCell(row, 0);
}

// Writes the row order into the loaded format. Ticked rows lie at the top, so their row numbers
// serve as positions without gaps: rows "3" ticked, "1" ticked and "2" unticked give Fields[2]
// position 0, Fields[0] position 1 and Fields[1] position -1.
void ImportDialog::SequenceOkEdit()
{
    if (!SequenceTable) return;
    const int index = LoadedIndex;
    if (index < PrefGlobal::ImportPredefineCount ||
        index >= static_cast<int>(PrefGlobal::ImportModesList.size()))
        return;
    ImportFormatData& format = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    for (int p = 0; p < SequenceTable->rowCount(); ++p)
    {
        const int field = SequenceTable->item(p, 0)->text().toInt() - 1;
        if (field < 0 || field >= static_cast<int>(format.Fields.size())) continue;
        const int position = SequenceTable->item(p, 0)->checkState() == Qt::Checked ? p : -1;
        format.Fields[static_cast<size_t>(field)].Position = position;
        // The editor's field table needs the position as well: TreeFixImport rebuilds the fields
        // from that table and would otherwise put the old order back.
        SetFieldPosition(field, position);
    }
    WasEdited = true;
    if (auto* window = qobject_cast<QDialog*>(SequenceTable->window())) window->accept();
    CheckVisuality();
}
