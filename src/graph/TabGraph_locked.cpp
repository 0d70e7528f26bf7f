// The graph keeps its table's rows and times as they were when it was built:
// on the graph tab the commands that would change them are off, and their
// slots do nothing should anything still reach them (a shortcut, a script).
// The rows change only through the table tab, which asks to close the graph.

#include "TabGraph.h"
#include "ComActionId.h"

#include <QAction>

namespace
{
constexpr int LockedCommands[] = {RelativeTimeCommand, PasteCommand,          PasteToEndCommand,
                                  EraseCommand,        ApplyFilterCommand,    FilterSelectedCommand,
                                  ClearFilterCommand,  FilterByOutlineCommand};
} // namespace

void TabGraph::RecalculatePressedButtons()
{
    TabBase::RecalculatePressedButtons();
    for (int command : LockedCommands)
        if (QAction* action = Action(command)) action->setEnabled(false);
}

void TabGraph::RowsPaste() {}
void TabGraph::RowsPasteToBottom() {}
void TabGraph::RowsDelete() {}
void TabGraph::FilterSelected() {}
void TabGraph::FilterByCond() {}
void TabGraph::ClearFilter() {}
void TabGraph::SetFilterByOutline() {}
void TabGraph::PrefRelativeTime() {}
