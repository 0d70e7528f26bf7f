#pragma once
// The outline pane's model: two columns over the tab's compact outline rows,
// answering with the texts, roles and colours that the pane's delegate, its
// menus and the dialogs read. Texts are made when a row is shown.

#include "OutlineRows.h"

#include <QAbstractTableModel>
#include <QFont>

#include <functional>

class TqTable;

class OutlineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The roles of the outline's cells, above Qt::UserRole.
    enum Role : int
    {
        RowRole = Qt::UserRole,       // column 1: the row in view
        LastRole = Qt::UserRole + 1,  // column 1: a range row's last row, else -1
        KindsRole = Qt::UserRole + 5, // both columns
        Span1FirstRole = Qt::UserRole + 6,
        Span1LastRole = Qt::UserRole + 7,
        Span1ColourRole = Qt::UserRole + 8,
        Span2FirstRole = Qt::UserRole + 9,
        Span2LastRole = Qt::UserRole + 10,
        Span2ColourRole = Qt::UserRole + 11,
        IconKindRole = Qt::UserRole + 12, // column 0
    };

    OutlineModel(const TqTable* table, QObject* parent);

    OutlineRows& Rows() { return Data; }
    const OutlineRows& Rows() const { return Data; }
    // Rebuilds the rows (see OutlineRows::Rebuild) and tells the view.
    int Rebuild(const bool flags[6], const std::vector<OutlinePin>& pins);
    // The same in steps (see OutlineRows::StartRebuild and Continue): the
    // view is told at the start and again when the rows are complete.
    bool StartRebuild(const bool flags[6], const std::vector<OutlinePin>& pins);
    bool ContinueRebuild(const std::function<bool()>& timeUp);
    // The row's column-1 text.
    QString Text(int row) const;
    const OutlineRow& Row(int row) const { return Data.Rows()[static_cast<size_t>(row)]; }

    void SetNumberFont(const QFont& font) { NumberFont = font; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const TqTable* Table;
    OutlineRows Data;
    QFont NumberFont;
};
