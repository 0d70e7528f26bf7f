// settingsshots: starts where no folder may take the settings, and where a
// link to nothing stands at "Vantrel.ini", as another user of the machine
// meets them: the program's folder and his "Vantrel" folder are root's
// (0755). Run under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24");
// started by root, it makes those folders and runs as the user nobody. The
// PNGs go to the directory given (default: the current one), which that
// user must be able to write:
//   settings-start.png       no folder: the window after the start, one System Log line, no box
//   settings-box.png         no folder: the first change that cannot be saved, its box over the window
//   settings-after.png       no folder: the window after a second change, no further box
//   settings-link-start.png  a link to nothing at the program's "Vantrel.ini": its box at the start
//   settings-link-after.png  that window after a change: no further box
#include "MainWindow.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace
{
// Once a box is up: the window it stands over with the box, and where
// each is; then the box closed. Looks again every 200 ms, triesLeft times.
void shootBox(const QString& name, int triesLeft)
{
    QTimer::singleShot(200,
                       [name, triesLeft]
                       {
                           QWidget* box = QApplication::activeModalWidget();
                           if (!box && triesLeft > 0) return shootBox(name, triesLeft - 1);
                           if (!box)
                           {
                               printf("%s: no box came\n", qPrintable(name));
                               return;
                           }
                           shotsSettle();
                           QWidget* over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                           const QRect frame = over ? over->frameGeometry() : box->screen()->geometry();
                           shotsSave(QApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                               frame.width(), frame.height()),
                                     name);
                           const QRect at = box->frameGeometry();
                           printf("%s: box at %d,%d size %dx%d over %s at %d,%d size %dx%d\n",
                                  qPrintable(name), at.x(), at.y(), at.width(), at.height(),
                                  over ? "its window" : "no window", frame.x(), frame.y(), frame.width(),
                                  frame.height());
                           box->close();
                       });
}

// The window as nobody meets it, with the settings' folders at app and
// home; prefix names the pictures. With a link at the program's settings
// file, its box comes at the start.
int shootAsNobody(int argc, char* argv[], const QString& app, const QString& home, const QString& prefix,
                  bool boxAtStart)
{
    if (setgid(65534) != 0 || setuid(65534) != 0)
    {
        fprintf(stderr, "settingsshots: cannot become the user nobody\n");
        return 1;
    }
    ShotsApplication shots(argc, argv, ShotsApplication::ProgramLook);
    qputenv("HOME", QFile::encodeName(home));
    PrefGlobal::SetProgramDirectory(app);

    if (boxAtStart) shootBox(prefix + "-start.png", 100);
    MainWindow* window = shotsOpenWindow();
    if (!boxAtStart) shotsSave(window->grab(), prefix + "-start.png");

    if (!boxAtStart) shootBox(prefix + "-box.png", 100);
    PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
    PrefGlobal::Save();
    shotsSettle();

    // a later change says nothing more
    PrefGlobal::DebugLevel = 3;
    PrefGlobal::Save();
    shotsSettle();
    printf("%s: %s\n", qPrintable(prefix),
           QApplication::activeModalWidget() ? "a further box came" : "no further box");
    shotsSave(window->grab(), prefix + "-after.png");

    shotsCloseWindow(window);
    PrefGlobal::Reset();
    return 0;
}

// Root's folders for one start, and the start as nobody in a child.
int shoot(int argc, char* argv[], const QString& prefix, bool danglingLink)
{
    QTemporaryDir base(QStringLiteral("/tmp/vantrel-settingsshots-XXXXXX"));
    const QString app = base.path() + "/app";
    const QString home = base.path() + "/home";
    if (!base.isValid() || chmod(QFile::encodeName(base.path()).constData(), 0755) != 0 ||
        !QDir().mkpath(app) || !QDir().mkpath(home + "/Vantrel") ||
        (danglingLink && symlink("missing.ini", QFile::encodeName(app + "/Vantrel.ini").constData()) != 0))
    {
        fprintf(stderr, "settingsshots: cannot make the folders\n");
        return 1;
    }
    // root's folders go when the run as nobody is over
    const pid_t child = fork();
    if (child == 0)
    {
        const int result = shootAsNobody(argc, argv, app, home, prefix, danglingLink);
        fflush(stdout);
        _exit(result);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    if (getuid() != 0)
    {
        fprintf(stderr, "settingsshots: start it as root: it makes root's folders, then runs as nobody\n");
        return 1;
    }
    const int unplaced = shoot(argc, argv, "settings", false);
    const int link = shoot(argc, argv, "settings-link", true);
    return unplaced != 0 ? unplaced : link;
}
