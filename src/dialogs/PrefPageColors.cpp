// The preferences page "Colorizing": the colour scheme, edited in a table of
// order numbers and colours, copied into the settings only by Apply.
#include "PrefPages.h"

#include "ComActionId.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellServices.h"
#include "TearOffMain.h"
#include "UserDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Makes a cell that can be selected but not edited: the flags leave out Qt::ItemIsEditable, so a
// double click reaches onItemClicked instead of opening a text editor over the number or the
// colour name.
QTableWidgetItem* centredItem()
{
    auto* item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}
} // namespace

// The rows go in while sorting is still off, so row i gets order number i. Sorting by number is
// switched on afterwards, which is the state ErrorCall demands before a colour may be moved.
PrefPageColors::PrefPageColors(QWidget* parent) : QWidget(parent)
{
    Scheme = new QTableWidget(0, 2);
    Scheme->verticalHeader()->hide();
    // The row height follows the font in integer arithmetic: a 10 point font gives 10 * 12 / 5 =
    // 24 pixels, a 9 point font 108 / 5 = 21.
    Scheme->verticalHeader()->setDefaultSectionSize(Scheme->font().pointSize() * 12 / 5);
    Scheme->setSelectionBehavior(QAbstractItemView::SelectRows);
    Scheme->setItemDelegate(new BackgroundDelegate(Scheme));
    for (int i = 0; i < PrefGlobal::ColorsList.size(); ++i)
        InsertColorRow(i, PrefGlobal::ColorsList.at(i));
    Scheme->setHorizontalHeaderItem(0, new QTableWidgetItem("Num"));
    Scheme->setHorizontalHeaderItem(1, new QTableWidgetItem("Color"));
    Scheme->setColumnWidth(0, 35);
    Scheme->setColumnWidth(1, 240);
    Scheme->setSortingEnabled(true);
    Scheme->sortByColumn(0, Qt::AscendingOrder);
    Scheme->horizontalHeader()->setSortIndicatorShown(true);
    Scheme->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    connect(Scheme, &QTableWidget::itemDoubleClicked, this, &PrefPageColors::onItemClicked);
    connect(Scheme->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            &PrefPageColors::sortByColumn);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, Scheme);
    // Limits the shortcut to the table and its children. With the default window context, Delete
    // could remove a colour while the focus is on another control of the same window.
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, &PrefPageColors::Delete);
    Scheme->setFixedHeight(350);
    Scheme->setCurrentCell(0, 0);

    auto* grid = new QGridLayout;
    grid->addWidget(Scheme, 0, 0, 20, 1);
    // This array and the handler array below are read with the same index, so an entry added or
    // moved in one needs the same change in the other. The -1 marks the button whose picture is
    // fetched by name rather than by action id.
    const int icons[6] = {JumpUpCommand, NavigateUpCommand, NavigateDownCommand, JumpDownCommand, -1,
                          EraseCommand};
    void (PrefPageColors::*const handlers[6])() = {&PrefPageColors::moveTop,  &PrefPageColors::moveUp,
                                                   &PrefPageColors::moveDown, &PrefPageColors::moveBottom,
                                                   &PrefPageColors::Insert,   &PrefPageColors::Delete};
    for (int i = 0; i < 6; ++i)
    {
        Buttons[i] = new QPushButton;
        Buttons[i]->setIcon(icons[i] < 0 ? Resources::GetIcon("Add", Resources::ImageExt)
                                         : QIcon(QString::fromUtf8(Resources::GetActionIconPath(icons[i]))));
        // Until the "Add" picture is among the resources the button says "+".
        if (Buttons[i]->icon().isNull()) Buttons[i]->setText("+");
        connect(Buttons[i], &QPushButton::clicked, this, handlers[i]);
        // The table spans 20 grid rows in column 0, so the six buttons in rows 8 to 13 of column 1
        // stand beside it as one block.
        grid->addWidget(Buttons[i], 8 + i, 1);
    }
    auto* scheme = new QGroupBox("Color Scheme");
    scheme->setLayout(grid);

    auto* note =
        new QLabel("Colors scheme is used for colorization different\nThreads/Levels/TQNames rows on "
                   "table views.");
    QFont font = note->font();
    font.setPointSize(10);
    note->setFont(font);
    auto* noteGroup = new QGroupBox;
    noteGroup->setStyleSheet("QGroupBox{border:0}");
    auto* noteLayout = new QVBoxLayout(noteGroup);
    noteLayout->addWidget(note);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scheme);
    layout->addWidget(noteGroup);
    setFocusProxy(Scheme);
}

// The colour is kept in the background role, and that is what gets read back. The text is only its
// name for display, for example "#FF8000" for red 255, green 128, blue 0. Both are set here
// together so they cannot disagree.
void PrefPageColors::SetItemColorAndText(QTableWidgetItem* item, const QColor& colour)
{
    item->setData(Qt::BackgroundRole, colour);
    item->setText(colour.name().toUpper());
}

// Sorting is off while the row is filled: a sorted table would move the row
// between the two cells.
void PrefPageColors::InsertColorRow(int row, const QColor& colour)
{
    const bool sorting = Scheme->isSortingEnabled();
    Scheme->setSortingEnabled(false);
    Scheme->insertRow(row);
    QTableWidgetItem* number = centredItem();
    // The number is stored as an int, not as text, so the table sorts it by value: 2 comes before
    // 10, where strings would put "10" first.
    number->setData(Qt::DisplayRole, row);
    Scheme->setItem(row, 0, number);
    QTableWidgetItem* cell = centredItem();
    SetItemColorAndText(cell, colour);
    Scheme->setItem(row, 1, cell);
    // Puts back the state found on entry instead of switching sorting on. Insert calls this with
    // sorting already off and still has to correct the number of the new row before the table may
    // reorder.
    Scheme->setSortingEnabled(sorting);
}

// The order number belongs to the colour's place in the scheme, not to the visible row. The two
// agree only while the table is sorted by number, ascending.
int PrefPageColors::OrderNumber(int row) const
{
    return Scheme->item(row, 0)->data(Qt::DisplayRole).toInt();
}

QColor PrefPageColors::RowColor(int row) const
{
    return Scheme->item(row, 1)->data(Qt::BackgroundRole).value<QColor>();
}

void PrefPageColors::SetRowColor(int row, const QColor& colour)
{
    SetItemColorAndText(Scheme->item(row, 1), colour);
}

// A click on one of the side buttons can take the focus from the table. Giving it back lets the
// arrow keys and the Delete shortcut go on working from the row just changed.
void PrefPageColors::SetCurrentRow(int row)
{
    Scheme->setCurrentCell(row, 1);
    Scheme->setFocus();
    Scheme->viewport()->update();
}

// Returns the colours by order number, whatever column the table is sorted by. If the visible rows
// carry the numbers 2, 0, 1, rowOf becomes {1, 2, 0} and the colours are taken from rows 1, 2 and
// 0. A number outside the table is ignored, and a place that no row claims is skipped.
QList<QColor> PrefPageColors::Colors() const
{
    QList<QColor> colours;
    colours.reserve(Scheme->rowCount());
    std::vector<int> rowOf(Scheme->rowCount(), -1);
    for (int row = 0; row < Scheme->rowCount(); ++row)
    {
        const int n = OrderNumber(row);
        if (n >= 0 && n < int(rowOf.size())) rowOf[n] = row;
    }
    for (int row : rowOf)
        if (row >= 0) colours.append(RowColor(row));
    return colours;
}

// True means that the caller may go on. The moves treat the neighbouring row as the neighbouring
// order number, which holds only for an ascending sort on column 0; otherwise the user is told and
// nothing changes.
bool PrefPageColors::ErrorCall()
{
    const QHeaderView* header = Scheme->horizontalHeader();
    if (header->sortIndicatorSection() == 0 && header->sortIndicatorOrder() == Qt::AscendingOrder)
        return true;
    ShellServices::Information("Please sort by order number first", true);
    return false;
}

// The order numbers stay where they are and only the colours change places. The sort column is
// therefore untouched, and the table does not reorder itself between the two writes. Edited is
// emitted only after a real change, not for the first row or a refused move.
void PrefPageColors::moveUp()
{
    const int r = Scheme->currentRow();
    if (!ErrorCall() || r <= 0) return;
    const QColor kept = RowColor(r);
    SetRowColor(r, RowColor(r - 1));
    SetRowColor(r - 1, kept);
    SetCurrentRow(r - 1);
    emit Edited();
}

void PrefPageColors::moveDown()
{
    const int r = Scheme->currentRow();
    if (!ErrorCall() || r < 0 || r >= Scheme->rowCount() - 1) return;
    const QColor kept = RowColor(r);
    SetRowColor(r, RowColor(r + 1));
    SetRowColor(r + 1, kept);
    SetCurrentRow(r + 1);
    emit Edited();
}

// Rotates the colours above the current row down by one. The loop runs upwards so that each colour
// is read before it is overwritten: with A B C D and r = 2, row 2 takes B, row 1 takes A and row 0
// gets the kept C, giving C A B D.
void PrefPageColors::moveTop()
{
    const int r = Scheme->currentRow();
    if (!ErrorCall() || r < 1) return;
    const QColor kept = RowColor(r);
    for (int row = r; row > 0; --row)
        SetRowColor(row, RowColor(row - 1));
    SetRowColor(0, kept);
    SetCurrentRow(0);
    emit Edited();
}

// The mirror of moveTop, so the loop runs downwards: A B C D with r = 1 becomes A C D B.
void PrefPageColors::moveBottom()
{
    const int r = Scheme->currentRow();
    const int last = Scheme->rowCount() - 1;
    if (!ErrorCall() || r < 0 || r >= last) return;
    const QColor kept = RowColor(r);
    for (int row = r; row < last; ++row)
        SetRowColor(row, RowColor(row + 1));
    SetRowColor(last, kept);
    SetCurrentRow(last);
    emit Edited();
}

void PrefPageColors::onItemClicked(QTableWidgetItem* item)
{
    // Only the colour column opens the dialog. The change is made through the item, not through a
    // row number, because with the table sorted by colour the new text may move the row.
    if (!item || item->column() != 1) return;
    const QColor colour = UserDialogs::Current().GetColor(item->data(Qt::BackgroundRole).value<QColor>(),
                                                          TearOffMain::Me, QString());
    if (!colour.isValid()) return;
    SetItemColorAndText(item, colour);
    emit Edited();
}

void PrefPageColors::Delete()
{
    // Checked before the current row is looked at, so at the minimum the user gets the message
    // even when nothing is selected.
    if (Scheme->rowCount() <= MinColors)
    {
        ShellServices::Information(
            QString("Cannot delete: the minimum amount of colors is %1").arg(MinColors), true);
        return;
    }
    const int r = Scheme->currentRow();
    if (r < 0) return;
    const int n = OrderNumber(r);
    const bool sorting = Scheme->isSortingEnabled();
    // Renumbering writes into the column the table may be sorted by. With sorting on, rows could
    // move during the loop and be missed or lowered twice.
    Scheme->setSortingEnabled(false);
    // Closes the gap the deleted number leaves: of 0 1 2 3, deleting 1 turns 2 into 1 and 3 into
    // 2. Numbers are compared rather than rows, so this works under any sort.
    for (int row = 0; row < Scheme->rowCount(); ++row)
        if (OrderNumber(row) > n) Scheme->item(row, 0)->setData(Qt::DisplayRole, OrderNumber(row) - 1);
    Scheme->removeRow(r);
    Scheme->setSortingEnabled(sorting);
    // The row that moved up into the place becomes current, or the new last row when the last one
    // was deleted.
    SetCurrentRow(std::min(r, Scheme->rowCount() - 1));
    emit Edited();
}

// With no current row the new colour goes to the end.
void PrefPageColors::Insert()
{
    if (Scheme->rowCount() >= MaxColors)
    {
        ShellServices::Information(QString("Maximum amount of colors (%1) achieved").arg(MaxColors), true);
        return;
    }
    const int r = Scheme->currentRow();
    const bool current = r >= 0 && r < Scheme->rowCount();
    // A factor below 100 makes lighter() darken: 50 halves the brightness, so the dialog opens on
    // a darker shade of the current colour.
    const QColor start = current ? RowColor(r).lighter(50) : QColor(Qt::white);
    const QColor colour = UserDialogs::Current().GetColor(start, TearOffMain::Me, QString());
    // The dialog runs before anything is renumbered, so leaving here keeps the table as it was.
    if (!colour.isValid()) return;
    // The new colour takes the current row's order number, and that number and those above it move
    // up by one: with 0 1 2 and number 1 current, 1 and 2 become 2 and 3. The visible row is kept
    // apart in `at`, since it differs from the number under another sort.
    const int n = current ? OrderNumber(r) : Scheme->rowCount();
    const int at = current ? r : Scheme->rowCount();
    const bool sorting = Scheme->isSortingEnabled();
    Scheme->setSortingEnabled(false);
    for (int row = 0; row < Scheme->rowCount(); ++row)
        if (OrderNumber(row) >= n) Scheme->item(row, 0)->setData(Qt::DisplayRole, OrderNumber(row) + 1);
    InsertColorRow(at, colour);
    // InsertColorRow numbered the row by its position; the scheme number replaces that before
    // sorting comes back on.
    Scheme->item(at, 0)->setData(Qt::DisplayRole, n);
    Scheme->setSortingEnabled(sorting);
    SetCurrentRow(Scheme->row(Scheme->item(at, 1)));
    emit Edited();
}

// The table's own sorting follows the header.
void PrefPageColors::sortByColumn(int, Qt::SortOrder) {}

// Selected cells are drawn by hand and only the others go to the base class, whose selection
// highlight would hide the very colour the row is there to show. Selection appears as a black
// frame instead.
void BackgroundDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>()) painter->fillRect(option.rect, background.value<QBrush>());
    const QRect& rect = option.rect;
    painter->save();
    painter->setPen(PrefGlobal::TabTableGridLineColor);
    painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    painter->restore();
    if (!(option.state & QStyle::State_Selected))
    {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap);
    painter->setPen(pen);
    painter->drawLine(rect.left(), rect.top(), rect.right() + 1, rect.top());
    painter->drawLine(rect.left(), rect.bottom(), rect.right() + 1, rect.bottom());
    // Each cell draws its own part of the frame: top and bottom in both columns, the left edge in
    // column 0 and the right edge in the other, so the row reads as one box.
    if (index.column() == 0)
        painter->drawLine(rect.left() + 1, rect.top(), rect.left() + 1, rect.bottom());
    else
        painter->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    const QString text = index.data(Qt::DisplayRole).toString();
    const int alignment = index.data(Qt::TextAlignmentRole).toInt();
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull())
    {
        const QSize size = option.decorationSize;
        painter->drawPixmap(rect.left() + 3, rect.top() + 2, decoration.value<QIcon>().pixmap(size));
        // The text starts after the icon and a gap: with a 16 pixel wide decoration, 25 pixels
        // from the left edge of the cell.
        painter->drawText(QRect(QPoint(rect.left() + size.width() + 9, rect.top()), rect.bottomRight()),
                          alignment, text);
    }
    else if (alignment & Qt::AlignLeft)
        painter->drawText(QRect(QPoint(rect.left() + 3, rect.top()), rect.bottomRight()), alignment, text);
    else
        painter->drawText(rect, alignment, text);
    painter->restore();
}
