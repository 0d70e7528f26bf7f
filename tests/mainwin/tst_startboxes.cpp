// What the settings meet at the start, before any window exists, is in the
// System Log at once and in a box once the main window is up: one box per
// problem, over the shown window, before anything else asks the user.
#include "WindowFixture.h"
#include "SystemLogPlainText.h"
#include "file_permissions.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <ostream>

#include <sys/stat.h>

namespace
{
struct StartProblem
{
    const char* Name;
    const char* File; // below the root of the fixture
    bool Fifo;        // else a file of mode 000
    const char* Reason;
    const char* Consequence;
};

const char* const SettingsKept = "this run starts with the default settings and does not save them to it";
const char* const FormatsKept =
    "this run has the predefined import formats only and does not save formats to it";
} // namespace

using StartBoxes = WindowFixture;

TEST_F(StartBoxes, SettingsProblemsAreBoxedOnceTheWindowIsUp)
{
    const StartProblem cases[] = {
        {"settings file a FIFO", "app/Vantrel.ini", true, "Not a regular file", SettingsKept},
        {"formats file a FIFO", "app/TqFormats.ini", true, "Not a regular file", FormatsKept},
        {"settings file of mode 000", "home/Vantrel/Vantrel.ini", false, "Permission denied", SettingsKept},
    };
    for (const StartProblem& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const QString path = Root.path() + "/" + c.File;
        const QByteArray encoded = QFile::encodeName(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        if (c.Fifo)
        {
            ASSERT_EQ(0, mkfifo(encoded.constData(), 0600));
        }
        else
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("[Global]\nLargeIcons=1\n");
            file.close();
            ASSERT_EQ(0, chmod(encoded.constData(), 0));
        }
        const QString message = QString("Cannot read %1: %2; %3").arg(path, c.Reason, c.Consequence);

        // As at the program's start: no messages installed while the
        // settings load; the window's panels take the System Log lines.
        ShellMessages::Install(nullptr);
        bool windowShown = false;
        bool inSystemLog = false;
        ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Warning);
        answer.WhileOpen = [&]
        {
            windowShown = Window && Window->isVisible();
            inSystemLog =
                MessagePanels::TxeditSystem && MessagePanels::TxeditSystem->toPlainText().contains(message);
        };
        Shell.Answers << answer;
        {
            vtltest::FilePermissionsBind asAnyUser;
            if (!c.Fifo && !asAnyUser.Holds())
            {
                ShellMessages::Install(&Shell);
                Shell.Answers.clear();
                QFile::remove(path);
                GTEST_SKIP() << "this thread cannot give up reading every file: the mode-000 case is not run";
            }
            MainWindow::Init();
            ASSERT_TRUE(Shell.Boxes.isEmpty())
                << "no box before the window: " << Shell.Boxes.join("\n").toStdString();
            Window = new MainWindow(qApp);
            ASSERT_TRUE(Shell.Boxes.isEmpty())
                << "no box before the window: " << Shell.Boxes.join("\n").toStdString();
            Window->ShowAllWindows();
        }
        EXPECT_EQ(Shell.Boxes, QStringList{"W:" + message});
        EXPECT_TRUE(windowShown) << "the box came before the window";
        EXPECT_TRUE(inSystemLog) << "the System Log names it";
        EXPECT_TRUE(Shell.Answers.isEmpty());

        // A later problem is boxed at once.
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        ShellMessages::Report("later");
        EXPECT_EQ(Shell.Boxes.last(), "W:later");

        delete Window;
        Window = nullptr;
        PrefGlobal::Reset();
        ShellMessages::Install(&Shell);
        Shell.Boxes.clear();
        Shell.Shown.clear();
        ASSERT_TRUE(QFile::remove(path));
        QFile::remove(App + "/Vantrel.ini");
        QFile::remove(App + "/TqFormats.ini");
    }
}

// Two problems at the start: both boxes come, in the order they were met,
// each over the shown main window, and each is in the System Log.
TEST_F(StartBoxes, EveryProblemOfTheStartIsBoxedOverTheWindow)
{
    const QString settings = App + "/Vantrel.ini";
    const QString formats = App + "/TqFormats.ini";
    for (const QString& path : {settings, formats})
        ASSERT_EQ(0, mkfifo(QFile::encodeName(path).constData(), 0600));
    const QStringList messages{
        QString("Cannot read %1: Not a regular file; %2").arg(settings, SettingsKept),
        QString("Cannot read %1: Not a regular file; %2").arg(formats, FormatsKept),
    };
    ShellMessages::Install(nullptr);
    QList<bool> shownOverWindow;
    QStringList logged;
    for (int i = 0; i < messages.size(); ++i)
    {
        ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Warning);
        answer.WhileOpen = [&]
        {
            shownOverWindow << (Window && Window->isVisible() && Shell.Shown.last().Parent == Window);
            if (MessagePanels::TxeditSystem) logged << MessagePanels::TxeditSystem->toPlainText();
        };
        Shell.Answers << answer;
    }
    MainWindow::Init();
    Window = new MainWindow(qApp);
    ASSERT_TRUE(Shell.Boxes.isEmpty())
        << "no box before the window: " << Shell.Boxes.join("\n").toStdString();
    Window->ShowAllWindows();

    EXPECT_EQ(Shell.Boxes, (QStringList{"W:" + messages[0], "W:" + messages[1]}));
    EXPECT_EQ(shownOverWindow, (QList<bool>{true, true}));
    ASSERT_EQ(logged.size(), 2);
    for (const QString& message : messages)
        EXPECT_TRUE(logged.first().contains(message)) << "the System Log names it: " << message.toStdString();
    EXPECT_TRUE(Shell.Answers.isEmpty());
    ShellMessages::Install(&Shell);
}

// A window closed before it was up leaves no box waiting for the next.
TEST_F(StartBoxes, AWindowNeverShownLeavesNoBoxWaiting)
{
    const QString path = App + "/Vantrel.ini";
    ASSERT_EQ(0, mkfifo(QFile::encodeName(path).constData(), 0600));
    MainWindow::Init();
    Window = new MainWindow(qApp);
    delete Window;
    Window = nullptr;
    ShellMessages::Install(&Shell);
    ShellMessages::Report("now");
    EXPECT_EQ(Shell.Boxes, QStringList{"W:now"});
}

// No folder may take the settings: the start shows no box and says so in
// one System Log line; the first change that cannot be saved is told once,
// in a box over the shown window, and the next change says nothing.
TEST_F(StartBoxes, NoSettingsFolderIsToldAtTheFirstChangeOverTheWindow)
{
    // a file where both folders would be: neither can be made
    const QString blocked = Root.path() + "/blocker";
    {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    qputenv("HOME", QFile::encodeName(blocked + "/home"));
    PrefGlobal::SetProgramDirectory(blocked + "/app");
    const QString startLine = "Settings: this user may write neither " + blocked +
                              "/app/ (Not a directory) nor " + blocked +
                              "/home/Vantrel/ (Not a directory); the settings start from the defaults "
                              "and are kept until the run ends";
    const QString told =
        "Cannot write Vantrel.ini in the folder " + blocked +
        "/home/Vantrel/: Not a directory; the settings changed in this run are kept until it ends";

    ShellMessages::Install(nullptr);
    MainWindow::Init();
    Window = new MainWindow(qApp);
    Window->ShowAllWindows();
    EXPECT_TRUE(Shell.Boxes.isEmpty()) << Shell.Boxes.join("\n").toStdString();
    ASSERT_TRUE(MessagePanels::TxeditSystem);
    EXPECT_EQ(MessagePanels::TxeditSystem->toPlainText().count(startLine), 1)
        << MessagePanels::TxeditSystem->toPlainText().toStdString();
    EXPECT_TRUE(PrefGlobal::LocationLine().isEmpty());

    bool overWindow = false;
    ScriptedAnswer answer(QMessageBox::Ok, BoxKind::Warning);
    answer.WhileOpen = [&] { overWindow = Window->isVisible() && Shell.Shown.last().Parent == Window; };
    Shell.Answers << answer;
    PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
    PrefGlobal::Save();
    PrefGlobal::DebugLevel = 3;
    PrefGlobal::Save();

    EXPECT_EQ(Shell.Boxes, QStringList{"W:" + told});
    EXPECT_TRUE(overWindow) << "the box is placed over the window";
    EXPECT_EQ(MessagePanels::TxeditSystem->toPlainText().count(told), 1);
    EXPECT_TRUE(Shell.Answers.isEmpty());
    ShellMessages::Install(&Shell);
}
