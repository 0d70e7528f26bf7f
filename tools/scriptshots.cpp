// scriptshots: pictures of the Scripts panel in a document tab, for a look at
// what it draws (the first script's name 30 characters long). Run under a virtual screen (xvfb-run -s
// "-screen 0 1600x1000x24"); the settings and scripts live in a temporary directory, the PNGs go to the
// directory given (default: the current one):
//   panels.png          a table tab's side panels at their opening width
//   scripts.png         four entries: never run, completed, stopped after
//                       errors, and one whose file is missing
//   scripts-paused.png  the same panel during a paused run
#include "ComActionId.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ScriptBase.h"
#include "ScriptPanel.h"
#include "ScriptRunner.h"
#include "ShellMessages.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabBase.h"
#include "TabTable.h"
#include "TqTable.h"
#include "ptq.h"
#include "tq.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace
{
// A run that lets the interface handle its events until it is stopped.
class PausingRun : public ScriptRun
{
public:
    Outcome Run() override
    {
        while (!StopRequest)
            ScriptBase::ScriptPauseCallback();
        return Outcome::Stopped;
    }
    const std::string& ErrorText() const override { return Error; }
    void TogglePause() override { PauseRequest = !PauseRequest; }
    bool IsPaused() const override { return PauseRequest; }
    void Stop() override { StopRequest = true; }

private:
    bool PauseRequest = false;
    bool StopRequest = false;
    std::string Error;
};

class PausingRunner : public ScriptRunner
{
public:
    std::unique_ptr<ScriptRun> Create(const std::string&, std::string&) override
    {
        return std::make_unique<PausingRun>();
    }
    void SetEventCallback(std::function<void()>) override {}
};

QByteArray scriptSection(int n, const QString& path, int counter, int status, qint64 execTime)
{
    return "[Script" + QByteArray::number(n) + "]\nPath=" + QFile::encodeName(path) +
           "\nCounter=" + QByteArray::number(counter) +
           "\nDateTime=2026-12-11T09:14:05\nExecTime=" + QByteArray::number(execTime) +
           "\nStatus=" + QByteArray::number(status) + "\n";
}

QString writeScript(const QString& dir, const char* name, const QByteArray& header)
{
    const QString path = dir + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(header + "x = 1;\n");
    return path;
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::PlainLook);

    const QString dir = app.Root();
    QByteArray ini;
    ini += scriptSection(
        0, writeScript(dir, "new.js", "// Nightly regression summary 042\n// writes the rows as CSV\n"), 0, 0,
        0);
    ini += scriptSection(1, writeScript(dir, "sum.js", "// Sum of durations\n// adds the call times\n"), 12,
                         0, 1234567);
    ini += scriptSection(2, writeScript(dir, "broken.js", "// Broken filter\n"), 3, 3, 52000);
    ini += scriptSection(3, dir + "/gone.js", 1, 2, 0);
    QFile iniFile(dir + "/Vantrel.ini");
    if (iniFile.open(QIODevice::WriteOnly)) iniFile.write(ini);
    iniFile.close();

    PausingRunner runner;
    ScriptRunner::Installed = &runner;
    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->resize(1200, 800);
    window->ShowAllWindows();
    auto* table = new TqTable(nullptr, "trace.tq", prefTqTable);
    for (int i = 0; i < 40; ++i)
        table->NewRecord()->ProcessLine4Client(false);
    auto* tab = new TabTable(table, nullptr, nullptr);
    tab->SetSourceKind(-2);
    tab->PostConstruct();
    tab->setWindowTitle("trace.tq");
    window->AddTearOffDock(Qt::TopDockWidgetArea, tab, 0);
    window->SetTabActive(tab, false);
    shotsSettle();
    shotsSave(window->grab(), "panels.png");
    window->Action(ScriptOnOffCommand)->trigger();
    MainWindow::WdgScript->expandAll();
    shotsSettle();
    shotsSave(window->grab(), "scripts.png");

    // The run starts, is paused, and the picture is taken from inside its
    // wait; then the run is stopped.
    QTimer::singleShot(0, qApp, [window] { window->ScriptRun(); });
    QTimer::singleShot(300, qApp,
                       [window]
                       {
                           window->ScriptRun(); // pause
                           QTimer::singleShot(200, qApp,
                                              [window]
                                              {
                                                  shotsSave(window->grab(), "scripts-paused.png");
                                                  window->ScriptStop();
                                              });
                       });
    MainWindow::LastRunnedScriptInd = 1;
    QTest::qWait(800);
    delete window;
    ScriptRunner::Installed = nullptr;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
