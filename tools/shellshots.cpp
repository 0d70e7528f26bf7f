// shellshots: pictures of the main window for a look at what it draws. Run
// under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24"); the
// settings live in a temporary directory, the PNGs go to the directory given
// (default: the current one):
//   window.png        the window at first start
//   debug.png         the same with the Debug panel in front
//   menu-<n>.png      each top-level menu opened
//   large-icons.png   the window with large icons
//   error-box.png     the "Vantrel Error" box with a two-line message
//   multiline.png     the System Log after a multi-line entry
#include "MainWindow.h"
#include "MessagePanels.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "TqReader.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "conprint.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace
{
// Opens the window as the start-up does, traces a few lines for the Debug
// panel and logs the two start lines.
MainWindow* openWindow()
{
    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->resize(1200, 800);
    MainWindow::PrintToSystemLog("Vantrel version: 2.1.4002 alpha, " +
                                 QString(MainWindow::BuildInformation()));
    MainWindow::PrintToSystemLog("INI-file location: " + QString::fromUtf8(PrefGlobal::IniFilePath));
    window->ShowAllWindows();
    for (int i = 0; i < 6; ++i)
        Halvo::TQ::Trace(tqGui, 0, "Trace line %d of the start-up", i + 1);
    shotsSettle();
    return window;
}

void shootMenus(MainWindow* window)
{
    int n = 0;
    for (QAction* action : window->MainMenuBar()->actions())
    {
        QMenu* menu = action->menu();
        if (!menu || !action->isVisible()) continue;
        const QRect place = window->MainMenuBar()->actionGeometry(action);
        menu->popup(window->MainMenuBar()->mapToGlobal(place.bottomLeft()));
        shotsSettle();
        shotsSave(QApplication::primaryScreen()->grabWindow(0, window->x(), window->y(),
                                                            window->frameGeometry().width(),
                                                            window->frameGeometry().height()),
                  QString("menu-%1.png").arg(++n));
        menu->hide();
    }
}

void shootErrorBox(MainWindow* window)
{
    QTimer::singleShot(300,
                       []
                       {
                           QWidget* box = QApplication::activeModalWidget();
                           if (!box) return;
                           shotsSave(box->grab(), "error-box.png");
                           box->close();
                       });
    UserDialogs::Current().Critical(window, "Vantrel Error",
                                    "File2Tqd: cannot read the record header\nrun.tq: the file is truncated");
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::PlainLook);

    MainWindow* window = openWindow();
    shotsSave(window->grab(), "window.png");
    window->SetTabActive(MessagePanels::DockDebug, false);
    MessagePanels::DockDebug->TabWidget->setCurrentWidget(MessagePanels::DockDebug);
    shotsSettle();
    shotsSave(window->grab(), "debug.png");
    MessagePanels::DockSystem->TabWidget->setCurrentWidget(MessagePanels::DockSystem);
    shootMenus(window);
    shootErrorBox(window);
    MainWindow::PrintToSystemLog(
        "Diff execution error:\nthe compare program ended with code 2\nsee its output");
    MainWindow::PrintToSystemLog("An entry after the multi-line one");
    shotsSettle();
    shotsSave(window->grab(), "multiline.png");
    delete window;

    PrefGlobal::LargeIcons = true;
    PrefGlobal::Save();
    window = openWindow();
    shotsSave(window->grab(), "large-icons.png");
    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
