// updateshots: pictures of the update check's windows and of the on-line
// dialogs. Run under a virtual screen (xvfb-run -s "-screen 0 1600x1000x24");
// the settings live in a temporary directory, the update server is a loopback
// server on this machine, the PNGs go to the directory given (default: the
// current one):
//   update_question.png  the box that offers the newer version (answered No)
//   update_progress.png  the progress dialog during a slow download
//   online_setup.png     the on-line setup dialog with its lists filled
//   online_sessions.png  the on-line sessions dialog in its date-range mode
#include "ComActionId.h"
#include "ExternalPrograms.h"
#include "LoopbackServer.h"
#include "MainWindow.h"
#include "OnlineExtendedDialog.h"
#include "OnlineSetupDialog.h"
#include "PrefData.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "Upgrade.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include <cstdio>

namespace
{
// The update server is the loopback server, which speaks plain http.
class LoopbackPrograms : public ExternalPrograms
{
public:
    explicit LoopbackPrograms(const QString& base) : Base(base) { ExternalPrograms::Install(this); }
    ~LoopbackPrograms() override { ExternalPrograms::Install(nullptr); }
    LoopbackPrograms(const LoopbackPrograms&) = delete;
    LoopbackPrograms& operator=(const LoopbackPrograms&) = delete;

    bool StartDetached(const QString&, const QStringList&) override { return false; }
    QString UpdateServerAddress() override { return Base + "/downloads/"; }
    bool IsAllowedPackageSource(const QUrl& url) override { return url.toString().startsWith(Base + "/"); }

private:
    QString Base;
};

void updateShots(MainWindow* window, LoopbackServer& server)
{
    server.SetBody("/downloads/version", "3.0.0.0");
    LoopbackRoute slow;
    slow.Type = LoopbackRoute::Kind::Slow;
    slow.SlowSize = 30 * 1024 * 1024;
    server.Set("/downloads/vantrel_inst.exe", slow);
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout,
                     [&]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box) return;
                         shotsSave(box->grab(), "update_question.png");
                         box->button(QMessageBox::No)->click();
                     });
    grabber.start(100);
    window->Action(CheckForUpdatesCommand)->trigger();
    if (QTest::qWaitFor([&] { return server.SlowSent > 10 * 1024 * 1024; }, 20000) && MainWindow::TqUpgrader)
        shotsSave(MainWindow::TqUpgrader->ProgressDialog()->grab(), "update_progress.png");
    else
        printf("FAILED the download did not start\n");
    if (!QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 30000))
        printf("FAILED the update check did not end\n");
}

void onlineShots()
{
    PrefGlobal::ConnectIpList = QStringList{"192.168.10.4:7010", "trace-daemon.lab:7010", "10.1.0.2:7010"};
    PrefGlobal::ConnectQueryList = QStringList{"LEVEL <= 2 && PNAME == \"server\"", "TEXT =~ \"timeout\""};
    OnlineSetupDialog setup(nullptr);
    setup.show();
    shotsSettle();
    shotsSave(setup.grab(), "online_setup.png");
    OnlineExtendedDialog sessions(nullptr);
    sessions.OnlineCheck()->click();
    sessions.SearchModes()->button(OnlineExtendedDialog::DateRangeMode)->click();
    sessions.show();
    shotsSettle();
    shotsSave(sessions.grab(), "online_sessions.png");
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    tqUpgrade.Construct(Halvo::TQ::Sys.Mask);
    LoopbackServer server;
    if (!server.Listening())
    {
        fprintf(stderr, "updateshots: the loopback server does not listen\n");
        return 1;
    }
    LoopbackPrograms programs(server.Base());
    Upgrade::QuitProgram = [] {};
    MainWindow* window = shotsOpenWindow();
    updateShots(window, server);
    onlineShots();
    delete window;
    return 0;
}
