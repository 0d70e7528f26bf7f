// Marking rows with keys and the mouse. The view runs without the toolkit's
// selection: Space, Insert, Shift with arrows and page keys, Shift+click and
// drags select and deselect ranges of the table. A plain left click marks
// nothing; it moves the current row and decides whether a following drag
// selects (from an unselected row) or deselects. Every event goes on to the
// view afterwards, which moves its current row as usual.

#include "TabTableView.h"

#include "ComActionId.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

// Rows move by one, by the viewport's height or to either end; columns by
// one. Without a current index the first cell is next.
QModelIndex TabTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers)
{
    const int rows = model() ? model()->rowCount() : 0;
    const int columns = model() ? model()->columnCount() : 0;
    if (rows <= 0 || columns <= 0) return QModelIndex();
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, 0);
    int row = current.row();
    int column = current.column();
    switch (action)
    {
        case MoveUp:
            --row;
            break;
        case MoveDown:
            ++row;
            break;
        case MovePageUp:
            row = static_cast<int>(std::max<int64_t>(int64_t(row) * RowHeight - viewport()->height(), 0) /
                                   RowHeight);
            break;
        case MovePageDown:
            row = static_cast<int>(std::min<int64_t>(
                (int64_t(row + 1) * RowHeight - 1 + viewport()->height()) / RowHeight, rows - 1));
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = rows - 1;
            break;
        case MoveLeft:
        case MovePrevious:
            --column;
            ColumnKeyMove = true;
            break;
        case MoveRight:
        case MoveNext:
            ++column;
            ColumnKeyMove = true;
            break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1));
}

void TabTableView::keyboardSearch(const QString&) {}

bool TabTableView::event(QEvent* event)
{
    const bool taken = QTableView::event(event);
    if (event->type() == QEvent::KeyPress) ColumnKeyMove = false;
    return taken;
}

// The toolkit's view scrolls the columns; the rows, which it does not place,
// move here by dy rows, and their numbers with them.
void TabTableView::scrollContentsBy(int dx, int dy)
{
    verticalHeader()->viewport()->update();
    const int pixels = dy * RowHeight;
    if (ScrollPainted && std::abs(pixels) < viewport()->height())
    {
        ScrollPainted = false;
        QTableView::scrollContentsBy(dx, 0);
        viewport()->scroll(0, pixels);
        return;
    }
    // a viewport whose updates are off is not scrolled by the toolkit
    ScrollPainted = false;
    viewport()->setUpdatesEnabled(false);
    QTableView::scrollContentsBy(dx, 0);
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

bool TabTableView::RowInRange(int row) const
{
    return (*Table)[row].Range != nullptr;
}

void TabTableView::ToggleRow(int row)
{
    Tab->Marks().AddOrRemoveRowSelection(row, row, !RowInRange(row), 0);
}

void TabTableView::SelectionGesture(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == viewport()) ScrollPainted = true;
    if (!model() || model()->rowCount() <= 0) return;
    switch (event->type())
    {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            if (watched != this) return;
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress)
                KeyPressGesture(key->key(), key->modifiers());
            else
                KeyReleaseGesture(key->key(), key->modifiers());
            return;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (watched == viewport()) MouseGesture(static_cast<QMouseEvent*>(event));
            return;
        default:
            return;
    }
}

// Without a current row (a new model, nothing chosen yet) a key marks
// nothing and changes no gesture state.
void TabTableView::KeyPressGesture(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = currentIndex().row();
    if (row < 0 || row >= model()->rowCount()) return;
    if (key == Qt::Key_Space)
        ToggleRow(row);
    else if (key == Qt::Key_Insert)
    {
        ToggleRow(row);
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    }
    else if (key == Qt::Key_Delete)
    {
        QAction* erase = Tab->Action(EraseCommand);
        if (erase && erase->isEnabled()) Tab->RowsDelete();
    }
    else if (modifiers & Qt::ShiftModifier)
    {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
        {
            Tab->Marks().AddOrRemoveRowSelection(row, row, ShiftSelect, 0);
            ShiftEndRow = row;
        }
    }
    else
    {
        AnchorRow = ShiftEndRow = row;
        ShiftSelect = !RowInRange(row);
    }
    Refresh();
}

void TabTableView::KeyReleaseGesture(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = currentIndex().row();
    if (row < 0 || row >= model()->rowCount()) return;
    const bool pageKey =
        key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if ((modifiers & Qt::ShiftModifier) && pageKey)
    {
        Tab->Marks().AddOrRemoveRowSelection(ShiftEndRow, row, ShiftSelect, 0);
        ShiftEndRow = row;
    }
    Refresh();
}

// Outside the view the pointer still names a row: the one at its height,
// the last row below the rows, row 0 above them. Inside the view but over
// no cell (right of the columns, below a short table) a drag or release
// acts on no row.
int TabTableView::RowOfMouseEvent(const QMouseEvent* event) const
{
    const int rows = model()->rowCount();
    const QPoint pos = event->pos();
    const int row = indexAt(pos).row();
    if (row >= 0 && row < rows) return row;
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton;
    const bool leftMove = event->type() == QEvent::MouseMove && (event->buttons() & Qt::LeftButton);
    if (leftRelease || leftMove)
    {
        const QRect inside(-verticalHeader()->width(), 0, viewport()->width() + verticalHeader()->width(),
                           viewport()->height());
        if (inside.contains(pos)) return -1;
        const int atHeight = rowAt(pos.y());
        if (atHeight >= 0) return atHeight;
        const int lastBottom = rowViewportPosition(rows - 1) + rowHeight(rows - 1);
        return pos.y() >= lastBottom ? rows - 1 : 0;
    }
    if (ShiftEndRow >= 0 && DragEndRow >= 0 && DragEndRow < rows) return DragEndRow;
    return -1;
}

void TabTableView::MouseGesture(QMouseEvent* event)
{
    const QEvent::Type type = event->type();
    // a left release ends the drag wherever it happens
    if (type == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton) DragMode = -1;
    const int row = RowOfMouseEvent(event);
    if (row < 0) return;
    if (type == QEvent::MouseButtonDblClick)
    {
        if (event->button() == Qt::LeftButton) Tab->CurrentRowInfoToLog(row);
    }
    else if (type == QEvent::MouseMove)
    {
        if (!(event->buttons() & Qt::LeftButton)) return;
        setCurrentIndex(model()->index(row, 0));
        // over the cells without Ctrl a drag only moves the current row
        const bool marks = event->pos().x() == 0 || (event->modifiers() & Qt::ControlModifier);
        if (DragMode != -1 && row != DragEndRow && marks)
        {
            Tab->Marks().AddOrRemoveRowSelection(DragEndRow, row, DragMode == 1, 0);
            DragEndRow = row;
        }
        Refresh();
    }
    else if (type == QEvent::MouseButtonPress)
    {
        if (event->button() == Qt::RightButton) Refresh();
        if (event->button() == Qt::LeftButton) LeftPressGesture(row, event->modifiers());
    }
}

// Shift+click around the anchor: the rows between the anchor and the click
// end up marked, whichever side of the anchor the previous click was on.
void TabTableView::LeftPressGesture(int row, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ShiftModifier))
    {
        AnchorRow = ShiftEndRow = row;
        ShiftSelect = !RowInRange(row);
    }
    else
    {
        if (!ShiftSelect)
            Tab->Marks().AddOrRemoveRowSelection(ShiftEndRow, row, false, 0);
        else
        {
            const int s = DragStartRow, a = AnchorRow;
            if (s < a ? row >= a : row < a)
            {
                Tab->Marks().AddOrRemoveRowSelection(ShiftEndRow, a, false, 0);
                Tab->Marks().AddOrRemoveRowSelection(row, a, true, 0);
            }
            else if (s < row)
                Tab->Marks().AddOrRemoveRowSelection(s, row, s >= a, 0);
            else
                Tab->Marks().AddOrRemoveRowSelection(row, s, s < a, 0);
        }
        ShiftEndRow = row;
    }
    DragEndRow = DragStartRow = row;
    DragMode = RowInRange(row) ? 0 : 1;
    setCurrentIndex(model()->index(row, 0));
    verticalHeader()->viewport()->update();
    Refresh();
}
