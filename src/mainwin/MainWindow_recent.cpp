// The "Recent &Files" menu, and what is dragged onto the window: column
// headers (HeaderDrag) and files (IncomingFiles).
#include "MainWindow.h"

#include "IncomingFiles.h"
#include "PrefData.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "VantrelSecondary.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>

// Rebuilds the whole menu from the stored list, in which SetCurrentFile puts the latest file
// first.
void MainWindow::UpdateRecentFileActions()
{
    if (!RecentFiles) return;
    const QStringList files = QSettings().value(RecentFileListKey).toStringList();
    const int count = std::min(files.size(), MaxRecentFiles);
    // actions() returns a copy of the list, so deleting an action, which also takes it out of the
    // menu, does not disturb the loop.
    for (QAction* action : RecentFiles->actions())
        delete action;
    RecentFiles->clear();
    for (int i = 0; i < count; ++i)
    {
        // "&" in a path is shown, not taken as the menu's shortcut mark
        QString shown = files[i];
        shown.replace('&', QLatin1String("&&"));
        // The number is filled in before the path, so a "%1" inside a file name is not replaced.
        // The first entry reads "&1 " and then the path.
        QAction* action = RecentFiles->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        // The unescaped path, which OpenRecentFile opens.
        action->setData(files[i]);
        connect(action, &QAction::triggered, this, &MainWindow::OpenRecentFile);
    }
    RecentFiles->setEnabled(count >= 1);
}

void MainWindow::OpenRecentFile()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
    // Opening can rebuild this menu through SetCurrentFile and delete the sending action, so the
    // action must not be used after this call.
    if (TabTable* tab =
            CreateNewTabTableFromFile(action->data().toString(), MainInnerWindow, -1, ImportMaskOrAsk))
        SetNewDockPosition(tab);
    PrefGlobal::Save();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    HeaderDragState.Enter(this, event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!HeaderDragState.Move(event)) TearOffMain::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Only a drop that HeaderDragState declines is read as files.
    if (!HeaderDragState.Drop(event)) IncomingOwned->TakeDroppedUrls(event->mimeData()->urls(), this);
}

// Only the table tab's view starts a column drag.
int MainWindow::StartHeaderDrag(QPoint pos, QHeaderView* header, QTableView* view)
{
    auto* tableView = qobject_cast<TabTableView*>(view);
    QWidget* top = tableView ? tableView->window() : nullptr;
    // A table in a secondary window starts its drag there, not in the main window.
    if (auto* secondary = qobject_cast<VantrelSecondary*>(top))
        return secondary->CallHeaderDrag(pos, header, tableView);
    return CallHeaderDrag(pos, header, tableView);
}

int MainWindow::CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view)
{
    return HeaderDragState.Start(this, pos, header, view);
}
