#pragma once
// What the tests set and read on a document tab that the program itself only
// changes through the tab's requests: a fixture puts a tab into a state (a
// graph open, a functions document, the Scripts pane placed) without building
// the windows that lead there, and checks state no product code reads back.

#include "TabBase.h"
#include "TabCommands.h"

#include <cstdint>

class TabTestPeer
{
public:
    // The graph role alone; the table's count of open graphs stays as it is.
    static void SetGraphRole(TabBase& tab, int role) { tab.GraphRoleValue = role; }
    static void SetGraphSource(TabBase& tab, TabTable* source) { tab.SourceTab = source; }
    static void SetFunctionsDocument(TabBase& tab, bool functions) { tab.FunctionsDoc = functions; }
    static void SetScriptPanePlacement(TabBase& tab, int placement) { tab.ScriptPaneState = placement; }
    static void SetFollowsEnd(TabBase& tab, bool follows) { tab.AtEnd = follows; }
    static bool FollowsEnd(const TabBase& tab) { return tab.AtEnd; }
    // The view preferences a fixture starts from.
    static PrefTable& ChangeablePrefs(TabBase& tab) { return tab.ChangeablePrefs(); }
    // The table's change counters the tab's idle step last saw.
    static uint64_t SeenSelectionChanges(const TabBase& tab) { return tab.LastSelectionChanges; }
    static uint64_t SeenBookmarkChanges(const TabBase& tab) { return tab.LastBookmarkChanges; }
    // The commands bound by name that only hand over to one of the tab's
    // parts, called as their actions would call them.
    static TabCommands& Commands(TabBase& tab) { return *tab.CommandSlots; }
};
