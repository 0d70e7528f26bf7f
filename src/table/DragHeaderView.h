#pragma once
// A header of the table view. Both the column titles and the row numbers use
// it: the row numbers turn presses and drags into row gestures of the view,
// the column titles start the shell's column drag. It paints its sections
// itself: the row numbers carry the group colour and the row's marks.
// The row numbers have no sections: the view places its rows (one height
// each), and this header paints the numbers of the rows it shows, so that
// nothing is kept per row.

#include <QEvent>
#include <QHeaderView>

class TabTableView;

class DragHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    DragHeaderView(Qt::Orientation orientation, TabTableView* view);
    ~DragHeaderView() override;

    // The type icon of a record: an index into the type icons.
    static int TypeIconIndex(uint32_t flags, int level);

    TabTableView* View;

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int section) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A row gesture of the view: x = 0 tells the view it came from here.
    void PostRowGesture(QEvent::Type type, const QMouseEvent* event);
    void ScrollToRowAt(int y, int column);
    void RestoreCursor();
    bool CursorSet = false;
    void PaintRowNumber(QPainter* painter, const QRect& rect, int section) const;
    void PaintColumnTitle(QPainter* painter, const QRect& rect, int section) const;
};
