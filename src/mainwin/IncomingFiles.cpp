// Files that reach the main window without the Open command: drops on a
// window, and the command line.
#include "IncomingFiles.h"

#include "FileNameCodec.h"

#include "MainWindow.h"
#include "PrefData.h"
#include "TabTable.h"

#include <QDirIterator>
#include <QFileInfo>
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

IncomingFiles::IncomingFiles(MainWindow& window) : Window(window) {}

void IncomingFiles::TakeDroppedUrls(const QList<QUrl>& urls, QObject* timerParent)
{
    DroppedUrls = urls;
    auto* timer = new QTimer(timerParent);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &IncomingFiles::OpenDropped);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start(DropDelayMs);
}

// A URL that is no local file (a web address dragged from a browser) is
// skipped: it names nothing to open.
void IncomingFiles::OpenDropped()
{
    const QList<QUrl> urls = DroppedUrls;
    DroppedUrls.clear();
    QStringList paths;
    for (const QUrl& url : urls)
    {
        const QString path = FileNameCodec::LocalFile(url);
        if (!path.isEmpty()) paths.append(path);
    }
    OpenFiles(paths, true);
}

void IncomingFiles::OpenFiles(const QStringList& paths, bool askCount)
{
    const QStringList files = expandDirectories(paths);
    if (askCount && files.size() > FilesWithoutQuestion &&
        ShellServices::Question(QStringLiteral("You need open %1 files ?").arg(files.size()),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    for (const QString& file : files)
        if (TabTable* tab =
                Window.CreateNewTabTableFromFile(file, MainWindow::MainInnerWindow, -1, ImportMaskOrAsk))
            Window.SetNewDockPosition(tab);
    PrefGlobal::Save();
}

void IncomingFiles::OpenCommandLine(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments)
    {
        const QFileInfo info(argument);
        if (info.isDir() || (info.isFile() && info.isReadable()))
            paths.append(info.absoluteFilePath());
        else if (!info.exists())
            ShellServices::PrintToSystemLog(QStringLiteral("File \"%1\" doesn't exist.").arg(argument));
        else
            ShellServices::PrintToSystemLog(QStringLiteral("Error opening file \"%1\"").arg(argument));
    }
    if (arguments.isEmpty()) return;
    OpenFiles(paths, false);
}
