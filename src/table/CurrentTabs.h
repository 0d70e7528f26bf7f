#pragma once
// The current document as a tab of this library. The shell hands over only
// the current document's dock; the cast to the tab classes happens here, at
// the level that defines them.

class TabBase;
class TabTable;

// The current document tab, or null when there is none, when a panel is
// current, or when the current dock is no tab.
TabBase* CurrentTab();
// The same when it is a table tab; null for a graph tab.
TabTable* CurrentTableTab();
