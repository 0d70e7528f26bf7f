/*
 * Casts the shell's current dock to the tab classes; qobject_cast gives null for a null dock or
 * another class.
 */
#include "CurrentTabs.h"

#include "ShellWindow.h"
#include "TabTable.h"

TabBase* CurrentTab()
{
    return qobject_cast<TabBase*>(ShellWindow::Current().CurrentDocumentDock());
}

TabTable* CurrentTableTab()
{
    return qobject_cast<TabTable*>(ShellWindow::Current().CurrentDocumentDock());
}
