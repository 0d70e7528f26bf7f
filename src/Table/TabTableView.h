#pragma once
// The table tab's view: a virtual table over TabTableModel with uniform row
// heights and no selection of the toolkit's (marked rows are the table's
// coloured ranges). A press on a column header asks the shell to drag the
// column; the shell calls back where it was dropped.

#include <QTableView>

class TabTable;
class TqTable;

class TabTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TabTableView(TabTable* tab);

    // Repaints the rows, their numbers and the scroll bar.
    void Refresh(bool unused = false);
    // Forgets the painter's cached row: the row set, the marks or the
    // records changed under it.
    void DropRowCache();
    // Widens the TEXT column so that the columns fill `width` pixels (-1:
    // the viewport's width); a narrower view keeps the defaults and scrolls.
    void MakeTextColumnsResize(int width);

    // The column whose header the shell drags, set when the drag starts.
    int DraggedColumn = 0;
    bool SectionResized = false;
    // The dragged header was dropped over the header at pos (header
    // coordinates), or outside the header.
    virtual void OnColumnMoved(QPoint pos);
    virtual void OnColumnDropped();

    TabTable* Tab;
    TqTable* Table;

public slots:
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void updateSectionWidth(int logicalIndex, int oldSize, int newSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A width set by hand survives one resize; the next restores defaults.
    void resizeEvent(QResizeEvent* event) override;
    // Each paint reads each visible row's record once and nothing older.
    void paintEvent(QPaintEvent* event) override;
};
