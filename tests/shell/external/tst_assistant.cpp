/*
 * Drives the help viewer along three routes, the window's action 13, direct Assistant calls and
 * WhatsThis events, and judges each run by what a fake viewer process writes to a log file. The
 * fixture hands that file's path over in the environment, so it has to be set before a viewer
 * starts. By the expected logs, a start writes the viewer's arguments as one line and a command
 * received adds another. The viewer runs as a separate process, so tests wait for a number of
 * lines before they compare.
 */
#include "Assistant.h"
#include "ExternalFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QWhatsThis>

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
        // A child process gets its environment when it is launched, so a change made later would
        // not reach a viewer already running. encodeName gives the 8-bit form of the path that
        // qputenv takes.
        qputenv("FAKEVIEWER_LOG", QFile::encodeName(LogPath));
        qunsetenv("FAKEVIEWER_EXIT_AT_ONCE");
        PrefGlobal::ProgrammStartPath = App;
    }
    void TearDown() override
    {
        qunsetenv("FAKEVIEWER_EXIT_AT_ONCE");
        WindowFixture::TearDown();
    }

    // A log that can't be opened counts as zero lines, which lets a caller poll before the viewer
    // has created it. Splitting "a\nb\n" gives "a", "b" and an empty string; the empty one is
    // removed so that the size is the number of lines written.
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
        // qWaitFor keeps processing events while it polls, for up to 10 s. A timeout records a
        // failure but does not end the test, and the lines found so far are still returned, so the
        // caller's comparison shows what did arrive.
        if (!QTest::qWaitFor([&] { return Log().size() >= count; }, 10000))
            ADD_FAILURE() << "viewer lines missing";
        return Log();
    }
};
} // namespace

TEST_F(Help, TwoRequestsStartTheViewerOnceAndSendTwoPages)
{
    Start();
    Window->Action(13)->trigger();
    Window->Action(13)->trigger();
    // One line of arguments followed by two pages shows that the second trigger used the viewer
    // already running.
    EXPECT_EQ((QStringList{Args.arg(App), IndexLine, IndexLine}), WaitForLines(3));
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

TEST_F(Help, AViewerThatEndedIsStartedAgain)
{
    Assistant assistant;
    assistant.showDocumentation(QStringLiteral("index.html"));
    assistant.sendCommand(QStringLiteral("FakeViewerExit"));
    ASSERT_EQ((QStringList{Args.arg(App), IndexLine, "FakeViewerExit"}), WaitForLines(3));
    // The logged exit command proves that it was received, not that the process has ended. Without
    // this wait the next request could still find the old viewer running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !assistant.isRunning(); }, 10000));

    assistant.showDocumentation(QStringLiteral("page2.html"));
    // The second viewer appends to the same log: the first run holds indexes 0 to 2, so the new
    // arguments are at 3 and the new page at 4. value() gives an empty string for an absent index,
    // so a short log fails the comparison instead of asserting.
    EXPECT_EQ(Args.arg(App), WaitForLines(5).value(3));
    EXPECT_EQ("SetSource qthelp://vantrel/documenation/page2.html", Log().value(4));
    EXPECT_TRUE(assistant.isRunning());
}

TEST_F(Help, AMissingViewerGivesTheCriticalBox)
{
    Programs.Viewer = Root.path() + "/no/assistant";
    // Two answers, because both the page request and the command try to launch the viewer and each
    // failure shows its own box.
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical)
                  << ScriptedAnswer(QMessageBox::Ok, BoxKind::Critical);
    Assistant assistant;
    assistant.showDocumentation(QStringLiteral("index.html"));
    assistant.sendCommand(QStringLiteral("ActivateIdentifier x"));
    const QString text = "C:Unable to launch Qt Assistant (" + Programs.Viewer + ")";
    EXPECT_EQ((QStringList{text, text}), Shell.Boxes);
    ASSERT_FALSE(Shell.Shown.isEmpty());
    EXPECT_EQ("Vantrel", Shell.Shown.first().Title);
    EXPECT_FALSE(assistant.isRunning());
}

TEST_F(Help, AViewerThatExitsAtOnceCostsNothingButItsLines)
{
    qputenv("FAKEVIEWER_EXIT_AT_ONCE", "1");
    Assistant assistant;
    for (int i = 0; i < 3; ++i)
        assistant.showDocumentation(QStringLiteral("index.html"));
    // Just the first line is compared; how many lines follow from viewers that end at once is left
    // open. The point is that no box appears.
    EXPECT_EQ(Args.arg(App), WaitForLines(1).value(0));
    EXPECT_TRUE(Shell.Boxes.isEmpty());
}

// Catches a destructor that waits for the viewer to end by itself instead
// of asking it to: its wait of 3 s runs out before the viewer is killed.
// Ending the fake viewer takes milliseconds; the limit is half the fault's
// time, which a loaded machine leaves far above the figure.
TEST_F(Help, TheDestructorEndsARunningViewerQuickly)
{
    QElapsedTimer timer;
    {
        Assistant assistant;
        assistant.showDocumentation(QStringLiteral("index.html"));
        // The timing starts after the viewer has logged its page, so start-up time is not counted.
        // The end of the block runs the destructor, and the timer lives outside it to measure
        // that.
        WaitForLines(2);
        ASSERT_TRUE(assistant.isRunning());
        timer.start();
    }
    EXPECT_LT(timer.elapsed(), 1500);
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
    // A button without a help text is looked up by its caption, a page name opens that page, and
    // another text is sent as an identifier with its line break turned into a blank. The plain
    // widget has neither text nor caption and adds no line.
    EXPECT_EQ((QStringList{Args.arg(App), "ActivateIdentifier Apply",
                           QString::fromUtf8("ActivateIdentifier Сохранить 保存"), IndexLine,
                           "ActivateIdentifier key FakeViewerExit"}),
              WaitForLines(5));
}
