#pragma once
// What the tests of the help viewer and the update check share: the program's
// outside reached through recording stand-ins (the fake viewer, the loopback
// update server, detached starts answered by the test), and the main window
// and trace recorder of the main-window tests.

#include "ComActionId.h"
#include "ExternalPrograms.h"
#include "LoopbackServer.h"
#include "MainWindow.h"
#include "MainwinFixture.h"
#include "Upgrade.h"
#include "WindowFixture.h"
#include <QTest>

// Starts are recorded as "program|argument|argument" and answered with
// StartAnswer; packages may come over https or from the loopback server.
class TestPrograms : public ExternalPrograms
{
public:
    TestPrograms() { ExternalPrograms::Install(this); }
    ~TestPrograms() override { ExternalPrograms::Install(nullptr); }
    TestPrograms(const TestPrograms&) = delete;
    TestPrograms& operator=(const TestPrograms&) = delete;

    QString Viewer = QStringLiteral(FAKEVIEWER_PATH);
    QString Server;
    QString AllowedBase;
    bool StartAnswer = true;
    QStringList Starts;

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Starts << (QStringList{program} + arguments).join(QLatin1Char('|'));
        return StartAnswer;
    }
    QString HelpViewerProgram() override { return Viewer; }
    QString UpdateServerAddress() override { return Server; }
    bool IsAllowedPackageSource(const QUrl& url) override
    {
        return ExternalPrograms::IsAllowedPackageSource(url) ||
               (!AllowedBase.isEmpty() && url.toString().startsWith(AllowedBase));
    }
};

// A main window whose update server is the loopback server.
class UpdateFixture : public WindowFixture
{
protected:
    LoopbackServer Server;
    TestPrograms Programs;
    TraceRecorder Trace;
    int Quits = 0;

    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(Server.Listening());
        Programs.Server = Server.Base() + "/downloads/";
        Programs.AllowedBase = Server.Base() + "/";
        Server.SetBody("/downloads/Vantrel.exe", "updater package");
        Server.SetBody("/downloads/vantrel_inst.exe", "installer package");
        Upgrade::QuitProgram = [this] { ++Quits; };
        Start();
        // The window's panels took the messages over; the test reads them.
        ShellMessages::Install(&Shell);
        // The window's Debug panel took the console lines over as well.
        tqUpgrade.Mask = 1;
        Halvo::conpSetSink(&Trace);
    }

    void TearDown() override
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 20000));
        Upgrade::QuitProgram = [] { QCoreApplication::quit(); };
        PrefGlobal::ForceUpgradeFromGui = 0;
        tqUpgrade.Mask = 0;
        flush();
        WindowFixture::TearDown();
    }

    static void flush()
    {
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

    // "Check for Updates", then waits for the check to end.
    bool RunCheck()
    {
        Window->Action(CheckForUpdatesCommand)->trigger();
        const bool ended = QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 20000);
        flush();
        return ended;
    }

    QStringList PackageRequests() const { return Server.Requests.filter(QStringLiteral(".exe")); }
};
