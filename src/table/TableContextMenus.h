#pragma once
// The table view's three context menus (cells, row numbers, column titles),
// the cell the cell menu was last opened on, and the searches its entries
// carry.

#include <QModelIndex>
#include <QPoint>
#include <QString>

class QMenu;
class TabTable;

class TableContextMenus
{
public:
    explicit TableContextMenus(TabTable& tab);

    // The menus, at a point of the view's viewport. A click where no cell
    // lies (below the last row) gets the menu of an empty table.
    void CellMenu(QPoint pos);
    void RowNumbersMenu(QPoint pos);
    void ColumnsMenu(QPoint pos);

    // The cell where the cell menu was last opened; its row, or -1. The
    // cell may be stale: its commands check the row against the view.
    const QModelIndex& MenuCell() const { return Cell; }
    void SetMenuCell(const QModelIndex& cell) { Cell = cell; }
    int CellRow() const;

    // The word of a cell's text under the pointer, x pixels from the left
    // edge of the clicked column: TEXT is split into words (indented as it
    // is painted), any other field gives its whole text.
    QString FindWordUnderCursor(const QString& text, int field, int x, int nest) const;
    // The expression that a cell menu entry (86, 87) carries; when empty,
    // says so on the status bar.
    QString MenuExpression(int command) const;
    // The status text of a menu entry whose values make no expression.
    static const char* const NoExpressionText;
    // The find dialog over the cell's value or over the row's values.
    void FindCellValue();
    void FindRowValues();

private:
    // The menu entries of a cell.
    void AddCellEntries(QMenu& menu, const QModelIndex& cell, int x);
    // Paste and Paste to End when the record clipboard may paste here.
    void AddPasteEntries(QMenu& menu);

    TabTable& Tab;
    QModelIndex Cell;
};
