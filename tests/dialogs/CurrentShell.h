#pragma once
// The main window's answer to "which table tab is current": the one the
// test sets.

#include "ShellWindow.h"
#include "TabTable.h"

class CurrentShell : public ShellWindow
{
public:
    CurrentShell() { ShellWindow::Install(this); }
    ~CurrentShell() override { ShellWindow::Install(nullptr); }
    TabTable* Current = nullptr;
    TearOffTabDock* CurrentDocumentDock() override { return Current; }
};
