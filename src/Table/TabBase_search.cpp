/*
 * Answers questions about the tab's current state by asking the action, the table or the keyboard
 * on each call, with nothing cached.
 */
#include "TabBase.h"

#include "TqTable.h"
#include "TqTableSearch.h"
#include "UserDialogs.h"

#include <QAction>

namespace
{
constexpr int HighlightMatchesCommand = 75;
} // namespace

bool TabBase::HighlightMatchesOn() const
{
    // An action that does not exist counts as highlighting switched off.
    const QAction* action = Action(HighlightMatchesCommand);
    return action && action->isChecked();
}

TqTableSearch* TabBase::QuickSearch() const
{
    // A tab without a table gives null, so callers must test the result.
    return Table ? &TableSearchOf(*Table) : nullptr;
}

bool TabBase::ShiftHeld() const
{
    return UserDialogs::Current().KeyboardModifiers() & Qt::ShiftModifier;
}
