/*
 * Serves a table's outline rows to Qt views as two columns, the row number and the text. The row
 * data lives in the OutlineRows member; the methods here pass rebuilds on to it and bracket them
 * with model resets, so that views drop what they read before. When StartRebuild returns false,
 * ContinueRebuild has to be called until it returns true. Cell texts are made from the table on
 * request, so the table must outlive the model.
 */
#include "OutlineModel.h"

#include "TqTable.h"

OutlineModel::OutlineModel(const TqTable* table, QObject* parent) : QAbstractTableModel(parent), Table(table)
{
}

int OutlineModel::Rebuild(const bool flags[6], const std::vector<OutlinePin>& pins)
{
    beginResetModel();
    const int hits = Data.Rebuild(*Table, flags, pins);
    endResetModel();
    return hits;
}

bool OutlineModel::StartRebuild(const bool flags[6], const std::vector<OutlinePin>& pins)
{
    // The reset closes even when records are still to be read: until then the view shows the
    // ranges and bookmarks merged so far.
    beginResetModel();
    const bool done = Data.StartRebuild(*Table, flags, pins);
    endResetModel();
    return done;
}

// The rows change only when the pass ends, and nothing reads them between
// that and the reset below: the view is told once, not after every slice,
// which would cost it its current row and scroll position each time.
bool OutlineModel::ContinueRebuild(const std::function<bool()>& timeUp)
{
    if (!Data.Walking()) return true;
    if (!Data.Continue(*Table, timeUp)) return false;
    beginResetModel();
    endResetModel();
    return true;
}

QString OutlineModel::Text(int row) const
{
    if (row < 0 || row >= Data.Count()) return QString();
    return Data.TextOf(*Table, row).Text;
}

int OutlineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Data.Count();
}

int OutlineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Data.Count()) return QVariant();
    const OutlineRow& row = Row(index.row());
    if (role == KindsRole) return row.Kinds;
    if (index.column() == 0)
    {
        switch (role)
        {
            case Qt::DisplayRole:
                // Rows count from 0 inside and from 1 on screen: row 0 shows as 1.
                return row.Row.get() + 1;
            case Qt::TextAlignmentRole:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            case Qt::FontRole:
                return NumberFont;
            case IconKindRole:
                return row.IconKind;
            default:
                return QVariant();
        }
    }
    switch (role)
    {
        case Qt::DisplayRole:
            return Text(index.row());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            return row.HasColour ? QVariant(QColor(QRgb(row.Colour))) : QVariant();
        case RowRole:
            return row.Row.get();
        case LastRole:
            return row.Last.get();
        default:
            break;
    }
    // The six span roles are numbered without gaps, so one range test covers them. TextOf matches
    // the pin against the record again, so rows without a pin leave before that cost.
    if (role < Span1FirstRole || role > Span2ColourRole || !(row.Kinds & OUTLINE_PINNED)) return QVariant();
    const OutlineRowText text = Data.TextOf(*Table, row);
    switch (role)
    {
        case Span1FirstRole:
            return text.Span1First;
        case Span1LastRole:
            return text.Span1Last;
        case Span1ColourRole:
            return text.Span1Colour;
        case Span2FirstRole:
            return text.Span2First;
        case Span2LastRole:
            return text.Span2Last;
        // After the range test above, Span2ColourRole is the one role left for this branch.
        default:
            return text.Span2Colour;
    }
}
