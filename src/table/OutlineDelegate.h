#pragma once
// Paints the outline pane's cells: row numbers with the kind icons and the
// bookmark marker, texts with the pinned phrases' coloured spans.

#include <QPixmap>
#include <QStyledItemDelegate>

class TabBase;

class OutlineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit OutlineDelegate(TabBase* tab);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    TabBase* Tab;
    // The bookmark marker in the tab's bookmark colour, drawn again when the
    // colour changes.
    mutable QPixmap Marker;
    mutable uint32_t MarkerColour = 0;
    const QPixmap& BookmarkMarker() const;
    void paintNumber(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     int kinds) const;
    void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   int kinds) const;
};
