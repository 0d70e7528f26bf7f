#pragma once
// The command actions of one owner (the main window, a document tab, an
// aux-tree pane): one action slot per command id of the command table, and
// the procedure that creates an owner's actions from its binding list.

#include <QObject>

#include <array>

class QAction;
class QKeySequence;

// One row of an owner's binding list: the command id and the slot that its
// action's triggered() reaches, in the toolkit's string form ("1Save()").
// A list ends with a row whose id is -1.
struct ComActionBinding
{
    int Id;
    const char* Slot;
    const void* Reserved;
};

constexpr const char* NotImplementedSlot = "1notImplemented()";

template <int N> class ComActionBase
{
public:
    ComActionBase() { Actions.fill(nullptr); }
    virtual ~ComActionBase() = default;
    ComActionBase(const ComActionBase&) = delete;
    ComActionBase& operator=(const ComActionBase&) = delete;

    static constexpr int Count = N;

    QAction* Action(int id) const { return (id >= 0 && id < N) ? Actions[id] : nullptr; }

    std::array<QAction*, N> Actions;
};

using VantrelComActions = ComActionBase<140>;
Q_DECLARE_INTERFACE(VantrelComActions, "VantrelComActions")

namespace ComActions
{
// The key sequence of a descriptor's key: 0 none, 1 to 67 the standard key
// of that number, larger values a key code with modifier bits. A standard
// key without a binding on this platform gives an empty sequence.
QKeySequence KeySequence(int key);

// The tip of command `id`: its status tip (or menu text), a tab and the
// shortcut's portable text when it has one, every '&' removed.
QString TipText(int id);

// Creates one action per row of `list` into `actions`, owned by `owner`, and
// connects each to the row's slot of `owner`. With `installShortcuts` the
// actions carry their shortcuts application-wide; otherwise the shortcut
// shows only in the tips. A row bound to notImplemented() is hidden. A row
// whose slot owner does not have is connected to that slot of slotHolder
// (the owner's binding layer), when there is one.
void CreateActions(QObject* owner, VantrelComActions& actions, const ComActionBinding* list,
                   bool installShortcuts, QObject* slotHolder = nullptr);
// The object whose slot a row of owner's list reaches: owner when it has the
// slot, else slotHolder when that has it, else null.
QObject* SlotReceiver(QObject* owner, QObject* slotHolder, const char* slot);

// Deletes the owner's non-null actions and clears their slots.
void DeleteActions(VantrelComActions& actions);

// The rows of a binding list before its end row.
int BindingCount(const ComActionBinding* list);
} // namespace ComActions
