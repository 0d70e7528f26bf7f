/*
 * Passes a tab's menu and button commands on to the part that does the work: marks, pins, quick
 * search, history or one of the panes. The slots hold no state of their own and reach everything
 * through the tab. Where a pane offers its content as text, the slot itself puts that text on the
 * clipboard.
 */
#include "TabCommands.h"

#include "ComActionId.h"
#include "PaneDocks.h"
#include "TabBase.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTreeWidget>

TabCommands::TabCommands(TabBase& tab) : QObject(&tab), Tab(tab)
{
    setObjectName(QStringLiteral("TabCommands"));
}

void TabCommands::PrefChooseColor4Bookmark()
{
    Tab.Marks().ChooseBookmarkColour();
}

void TabCommands::PrefChooseColor4Highlight()
{
    Tab.Pins().ChooseHighlightColour();
}

void TabCommands::PrefMatchCase()
{
    Tab.QuickSearch().MatchCaseToggled();
}

void TabCommands::HighlightByCond()
{
    Tab.QuickSearch().HighlightMatchesToggled();
}

void TabCommands::DeleteInQuickSearch()
{
    Tab.QuickSearch().DeleteInQuickSearch();
}

void TabCommands::PinPhrase()
{
    // The history replay passes 1 to pin and 0 to unpin; the command passes -1, which asks for
    // neither outright.
    Tab.Pins().PinPhrase(-1);
}

void TabCommands::ClearPinned()
{
    Tab.Pins().ClearPinned();
}

void TabCommands::CopyInHistory()
{
    Tab.History().CopyMenuLine();
}

void TabCommands::CopyAllInHistory()
{
    Tab.History().CopyAll();
}

void TabCommands::ReplayInHistory()
{
    Tab.History().RepeatMenuLine();
}

// The command's checked state is what recording reads.
void TabCommands::CollapseExpandHistory() {}

void TabCommands::CopyInfo()
{
    Tab.InfoPane().CopyMenuRow();
}

void TabCommands::CopyAllInfo()
{
    QApplication::clipboard()->setText(Tab.InfoPane().CopyText());
}

void TabCommands::change_color_info_select()
{
    Tab.OutlinePane().Recolour(false);
}

void TabCommands::change_new_color_info_select()
{
    Tab.OutlinePane().Recolour(true);
}

void TabCommands::OutlineCopyAll()
{
    QApplication::clipboard()->setText(Tab.OutlinePane().CopyText());
}

void TabCommands::CopyAuxTreeToClipboard()
{
    // Without an auxiliary tree the clipboard keeps what it holds.
    if (PaneDocks* tree = Tab.SidePanes().AuxTree()) QApplication::clipboard()->setText(tree->TreeText());
}

void TabCommands::CollapseExpandPanes()
{
    // The preference is a copy of the action's checked state; without the action it stays
    // unchanged.
    if (QAction* collapse = Tab.Action(CollapseExpandOnRedrawCommand))
        Tab.ChangeablePrefs().ExpandNewHistoryItem = collapse->isChecked();
}

void TabCommands::CollapseAllPanes()
{
    if (PaneDocks* tree = Tab.SidePanes().AuxTree()) tree->Tree->collapseAll();
}

void TabCommands::ExpandAllPanes()
{
    if (PaneDocks* tree = Tab.SidePanes().AuxTree()) tree->Tree->expandAll();
}
