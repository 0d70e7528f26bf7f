// The view's rows: one height each, the first shown at the vertical scroll
// bar's value. The toolkit's table view asks its row header for every row
// position; that header is kept without sections here (DragHeaderView), so
// everything that places a row is answered in this file, in time that does
// not depend on the number of rows.

#include "TabTableView.h"

#include "TabTableModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{
int rowCountOf(const QAbstractItemModel* model)
{
    return model ? model->rowCount() : 0;
}
} // namespace

int TabTableView::FirstVisibleRow() const
{
    return verticalScrollBar()->value();
}

int TabTableView::RowsPerPage() const
{
    // At least 1 even when the viewport is lower than a row, so that scrollTo's page arithmetic
    // still lands on the wanted row.
    return std::max(viewport()->height() / RowHeight, 1);
}

int TabTableView::RowY(int row) const
{
    // With row 5 first, row 2 lies at (2 - 5) * 18 = -54. The product is taken in 64 bits because
    // far rows exceed an int, and the clamp to half the range leaves callers room to add a height.
    return static_cast<int>(std::clamp<int64_t>((static_cast<int64_t>(row) - FirstVisibleRow()) * RowHeight,
                                                INT_MIN / 2, INT_MAX / 2));
}

int TabTableView::RowAt(int y) const
{
    // Division rounds toward zero, so without this test heights -1 to -17 would name the first
    // visible row.
    if (y < 0) return -1;
    // With row 10 first, y = 40 gives 10 + 40 / 18 = 12.
    const int64_t row = static_cast<int64_t>(FirstVisibleRow()) + y / RowHeight;
    return row < rowCountOf(model()) ? static_cast<int>(row) : -1;
}

int TabTableView::verticalOffset() const
{
    // The toolkit expects pixels here, while the bar counts rows.
    return FirstVisibleRow() * RowHeight;
}

QModelIndex TabTableView::indexAt(const QPoint& point) const
{
    const int row = RowAt(point.y());
    const int column = columnAt(point.x());
    if (row < 0 || column < 0) return QModelIndex();
    return model()->index(row, column, rootIndex());
}

QRect TabTableView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model()) return QRect();
    return QRect(columnViewportPosition(index.column()), RowY(index.row()), columnWidth(index.column()),
                 RowHeight);
}

// Vertically a row per step of the bar; horizontally by pixels, and only
// for a column the user moved to with Left or Right.
void TabTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model()) return;
    if (ColumnKeyMove)
    {
        ColumnKeyMove = false;
        ScrollToColumn(index.column(), hint);
    }

    const int row = index.row();
    const int first = FirstVisibleRow();
    const int page = RowsPerPage();
    // With rows 20 to 29 on the page, row 19 goes to the top and row 30 to the bottom, where the
    // bar gets 30 - 10 + 1 = 21. A row already shown keeps EnsureVisible, which matches no branch
    // below, so the bar stays still.
    if (hint == EnsureVisible)
        hint = row < first ? PositionAtTop : row >= first + page ? PositionAtBottom : hint;
    QScrollBar* bar = verticalScrollBar();
    if (hint == PositionAtTop)
        bar->setValue(row);
    else if (hint == PositionAtBottom)
        bar->setValue(row - page + 1);
    else if (hint == PositionAtCenter)
        bar->setValue(row - (page - 1) / 2);
    update(index);
}

// A column wider than the viewport shows its start.
void TabTableView::ScrollToColumn(int column, ScrollHint hint)
{
    QHeaderView* columns = horizontalHeader();
    const int position = columns->sectionPosition(column);
    const int width = columnWidth(column);
    const int viewportWidth = viewport()->width();
    const int offset = columns->offset();
    // Positions count from the first column's start, so subtracting the offset gives the place in
    // the viewport. The width test comes before the right-edge test, or a too wide column would
    // show its end. A column at 500, 100 wide, in a 300 pixel viewport at offset 0 scrolls to 500
    // - 300 + 100 = 300.
    if (hint == PositionAtCenter)
        horizontalScrollBar()->setValue(position - (viewportWidth - width) / 2);
    else if (position - offset < 0 || width > viewportWidth)
        horizontalScrollBar()->setValue(position);
    else if (position - offset + width > viewportWidth)
        horizontalScrollBar()->setValue(position - viewportWidth + width);
}

int TabTableView::sizeHintForColumn(int column) const
{
    if (!model() || column < 0 || column >= model()->columnCount()) return -1;
    ensurePolished();
    QStyleOptionViewItem option = viewOptions();
    int hint = horizontalHeader()->sectionSizeHint(column);
    const int rows = rowCountOf(model());
    // One row past the page takes in a row cut off at the bottom. Only these rows are measured, so
    // the result depends on the scroll position and its cost not on the table's length.
    const int last = std::min(rows, FirstVisibleRow() + RowsPerPage() + 1);
    for (int row = FirstVisibleRow(); row < last; ++row)
    {
        const QModelIndex index = model()->index(row, column, rootIndex());
        option.rect = visualRect(index);
        hint = std::max(hint, itemDelegate(index)->sizeHint(option, index).width());
    }
    return hint;
}

QSize TabTableView::viewportSizeHint() const
{
    const int64_t height = static_cast<int64_t>(rowCountOf(model())) * RowHeight;
    return QSize(horizontalHeader()->length(), static_cast<int>(std::min<int64_t>(height, INT_MAX / 2)));
}

// The headers stand in the viewport's margins, the corner button where they
// meet. The toolkit's own layout would size the scroll bar from the row
// header, which has no rows here.
void TabTableView::updateGeometries()
{
    // Setting the margins in PlaceHeaders can resize the viewport, which asks for the geometries
    // again; the flag stops that recursion.
    if (InGeometries) return;
    InGeometries = true;
    // The headers go first: their margins decide the viewport's width and height, from which both
    // scroll ranges are computed.
    PlaceHeaders();
    QScrollBar* columns = horizontalScrollBar();
    const int width = viewport()->width();
    columns->setPageStep(width);
    columns->setRange(0, std::max(horizontalHeader()->length() - width, 0));
    UpdateRowScrollBar();
    QAbstractItemView::updateGeometries();
    InGeometries = false;
}

void TabTableView::PlaceHeaders()
{
    QHeaderView* rows = verticalHeader();
    QHeaderView* columns = horizontalHeader();
    // A hidden header takes no margin. Otherwise the size hint is raised to the minimum and then
    // capped, so the maximum wins if the two conflict.
    const int left = rows->isHidden() ? 0
                                      : std::min(std::max(rows->minimumWidth(), rows->sizeHint().width()),
                                                 rows->maximumWidth());
    const int top = columns->isHidden()
                        ? 0
                        : std::min(std::max(columns->minimumHeight(), columns->sizeHint().height()),
                                   columns->maximumHeight());
    setViewportMargins(left, top, 0, 0);
    // Read after the margins are set, since they move the viewport the headers are aligned to.
    const QRect area = viewport()->geometry();
    rows->setGeometry(area.left() - left, area.top(), left, area.height());
    columns->setGeometry(area.left(), area.top() - top, area.width(), top);
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->setGeometry(area.left() - left, area.top() - top, left, top);
}

void TabTableView::UpdateRowScrollBar()
{
    const int rows = rowCountOf(model());
    const int page = std::max(std::min(viewport()->height() / RowHeight, rows), 1);
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(page);
    // 100 rows with 10 to a page give 0 to 90, so the last row stops at the bottom edge. A table
    // that fits gets the range 0 to 0.
    bar->setRange(0, std::max(rows - page, 0));
}

// Each paint reads each visible row's record once and nothing older.
void TabTableView::paintEvent(QPaintEvent* event)
{
    DropRowCache();
    if (!model()) return;
    const QRect area = event->rect();
    const int rows = rowCountOf(model());
    const int first = FirstVisibleRow() + std::max(area.top(), 0) / RowHeight;
    // The bottom row may be only partly inside the area and is still painted. An empty model makes
    // this -1, below any first row, so the next test returns.
    const int last =
        std::min<int64_t>(rows - 1, FirstVisibleRow() + static_cast<int64_t>(area.bottom()) / RowHeight);
    QHeaderView* columns = horizontalHeader();
    if (first > last || columns->count() == 0) return;
    int firstColumn = columns->visualIndexAt(area.left());
    int lastColumn = columns->visualIndexAt(area.right());
    // The header answers -1 where no section lies, such as right of the last column; the range
    // then widens to the outermost column on that side.
    if (firstColumn < 0) firstColumn = 0;
    if (lastColumn < 0) lastColumn = columns->count() - 1;

    QPainter painter(viewport());
    QStyleOptionViewItem option = viewOptions();
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus();
    // Rows form the outer loop because the delegate caches a single row: going down the columns
    // instead would look the record up again for nearly every cell.
    for (int row = first; row <= last; ++row)
        for (int visual = firstColumn; visual <= lastColumn; ++visual)
        {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column)) continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            option.rect = visualRect(index);
            // The option is shared by all cells, so its state is reset each time, or the focus
            // flag would carry over to the cells after the current one.
            option.state = state;
            if (focus && index == current) option.state |= QStyle::State_HasFocus;
            itemDelegate(index)->paint(&painter, option, index);
        }
}
