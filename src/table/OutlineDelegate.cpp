/*
 * Paints an outline cell in layers: the model's background, the selection frame, then the contents
 * by column. Column 0 gets the number with its icons, the other columns the text with up to two
 * coloured spans. What is drawn is steered by the bit flags in KindsRole, which paint reads once
 * and passes on. Later layers cover earlier ones, so the order of the calls matters.
 */
#include "OutlineDelegate.h"

#include "ColorIcons.h"
#include "OutlineModel.h"
#include "PrefData.h"
#include "TabBase.h"
#include "VtlGlobals.h"

#include <QPainter>

// The tab is also the QObject parent, so the delegate is destroyed with it. It must not be null,
// as its preferences are read without a check.
OutlineDelegate::OutlineDelegate(TabBase* tab) : QStyledItemDelegate(tab), Tab(tab) {}

// Marker and MarkerColour are a cache, mutable because painting is const. Comparing the colour on
// each call picks up a changed preference at the next paint, without any notification.
const QPixmap& OutlineDelegate::BookmarkMarker() const
{
    if (Marker.isNull() || MarkerColour != Tab->ViewPrefs().ColorBookmark)
    {
        MarkerColour = Tab->ViewPrefs().ColorBookmark;
        QPixmap small;
        ColorIcons::GetBookmarkIcon(QColor(QRgb(MarkerColour)), &small);
        Marker = small;
    }
    return Marker;
}

void OutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const QRect r = option.rect;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>() && background.value<QColor>().isValid())
        painter->fillRect(r, background.value<QColor>());
    const int kinds = index.data(OutlineModel::KindsRole).toInt();
    painter->save();
    if (option.state & QStyle::State_Selected)
    {
        painter->setPen(Qt::black);
        painter->drawLine(r.topLeft(), r.topRight());
        // Each cell draws its part of the frame: column 0 closes the left side, another column the
        // right, so in a row of two columns the lines join into one box.
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (index.column() == 0)
            painter->drawLine(r.topLeft(), r.bottomLeft());
        else
            painter->drawLine(r.topRight(), r.bottomRight());
    }
    painter->restore();
    if (index.column() == 0)
        paintNumber(painter, option, index, kinds);
    else
        paintText(painter, option, index, kinds);
}

void OutlineDelegate::paintNumber(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index, int kinds) const
{
    const QRect r = option.rect;
    painter->save();
    painter->setPen(PrefGlobal::TabTableGridLineColor);
    painter->drawLine(r.topRight(), r.bottomRight());
    // The icon starts 19 pixels before the right edge and the number ends 21 before it: with the
    // edge at 99, the icon is drawn from 80 and the digits stop at 78.
    const QPoint at(r.right() - 19, r.top() + 2);
    const QPixmap* icon = nullptr;
    // A view error takes precedence over the warning and error icons.
    if (kinds & OUTLINE_VIEW_ERROR)
        icon = VtlGlobals::ErrorIconArray[0];
    else if (kinds & (OUTLINE_WARNING | OUTLINE_ERROR))
    {
        const int kind = index.data(OutlineModel::IconKindRole).toInt();
        // An icon kind outside the table leaves the icon null, and none is drawn.
        if (kind >= 0 && kind < 7) icon = VtlGlobals::TypeIconArray[kind];
    }
    if (icon) painter->drawPixmap(at, *icon);
    // Drawn at the same place after the icon, so a bookmark covers it.
    if (kinds & OUTLINE_BOOKMARK) painter->drawPixmap(at, BookmarkMarker());
    painter->setFont(PrefGlobal::Fonts[PrefGlobal::LineNumbersFont]);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(r.adjusted(0, 2, -21, 2), Qt::AlignRight | Qt::AlignVCenter, index.data().toString());
    painter->restore();
}

void OutlineDelegate::paintText(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index, int kinds) const
{
    // A row without any flag shows no text; its background and frame are already painted.
    if (kinds == 0) return;
    const QRect r = option.rect;
    const QString text = index.data().toString();
    const int shift = PrefGlobal::TabTableTextHorizontalShift;
    painter->save();
    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(option.font);
    if (!(kinds & OUTLINE_PINNED))
    {
        painter->drawText(r.adjusted(shift, 2, 0, 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
        painter->restore();
        return;
    }
    // Clamped because QString::left with a negative length returns the whole text, which would
    // then be drawn as the head.
    const int first1 = std::max(0, index.data(OutlineModel::Span1FirstRole).toInt());
    const int last1 = index.data(OutlineModel::Span1LastRole).toInt();
    const QString head = text.left(first1);
    const QString rest = text.mid(first1);
    // The head is measured in the option's font, in which it is drawn; everything from the first
    // span on is measured and drawn in the table font. Mixing the two would move the colours off
    // their words.
    const int x = r.left() + option.fontMetrics.horizontalAdvance(head) + shift;
    const QFont tableFont = PrefGlobal::Fonts[PrefGlobal::TableViewFont];
    const QFontMetrics table(tableFont);
    // Spans include their last character: 4 to 7 takes four characters from position 4. When a
    // second span follows, the width loses one space, so a space ending the first span stays
    // uncoloured.
    int width1 = table.horizontalAdvance(text.mid(first1, last1 - first1 + 1));
    if (kinds & OUTLINE_PINNED_MORE) width1 -= table.horizontalAdvance(QLatin1Char(' '));
    painter->fillRect(QRect(x, r.top() + 2, width1, r.height() - 2),
                      index.data(OutlineModel::Span1ColourRole).value<QColor>());
    if (kinds & OUTLINE_PINNED_MORE)
    {
        const int first2 = index.data(OutlineModel::Span2FirstRole).toInt();
        const int last2 = index.data(OutlineModel::Span2LastRole).toInt();
        // Measured from the start of the first span, since the text between the two is part of the
        // same run.
        const int x2 = x + table.horizontalAdvance(text.mid(first1, first2 - first1));
        painter->fillRect(QRect(x2, r.top() + 2,
                                table.horizontalAdvance(text.mid(first2, last2 - first2 + 1)),
                                r.height() - 2),
                          index.data(OutlineModel::Span2ColourRole).value<QColor>());
    }
    // The text comes after both fills, or they would cover it. Both pieces use rectangles of equal
    // height moved down by 2, which centres them on the same line.
    painter->drawText(r.adjusted(shift, 2, 0, 2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      head);
    painter->setFont(tableFont);
    painter->drawText(QRect(x, r.top() + 2, r.right() - x, r.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rest);
    painter->restore();
}
