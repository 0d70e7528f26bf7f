#pragma once
// Paints every cell of the table view: group and range colours, the current
// row's lines and overlay, the call-depth indent with its arrow icon, the
// text and the grid. What a row needs of its record (the record itself and
// its colours) is looked up once per row and reused for the row's other
// cells.

#include "SearchHighliteCalc.h"

#include <QColor>
#include <QStyledItemDelegate>

#include <cstdint>

class TabTable;
class TabTableView;
class TqTable;
class TqdRecord;

class TabTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TabTableDelegate(TqTable* table, TabTable* tab, TabTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Forgets the cached row; the next cell looks its record up again.
    void DropCache() const { CachedRow = -1; }

    // The arrow before an indented TEXT cell: an index into the function
    // icons, -1 for none.
    static int FuncIconIndex(bool entry, bool leave, int nest);
    // The left offset of an indented TEXT cell's icon.
    static int TextIndent(int iconWidth, int nest);

    TqTable* Table;
    TabTable* Tab;
    TabTableView* View;

private:
    void CacheRow(int row) const;
    void PaintCurrentRow(QPainter* painter, const QRect& cell) const;
    void PaintGrid(QPainter* painter, const QRect& cell) const;
    // Moves the text rectangle past the indent and draws the arrow.
    void PaintIndent(QPainter* painter, const QStyleOptionViewItem& option, QRect& text, bool hasText) const;

    // The cache of one row, valid while the table keeps its shape and its
    // marks: a record pointer of a deleted row is never read, and a row
    // whose range changed is never painted in its old colour.
    bool CacheHolds(int row) const;
    mutable int CachedRow = -1;
    mutable uint64_t CachedReshapes = 0;
    mutable uint64_t CachedSelectionChanges = 0;
    mutable uint64_t CachedBookmarkChanges = 0;
    mutable const TqdRecord* CachedRecord = nullptr;
    mutable QColor ColorizeColor;
    mutable QColor RangeColor;
    // The highlight terms of the cached row.
    mutable SearchHighliteCalc Highlighter;
};
