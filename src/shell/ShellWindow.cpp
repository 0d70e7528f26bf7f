/*
 * Answers for an absent main window with null, false, 0 or no action, except that SetCurrentFile()
 * looks at the disk, so code calling through Current() needs no test for the window itself, only
 * for what it returns.
 */
#include "ShellWindow.h"

#include "Installed.h"

#include <QFileInfo>
#include <QTreeWidgetItem>

QTimer* ShellWindow::GlobalIdleTimer = nullptr;
bool ShellWindow::ImmediateRefresh = true;
bool ShellWindow::DoNotAddFileToRecent = false;

TearOffTabDock* ShellWindow::CurrentDocumentDock()
{
    return nullptr;
}

QAction* ShellWindow::MainAction(int)
{
    return nullptr;
}

QDockWidget* ShellWindow::ScriptDock()
{
    return nullptr;
}

void ShellWindow::ReturnScriptDock() {}

bool ShellWindow::ScriptRunInProgress()
{
    return false;
}

bool ShellWindow::SetCurrentFile(const QString& fileName)
{
    // Nothing is recorded here; the result still lets a caller tell a missing file from an
    // existing one.
    return QFileInfo::exists(fileName);
}

int ShellWindow::StartHeaderDrag(QPoint, QHeaderView*, QTableView*)
{
    return 0;
}

QTreeWidgetItem* ShellWindow::FindTopLevelItemInTree(QTreeWidget*, QTreeWidgetItem* item)
{
    // A top-level item has a null parent(), which ends the climb; a null item skips the loop and
    // comes back as null.
    while (item && item->parent())
        item = item->parent();
    return item;
}

TearOffTabDock* ShellWindow::PanelDock(bool)
{
    return nullptr;
}

QWidget* ShellWindow::PanelTextBox(bool)
{
    return nullptr;
}

void ShellWindow::SetMainIconSize(QSize) {}

QWidget* ShellWindow::FindExpressionBox()
{
    return nullptr;
}

void ShellWindow::DestroyImportEditor() {}

void ShellWindow::SetNewDockPosition(TearOffTabDock*) {}

ShellWindow& ShellWindow::Current()
{
    static ShellWindow nullWindow;
    return Installed<ShellWindow> ? *Installed<ShellWindow> : nullWindow;
}

void ShellWindow::Install(ShellWindow* window)
{
    Installed<ShellWindow> = window;
}
