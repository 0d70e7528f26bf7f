// fileshots: what a user is told about files the program cannot read or
// write, seen as a second user of the machine sees it. Run under a virtual
// screen (xvfb-run -s "-screen 0 1600x1000x24"); started by root, it runs as
// the user nobody. The settings and files live in a temporary directory, the
// PNGs go to the directory given (default: the current one), which that user
// must be able to write:
//   second-user.png       the start over a settings file of another user: the System Log line
//   open-denied.png       the box for a file this user may not read
//   open-directory.png    the box for a directory opened as a list file
//   open-empty.png        the box for an empty list file
//   open-failures.png     the window after them: System Log and status bar
//   damaged-marks.png     the box for a list file whose marks are cut off
//   damaged-opened.png    that document opened, marked changed
#include "FileTql.h"
#include "MainWindow.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TqGenerator.h"
#include "TqTable.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
// Opens path as the shell does; the box it brings up is shot as name.
void shootOpenBox(MainWindow* window, const QString& path, const QString& name)
{
    shotsBoxWhenShown(window, name, 100);
    shotsOpenDocument(window, path);
}

QString raw(const QString& dir, const char* name, int64_t records)
{
    const QString path = dir + "/" + name;
    TqGenOptions o;
    o.Records = records;
    o.Processes = 2;
    o.Threads = 4;
    std::string error;
    TqGenerate(QFile::encodeName(path).constData(), o, &error);
    return path;
}

// A list file of the raw file's records with a bookmark and a selection,
// cut inside its selections: the records and the bookmark are whole.
QString cutListFile(MainWindow* window, const QString& dir)
{
    TabTable* source = shotsOpenDocument(window, raw(dir, "capture.tq", 400));
    if (!source) return QString();
    source->RecordTable()->BookmarkSet(3, true);
    source->RecordTable()->SelRangeSet(5, 9, true, 1);
    const QString path = dir + "/capture.tql";
    FileTql(QFile::encodeName(path).constData()).Create(*source->RecordTable());
    source->RecordTable()->ClearChanged(); // closed without the save question
    source->Close();
    shotsSettle();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QByteArray bytes = file.readAll();
    file.close();
    const int at = bytes.indexOf("SELECTIONS:");
    if (at < 0) return QString();
    bytes.truncate(at + 11 + 16 + 1 + 6);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
    file.write(bytes);
    return path;
}
} // namespace

int main(int argc, char* argv[])
{
    // the second user of a build whose first user keeps his settings in the
    // program's directory
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
    {
        fprintf(stderr, "cannot become the user nobody\n");
        return 1;
    }
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    const QString firstUsers = app.Root() + "/Vantrel.ini";
    {
        QFile file(firstUsers);
        if (file.open(QIODevice::WriteOnly)) file.write("[Global]\nLargeIcons=1\n");
    }
    chmod(QFile::encodeName(firstUsers).constData(), 0444);

    MainWindow* window = shotsOpenWindow();
    shotsSave(window->grab(), "second-user.png");

    const QString files = app.Root() + "/files";
    QDir().mkpath(files);
    const QString denied = raw(files, "secret.tq", 50);
    chmod(QFile::encodeName(denied).constData(), 0);
    QDir().mkpath(files + "/folder.tql");
    QFile empty(files + "/empty.tql");
    empty.open(QIODevice::WriteOnly);
    empty.close();
    shootOpenBox(window, denied, "open-denied.png");
    shootOpenBox(window, files + "/folder.tql", "open-directory.png");
    shootOpenBox(window, files + "/empty.tql", "open-empty.png");
    shotsSettle();
    shotsSave(window->grab(), "open-failures.png");

    const QString cut = cutListFile(window, files);
    shootOpenBox(window, cut, "damaged-marks.png");
    shotsSettle();
    shotsSave(window->grab(), "damaged-opened.png");

    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
