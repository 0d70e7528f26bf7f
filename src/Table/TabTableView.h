#pragma once
// The table tab's view: a virtual table over TabTableModel with uniform row
// heights and no selection of the toolkit's (marked rows are the table's
// coloured ranges). A press on a column header asks the shell to drag the
// column; the shell calls back where it was dropped.

#include <QTableView>

class QMouseEvent;
class TabTable;
class TqTable;

class TabTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TabTableView(TabTable* tab);

    // --- Selection gestures (issue 21) ---
    // -1 no left drag; 1 the drag selects; 0 it deselects.
    int DragMode = -1;
    int DragEndRow = -1;
    int DragStartRow = -1;
    // Shift gestures select (true) or deselect, from AnchorRow on; the last
    // row a Shift gesture reached.
    bool ShiftSelect = true;
    int ShiftEndRow = 0;
    int AnchorRow = 0;
    // --- end of issue 21 ---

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

private:
    // --- Selection gestures (issue 21) ---
    // Marks rows from the view's keys and its viewport's mouse events.
    void SelectionGesture(QObject* watched, QEvent* event);
    void KeyPressGesture(int key, Qt::KeyboardModifiers modifiers);
    void KeyReleaseGesture(int key, Qt::KeyboardModifiers modifiers);
    void MouseGesture(QMouseEvent* event);
    void LeftPressGesture(int row, Qt::KeyboardModifiers modifiers);
    // The row a mouse event acts on, or -1 when it acts on none.
    int RowOfMouseEvent(const QMouseEvent* event) const;
    bool RowInRange(int row) const;
    void ToggleRow(int row);

protected:
    // Home and End go to the first and last row, as in any log, so that
    // Shift+Home and Shift+End mark to the ends of the table.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // --- end of issue 21 ---

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A width set by hand survives one resize; the next restores defaults.
    void resizeEvent(QResizeEvent* event) override;
    // Each paint reads each visible row's record once and nothing older.
    void paintEvent(QPaintEvent* event) override;
};
