// The main window's Scripts commands, passed on to the panel.
#include "MainWindow.h"

#include "ScriptPanel.h"

#include <QTreeWidget>

// ScriptsOwned must exist before any of these commands can run.
void MainWindow::ScriptPannelOnOff()
{
    ScriptsOwned->PanelOnOff();
}

void MainWindow::ScriptRun()
{
    ScriptsOwned->RunCommand();
}

void MainWindow::ScriptStop()
{
    ScriptsOwned->StopCommand();
}

void MainWindow::ScriptAdd()
{
    ScriptsOwned->Add();
}

void MainWindow::ScriptDel()
{
    ScriptsOwned->Delete();
}

void MainWindow::ScriptCopy()
{
    ScriptsOwned->Copy();
}

void MainWindow::ScriptClearCounter()
{
    ScriptsOwned->ClearCounter();
}

void MainWindow::ScriptExpand()
{
    // Expanding and collapsing go straight to the tree widget and not through ScriptsOwned, so
    // they depend on WdgScript being set and change only how the tree is shown.
    WdgScript->expandAll();
}

void MainWindow::ScriptCollapse()
{
    WdgScript->collapseAll();
}
