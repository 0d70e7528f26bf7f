// The commands that are off on the graph tab. The graph keeps its table's
// rows and times as they were when it was built: the commands that would
// change them are off, and their slots do nothing should anything still
// reach them (a shortcut, a script). The rows change only through the table
// tab, which asks to close the graph. The commands the graph tab hands to
// its table tab are off once that tab is gone.

#include "TabGraph.h"
#include "ComActionId.h"

#include <QAction>

#include <algorithm>
#include <iterator>

namespace
{
constexpr int LockedCommands[] = {RelativeTimeCommand, PasteCommand,          PasteToEndCommand,
                                  EraseCommand,        ApplyFilterCommand,    FilterSelectedCommand,
                                  ClearFilterCommand,  FilterByOutlineCommand};

// Save and Save As are not among them: without the table tab, this tab
// saves its share of the table.
constexpr int TableTabCommands[] = {
    ExportToPdfCommand,     ExportToCsvCommand,    ExportToTxtCommand,
    SelectAllCommand,       ClearSelectionCommand, CompareSelectedTabsCommand,
    CopyAsPlainTextCommand, CopyAsRtfCommand,      CompareSelectionContentsCommand};

template <size_t N> bool among(const int (&commands)[N], int command)
{
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}
} // namespace

bool TabGraph::ServesCommand(int command) const
{
    if (among(LockedCommands, command)) return false;
    return GraphSource() || !among(TableTabCommands, command);
}

void TabGraph::RecalculatePressedButtons()
{
    TabBase::RecalculatePressedButtons();
    for (const ComActionBinding* row = ComActionList; row->Id != -1; ++row)
        if (QAction* action = Action(row->Id); action && !ServesCommand(row->Id)) action->setEnabled(false);
}

void TabGraph::RowsPaste() {}
void TabGraph::RowsPasteToBottom() {}
void TabGraph::RowsDelete() {}
void TabGraph::FilterSelected() {}
void TabGraph::FilterByCond() {}
void TabGraph::ClearFilter() {}
void TabGraph::SetFilterByOutline() {}
void TabGraph::PrefRelativeTime() {}
