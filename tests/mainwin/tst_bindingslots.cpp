// Every binding list names slots by their strings, which the compiler never
// sees: each bound slot is looked up in its class's meta-object here, so a
// misspelt or removed slot fails a test that names the command and the slot.
#include "ComActionBase.h"
#include "ComActionId.h"
#include "MainWindow.h"
#include "PaneDocks.h"
#include "Resources.h"
#include "TabBase.h"
#include "TabCommands.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <string>

namespace
{
// One line per row of `list` that `owner` cannot serve: an id outside the
// table, a slot string without the toolkit's slot mark, or a slot neither the
// class nor its binding layer (`commands`, where it has one) has.
std::string unservedRows(const QMetaObject& owner, const ComActionBinding* list,
                         const QMetaObject* commands = nullptr)
{
    std::string misses;
    for (const ComActionBinding* row = list; row->Id != -1; ++row)
    {
        const std::string where =
            std::string(owner.className()) + ": command " + std::to_string(row->Id) + " ";
        if (row->Id < 0 || row->Id >= Resources::ComActionTableSize)
        {
            misses += where + "is not a row of the command table\n";
            continue;
        }
        const std::string command = where + "\"" + Resources::ComActionTable[row->Id].text + "\"";
        if (!row->Slot || row->Slot[0] != '1')
        {
            misses += command + " names no slot: " + (row->Slot ? row->Slot : "(null)") + "\n";
            continue;
        }
        const QByteArray slot = QMetaObject::normalizedSignature(row->Slot + 1);
        if (owner.indexOfSlot(slot.constData()) < 0 &&
            (!commands || commands->indexOfSlot(slot.constData()) < 0))
            misses += command + " is bound to " + slot.toStdString() + ", which is no slot of " +
                      owner.className() + "\n";
    }
    return misses;
}
} // namespace

TEST(BindingSlots, EveryBoundSlotExistsOnItsClass)
{
    const struct
    {
        const QMetaObject& Owner;
        const ComActionBinding* List;
        const QMetaObject* Commands;
    } owners[] = {
        {MainWindow::staticMetaObject, MainWindow::ComActionList, nullptr},
        {TabBase::staticMetaObject, TabBase::ComActionList, &TabCommands::staticMetaObject},
        {PaneDocks::staticMetaObject, PaneDocks::ComActionList, nullptr},
    };
    for (const auto& owner : owners)
    {
        EXPECT_GT(ComActions::BindingCount(owner.List), 0) << owner.Owner.className();
        EXPECT_EQ("", unservedRows(owner.Owner, owner.List, owner.Commands));
    }
}

// The check itself: a list with a misspelt slot, a slot string without its
// mark and an id past the table is reported row by row, naming each.
TEST(BindingSlots, AWrongRowIsNamed)
{
    const ComActionBinding list[] = {
        {SaveCommand, "1Save()", nullptr},
        {SaveAsCommand, "1SaveAss()", nullptr},
        {CloseCommand, "Close()", nullptr},
        {ComActionCount, "1Save()", nullptr},
        {-1, nullptr, nullptr},
    };
    EXPECT_EQ("TabBase: command 18 \"&Save As...\" is bound to SaveAss(), which is no slot of TabBase\n"
              "TabBase: command 23 \"&Close\" names no slot: Close()\n"
              "TabBase: command 140 is not a row of the command table\n",
              unservedRows(TabBase::staticMetaObject, list));
}
