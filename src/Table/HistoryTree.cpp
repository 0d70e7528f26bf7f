/*
 * Draws each history row as one of two kinds, chosen by a role of its index: an operation with an
 * arrow and bold label, or an indented detail with its value. sizeHint measures with the fonts and
 * offsets of the paint methods, so a change in one needs the same change in the other. Expansion
 * lives in the model: a click flips it there, and the arrow is drawn from it at the next paint.
 */
#include "HistoryTree.h"

#include "OperationHistory.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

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
    // Selection is tested first, so a row both selected and hovered gets only the lightened
    // highlight. It is kept pale because the text stays in the normal text colour.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.highlight().color().lighter(170));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, QColor(0, 50, 150, 20));
}
} // namespace

void HistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    // The helpers change font, pen and render hints; without this save and the restore below,
    // those would carry over into whatever is painted next.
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
        // The centre lies 8 pixels from the row's left edge and h is 4. Expanded, the triangle
        // points down, 8 wide and 5 high; collapsed, it points right, 5 wide and 8 high.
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
    // The label starts 18 pixels in even when no arrow is drawn, which keeps operation labels
    // aligned.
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
    // Only the left edge moves, past the label's width, so the value follows directly and keeps
    // the rest of the row.
    r.setLeft(r.left() + plain.horizontalAdvance(label));
    if (colour.isValid())
    {
        const QColor back = colour.value<QColor>();
        const QRect box(r.left(), r.top() + 1, plain.horizontalAdvance(value) + 2 * ValuePadding,
                        r.height() - 2);
        painter->fillRect(box, back);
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
    const int height = bold.height() + VerticalPadding;
    if (index.data(OperationHistory::IsOperationRole).toBool())
        return QSize(4 + ArrowSize + 6 +
                         bold.horizontalAdvance(index.data(OperationHistory::LabelRole).toString()),
                     height);
    const QFontMetrics plain(option.font);
    // A detail reserves the value's bold width plus 6 pixels, though a coloured value is drawn in
    // the plain font and an uncoloured one without padding.
    return QSize(DetailIndent + plain.horizontalAdvance(index.data(OperationHistory::LabelRole).toString()) +
                     bold.horizontalAdvance(index.data(OperationHistory::ShownValueRole).toString()) +
                     2 * ValuePadding,
                 height);
}

HistoryTree::HistoryTree(OperationHistory* history, QWidget* parent) : QTreeView(parent), Model(history)
{
    setObjectName(QStringLiteral("HistoryTree"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // The tree may reuse one row's height for the others, which holds because sizeHint gives
    // operations and details the same height.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    // The view does not take ownership of a delegate; having the tree as parent gets it deleted.
    setItemDelegate(new HistoryDelegate(this));
    setModel(history);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeView::clicked, this, &HistoryTree::OnClicked);
}

void HistoryTree::OnClicked(const QModelIndex& index)
{
    int operation = 0, detail = 0;
    // A detail of 0 or more means a detail line was clicked, which leaves the expansion alone.
    if (!index.isValid() || !Model->Locate(index.row(), operation, detail) || detail >= 0) return;
    Model->SetExpanded(operation, !Model->Expanded(operation));
}
