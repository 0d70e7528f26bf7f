// The help as a user gets it: the collection built beside the program, and
// the real help viewer started on it by the program's own driver, on a
// display of the test's own, showing the manual's first page.

#include "Assistant.h"
#include "PrefData.h"
#include "ScriptedShell.h"
#include "run_command.h"
#include "temp_dir.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

constexpr int ViewerWaitMs = 60000;

// An X server of the test's own; its display is free whatever else runs.
class OwnDisplay
{
public:
    OwnDisplay()
    {
        Server.setProgram(QStringLiteral("Xvfb"));
        Server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x900x24")});
        Server.start(QIODevice::ReadOnly);
        if (!Server.waitForStarted(10000)) return;
        QElapsedTimer timer;
        timer.start();
        QByteArray number;
        while (!number.endsWith('\n') && timer.elapsed() < 20000 && Server.state() == QProcess::Running)
            if (Server.waitForReadyRead(500)) number += Server.readAllStandardOutput();
        if (number.endsWith('\n')) Name = ":" + QString::fromLatin1(number.trimmed());
    }
    ~OwnDisplay()
    {
        Server.terminate();
        if (!Server.waitForFinished(5000)) Server.kill();
        Server.waitForFinished(5000);
    }
    QString Name; // empty when the server did not come up

    // The names of the windows on the display, as xwininfo lists them.
    std::string WindowNames() const
    {
        return vtltest::runCommand("xwininfo -root -tree -display " + Name.toStdString() + " 2>/dev/null")
            .Out;
    }

private:
    QProcess Server;
};

// Environment variables changed while the object lives.
class ScopedEnvironment
{
public:
    void Set(const char* name, const QByteArray& value)
    {
        Saved.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
            it->WasSet ? qputenv(it->Name, it->Value) : qunsetenv(it->Name);
    }

private:
    struct Entry
    {
        const char* Name;
        QByteArray Value;
        bool WasSet;
    };
    std::vector<Entry> Saved;
};

const QString ProgramDir = QStringLiteral(PROGRAM_DIR);

} // namespace

TEST(HelpCollection, IsBuiltBesideTheProgramWithEveryPage)
{
    const QFileInfo collection(ProgramDir + "/documentation/vantrel.qhc");
    ASSERT_TRUE(collection.exists()) << collection.filePath().toStdString();
    const QFileInfo documentation(ProgramDir + "/documentation/vantrel.qch");
    ASSERT_TRUE(documentation.exists());
    // The pages are compressed inside; the manual is far more than one page.
    EXPECT_GT(documentation.size(), 20000);
}

// The viewer runs on a display of its own, never on the test's headless
// platform, so that its window can be seen; a viewer that does not show one
// within the time fails the test.
TEST(HelpViewer, ShowsItsWindowOnTheManualsFirstPage)
{
    OwnDisplay display;
    ASSERT_FALSE(display.Name.isEmpty()) << "Xvfb did not start";
    vtltest::TempDir home;
    ScopedEnvironment environment;
    environment.Set("DISPLAY", display.Name.toLatin1());
    environment.Set("QT_QPA_PLATFORM", "xcb");
    // The viewer keeps a copy of the collection and its settings per user.
    environment.Set("HOME", QByteArray::fromStdString(home.Path));
    environment.Set("XDG_DATA_HOME", QByteArray::fromStdString(home.Path + "/data"));
    environment.Set("XDG_CONFIG_HOME", QByteArray::fromStdString(home.Path + "/config"));
    environment.Set("XDG_RUNTIME_DIR", QByteArray::fromStdString(home.Path));

    ScriptedShell shell;
    PrefGlobal::ProgrammStartPath = ProgramDir;
    Assistant viewer;
    viewer.showDocumentation(QStringLiteral("index.html"));
    EXPECT_TRUE(shell.Boxes.isEmpty()) << shell.Boxes.join('\n').toStdString();
    ASSERT_TRUE(viewer.isRunning());

    // The window bears the title the collection gives the viewer.
    std::string windows;
    bool shown = false;
    QElapsedTimer waited;
    waited.start();
    while (!shown && waited.elapsed() < ViewerWaitMs)
    {
        QTest::qWait(250);
        windows = display.WindowNames();
        shown = windows.find("\"Vantrel Help\"") != std::string::npos;
    }
    EXPECT_TRUE(shown) << windows;
    EXPECT_TRUE(viewer.isRunning());
}
