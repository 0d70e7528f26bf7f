#pragma once
// The maker of graph tabs that the table tab calls, registered at start-up.

class QWidget;
class TabBase;
class TabTable;

// A new graph tab over source's table; null when source already shows its
// graph, which is then made the current tab instead.
TabBase* MakeGraphTab(TabTable* source, QWidget* parent);

// Lets every table tab open its graph through MakeGraphTab.
void RegisterGraphTab();
