/*
 * Answers the view's questions about size, titles and cell texts straight from the table and the
 * tab's column list, keeping no copy of either. A cell request turns its column into a field
 * number and its row into a record, then converts that record's display string for the toolkit.
 * Swapping or removing columns edits the same list, so later answers follow it at once.
 */
#include "TabTableModel.h"

#include "ErrCodes.h"
#include "Fields.h"
#include "ShellServices.h"
#include "TabTable.h"
#include "TqTable.h"

#include <utility>

TabTableModel::TabTableModel(TabTable* tab, TqTable* table) : Tab(tab), Table(table) {}

int TabTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !Table) return 0;
    return Table->FilterOn ? static_cast<int>(Table->Filtered.size()) : Table->RecordCount;
}

int TabTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) return 0;
    const int count = Tab->ViewPrefs().Fields.Count;
    // The count comes from the preferences, so it is clamped: -3 gives no columns, and anything
    // above FIELD_Nums gives FIELD_Nums, the range of sections FieldOfColumn accepts.
    return count < 0 ? 0 : count > FIELD_Nums ? FIELD_Nums : count;
}

int TabTableModel::FieldOfColumn(int section) const
{
    if (section < 0 || section >= FIELD_Nums) return -1;
    return Tab->ViewPrefs().Fields.Field[section];
}

QString TabTableModel::FieldTitle(int field)
{
    if (field < 0) return QStringLiteral("None");
    if (field >= FIELD_Nums) return QStringLiteral("INCORRECT VALUE");
    return QString::fromUtf8(enumTable_FIELD[field].Text);
}

QString TabTableModel::ErrorToolTip(int64_t error)
{
    if (error == 0) return QString();
    const QString name = error < 0 ? QStringLiteral("None")
                         : error >= TqRecErrors::ErrorType_Nums
                             ? QStringLiteral("INCORRECT VALUE")
                             : QString::fromUtf8(enumTable_TqRecError[error]);
    return QStringLiteral("Error: ") + name;
}

QVariant TabTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal)
    {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return QVariant();
        return FieldTitle(FieldOfColumn(section));
    }
    if (role == Qt::DisplayRole) return QString::number(section + 1);
    // With no table rowCount() is 0, so this bound also keeps the null pointer from being
    // dereferenced below; data() relies on the same.
    if (role != Qt::ToolTipRole || section < 0 || section >= rowCount()) return QVariant();
    const QString tip = ErrorToolTip((*Table)[ViewIndex(section)].Error);
    return tip.isEmpty() ? QVariant() : QVariant(tip);
}

QVariant TabTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return QVariant();
    const int field = FieldOfColumn(index.column());
    if (field < 0 || field >= FIELD_Nums) return QVariant();
    return ShellServices::FromEngine((*Table)[ViewIndex(index.row())].DisplayString(field));
}

// Only titles and texts move: the view keeps its sections where they are,
// so its visual order stays the column list's.
void TabTableModel::SwapColumns(int a, int b)
{
    // Neither index is checked here; both must be columns of the list, as OnColumnMoved ensures.
    std::swap(Tab->ChangeablePrefs().Fields.Field[a], Tab->ChangeablePrefs().Fields.Field[b]);
    const int last = columnCount() - 1;
    emit headerDataChanged(Qt::Horizontal, 0, last);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, last));
}

void TabTableModel::RemoveColumn(int column)
{
    PrefTableFields& fields = Tab->ChangeablePrefs().Fields;
    beginRemoveColumns(QModelIndex(), column, column);
    // Fields 4, 7, 9 with column 0 removed become 7, 9, -1, with a count of 2. The shift stays
    // between the begin and end calls so that the view drops its section in step.
    for (int i = column; i + 1 < fields.Count; ++i)
        fields.Field[i] = fields.Field[i + 1];
    fields.Field[fields.Count - 1] = -1;
    --fields.Count;
    endRemoveColumns();
}
