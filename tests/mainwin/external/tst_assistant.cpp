#include "Assistant.h"
#include "ComActionId.h"
#include "ExternalFixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QWhatsThis>

#include <functional>
#include <memory>

namespace
{
const QString Args = QStringLiteral("args -collectionFile %1/documentation/vantrel.qhc -enableRemoteControl");
const QString IndexLine = QStringLiteral("SetSource qthelp://vantrel/documenation/index.html");

class Help : public WindowFixture
{
protected:
    TestPrograms Programs;
    QString LogPath;

    void SetUp() override
    {
        WindowFixture::SetUp();
        LogPath = Root.path() + "/viewer.log";
        qputenv("FAKEVIEWER_LOG", QFile::encodeName(LogPath));
        qunsetenv("FAKEVIEWER_EXIT_AT_ONCE");
        PrefGlobal::ProgrammStartPath = App;
        // The viewer is started only on a collection that is there.
        QDir(App).mkpath(QStringLiteral("documentation"));
        QFile collection(App + "/documentation/vantrel.qhc");
        ASSERT_TRUE(collection.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        qunsetenv("FAKEVIEWER_EXIT_AT_ONCE");
        WindowFixture::TearDown();
    }

    QStringList Log() const
    {
        QFile file(LogPath);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeAll(QString());
        return lines;
    }
    // Waits until the viewer wrote `count` lines.
    QStringList WaitForLines(int count) const
    {
        if (!QTest::qWaitFor([&] { return Log().size() >= count; }, 10000))
            ADD_FAILURE() << "viewer lines missing";
        return Log();
    }
};
} // namespace

TEST_F(Help, TwoRequestsStartTheViewerOnceAndSendTwoPages)
{
    Start();
    Window->Action(HelpCommand)->trigger();
    Window->Action(HelpCommand)->trigger();
    EXPECT_EQ((QStringList{Args.arg(App), IndexLine, IndexLine}), WaitForLines(3));
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

TEST_F(Help, AViewerThatEndedIsStartedAgain)
{
    Assistant assistant;
    assistant.showDocumentation(QStringLiteral("index.html"));
    assistant.sendCommand(QStringLiteral("FakeViewerExit"));
    ASSERT_EQ((QStringList{Args.arg(App), IndexLine, "FakeViewerExit"}), WaitForLines(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assistant.isRunning(); }, 10000));

    assistant.showDocumentation(QStringLiteral("page2.html"));
    EXPECT_EQ(Args.arg(App), WaitForLines(5).value(3));
    EXPECT_EQ("SetSource qthelp://vantrel/documenation/page2.html", Log().value(4));
    EXPECT_TRUE(assistant.isRunning());
}

TEST_F(Help, AViewerThatCannotStartGivesTheCriticalBoxWithTheReason)
{
    // A file that is there but cannot be run.
    const QString notRunnable = Root.path() + "/assistant";
    QFile file(notRunnable);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    struct Case
    {
        QString Viewer;
        QString Reason;
    };
    for (const Case& c : {Case{Root.path() + "/no/assistant", Root.path() + "/no/assistant is missing"},
                          Case{notRunnable, notRunnable + ": "}})
    {
        SCOPED_TRACE(c.Viewer.toStdString());
        Programs.Viewer = c.Viewer;
        Shell.Boxes.clear();
        Shell.Shown.clear();
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical)
                      << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical);
        Assistant assistant;
        assistant.showDocumentation(QStringLiteral("index.html"));
        assistant.sendCommand(QStringLiteral("ActivateIdentifier x"));
        ASSERT_EQ(2, Shell.Boxes.size());
        for (const QString& box : Shell.Boxes)
            EXPECT_TRUE(box.startsWith("C:The help viewer could not be started: " + c.Reason))
                << box.toStdString();
        ASSERT_FALSE(Shell.Shown.isEmpty());
        EXPECT_EQ("Vantrel", Shell.Shown.first().Title);
        EXPECT_FALSE(assistant.isRunning());
    }
    // The system names the reason of a program that cannot be run.
    EXPECT_TRUE(Shell.Boxes.first().contains(QStringLiteral("Permission denied")))
        << Shell.Boxes.first().toStdString();
}

// A viewer started without its collection would end at once and show the
// user nothing; the box names the missing file and the viewer is not run.
TEST_F(Help, AMissingCollectionIsNamedAndTheViewerNotStarted)
{
    ASSERT_TRUE(QFile::remove(App + "/documentation/vantrel.qhc"));
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical);
    Assistant assistant;
    assistant.showDocumentation(QStringLiteral("index.html"));
    EXPECT_EQ((QStringList{"C:The help viewer could not be started: the help collection " + App +
                           "/documentation/vantrel.qhc is missing"}),
              Shell.Boxes);
    EXPECT_FALSE(assistant.isRunning());
    QTest::qWait(300);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(Help, AViewerThatExitsAtOnceCostsNothingButItsLines)
{
    qputenv("FAKEVIEWER_EXIT_AT_ONCE", "1");
    Assistant assistant;
    for (int i = 0; i < 3; ++i)
        assistant.showDocumentation(QStringLiteral("index.html"));
    EXPECT_EQ(Args.arg(App), WaitForLines(1).value(0));
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

// Catches a destructor that waits for the viewer to end by itself instead
// of asking it to: its wait of 3 s runs out before the viewer is killed.
// The reference is what asking costs in this run: the same viewer started
// as a plain process, then terminated and waited for. The destructor may
// take several times that (plus a little for the scheduler on a tiny
// figure), far below the fault's seconds even when a loaded machine makes
// the reference slow.
namespace
{
qint64 msToEnd(const std::function<void()>& end)
{
    QElapsedTimer timer;
    timer.start();
    end();
    return timer.elapsed();
}
} // namespace

TEST_F(Help, TheDestructorEndsARunningViewerQuickly)
{
    QProcess plain;
    plain.start(Programs.Viewer, {QStringLiteral("-enableRemoteControl")});
    ASSERT_TRUE(plain.waitForStarted());
    QTest::qWait(100); // as long as the viewer below runs before its end
    const qint64 reference = msToEnd(
        [&]
        {
            plain.terminate();
            plain.waitForFinished(10000);
        });

    auto assistant = std::make_unique<Assistant>();
    assistant->showDocumentation(QStringLiteral("index.html"));
    WaitForLines(2);
    ASSERT_TRUE(assistant->isRunning());
    const qint64 ended = msToEnd([&] { assistant.reset(); });
    EXPECT_LE(ended, 5 * reference + 100) << "reference " << reference << " ms";
}

// Texts outside Latin-1 reach the viewer whole, as UTF-8; a line break in a
// text cannot start a second command.
TEST_F(Help, WhatsThisAsksTheViewer)
{
    Start();
    QPushButton apply(QStringLiteral("Apply"));
    QPushButton foreign(QString::fromUtf8("Сохранить 保存"));
    QWidget page;
    page.setWhatsThis(QStringLiteral("index.html"));
    QWidget twoLines;
    twoLines.setWhatsThis(QStringLiteral("key\nFakeViewerExit"));
    QWidget silent;
    for (QWidget* widget :
         {static_cast<QWidget*>(&apply), static_cast<QWidget*>(&foreign), &page, &twoLines, &silent})
    {
        QEvent whatsThis(QEvent::WhatsThis);
        QApplication::sendEvent(widget, &whatsThis);
    }
    EXPECT_EQ((QStringList{Args.arg(App), "ActivateIdentifier Apply",
                           QString::fromUtf8("ActivateIdentifier Сохранить 保存"), IndexLine,
                           "ActivateIdentifier key FakeViewerExit"}),
              WaitForLines(5));
}
