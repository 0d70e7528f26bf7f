/*
 * Paints the table's cells in layers: group colour, selected range colour, current-row overlay,
 * function arrow, search highlights, text and grid lines. The cells of a row share one cached
 * record, its colours and its matched search terms, which paint renews through CacheRow whenever
 * CacheHolds says they are out of date. The painting methods are const, so this cache is state
 * that changes behind them, and the helpers called from paint rely on it being filled for the
 * present row.
 */
#include "TabTableDelegate.h"

#include "Fields.h"
#include "PrefData.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TabTableModel.h"
#include "TabTableView.h"
#include "TqTable.h"
#include "TqTableRange.h"
#include "VtlGlobals.h"
#include "trdata.h"

#include <QPainter>

namespace
{
// These are indexes into VtlGlobals::FuncIconArray, so their values must keep to the order of that
// array.
constexpr int ArrowTurnIn = 0;
constexpr int ArrowTurnOut = 1;
constexpr int ArrowIn = 2;
constexpr int ArrowOut = 3;

int64_t nestOf(const TqdRecord& record)
{
    return record.Int64(FIELD_NEST);
}
} // namespace

TabTableDelegate::TabTableDelegate(TqTable* table, TabTable* tab, TabTableView* view)
    : QStyledItemDelegate(view), Table(table), Tab(tab), View(view), Highlighter(tab)
{
}

// Calls at nest 1 get the plain arrows and deeper ones the turned arrows: an entry at nest 3 gives
// 0, a leave at nest 1 gives 3. Entry is tested first, and a record that is neither gives -1, no
// icon.
int TabTableDelegate::FuncIconIndex(bool entry, bool leave, int nest)
{
    if (entry) return nest == 1 ? ArrowIn : ArrowTurnIn;
    if (leave) return nest == 1 ? ArrowOut : ArrowTurnOut;
    return -1;
}

// Nest 1 adds nothing beyond the common shift. With an icon 16 pixels wide, nest 3 gives 21 * 2 =
// 42 pixels plus the shift.
int TabTableDelegate::TextIndent(int iconWidth, int nest)
{
    return (iconWidth + 5) * (nest - 1) + PrefGlobal::TabTableTextHorizontalShift;
}

// A row between a change of the row set and the new model paints empty: the
// table is never asked for a row it does not have.
void TabTableDelegate::CacheRow(int row) const
{
    // The row and counters are stored before the record is looked up, so a row without a record is
    // cached as well and its other cells do not repeat the work.
    CachedRow = row;
    CachedReshapes = Table->Reshapes;
    CachedSelectionChanges = Table->SelectionChanges;
    CachedBookmarkChanges = Table->BookmarkChanges;
    CachedRecord = row < Tab->TableModel()->rowCount() ? &(*Table)[row] : nullptr;
    // An invalid colour means no fill; resetting both keeps the previous row's colours from
    // showing on this one.
    ColorizeColor = QColor();
    RangeColor = QColor();
    Highlighter.ClearTerms();
    if (!CachedRecord) return;
    // each row is matched once, not once per cell
    Highlighter.PrepareArrayFromRec(*CachedRecord, 0, row);
    if (Tab->ViewPrefs().Colorize) ColorizeColor = Tab->GroupColor(*CachedRecord);
    if (CachedRecord->Range) RangeColor = QColor::fromRgb(CachedRecord->Range->Kind);
}

// The record pointer is good only while the table's row set stands, so a new Reshapes count ends
// the cache. Selection and bookmark changes end it too: after a range is selected, even the same
// row is read again and gets its new colour.
bool TabTableDelegate::CacheHolds(int row) const
{
    return row == CachedRow && Table->Reshapes == CachedReshapes &&
           Table->SelectionChanges == CachedSelectionChanges &&
           Table->BookmarkChanges == CachedBookmarkChanges;
}

void TabTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const int field = Tab->TableModel()->FieldOfColumn(index.column());
    if (!CacheHolds(index.row())) CacheRow(index.row());
    const QRect& cell = option.rect;
    painter->save();
    const char* text =
        CachedRecord && field >= 0 && field < FIELD_Nums ? CachedRecord->DisplayString(field) : "";
    const bool hasText = text[0] != '\0';

    // The range colour is opaque and is filled second, so on a selected row it hides the group
    // colour.
    if (ColorizeColor.isValid()) painter->fillRect(cell, ColorizeColor);
    if (RangeColor.isValid()) painter->fillRect(cell, RangeColor);
    if (index.row() == View->currentIndex().row()) PaintCurrentRow(painter, cell);

    painter->setFont(PrefGlobal::Fonts[PrefGlobal::TableViewFont]);
    QRect textRect = cell;
    if (field == FIELD_TEXT && CachedRecord && Tab->ViewPrefs().IndentText && nestOf(*CachedRecord) >= 1)
        PaintIndent(painter, option, textRect, hasText);

    if (hasText)
    {
        const bool left = field >= 0 && field < FIELD_Nums && fieldsParams[field].Kind == 0;
        const int alignment = left ? Qt::AlignLeft : Qt::AlignRight;
        const int shift = PrefGlobal::TabTableTextHorizontalShift;
        const QString shown = ShellServices::FromEngine(text);
        if (Highlighter.Terms() > 0)
        {
            const QRect bands(QPoint(textRect.left() + shift, textRect.top() + 1),
                              QPoint(textRect.right() - shift, textRect.bottom() - 3));
            // Keeps highlight bands inside the cell when the text is wider than its column. They
            // are painted before the text so that the letters stay on top.
            painter->setClipRect(cell);
            Highlighter.CalculateSeacrhExp(shown, painter, field, bands, alignment);
            painter->setClipping(false);
        }
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(QPoint(textRect.left() + shift, textRect.top() + 1),
                                QPoint(textRect.right() - shift, textRect.bottom() + 1)),
                          alignment, shown);
    }
    PaintGrid(painter, cell);
    painter->restore();
}

// The lines run one pixel past the right edge to join those of the next cell. The overlay is
// filled last, so what lies under it shows only as far as its colour is translucent.
void TabTableDelegate::PaintCurrentRow(QPainter* painter, const QRect& cell) const
{
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawLine(cell.left(), cell.top(), cell.right() + 1, cell.top());
    painter->drawLine(cell.left(), cell.bottom(), cell.right() + 1, cell.bottom());
    painter->fillRect(cell, PrefGlobal::TabTableCurrentLineBackgroundColor);
}

void TabTableDelegate::PaintIndent(QPainter* painter, const QStyleOptionViewItem& option, QRect& text,
                                   bool hasText) const
{
    // One icon's width serves for every record, so rows of equal nest are indented alike whichever
    // arrow they carry.
    const QPixmap* widest = VtlGlobals::FuncIconArray[ArrowOut];
    // The cap of 65536 keeps the multiplication in TextIndent within int, however large the stored
    // nest is.
    const int nest = static_cast<int>(std::min<int64_t>(nestOf(*CachedRecord), 1 << 16));
    const int indent = TextIndent(widest ? widest->width() : 0, nest);
    const int icon = FuncIconIndex(CachedRecord->IsFuncEnter(), CachedRecord->IsFuncLeave(), nest);
    const QSize decoration = option.decorationSize;
    if (icon >= 0 && VtlGlobals::FuncIconArray[icon])
        painter->drawPixmap(QRect(QPoint(text.left() + indent, text.top()), decoration),
                            *VtlGlobals::FuncIconArray[icon]);
    // The icon's width is added even when no icon was drawn, so plain rows line up with the
    // entries and leaves of their nest.
    if (hasText) text.setLeft(text.left() + indent + decoration.width());
}

// Mode 1 draws both lines, 2 only the horizontal one, 3 only the vertical one, and other values
// none. It runs last so that the fills do not cover the grid.
void TabTableDelegate::PaintGrid(QPainter* painter, const QRect& cell) const
{
    const int mode = Tab->ViewPrefs().GridMode;
    painter->setPen(PrefGlobal::TabTableGridLineColor);
    if (mode == 1 || mode == 3) painter->drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
    if (mode == 1 || mode == 2) painter->drawLine(cell.left(), cell.top(), cell.right(), cell.top());
}
