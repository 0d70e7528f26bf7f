#pragma once
// The History tree of a tab: a view over the tab's OperationHistory, newest
// operation first, painted by HistoryDelegate. A click on an operation's
// line shows or hides its detail lines; the view itself keeps no expansion.
// It is a scroll area that paints the rows in view and keeps nothing per
// row: an item view lays out every row again after each insertion, which
// makes recording tens of thousands of operations slow down as they grow.

#include <QStyledItemDelegate>
#include <QAbstractScrollArea>

class OperationHistory;

class HistoryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The left margin of a detail line.
    static constexpr int DetailIndent = 22;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintOperation(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const;
    void PaintDetail(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

class HistoryView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    HistoryView(OperationHistory* history, QWidget* parent);

    OperationHistory* History() const { return Model; }
    // The row at a point of the viewport, or an invalid index.
    QModelIndex indexAt(const QPoint& point) const;
    // Where a row is drawn in the viewport (empty when it is not in view).
    QRect visualRect(const QModelIndex& index) const;
    QModelIndex currentIndex() const;
    void setCurrentIndex(const QModelIndex& index);
    int RowHeight() const;

signals:
    // A press and release of the left button on one row.
    void clicked(const QModelIndex& index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnClicked(const QModelIndex& index);
    void RowsInserted(int first, int last);
    void RowsRemoved(int first, int last);
    void Relayout();
    void RelayoutLater();
    int RowAt(const QPoint& point) const;
    OperationHistory* Model;
    HistoryDelegate* Delegate;
    int Current = -1;
    int Hover = -1;
    int Pressed = -1;
    int Height = 0;
    bool RelayoutPending = false;
};
