// Pictures of the update check's windows and of the on-line dialogs, saved
// as PNG files into the directory that VANTREL_PICTURES names (skipped
// without it): the progress dialog during a slow download, the real question
// box (grabbed, then answered No by a timer), and both on-line dialogs.
#include "ExternalFixture.h"
#include "OnlineExtendedDialog.h"
#include "OnlineSetupDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>

namespace
{
class Pictures : public UpdateFixture
{
protected:
    QString Directory;

    void SetUp() override
    {
        Directory = qEnvironmentVariable("VANTREL_PICTURES");
        if (Directory.isEmpty()) GTEST_SKIP() << "VANTREL_PICTURES names no directory";
        UpdateFixture::SetUp();
    }
    void Save(QWidget* widget, const char* name)
    {
        EXPECT_TRUE(widget->grab().save(Directory + "/" + name + ".png")) << name;
    }
};
} // namespace

TEST_F(Pictures, UpdateWindowsAndOnlineDialogs)
{
    Server.SetBody("/downloads/version", "3.0.0.0");
    LoopbackRoute slow;
    slow.Type = LoopbackRoute::Kind::Slow;
    slow.SlowSize = 30 * 1024 * 1024;
    Server.Set("/downloads/vantrel_inst.exe", slow);
    // The real boxes, not the scripted ones.
    UserDialogs::Install(nullptr);
    bool asked = false;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout,
                     [&]
                     {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         if (!box) return;
                         asked = true;
                         Save(box, "update_question");
                         box->button(QMessageBox::No)->click();
                     });
    grabber.start(100);

    Window->Action(9)->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server.SlowSent > 10 * 1024 * 1024; }, 20000));
    Save(MainWindow::TqUpgrader->ProgressDialog(), "update_progress");
    ASSERT_TRUE(QTest::qWaitFor([] { return MainWindow::TqUpgrader == nullptr; }, 30000));
    EXPECT_TRUE(asked);
    UserDialogs::Install(&Shell);

    PrefGlobal::ConnectIpList = QStringList{"192.168.10.4:7010", "trace-daemon.lab:7010", "10.1.0.2:7010"};
    PrefGlobal::ConnectQueryList = QStringList{"LEVEL <= 2 && PNAME == \"server\"", "TEXT =~ \"timeout\""};
    OnlineSetupDialog setup(nullptr);
    setup.show();
    QTest::qWait(50);
    Save(&setup, "online_setup");
    OnlineExtendedDialog sessions(nullptr);
    sessions.OnlineCheck()->click();
    sessions.SearchModes()->button(OnlineExtendedDialog::DateRangeMode)->click();
    sessions.show();
    QTest::qWait(50);
    Save(&sessions, "online_sessions");
}
