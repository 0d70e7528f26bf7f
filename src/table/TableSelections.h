#pragma once
// The table tab's selections: every row selected or none, the filter that
// keeps the selected rows, and the calls around the row of the cell menu.

class TabTable;

class TableSelections
{
public:
    explicit TableSelections(TabTable& tab);

    void SelectAll();
    void ClearSelection();
    // Only the selected rows stay in view.
    void FilterSelected();
    // The calls around the record at the menu's row, in its thread: back to
    // the nearest enter of its depth, forward to the nearest leave, never
    // past a record of a smaller depth.
    void SelectByFuncContext();

private:
    TabTable& Tab;
};
