/*
 * Turns rows of the command table into actions for one owner. CreateActions walks a binding list,
 * takes text, icon and shortcut from the table row of the same id, and connects the action to the
 * object that has the named slot. DeleteActions undoes this and must run while the owner still
 * lives, since the owner deletes its child actions itself.
 */
#include "ComActionBase.h"

#include "Resources.h"

#include <QAction>
#include <QKeySequence>

namespace ComActions
{
namespace
{
constexpr int LastStandardKey = 67;

QString ShortcutText(int key)
{
    const QKeySequence sequence = KeySequence(key);
    if (sequence.isEmpty()) return QString();
    return QLatin1Char('\t') + sequence.toString(QKeySequence::PortableText);
}
} // namespace

QKeySequence KeySequence(int key)
{
    if (key <= 0) return QKeySequence();
    if (key <= LastStandardKey) return QKeySequence(static_cast<QKeySequence::StandardKey>(key));
    return QKeySequence(key);
}

QString TipText(int id)
{
    const ComActionData& row = Resources::ComActionTable[id];
    QString tip = QString::fromUtf8(row.statusTip ? row.statusTip : row.text);
    // Row 80 gives "Set/Clear Bookmark", a tab and "Ctrl+F2"; a row without a shortcut gets no
    // tab.
    tip += ShortcutText(row.key);
    tip.remove(QLatin1Char('&'));
    return tip;
}

QObject* SlotReceiver(QObject* owner, QObject* slotHolder, const char* slot)
{
    // the toolkit's slot strings carry a one-character code before the name
    const QByteArray signature = QMetaObject::normalizedSignature(slot + 1);
    if (owner->metaObject()->indexOfSlot(signature.constData()) >= 0) return owner;
    if (slotHolder && slotHolder->metaObject()->indexOfSlot(signature.constData()) >= 0) return slotHolder;
    return nullptr;
}

void CreateActions(QObject* owner, VantrelComActions& actions, const ComActionBinding* list,
                   bool installShortcuts, QObject* slotHolder)
{
    for (const ComActionBinding* binding = list; binding->Id != -1; ++binding)
    {
        const int id = binding->Id;
        const ComActionData& row = Resources::ComActionTable[id];
        auto* action = new QAction(QString::fromUtf8(row.text), owner);
        // The id is used as an index without a check, so it must lie in 0 to 139, and a repeated
        // id would replace the earlier action here.
        actions.Actions[id] = action;
        if (row.icon) action->setIcon(QIcon(Resources::GetActionIconPath(id)));
        const QKeySequence sequence = KeySequence(row.key);
        if (installShortcuts && !sequence.isEmpty())
        {
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        action->setCheckable(row.checkable);
        const QString tip = TipText(id);
        action->setStatusTip(tip);
        action->setToolTip(tip);
        action->setWhatsThis(tip);
        action->setObjectName(QString::fromUtf8(row.text));
        QObject* receiver = slotHolder ? SlotReceiver(owner, slotHolder, binding->Slot) : owner;
        // When neither object has the slot, the connection is tried on owner; Qt then prints a
        // warning and the action triggers nothing.
        QObject::connect(action, SIGNAL(triggered()), receiver ? receiver : owner, binding->Slot);
        if (qstrcmp(binding->Slot, NotImplementedSlot) == 0) action->setVisible(false);
    }
}

void DeleteActions(VantrelComActions& actions)
{
    // Taken by reference, so that the array entry itself is cleared and Action() gives null
    // afterwards.
    for (QAction*& action : actions.Actions)
    {
        delete action;
        action = nullptr;
    }
}

int BindingCount(const ComActionBinding* list)
{
    int count = 0;
    while (list[count].Id != -1)
        ++count;
    return count;
}
} // namespace ComActions
