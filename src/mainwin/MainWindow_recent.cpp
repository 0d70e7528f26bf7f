// The "Recent &Files" menu, and files that reach the window without the
// Open command: drops on a window, and the command line.
#include "MainWindow.h"

#include "PrefData.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "VantrelSecondary.h"

#include <QAction>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTimer>

namespace
{
constexpr int DropDelayMs = 10;
constexpr int FilesWithoutQuestion = 5;

// The files of a directory and its sub-directories, in name order.
QStringList filesBelow(const QString& directory)
{
    QStringList files;
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QFileInfo(it.next()).absoluteFilePath());
    files.sort();
    return files;
}

// Directories walked, files kept as they are, in the given order.
QStringList expandDirectories(const QStringList& paths)
{
    QStringList files;
    QStringList directories;
    for (const QString& path : paths)
        (QFileInfo(path).isDir() ? directories : files).append(QFileInfo(path).absoluteFilePath());
    for (const QString& directory : directories)
        files += filesBelow(directory);
    return files;
}
} // namespace

void MainWindow::UpdateRecentFileActions()
{
    if (!RecentFiles) return;
    const QStringList files = QSettings().value(RecentFileListKey).toStringList();
    const int count = std::min(files.size(), MaxRecentFiles);
    for (QAction* action : RecentFiles->actions())
        delete action;
    RecentFiles->clear();
    for (int i = 0; i < count; ++i)
    {
        // "&" in a path is shown, not taken as the menu's shortcut mark
        QString shown = files[i];
        shown.replace('&', QLatin1String("&&"));
        QAction* action = RecentFiles->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        action->setData(files[i]);
        connect(action, &QAction::triggered, this, &MainWindow::OpenRecentFile);
    }
    RecentFiles->setEnabled(count >= 1);
}

void MainWindow::OpenRecentFile()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action) return;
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
    if (!HeaderDragState.Drop(event)) TakeDroppedUrls(event->mimeData()->urls(), this);
}

void MainWindow::TakeDroppedUrls(const QList<QUrl>& urls, QObject* timerParent)
{
    DroppedUrls = urls;
    auto* timer = new QTimer(timerParent);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &MainWindow::CallFilesDrag);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(DropDelayMs);
}

// A URL that is no local file (a web address dragged from a browser) is
// skipped: it names nothing to open.
void MainWindow::CallFilesDrag()
{
    const QList<QUrl> urls = DroppedUrls;
    DroppedUrls.clear();
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths.append(url.toLocalFile());
    OpenFiles(paths, true);
}

void MainWindow::OpenFiles(const QStringList& paths, bool askCount)
{
    const QStringList files = expandDirectories(paths);
    if (askCount && files.size() > FilesWithoutQuestion &&
        Question(QStringLiteral("You need open %1 files ?").arg(files.size()),
                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    for (const QString& file : files)
        if (TabTable* tab = CreateNewTabTableFromFile(file, MainInnerWindow, -1, ImportMaskOrAsk))
            SetNewDockPosition(tab);
    PrefGlobal::Save();
}

void MainWindow::OpenCommandLine(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments)
    {
        const QFileInfo info(argument);
        if (info.isDir() || (info.isFile() && info.isReadable()))
            paths.append(info.absoluteFilePath());
        else if (!info.exists())
            PrintToSystemLog(QStringLiteral("File \"%1\" doesn't exist.").arg(argument));
        else
            PrintToSystemLog(QStringLiteral("Error opening file \"%1\"").arg(argument));
    }
    if (arguments.isEmpty()) return;
    OpenFiles(paths, false);
}

// Only the table tab's view starts a column drag.
int MainWindow::StartHeaderDrag(QPoint pos, QHeaderView* header, QTableView* view)
{
    auto* tableView = qobject_cast<TabTableView*>(view);
    QWidget* top = tableView ? tableView->window() : nullptr;
    if (auto* secondary = qobject_cast<VantrelSecondary*>(top))
        return secondary->CallHeaderDrag(pos, header, tableView);
    return CallHeaderDrag(pos, header, tableView);
}

int MainWindow::CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view)
{
    return HeaderDragState.Start(this, pos, header, view);
}
