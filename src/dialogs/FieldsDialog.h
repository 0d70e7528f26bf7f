#pragma once
// The columns dialog: which of the 25 record fields a table view shows, in
// which order, and the display format of each numeric field. It edits copies
// of its caller's two records and writes them back on Ok; exec() gives 0
// (nothing changed), 1 (columns), 2 (formats) or 3 (both).

#include "PrefTable.h"
#include "PrefTqTable.h"

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TqTable;

class FieldsDialog : public QDialog
{
    Q_OBJECT

public:
    // table: the table whose columns are edited, or null for the defaults.
    FieldsDialog(QWidget* parent, PrefTableFields* columns, PrefTqTableFields* formats, TqTable* table);

    // The working records, as Ok would write them.
    const PrefTableFields& WorkingColumns() const { return Columns; }
    QTableWidget* List() const { return ListWidget; }
    // The format box of a list row.
    class QComboBox* FormatBox(int row) const;

public slots:
    void PressedTop();
    void PressedUp();
    void PressedDown();
    void PressedBottom();
    void PressedLoadDefault();
    void PressedSetDefault();
    void PressedOk();
    void OnItemChanged(QTableWidgetItem* item);
    void OnItemClicked(QTableWidgetItem* item);
    void OnFormatChanged(int index);

private:
    void BuildList();
    void InsertRow(int row, int field, bool checked);
    void Redraw(int selected);
    // The move of the current row's field to place `to`, the fields between
    // shifting by one.
    void MoveCurrent(int to);
    int CheckedRows() const;

    PrefTableFields* CallerColumns;
    PrefTqTableFields* CallerFormats;
    // The caller's columns as the dialog reads them (count clamped to 0..25).
    PrefTableFields Original;
    PrefTableFields Columns;
    PrefTqTableFields Formats;
    QTableWidget* ListWidget = nullptr;
    QPushButton* MoveButtons[4] = {};
};
