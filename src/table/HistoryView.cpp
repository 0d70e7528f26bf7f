/*
 * Shows the operation history as a flat list of equally high lines, each painted by the delegate
 * from the model's roles. The view keeps three row numbers, for the current, hovered and pressed
 * line, and the model's signals shift or reset them. Changes of rows, size or font lead to
 * Relayout, which sets the scroll bar; its value is the first row painted and the base for finding
 * the row under the pointer. Mouse and keyboard both emit clicked, which OnClicked turns into
 * showing or hiding detail lines.
 */
#include "HistoryView.h"

#include "OperationHistory.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace
{
constexpr int VerticalPadding = 4;
constexpr int ArrowSize = 8;
constexpr int ValuePadding = 3;

QFont boldOf(const QFont& font)
{
    QFont bold(font);
    bold.setWeight(QFont::Bold); // weight 75
    return bold;
}

// The background of a selected or hovered line, under the text.
void paintBackground(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight().color().lighter(170));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 50, 150, 20));
}
} // namespace

void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // The two paint helpers change font, pen and render hints, and the view uses one painter for
    // all lines, so the state is put back after each.
    painter->save();
    paintBackground(painter, option);
    if (index.data(OperationHistory::IsOperationRole).toBool())
        PaintOperation(painter, option, index);
    else
        PaintDetail(painter, option, index);
    painter->restore();
}

// The arrow tells whether the detail lines are shown; an operation without
// any has none.
void HistoryDelegate::PaintOperation(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    const QRect r = option.rect;
    if (index.data(OperationHistory::HasDetailsRole).toBool())
    {
        // Centre of the arrow. For a line at x = 0, y = 0 and 20 high, the centre is (8, 9.5) and
        // h is 4. The expanded arrow then points down from y = 7.5 to 12.5, and the collapsed one
        // points right from x = 6 to 11.
        const QPointF c(r.left() + 4 + ArrowSize / 2.0, r.center().y() + 0.5);
        const double h = ArrowSize / 2.0;
        QPainterPath arrow;
        if (index.data(OperationHistory::ExpandedRole).toBool())
        {
            arrow.moveTo(c.x() - h, c.y() - h / 2);
            arrow.lineTo(c.x() + h, c.y() - h / 2);
            arrow.lineTo(c.x(), c.y() + h / 2 + 1);
        }
        else
        {
            arrow.moveTo(c.x() - h / 2, c.y() - h);
            arrow.lineTo(c.x() + h / 2 + 1, c.y());
            arrow.lineTo(c.x() - h / 2, c.y() + h);
        }
        arrow.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, QColor(90, 90, 90));
    }
    painter->setFont(boldOf(option.font));
    painter->setPen(option.palette.text().color());
    // The text starts 18 pixels in (4 + 8 + 6) with or without an arrow, so all operation labels
    // line up. sizeHint counts the same sum.
    const QRect text = r.adjusted(4 + ArrowSize + 6, 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(OperationHistory::LabelRole).toString());
}

// The label in the tree's font, then the value: on its colour when it has
// one, in bold when not.
void HistoryDelegate::PaintDetail(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const QString label = index.data(OperationHistory::LabelRole).toString();
    const QString value = index.data(OperationHistory::ShownValueRole).toString();
    const QVariant colour = index.data(OperationHistory::ColourRole);
    const QFontMetrics plain(option.font);
    QRect r = option.rect.adjusted(DetailIndent, 0, 0, 0);
    painter->setPen(option.palette.text().color());
    painter->setFont(option.font);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, label);
    // The value starts where the label ends, so the label has to be measured in the plain font it
    // was drawn with.
    r.setLeft(r.left() + plain.horizontalAdvance(label));
    if (colour.isValid())
    {
        const QColor back = colour.value<QColor>();
        // The value is drawn in the plain font here, so its width is measured in that font, with 3
        // pixels added on each side: 40 becomes 46. The box is one pixel short at top and bottom,
        // which keeps the colours of neighbouring lines apart.
        const QRect box(r.left(), r.top() + 1, plain.horizontalAdvance(value) + 2 * ValuePadding,
                        r.height() - 2);
        painter->fillRect(box, back);
        // Lightness runs from 0 to 255. A dark red (128, 0, 0) has 64 and gets white text; a light
        // grey of 200 gets black.
        painter->setPen(back.lightness() < 128 ? Qt::white : Qt::black);
        painter->drawText(box, Qt::AlignCenter, value);
        return;
    }
    painter->setFont(boldOf(option.font));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, value);
}

QSize HistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics bold(boldOf(option.font));
    // Operations and details share the bold font's height, by the same sum as the view's Height.
    // The two must stay equal, or lines would be painted at another height than the delegate
    // reports.
    const int height = bold.height() + VerticalPadding;
    if (index.data(OperationHistory::IsOperationRole).toBool())
        return QSize(4 + ArrowSize + 6 +
                         bold.horizontalAdvance(index.data(OperationHistory::LabelRole).toString()),
                     height);
    const QFontMetrics plain(option.font);
    // The value is measured in bold and the padding added even for a value without a colour, so
    // one width covers both ways of drawing it.
    return QSize(DetailIndent + plain.horizontalAdvance(index.data(OperationHistory::LabelRole).toString()) +
                     bold.horizontalAdvance(index.data(OperationHistory::ShownValueRole).toString()) +
                     2 * ValuePadding,
                 height);
}

HistoryView::HistoryView(OperationHistory* history, QWidget* parent)
    : QAbstractScrollArea(parent), Model(history), Delegate(new HistoryDelegate(this))
{
    setObjectName(QStringLiteral("HistoryTree"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(history, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { RowsInserted(first, last); });
    connect(history, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { RowsRemoved(first, last); });
    connect(history, &QAbstractItemModel::modelReset, this,
            [this]
            {
                // After a reset the old row numbers mean nothing, so all three are dropped.
                Current = Hover = Pressed = -1;
                Relayout();
            });
    connect(history, &QAbstractItemModel::dataChanged, viewport(), [this] { viewport()->update(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
    connect(this, &HistoryView::clicked, this, &HistoryView::OnClicked);
    // Set before Relayout, which divides by it.
    Height = QFontMetrics(boldOf(font())).height() + VerticalPadding;
    Relayout();
}

int HistoryView::RowHeight() const
{
    return Height;
}

void HistoryView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
    {
        // The height is kept rather than measured on each call, so a new font has to renew it
        // before the scroll range is worked out again.
        Height = QFontMetrics(boldOf(font())).height() + VerticalPadding;
        Relayout();
    }
    QAbstractScrollArea::changeEvent(event);
}

// The rows after an insertion or removal keep pointing at what they showed.
void HistoryView::RowsInserted(int first, int last)
{
    // With rows 2 to 4 inserted, a current row 5 becomes 8 and row 1 stays. An unset -1 is below
    // any first row and stays too.
    for (int* row : {&Current, &Hover, &Pressed})
        if (*row >= first) *row += last - first + 1;
    RelayoutLater();
}

void HistoryView::RowsRemoved(int first, int last)
{
    // With rows 2 to 4 removed, row 7 becomes 4, row 3 is gone and becomes -1, and row 1 stays.
    for (int* row : {&Current, &Hover, &Pressed})
        if (*row > last)
            *row -= last - first + 1;
        else if (*row >= first)
            *row = -1;
    RelayoutLater();
}

// Recording many operations in a row sets the scroll bar once, when the
// event loop runs next.
void HistoryView::RelayoutLater()
{
    // One waiting timer is enough, since Relayout reads the row count only when it runs.
    if (RelayoutPending) return;
    RelayoutPending = true;
    QTimer::singleShot(0, this, &HistoryView::Relayout);
}

void HistoryView::Relayout()
{
    RelayoutPending = false;
    // Only whole lines count, so the last one can be scrolled fully into view. A viewport of 210
    // pixels with lines of 20 shows 10, and 25 rows give a range of 0 to 15. At least 1 is used
    // when the viewport is lower than a line.
    const int visible = std::max(1, viewport()->height() / RowHeight());
    verticalScrollBar()->setRange(0, std::max(0, Model->rowCount() - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    viewport()->update();
}

void HistoryView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

int HistoryView::RowAt(const QPoint& point) const
{
    // Integer division rounds towards zero, so without this test y = -5 would count as the first
    // visible row.
    if (point.y() < 0) return -1;
    // With the scroll bar at 3 and lines of 20 pixels, y = 45 gives 3 + 2 = row 5.
    const int row = verticalScrollBar()->value() + point.y() / RowHeight();
    return row < Model->rowCount() ? row : -1;
}

QModelIndex HistoryView::indexAt(const QPoint& point) const
{
    const int row = RowAt(point);
    return row < 0 ? QModelIndex() : Model->index(row);
}

QRect HistoryView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid()) return QRect();
    // Negative for a row scrolled off above, and past the viewport for one below; the rectangle is
    // not clipped.
    const int y = (index.row() - verticalScrollBar()->value()) * RowHeight();
    return QRect(0, y, viewport()->width(), RowHeight());
}

QModelIndex HistoryView::currentIndex() const
{
    // The upper bound is checked as well, so a row number beyond the model's end gives an invalid
    // index.
    return Current < 0 || Current >= Model->rowCount() ? QModelIndex() : Model->index(Current);
}

void HistoryView::setCurrentIndex(const QModelIndex& index)
{
    // Does not scroll; keyPressEvent brings the new line into view itself.
    Current = index.isValid() ? index.row() : -1;
    viewport()->update();
}

void HistoryView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const int height = RowHeight();
    const int first = verticalScrollBar()->value();
    const int rows = Model->rowCount();
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    // Goes on while a line's top lies inside the viewport, so a line cut off at the bottom is
    // painted too.
    for (int row = first, y = 0; row < rows && y < viewport()->height(); ++row, y += height)
    {
        option.rect = QRect(0, y, viewport()->width(), height);
        // The option is reused for all lines, so the state starts afresh here; otherwise the
        // selected and hover bits would carry over to the lines below.
        option.state = QStyle::State_Enabled;
        if (row == Current) option.state |= QStyle::State_Selected;
        if (row == Hover) option.state |= QStyle::State_MouseOver;
        Delegate->paint(&painter, option, Model->index(row));
    }
}

void HistoryView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button prepares a click. The right button still makes the line current,
    // without a later release counting as a click.
    Pressed = event->button() == Qt::LeftButton ? RowAt(event->pos()) : -1;
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        setCurrentIndex(indexAt(event->pos()));
    QAbstractScrollArea::mousePressEvent(event);
}

void HistoryView::mouseReleaseEvent(QMouseEvent* event)
{
    const int row = RowAt(event->pos());
    // A click needs press and release on the same line. Pressed is moved along with the rows, so
    // an insertion in between does not turn it into a click on another line.
    const bool click = event->button() == Qt::LeftButton && row >= 0 && row == Pressed;
    // Cleared before clicked is emitted, because the slot may change the rows.
    Pressed = -1;
    if (click) emit clicked(Model->index(row));
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void HistoryView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = RowAt(event->pos());
    // Mouse tracking reports every movement, so the view repaints only when the line under the
    // pointer changes.
    if (row != Hover)
    {
        Hover = row;
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void HistoryView::leaveEvent(QEvent* event)
{
    Hover = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

// Up and down move the current line; Space or Return shows or hides an
// operation's lines as a click does.
void HistoryView::keyPressEvent(QKeyEvent* event)
{
    const int rows = Model->rowCount();
    if (rows == 0) return QAbstractScrollArea::keyPressEvent(event);
    int row = Current;
    switch (event->key())
    {
        case Qt::Key_Up:
            // With no current line Current is -1, and both Up and Down then go to row 0.
            row = std::max(0, Current - 1);
            break;
        case Qt::Key_Down:
            row = std::min(rows - 1, Current + 1);
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_End:
            row = rows - 1;
            break;
        case Qt::Key_Space:
        case Qt::Key_Return:
            // The key is used up here even when there is no current line.
            if (Current >= 0) emit clicked(Model->index(Current));
            return;
        default:
            return QAbstractScrollArea::keyPressEvent(event);
    }
    setCurrentIndex(Model->index(row));
    const int first = verticalScrollBar()->value();
    const int visible = std::max(1, viewport()->height() / RowHeight());
    // Scrolls no further than needed. With rows 10 to 19 in view, moving to row 20 sets the bar to
    // 20 - 10 + 1 = 11, which shows 11 to 20.
    if (row < first)
        verticalScrollBar()->setValue(row);
    else if (row >= first + visible)
        verticalScrollBar()->setValue(row - visible + 1);
}

void HistoryView::OnClicked(const QModelIndex& index)
{
    int operation = 0, detail = 0;
    // A detail number of 0 or more means the row is a detail line, and clicking it changes
    // nothing. Only an operation's own line goes on to the toggle.
    if (!index.isValid() || !Model->Locate(index.row(), operation, detail) || detail >= 0) return;
    Model->SetExpanded(operation, !Model->Expanded(operation));
}
