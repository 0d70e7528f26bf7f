/*
 * Serves as both headers of the table view, with the orientation choosing the behaviour in nearly
 * every handler. Column titles keep to QHeaderView's sections and only replace their painting. Row
 * numbers hold an empty model, so painting, tool tips and hit tests ask the view for row positions
 * instead. Left-button presses, drags and releases on them are posted to the view's viewport as
 * mouse events at x = 0, with scrolling done here first.
 */
#include "DragHeaderView.h"

#include "ComActionId.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "trdata.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QStyleOption>
#include <QToolTip>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// Distances of the marks from the header's right edge. The error and bookmark marks start 41
// pixels in and the type icon 25, which leaves 16 pixels for the first of them; the number ends
// before both.
constexpr int MarkerOffset = 41;
constexpr int TypeIconOffset = 25;

// A missing or empty pixmap is skipped, so the row still paints without that icon.
void drawIcon(QPainter* painter, int x, int y, const QPixmap* pixmap)
{
    if (pixmap && !pixmap->isNull()) painter->drawPixmap(x, y, *pixmap);
}
} // namespace

namespace
{
// What the row numbers hold as their model: nothing.
class NoRows : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
};
} // namespace

DragHeaderView::DragHeaderView(Qt::Orientation orientation, TabTableView* view)
    : QHeaderView(orientation, view), View(view)
{
    setMouseTracking(true);
    setAcceptDrops(true);
}

// The view hands its model to both headers; the row numbers keep none.
void DragHeaderView::setModel(QAbstractItemModel* model)
{
    // One empty model serves the row numbers of every view and lives until the program ends. A
    // null model is passed on as null, so the header can still be detached.
    static NoRows none;
    QHeaderView::setModel(orientation() == Qt::Vertical && model ? &none : model);
}

void DragHeaderView::setSelectionModel(QItemSelectionModel* selectionModel)
{
    // The row numbers skip this because their own model is the empty one, and Qt rejects a
    // selection model that works on a different model.
    if (orientation() == Qt::Horizontal) QHeaderView::setSelectionModel(selectionModel);
}

// The numbers of the rows the view shows, at the view's row positions; the
// room below the last row as the toolkit's header leaves it.
void DragHeaderView::paintEvent(QPaintEvent* event)
{
    if (orientation() == Qt::Horizontal)
    {
        QHeaderView::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    const int rows = View->model() ? View->model()->rowCount() : 0;
    const int height = viewport()->height();
    // First y below the painted rows. With three rows of 20 pixels from y = 0 it ends as 60, and a
    // viewport 100 high leaves 40 pixels for the empty area.
    int bottom = 0;
    for (int row = View->FirstVisibleRow(); row < rows; ++row)
    {
        const QRect rect(0, View->RowY(row), viewport()->width(), TabTableView::RowHeight);
        if (rect.top() >= height) break;
        bottom = rect.bottom() + 1;
        // Tested after bottom is moved on, so rows outside the area to repaint still count and the
        // empty area never starts too high.
        if (!event->rect().intersects(rect)) continue;
        painter.save();
        PaintRowNumber(&painter, rect, row);
        painter.restore();
    }
    if (bottom >= height) return;
    QStyleOption empty;
    empty.initFrom(this);
    empty.rect = QRect(0, bottom, viewport()->width(), height - bottom);
    style()->drawControl(QStyle::CE_HeaderEmptyArea, &empty, &painter, this);
}

// A row number's tool tip is the model's, asked for the row under the pointer.
bool DragHeaderView::viewportEvent(QEvent* event)
{
    if (orientation() == Qt::Vertical && event->type() == QEvent::ToolTip && View->model())
    {
        auto* help = static_cast<QHelpEvent*>(event);
        // The pointer's y is used in the view unchanged, which relies on the header and the view's
        // viewport having the same vertical origin.
        const int row = View->RowAt(help->pos().y());
        const QString tip =
            row < 0 ? QString() : View->model()->headerData(row, Qt::Vertical, Qt::ToolTipRole).toString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

// The pointer may still be over the row numbers when they go.
DragHeaderView::~DragHeaderView()
{
    RestoreCursor();
}

void DragHeaderView::RestoreCursor()
{
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The flag
    // ensures this when both leaveEvent and the destructor come here.
    if (CursorSet) QApplication::restoreOverrideCursor();
    CursorSet = false;
}

void DragHeaderView::PostRowGesture(QEvent::Type type, const QMouseEvent* event)
{
    const QPoint at(0, qRound(event->localPos().y()));
    // The event is posted, so the view handles it after this handler has returned, and Qt deletes
    // it then; it must therefore come from new. A release says that no button is down any more,
    // while a press or move reports the left one as held.
    QApplication::postEvent(
        View->viewport(), new QMouseEvent(type, at, View->viewport()->mapToGlobal(at), Qt::LeftButton,
                                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                          event->modifiers()));
}

// A drag past the view's edges keeps naming the nearest row.
void DragHeaderView::ScrollToRowAt(int y, int column)
{
    const int rows = View->model() ? View->model()->rowCount() : 0;
    const int columns = View->model() ? View->model()->columnCount() : 0;
    if (rows <= 0 || columns <= 0) return;
    int row = View->RowAt(y);
    // Above the top the target is the row before the first visible one, so each move scrolls up by
    // one: with row 10 first, y = -5 gives row 9. Otherwise the last row is taken. The clamp below
    // turns the -1 that results at the table's top into row 0.
    if (row < 0) row = y < 0 ? View->FirstVisibleRow() - 1 : rows - 1;
    row = qBound(0, row, rows - 1);
    View->scrollTo(View->model()->index(row, qBound(0, column, columns - 1)));
}

void DragHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (orientation() == Qt::Vertical && event->button() == Qt::LeftButton)
    {
        PostRowGesture(QEvent::MouseButtonPress, event);
        View->Refresh();
    }
    QHeaderView::mousePressEvent(event);
}

void DragHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    if (orientation() == Qt::Vertical && (event->buttons() & Qt::LeftButton))
    {
        const int y = qRound(event->localPos().y());
        Halvo::TQ::Print(tqGui, 0, 1, "mouseMoveEvent", "Mouse in vertical = %d", View->RowAt(y));
        // Scrolling comes before the gesture, so the view looks up the row when the table already
        // stands at its new position.
        ScrollToRowAt(y, View->Tab->DragScrollColumn());
        PostRowGesture(QEvent::MouseMove, event);
        View->Refresh();
    }
    QHeaderView::mouseMoveEvent(event);
}

void DragHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (orientation() == Qt::Vertical && event->button() == Qt::LeftButton)
    {
        ScrollToRowAt(qRound(event->localPos().y()), 2);
        PostRowGesture(QEvent::MouseButtonRelease, event);
        View->Refresh();
    }
    QHeaderView::mouseReleaseEvent(event);
}

void DragHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (orientation() == Qt::Horizontal && event->button() == Qt::LeftButton)
    {
        const int column = logicalIndexAt(event->pos());
        // The index is -1 when the double click falls beyond the last column.
        if (column >= 0) View->resizeColumnToContents(column);
        View->Refresh();
    }
    QHeaderView::mouseDoubleClickEvent(event);
}

void DragHeaderView::enterEvent(QEvent* event)
{
    // The flag keeps a second enter without a leave from stacking another cursor.
    if (orientation() == Qt::Vertical && !CursorSet)
    {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        CursorSet = true;
    }
    QHeaderView::enterEvent(event);
}

void DragHeaderView::leaveEvent(QEvent* event)
{
    RestoreCursor();
    QHeaderView::leaveEvent(event);
}

// The function flags are tested before the level, and entry wins when both are set. Without them
// the level decides: 3 gives index 4, 0 gives 3, -1 to -4 give 2, -5 gives 0 and -6 gives 1.
// Levels below -6 fall back to 2, so the result stays within the seven type icons.
int DragHeaderView::TypeIconIndex(uint32_t flags, int level)
{
    if (flags & TQFLAGS_FUNCS) return 5;
    if (flags & TQFLAGS_FUNCE) return 6;
    if (level >= 1) return 4;
    if (level == 0) return 3;
    if (level >= -4) return 2;
    if (level == -5) return 0;
    if (level == -6) return 1;
    return 2;
}

// QHeaderView's paint event calls this for each column title in view; paintEvent calls
// PaintRowNumber directly for the row numbers.
void DragHeaderView::paintSection(QPainter* painter, const QRect& rect, int section) const
{
    if (orientation() == Qt::Vertical)
        PaintRowNumber(painter, rect, section);
    else
        PaintColumnTitle(painter, rect, section);
}

void DragHeaderView::PaintColumnTitle(QPainter* painter, const QRect& rect, int section) const
{
    painter->save();
    painter->fillRect(rect, PrefGlobal::TabTableHeaderFillColor);
    // Drawn before the grid pen is set, so the title keeps the pen the painter came with.
    painter->drawText(rect, Qt::AlignCenter,
                      View->Tab->TableModel()->headerData(section, Qt::Horizontal).toString());
    painter->setPen(PrefGlobal::TabTableGridLineColor);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

// A row past the table's end (between a change of the row set and the new
// model) paints as a bare number.
void DragHeaderView::PaintRowNumber(QPainter* painter, const QRect& rect, int section) const
{
    TabTable* tab = View->Tab;
    // The row count is checked before the record table is indexed; a null record then stands for a
    // row past the end.
    const TqdRecord* record =
        section < tab->TableModel()->rowCount() ? &(*tab->RecordTable())[section] : nullptr;
    painter->save();
    painter->fillRect(rect, record && tab->ViewPrefs().Colorize ? tab->GroupColor(*record)
                                                                : PrefGlobal::TabTableHeaderFillColor);
    painter->setPen(PrefGlobal::TabTableGridLineColor);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    // Restored before the number is drawn, so the number does not take the grid line colour.
    painter->restore();
    // Keeps the number clear of the marks. In a header 100 pixels wide starting at 0, the right
    // edge is 99 and the text runs from 10 to 58. Rows count from 0 and are shown from 1.
    painter->drawText(
        QRect(QPoint(rect.left() + 10, rect.top() + 2), QPoint(rect.right() - MarkerOffset, rect.bottom())),
        Qt::AlignRight, QString::number(section + 1));
    if (!record) return;

    const int w = width();
    // The selector is painted only in the tab that is the current dock. Painting that row also
    // brings the bookmark action's tick in line with its record, which is how the tick follows the
    // current row.
    if (section == View->currentIndex().row() && TearOffMain::CurrentDock == tab)
    {
        drawIcon(painter, rect.left(), rect.top(), VtlGlobals::LineSelectorPixmap);
        if (QAction* bookmark = tab->Action(BookmarkCommand)) bookmark->setChecked(record->Bkmark != nullptr);
    }
    if (record->Error != 0 && tab->ViewPrefs().ShowPresErrors)
        drawIcon(painter, rect.left() + w - MarkerOffset, rect.top(), VtlGlobals::ErrorIconArray[0]);
    // Uses the same place as the error mark and is drawn later, so it lies on top when a row has
    // both.
    if (record->Bkmark) drawIcon(painter, rect.left() + w - MarkerOffset, rect.top(), &tab->BookmarkMarker());
    drawIcon(painter, rect.left() + w - TypeIconOffset, rect.top(),
             VtlGlobals::TypeIconArray[TypeIconIndex(record->Flags, record->Level)]);
}
