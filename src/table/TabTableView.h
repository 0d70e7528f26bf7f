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

    // --- Rows ---
    // Every row is one line of one height, laid out here from the scroll
    // bar's value (a row per step). The toolkit's row header stays empty: it
    // would keep an entry per row and walk them all at every new model, so a
    // table of millions of rows would cost more than its visible rows.
    static constexpr int RowHeight = 18;
    // The row at viewport height y, or -1 above or below the rows.
    int RowAt(int y) const;
    // The viewport y of a row's top; negative above the view.
    int RowY(int row) const;
    // The first row shown, and how many rows fit wholly (at least 1).
    int FirstVisibleRow() const;
    int RowsPerPage() const;
    // The toolkit's names for the same, which read the row header.
    int rowAt(int y) const { return RowAt(y); }
    int rowViewportPosition(int row) const { return RowY(row); }
    int rowHeight(int) const { return RowHeight; }

    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // The widest cell of the column among the rows shown, and its title.
    int sizeHintForColumn(int column) const override;

    // --- Selection gestures ---
    // -1 no left drag; 1 the drag selects; 0 it deselects.
    int DragMode = -1;
    int DragEndRow = -1;
    int DragStartRow = -1;
    // Shift gestures select (true) or deselect, from AnchorRow on; the last
    // row a Shift gesture reached.
    bool ShiftSelect = true;
    int ShiftEndRow = 0;
    int AnchorRow = 0;
    // False from a scroll until the viewport's next paint.
    bool ScrollPainted = true;
    // --- end of the selection gestures ---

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
    // --- Selection gestures ---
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
    // Shift+Home and Shift+End mark to the ends of the table. The rows are
    // placed by this view (TabTableView_rows.cpp), so every move is here.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

    // A scroll that comes before the last one was painted repaints the
    // viewport once instead of moving its pixels again: a drag that scrolls
    // a row per event costs one paint, not one copy of the viewport per row.
    void scrollContentsBy(int dx, int dy) override;

    // A key press ends here whatever it did, so that a column move of a key
    // that moved nothing is not left for the next scroll.
    bool event(QEvent* event) override;

public:
    // No type-ahead: the toolkit's search for a typed text walks every row
    // of the model, and Space is a command here.
    void keyboardSearch(const QString& search) override;
    // --- end of the selection gestures ---

protected:
    int verticalOffset() const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    // The view marks rows itself: the toolkit's selection stays empty.
    void setSelection(const QRect&, QItemSelectionModel::SelectionFlags) override {}
    QRegion visualRegionForSelection(const QItemSelection&) const override { return QRegion(); }

private:
    // The vertical scroll bar over the rows: a step per row, a page of the
    // rows that fit wholly.
    void UpdateRowScrollBar();
    // Brings a column into view, as far as it fits.
    void ScrollToColumn(int column, ScrollHint hint);
    // Set by a Left or Right key's move until the view scrolls to it: only
    // a column the user moves to scrolls the columns. A click, a row key, a
    // jump or a search keep them where the user put them, or every click
    // in a long TEXT column would carry the view sideways.
    bool ColumnKeyMove = false;
    void PlaceHeaders();
    bool InGeometries = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A width set by hand survives one resize; the next restores defaults.
    void resizeEvent(QResizeEvent* event) override;
    // Each paint reads each visible row's record once and nothing older.
    void paintEvent(QPaintEvent* event) override;
};
