// The field-order window: which fields the table view shows, and in which
// column order.
#include "ImportSequenceWindow.h"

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
    // Example: positions {2, -1, 0, 2} give the order {2, 0, 3, 1} with shown = 3; rows 0 and 3
    // share position 2 and keep their row order.
    std::vector<int> order(fields.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b)
                     {
                         const int pa = fields[static_cast<size_t>(a)].Position;
                         const int pb = fields[static_cast<size_t>(b)].Position;
                         if ((pa < 0) != (pb < 0)) return pa >= 0;
                         return pa >= 0 && pa < pb;
                     });
    shown = static_cast<int>(std::count_if(fields.begin(), fields.end(),
                                           [](const ImportFormatField& f) { return f.Position >= 0; }));
    return order;
}

// Not editable, because OkEdit reads the field number back from the text in column 0.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

ImportSequenceWindow::ImportSequenceWindow(ImportDialog& dialog) : QObject(&dialog), Dialog(dialog) {}

// Builds the window and points Sequence at its table; the caller owns the returned window. Rows
// stand for slots, the shown ones on top, and column 0 holds the one-based field number with the
// check box that tells whether the field is shown.
QDialog* ImportSequenceWindow::MakeWindow(const ImportFormatData& format)
{
    auto* window = new QDialog(&Dialog);
    window->setWindowTitle("Table View: " + ShownText(format.Name));
    window->setModal(true);
    window->resize(350, 300);
    const QPoint at = Dialog.SequenceButtonWidget()->mapToGlobal(QPoint(0, -150));
    window->move(at);
    Sequence = new QTableWidget(window);
    Sequence->setWhatsThis("Fields visual sequence widget");
    Sequence->setSelectionBehavior(QAbstractItemView::SelectRows);
    Sequence->setSelectionMode(QAbstractItemView::SingleSelection);
    Sequence->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font: 10 points give 10 * 12 / 5 = 24 pixels.
    Sequence->verticalHeader()->setDefaultSectionSize(Sequence->font().pointSize() * 12 / 5);
    Sequence->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Sequence->setColumnCount(2);
    Sequence->setHorizontalHeaderLabels({"Original index", "In Table View"});
    int shown = 0;
    const std::vector<int> order = slotOrder(format.Fields, shown);
    Sequence->setRowCount(static_cast<int>(order.size()));
    for (int p = 0; p < static_cast<int>(order.size()); ++p)
    {
        const int field = order[static_cast<size_t>(p)];
        QTableWidgetItem* index = fixedItem(QString::number(field + 1));
        index->setFlags(index->flags() | Qt::ItemIsUserCheckable);
        index->setTextAlignment(Qt::AlignCenter);
        index->setCheckState(p < shown ? Qt::Checked : Qt::Unchecked);
        QTableWidgetItem* name =
            fixedItem(QString::fromLatin1(format.Fields[static_cast<size_t>(field)].Name.c_str()));
        // Grey text marks an unshown field, and RowGrey reads that colour back, so it must agree
        // with the check state.
        name->setForeground(p < shown ? Qt::black : Qt::lightGray);
        Sequence->setItem(p, 0, index);
        Sequence->setItem(p, 1, name);
    }
    Sequence->resizeColumnsToContents();
    Sequence->horizontalHeader()->setStretchLastSection(true);

    auto* grid = new QGridLayout(window);
    grid->addWidget(Sequence, 0, 0, 10, 1);
    const struct
    {
        int Row;
        int Action;
        const char* Name;
        void (ImportSequenceWindow::*Slot)();
    } moves[] = {
        {2, 138, "SequenceTop", &ImportSequenceWindow::MoveFieldTop},
        {3, 137, "SequenceUp", &ImportSequenceWindow::MoveFieldUp},
        {4, 135, "SequenceDown", &ImportSequenceWindow::MoveFieldDown},
        {5, 136, "SequenceBottom", &ImportSequenceWindow::MoveFieldBottom},
    };
    for (const auto& m : moves)
    {
        auto* button = new QPushButton(QIcon(Resources::GetActionIconPath(m.Action)), QString(), window);
        button->setObjectName(m.Name);
        button->setFixedSize(button->sizeHint());
        // Otherwise Enter could press a move button instead of Ok.
        button->setAutoDefault(false);
        connect(button, &QPushButton::pressed, this, m.Slot);
        grid->addWidget(button, m.Row, 1);
    }
    auto* ok = new QPushButton("Ok", window);
    connect(ok, &QPushButton::released, this, &ImportSequenceWindow::OkEdit);
    auto* cancel = new QPushButton("Cancel", window);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::pressed, window, &QDialog::reject);
    grid->addWidget(ok, 8, 1);
    grid->addWidget(cancel, 9, 1);
    if (Sequence->rowCount() > 0) Sequence->selectRow(0);
    // Connected after the rows are filled and checked, so that filling them does not start
    // onItemChanged.
    connect(Sequence, &QTableWidget::itemChanged, this, &ImportSequenceWindow::onItemChanged);
    return window;
}

void ImportSequenceWindow::Choose()
{
    if (!Dialog.TreeCheckImport(Dialog.FormatTree()->currentItem())) return;
    const int index = Dialog.LoadedFormat();
    if (index < PrefGlobal::ImportPredefineCount ||
        index >= static_cast<int>(PrefGlobal::ImportModesList.size()))
        return;
    // A copy, so that the window does not depend on the list; OkEdit looks the format up again by
    // its index.
    const ImportFormatData format = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    std::unique_ptr<QDialog> window(MakeWindow(format));
    UserDialogs::Current().ExecDialog(window.get());
    // The table is deleted with its window at the end of this function, so the slots must find
    // null from here on.
    Sequence = nullptr;
}

bool ImportSequenceWindow::RowGrey(int row) const
{
    const QTableWidgetItem* name = Sequence->item(row, 1);
    return !name || name->foreground().color() == QColor(Qt::lightGray);
}

// Swaps the contents of two rows and leaves the items in place. Signals are blocked because the
// setters would otherwise emit itemChanged and start onItemChanged in the middle of the swap. Both
// rows must have items in both columns.
void ImportSequenceWindow::ExchangeRows(int a, int b)
{
    const QSignalBlocker blocker(Sequence);
    for (int c = 0; c < 2; ++c)
    {
        QTableWidgetItem* x = Sequence->item(a, c);
        QTableWidgetItem* y = Sequence->item(b, c);
        const QString text = x->text();
        x->setText(y->text());
        y->setText(text);
        const QBrush brush = x->foreground();
        x->setForeground(y->foreground());
        y->setForeground(brush);
    }
    QTableWidgetItem* x = Sequence->item(a, 0);
    QTableWidgetItem* y = Sequence->item(b, 0);
    const Qt::CheckState state = x->checkState();
    x->setCheckState(y->checkState());
    y->setCheckState(state);
}

// Exchanges the current row with target if both are shown, which keeps the shown rows together on
// top. The moved field becomes current again; a refused move leaves the current row as it was, and
// MoveFieldTop and MoveFieldBottom stop on that.
void ImportSequenceWindow::MakeMoveField(int target)
{
    if (!Sequence) return;
    const int row = Sequence->currentRow();
    if (row < 0 || target < 0 || target >= Sequence->rowCount() || row == target) return;
    if (RowGrey(row) || RowGrey(target)) return;
    ExchangeRows(row, target);
    ImportDialog::WasEdited = true;
    Sequence->selectRow(target);
    Sequence->setCurrentCell(target, 0);
    Sequence->setFocus();
}

void ImportSequenceWindow::MoveFieldUp()
{
    if (Sequence) MakeMoveField(Sequence->currentRow() - 1);
}

void ImportSequenceWindow::MoveFieldDown()
{
    if (Sequence) MakeMoveField(Sequence->currentRow() + 1);
}

// Moves by single exchanges so that the other fields keep their order: moving D in A, B, C, D
// gives D, A, B, C, where one direct exchange would give D, B, C, A. The loop ends when the
// current row no longer follows.
void ImportSequenceWindow::MoveFieldTop()
{
    for (int row = Sequence ? Sequence->currentRow() : -1; row > 0 && Sequence->currentRow() == row; --row)
        MakeMoveField(row - 1);
}

// With rows 0 to 2 shown out of 5, row 0 goes to 1, then to 2; the move to grey row 3 is refused
// and the loop ends.
void ImportSequenceWindow::MoveFieldBottom()
{
    for (int row = Sequence ? Sequence->currentRow() : -1;
         row >= 0 && row < Sequence->rowCount() - 1 && Sequence->currentRow() == row; ++row)
        MakeMoveField(row + 1);
}

// Moves a field whose check box has changed to its new place: an unchecked one to the very end, a
// checked one up to just below the last shown row. In five rows with the first three shown,
// unchecking row 1 takes it to row 4; checking row 4 instead takes it to row 3.
void ImportSequenceWindow::onItemChanged(QTableWidgetItem* item)
{
    if (!item || item->column() != 0) return;
    int row = item->row();
    Sequence->setCurrentCell(row, 0);
    const QSignalBlocker blocker(Sequence);
    const int count = Sequence->rowCount();
    // ExchangeRows carries colours along, so all names turn black first, and the unshown ones turn
    // grey again once the rows have settled.
    for (int r = 0; r < count; ++r)
        Sequence->item(r, 1)->setForeground(Qt::black);
    const auto checked = [this](int r) { return Sequence->item(r, 0)->checkState() == Qt::Checked; };
    if (!checked(row))
        for (; row < count - 1; ++row)
            ExchangeRows(row, row + 1);
    else
        for (; row > 0 && !checked(row - 1); --row)
            ExchangeRows(row, row - 1);
    for (int r = 0; r < count; ++r)
        if (!checked(r)) Sequence->item(r, 1)->setForeground(Qt::lightGray);
    Sequence->setCurrentCell(row, 0);
}

void ImportSequenceWindow::OkEdit()
{
    if (!Sequence) return;
    const int index = Dialog.LoadedFormat();
    if (index < PrefGlobal::ImportPredefineCount ||
        index >= static_cast<int>(PrefGlobal::ImportModesList.size()))
        return;
    ImportFormatData& format = PrefGlobal::ImportModesList[static_cast<size_t>(index)];
    // Shown rows are on top, so their row numbers are positions without gaps. The text "3" means
    // field index 2; text that is no number gives -1 and is skipped.
    for (int p = 0; p < Sequence->rowCount(); ++p)
    {
        const int field = Sequence->item(p, 0)->text().toInt() - 1;
        if (field < 0 || field >= static_cast<int>(format.Fields.size())) continue;
        const int position = Sequence->item(p, 0)->checkState() == Qt::Checked ? p : -1;
        format.Fields[static_cast<size_t>(field)].Position = position;
        Dialog.SetFieldPosition(field, position);
    }
    ImportDialog::WasEdited = true;
    // Accepting the window ends the wait in Choose.
    if (auto* window = qobject_cast<QDialog*>(Sequence->window())) window->accept();
    Dialog.CheckVisuality();
}
