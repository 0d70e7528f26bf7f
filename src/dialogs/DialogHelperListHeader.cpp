/*
 * Lets the standard header paint a section, covers all of it but the edge lines with a flat fill,
 * and then draws the text again, because the fill hides the one painted first.
 */
#include "DialogHelperListHeader.h"

#include <QPainter>

DialogHelperListHeader::DialogHelperListHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
}

void DialogHelperListHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    // Only the right and bottom edge lines of the standard painting stay.
    painter->fillRect(QRect(rect.topLeft(), QPoint(rect.right() - 1, rect.bottom() - 1)), QColor(FillColor));
    // Without a model there is no text, so the flat section is all that appears.
    if (!model()) return;
    const QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int flags = orientation() == Qt::Horizontal ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    painter->save();
    painter->setPen(Qt::black);
    // The text keeps 2 pixels free at either side.
    painter->drawText(rect.adjusted(2, 0, -2, 0), flags, text);
    painter->restore();
}
