#pragma once
// A tab's record of the operations that changed its selections, filter,
// bookmarks and pinned phrases: a ring of the last 100 operations, and the
// flat model behind the History tree, which keeps every operation for as
// long as the tab lives.
//
// The tree is flat on purpose. A tree view that expands each new top-level
// row keeps a persistent index per expanded row, and every insertion at row
// 0 moves all of them: tens of thousands of operations then take most of a
// minute. Here an operation's detail lines are rows of their own right
// after it, whether they are shown is a flag of the operation, and the view
// keeps nothing per row; one operation costs about 50 bytes beside its text.

#include <QAbstractListModel>
#include <QByteArray>
#include <QColor>
#include <QString>

#include <cstdint>
#include <vector>

// The operation codes; the names are OperationHistory::Names.
enum SaveOperation : unsigned
{
    OP_SELECT = 0,
    OP_DESELECT = 1,
    OP_SELECT_BY_EXPRESSION = 2,
    OP_SELECT_ALL = 3,
    OP_CLEAR_SELECTIONS = 4,
    OP_PIN = 5,
    OP_UNPIN = 6,
    OP_FILTER = 7,
    OP_FILTER_SELECTED = 8,
    OP_MANUAL_FILTER = 9,
    OP_CLEAR_FILTER = 10,
    OP_BOOKMARK = 11,
    OP_BOOKMARK_BY_EXPRESSION = 12,
    OP_CLEAR_BOOKMARK = 13,
    OP_CLEAR_ALL_BOOKMARKS = 14,
    OP_COUNT = 15
};

// The kinds of detail lines, indices into PrefGlobal::HistoryElementsNames.
enum HistoryDetail : int
{
    DETAIL_EXPRESSION = 0,
    DETAIL_COMPLEX_MODE = 1,
    DETAIL_MATCH_CASE = 2,
    DETAIL_ROW = 3,
    DETAIL_LAST_ROW = 4,
    DETAIL_COLOR = 5
};

// One recorded operation. The texts are engine bytes; the ring and the
// model share them.
struct HistoryOperation
{
    QByteArray Text1;
    QByteArray Text2;
    int32_t From = 0;
    int32_t To = 0;
    uint32_t Colour = 0;
    uint8_t Code = 0;
};

// The last 100 operations. Head is the slot the next one takes, Count the
// number of slots written.
class HistoryRing
{
public:
    static constexpr int Size = 100;

    // True when the operation replaces the most recent entry: a Select right
    // after a Select, a Deselect right after a Deselect.
    bool Merges(unsigned code) const;
    // Records the operation, merged or not; true when it was merged.
    bool Record(const HistoryOperation& operation);
    // The most recent entry; Count must not be 0.
    const HistoryOperation& Newest() const;
    const HistoryOperation& Slot(int i) const { return Slots[i]; }

    int Head = 0;
    int Count = 0;

private:
    int NewestSlot() const { return Head == 0 ? Size - 1 : Head - 1; }
    HistoryOperation Slots[Size];
};

// What one line of the tree shows: an operation's name, or a detail line's
// label and value (the value on its colour when it has one, in bold when
// not). CopyText is what "Copy" takes of a detail line.
struct OperationItem
{
    QString Label;
    QString Value;
    QColor Colour;
    QString CopyText() const { return Label + Value; }
};

class OperationHistory : public QAbstractListModel
{
    Q_OBJECT

public:
    static const char* const Names[OP_COUNT];

    enum Roles
    {
        // The operation's code on its line, a detail line's value (text,
        // number or colour) on a detail line; the toolkit's first user role.
        ValueRole = Qt::UserRole,
        IsOperationRole,
        LabelRole,
        ShownValueRole,
        ColourRole,
        CopyTextRole,
        ExpandedRole,
        HasDetailsRole,
    };

    explicit OperationHistory(QObject* parent = nullptr);

    // Records an operation: a Select or Deselect right after one of the same
    // kind replaces the newest operation and its lines, anything else comes
    // first with its detail lines shown when expanded is set.
    void Record(const HistoryOperation& operation, bool expanded);

    int Operations() const { return static_cast<int>(Ops.size()); }
    // Operation k, 0 the oldest.
    const HistoryOperation& Operation(int k) const { return Ops[static_cast<size_t>(k)].Op; }
    bool Expanded(int k) const { return Ops[static_cast<size_t>(k)].Expanded; }
    const HistoryRing& Ring() const { return Last100; }

    // The operation shown on row, and which of its lines it is (-1 the
    // operation's own line); false for a row outside the model.
    bool Locate(int row, int& operation, int& detail) const;
    // The row of an operation's line or of one of its detail lines.
    int RowOf(int operation, int detail) const;

    // The kinds of detail lines an operation with this code has, in order.
    static const std::vector<int>& DetailKinds(unsigned code);
    static OperationItem DetailItem(const HistoryOperation& operation, int kind);
    // The value a detail line keeps: the text for an expression, else a
    // number (the row 0-based, the colour's RGB).
    static QVariant DetailValue(const HistoryOperation& operation, int kind);

    void SetExpanded(int operation, bool expanded);
    void SetAllExpanded(bool expanded);

    // Every operation, newest first, each with its detail lines whether
    // shown or not, each line followed by "\n".
    QString AllText() const;
    // An operation's name and the copy texts of its detail lines.
    QString OperationText(int operation) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Entry
    {
        HistoryOperation Op;
        bool Expanded = false;
    };
    int Lines(const Entry& entry) const;
    // Lines[k] sums the lines of the operations older than k; the last
    // element is the total.
    void RecountFrom(size_t k);

    std::vector<Entry> Ops;
    std::vector<int32_t> LinesBefore{0};
    HistoryRing Last100;
};
