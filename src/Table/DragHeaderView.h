#pragma once
// A header of the table view. Both the column titles and the row numbers use
// it: the row numbers turn presses and drags into row gestures of the view,
// the column titles start the shell's column drag. It paints its sections
// itself: the row numbers carry the group colour and the row's marks.

#include <QHeaderView>

class TabTableView;

class DragHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    DragHeaderView(Qt::Orientation orientation, TabTableView* view);

    // The type icon of a record: an index into the type icons.
    static int TypeIconIndex(uint32_t flags, int level);

    TabTableView* View;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;

private:
    void PaintRowNumber(QPainter* painter, const QRect& rect, int section) const;
    void PaintColumnTitle(QPainter* painter, const QRect& rect, int section) const;
};
