#pragma once
// The History tree of a tab: a view over the tab's OperationHistory, newest
// operation first, painted by HistoryDelegate. A click on an operation's
// line shows or hides its detail lines; the view itself keeps no expansion.

#include <QStyledItemDelegate>
#include <QTreeView>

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

class HistoryTree : public QTreeView
{
    Q_OBJECT

public:
    HistoryTree(OperationHistory* history, QWidget* parent);

    OperationHistory* History() const { return Model; }

private:
    void OnClicked(const QModelIndex& index);
    OperationHistory* Model;
};
