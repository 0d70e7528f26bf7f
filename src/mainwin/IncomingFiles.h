#pragma once
// Files that reach the main window without the Open command: drops on the
// main or a secondary window, and the command line. Both open each file
// with its masks (directories walked) and place its tab.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class MainWindow;

class IncomingFiles : public QObject
{
    Q_OBJECT

public:
    explicit IncomingFiles(MainWindow& window);

    // A drop of files: opened once the drop is over, by a short timer that
    // is a child of timerParent.
    void TakeDroppedUrls(const QList<QUrl>& urls, QObject* timerParent);
    // A drop taken but not opened yet (its timer has not fired).
    bool HasPendingDrop() const { return !DroppedUrls.isEmpty(); }
    // The files named on the command line; a name that is no directory and
    // no readable file gets one System Log line.
    void OpenCommandLine(const QStringList& arguments);
    // Opens files (directories walked), placing each tab; askCount asks
    // before more than 5; the settings are saved once.
    void OpenFiles(const QStringList& paths, bool askCount);

private:
    MainWindow& Window;
    QList<QUrl> DroppedUrls;

    void OpenDropped();
};
