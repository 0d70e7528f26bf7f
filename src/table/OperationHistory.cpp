/*
 * Keeps a tab's operations both in a ring and in Ops, and serves Ops as the rows of a flat list
 * model. Ops grows at its end while rows run newest first; LinesBefore, running sums of shown
 * lines counted from the oldest, ties the two together: Locate turns a row into an operation and a
 * line, RowOf goes the other way. Recording only appends a sum, while expanding or collapsing
 * recounts them. Whatever changes the number of lines must update Ops and LinesBefore together,
 * between the model's begin and end calls.
 */
#include "OperationHistory.h"

#include "PrefData.h"
#include "ShellServices.h"

#include <QFont>

#include <algorithm>

// Indexed by operation code, so the order must follow SaveOperation; an entry out of place would
// mislabel operations in the view and in copied text.
const char* const OperationHistory::Names[OP_COUNT] = {"Select",
                                                       "Deselect",
                                                       "Select by expression",
                                                       "Select All",
                                                       "Clear Selections",
                                                       "Pin",
                                                       "Unpin",
                                                       "Filter",
                                                       "Filter Selected",
                                                       "Manual Filter",
                                                       "Clear Filter",
                                                       "Bookmark",
                                                       "Bookmark by expression",
                                                       "Clear Bookmark",
                                                       "Clear All Bookmarks"};

// The Count test has to come before the slot is read: an unwritten slot has Code 0, which is
// OP_SELECT, so without it the first Select would merge into an entry that was never recorded.
bool HistoryRing::Merges(unsigned code) const
{
    return (code == OP_SELECT || code == OP_DESELECT) && Count > 0 && Slots[NewestSlot()].Code == code;
}

bool HistoryRing::Record(const HistoryOperation& operation)
{
    if (Merges(operation.Code))
    {
        // Head and Count stay as they are, since the number of entries does not change.
        Slots[NewestSlot()] = operation;
        return true;
    }
    // With Head at 99 the operation goes into slot 99 and Head wraps to 0, from where NewestSlot
    // finds it again as Size - 1. Once Count has reached 100, Head stands on the oldest entry,
    // which the next operation overwrites.
    Slots[Head] = operation;
    Head = Head == Size - 1 ? 0 : Head + 1;
    Count = std::min(Count + 1, Size);
    return false;
}

const HistoryOperation& HistoryRing::Newest() const
{
    return Slots[NewestSlot()];
}

OperationHistory::OperationHistory(QObject* parent) : QAbstractListModel(parent) {}

// The lists are static, so the returned reference stays valid. Their sizes feed Lines and their
// order is the order of the detail lines. Codes without a case, unknown ones included, have no
// details.
const std::vector<int>& OperationHistory::DetailKinds(unsigned code)
{
    static const std::vector<int> none;
    static const std::vector<int> select{DETAIL_LAST_ROW, DETAIL_COLOR};
    static const std::vector<int> deselect{DETAIL_LAST_ROW};
    static const std::vector<int> phrase{DETAIL_EXPRESSION, DETAIL_COMPLEX_MODE, DETAIL_MATCH_CASE};
    static const std::vector<int> colouredPhrase{DETAIL_EXPRESSION, DETAIL_COMPLEX_MODE, DETAIL_MATCH_CASE,
                                                 DETAIL_COLOR};
    static const std::vector<int> colour{DETAIL_COLOR};
    static const std::vector<int> row{DETAIL_ROW};
    switch (code)
    {
        case OP_SELECT:
            return select;
        case OP_DESELECT:
            return deselect;
        case OP_SELECT_BY_EXPRESSION:
        case OP_PIN:
            return colouredPhrase;
        case OP_SELECT_ALL:
            return colour;
        case OP_UNPIN:
        case OP_FILTER:
        case OP_BOOKMARK_BY_EXPRESSION:
            return phrase;
        case OP_BOOKMARK:
        case OP_CLEAR_BOOKMARK:
            return row;
        default:
            return none;
    }
}

// Rows count from 1 where the user reads them; the line keeps the 0-based
// row for whoever acts on it.
OperationItem OperationHistory::DetailItem(const HistoryOperation& operation, int kind)
{
    OperationItem item;
    // The label is looked up before the switch, so kind must be a valid index into the names. The
    // leading spaces are part of the label and end up in copied text too.
    item.Label = QStringLiteral("   ") + QString::fromUtf8(PrefGlobal::HistoryElementsNames[kind]);
    switch (kind)
    {
        case DETAIL_EXPRESSION:
            item.Value = ShellServices::FromEngine(operation.Text1.constData());
            break;
        case DETAIL_COMPLEX_MODE:
            item.Value = operation.From != 0 ? "Yes" : "No";
            break;
        case DETAIL_MATCH_CASE:
            item.Value = operation.To != 0 ? "Yes" : "No";
            break;
        case DETAIL_ROW:
            // Widened before adding 1, so the largest 32-bit row does not overflow.
            item.Value = QString::number(int64_t{operation.From} + 1);
            break;
        case DETAIL_LAST_ROW:
            item.Value = QString::number(int64_t{operation.To} + 1);
            break;
        case DETAIL_COLOR:
            // The mask drops the top byte: 0xFF336699 is shown as "#336699".
            item.Colour = QColor::fromRgb(operation.Colour & 0xFFFFFFu);
            item.Value = item.Colour.name().toUpper();
            break;
        default:
            break;
    }
    return item;
}

QVariant OperationHistory::DetailValue(const HistoryOperation& operation, int kind)
{
    switch (kind)
    {
        case DETAIL_EXPRESSION:
            return ShellServices::FromEngine(operation.Text1.constData());
        case DETAIL_COMPLEX_MODE:
            return operation.From;
        case DETAIL_MATCH_CASE:
            return operation.To;
        case DETAIL_ROW:
        case DETAIL_LAST_ROW:
            return operation.From;
        case DETAIL_COLOR:
            return operation.Colour;
        default:
            return QVariant();
    }
}

int OperationHistory::Lines(const Entry& entry) const
{
    return 1 + (entry.Expanded ? static_cast<int>(DetailKinds(entry.Op.Code).size()) : 0);
}

// Rebuilds the sums after element k. LinesBefore[k] itself must already be right, which holds when
// only operation k or newer ones changed; the cost grows with the number of newer operations.
void OperationHistory::RecountFrom(size_t k)
{
    LinesBefore.resize(Ops.size() + 1);
    for (size_t i = k; i < Ops.size(); ++i)
        LinesBefore[i + 1] = LinesBefore[i] + Lines(Ops[i]);
}

void OperationHistory::Record(const HistoryOperation& operation, bool expanded)
{
    if (Last100.Record(operation) && !Ops.empty())
    {
        // the newest operation is on top: its lines are rows 0 and on
        Ops.back().Op = operation;
        // Only operations of the same code merge, so the line count and LinesBefore still hold and
        // a data change is enough. The entry keeps its own expanded state; the argument is not
        // used here.
        const int last = Lines(Ops.back()) - 1;
        emit dataChanged(index(0), index(last));
        return;
    }
    Entry entry{operation, expanded};
    // Announced before Ops and LinesBefore change, because rowCount reads LinesBefore and must
    // still give the old total at this point.
    beginInsertRows(QModelIndex(), 0, Lines(entry) - 1);
    Ops.push_back(entry);
    LinesBefore.push_back(LinesBefore.back() + Lines(entry));
    endInsertRows();
}

bool OperationHistory::Locate(int row, int& operation, int& detail) const
{
    const int total = LinesBefore.back();
    if (row < 0 || row >= total) return false;
    // operation k holds the rows total - LinesBefore[k + 1] .. total - LinesBefore[k] - 1
    const int fromEnd = total - row;
    // Each operation has at least one line, so the sums rise strictly and the search is exact.
    // With an expanded Select (3 lines) and a newer collapsed Pin (1 line) the sums are 0, 3, 4:
    // row 2 gives fromEnd 2, the first sum not below it is 3 at index 1, so it is operation 0,
    // detail 2 - (4 - 3) - 1 = 0. Since fromEnd is at least 1, index 0 is never found.
    const auto above = std::lower_bound(LinesBefore.begin(), LinesBefore.end(), fromEnd);
    operation = static_cast<int>(above - LinesBefore.begin()) - 1;
    detail = row - (total - LinesBefore[static_cast<size_t>(operation) + 1]) - 1;
    return true;
}

// The inverse of Locate; detail -1 gives the operation's own row. Only newer operations' lines are
// subtracted out, so the result does not depend on whether this operation is expanded.
int OperationHistory::RowOf(int operation, int detail) const
{
    return LinesBefore.back() - LinesBefore[static_cast<size_t>(operation) + 1] + 1 + detail;
}

void OperationHistory::SetExpanded(int operation, bool expanded)
{
    Entry& entry = Ops[static_cast<size_t>(operation)];
    const int details = static_cast<int>(DetailKinds(entry.Op.Code).size());
    if (entry.Expanded == expanded || details == 0)
    {
        // An operation without details keeps the flag, but no row appears or goes, so nothing is
        // signalled.
        entry.Expanded = expanded;
        return;
    }
    // The same row either way: where the first detail line will appear or where it now stands.
    const int first = RowOf(operation, 0);
    if (expanded)
        beginInsertRows(QModelIndex(), first, first + details - 1);
    else
        beginRemoveRows(QModelIndex(), first, first + details - 1);
    entry.Expanded = expanded;
    RecountFrom(static_cast<size_t>(operation));
    if (expanded)
        endInsertRows();
    else
        endRemoveRows();
    // The operation's own line stays in place, but its ExpandedRole value has changed.
    const QModelIndex own = index(first - 1);
    emit dataChanged(own, own);
}

// One reset replaces a pair of row signals per operation and a recount for each; row indexes held
// from before are no longer valid afterwards.
void OperationHistory::SetAllExpanded(bool expanded)
{
    beginResetModel();
    for (Entry& entry : Ops)
        entry.Expanded = expanded;
    RecountFrom(0);
    endResetModel();
}

// A code outside Names gives an empty first line and no details, here as in data.
QString OperationHistory::OperationText(int operation) const
{
    const HistoryOperation& op = Operation(operation);
    QString text = QString::fromLatin1(op.Code < OP_COUNT ? Names[op.Code] : "");
    text += '\n';
    for (int kind : DetailKinds(op.Code))
        text += DetailItem(op, kind).CopyText() + '\n';
    return text;
}

// Detail lines of a collapsed operation are still its lines: they are
// copied too.
QString OperationHistory::AllText() const
{
    QString text;
    for (int k = Operations() - 1; k >= 0; --k)
        text += OperationText(k);
    return text;
}

int OperationHistory::rowCount(const QModelIndex& parent) const
{
    // A list has rows only under the root. LinesBefore starts with a 0, so back() is valid with
    // nothing recorded.
    return parent.isValid() ? 0 : LinesBefore.back();
}

QVariant OperationHistory::data(const QModelIndex& index, int role) const
{
    int k = 0, detail = 0;
    if (!index.isValid() || !Locate(index.row(), k, detail)) return QVariant();
    const Entry& entry = Ops[static_cast<size_t>(k)];
    const HistoryOperation& op = entry.Op;
    if (detail < 0)
    {
        const QString name = QString::fromLatin1(op.Code < OP_COUNT ? Names[op.Code] : "");
        switch (role)
        {
            case Qt::DisplayRole:
            case CopyTextRole:
            case LabelRole:
                return name;
            case ValueRole:
                return static_cast<int>(op.Code);
            case IsOperationRole:
                return true;
            case ExpandedRole:
                return entry.Expanded;
            case HasDetailsRole:
                return !DetailKinds(op.Code).empty();
            default:
                return QVariant();
        }
    }
    // In range because Locate finds details only among the lines counted by Lines, which come from
    // this same list.
    const int kind = DetailKinds(op.Code)[static_cast<size_t>(detail)];
    const OperationItem item = DetailItem(op, kind);
    switch (role)
    {
        case Qt::DisplayRole:
        case CopyTextRole:
            return item.CopyText();
        case LabelRole:
            return item.Label;
        case ShownValueRole:
            return item.Value;
        case ColourRole:
            // An empty variant tells the caller that the value has no colour of its own.
            return item.Colour.isValid() ? QVariant(item.Colour) : QVariant();
        case ValueRole:
            return DetailValue(op, kind);
        case IsOperationRole:
            return false;
        default:
            return QVariant();
    }
}
