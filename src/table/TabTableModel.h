#pragma once
// The table tab's model: one row per record in the table's current view,
// one column per visible field. Read-only; cell texts are read on demand
// from the records' display strings, so nothing is computed or copied per
// row. The model never signals changes: the tab installs a new one.

#include <QAbstractTableModel>

class TabTable;
class TqTable;

class TabTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    TabTableModel(TabTable* tab, TqTable* table);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The field shown in column `section`, as the view preferences hold it
    // (a list file may hold any number there).
    int FieldOfColumn(int section) const;
    // A field's column title: "None" below 0, "INCORRECT VALUE" from 25.
    static QString FieldTitle(int field);
    // The tool tip of a row whose record has error type `error`; empty for 0.
    static QString ErrorToolTip(int64_t error);

    // Column changes the tab makes to its column list, told to the view.
    void SwapColumns(int a, int b);
    void RemoveColumn(int column);

    TabTable* Tab;
    TqTable* Table;
};
