/*
 * Runs the whole life of the GUI process in one call. Tracing and the registrations come first,
 * then the application object, the settings, the main window and the event loop. After the loop
 * the settings are saved, the window is deleted, tracing ends and the application object goes
 * last. A filter on the main window feeds the caller's hooks with times from two clocks, both of
 * which live on the stack of VantrelMain.
 */
#include "VantrelMain.h"

#include "TabGraphFactory.h"
#include "FileNameCodec.h"
#include "ScriptLibrarySetup.h"
#include "MainWindow.h"
#include "MyProxyStyle.h"
#include "PrefData.h"
#include "Resources.h"
#include "ScriptLibs.h"
#include "ScriptTracer.h"
#include "ShellMessages.h"
#include "TqReader.h"
#include "TqTable.h"
#include "VtlGlobals.h"
#include "antlr_tq.h"
#include "conprint.h"
#include "ptq.h"
#include "regexp.h"
#include "thread.h"
#include "timer.h"
#include "tq.h"
#include "trdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace
{
void startTracing()
{
    conpInit(0);
    Halvo::THREAD::InitOnce();
    Halvo::TIMER::InitOnce();
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(PrefGlobal::DebugLevel, true, nullptr, 1, false);
}

// Every class is constructed after TQ::Init, with the output mask of "SYS".
void constructTraceClasses()
{
    Halvo::TQCLASS* const classes[] = {&tqTear,  &tqGui,    &tqSysLog,    &tqUpgrade,
                                       &tqAntlr, &tqScript, &TqTable::Tq, &TqReader::Tq};
    for (Halvo::TQCLASS* cls : classes)
        cls->Construct(Halvo::TQ::Sys.Mask);
}

// A pattern that spent its step budget is reported as a warning-level record.
void reportRegexDiagnostic(const char* text)
{
    // The text goes in as an argument, not as the format, so a percent sign in a pattern is
    // printed as it is.
    Halvo::TQ::Print(tqScript, 0, 0, "MatchExact", "%s", text);
}

QByteArray versionLine()
{
    return QByteArray("Vantrel version: ") + MainWindow::VersionText + ", " + MainWindow::BuildInformation();
}

// Watches the main window for its first paint, for the start-up hooks.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(const StartupHooks& hooks, const QElapsedTimer& clock, QElapsedTimer& closeClock)
        : Hooks(hooks), Clock(clock), CloseClock(closeClock)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets the window handle the event as usual. Seen limits the hooks to the
        // first paint, since later repaints come through here too.
        if (event->type() != QEvent::Paint || Seen) return false;
        Seen = true;
        // A filter runs before the window's own handling, so the time taken is that of the paint
        // event's arrival.
        if (Hooks.FirstPaint) Hooks.FirstPaint(Clock.nsecsElapsed() / 1e9);
        if (Hooks.CloseAfterFirstPaint)
        {
            QPointer<QWidget> window = qobject_cast<QWidget*>(watched);
            // The close waits for the event loop, so the window is not closed inside its own paint
            // event. The guarded pointer turns null if the window is deleted before the call
            // comes.
            QTimer::singleShot(0,
                               [this, window]
                               {
                                   CloseClock.start();
                                   if (window) window->close();
                               });
        }
        return false;
    }

private:
    // Held by reference: the hooks and both clocks must outlive the watch. VantrelMain declares
    // the clocks before it, so they are destroyed after it.
    const StartupHooks& Hooks;
    const QElapsedTimer& Clock;
    QElapsedTimer& CloseClock;
    bool Seen = false;
};
} // namespace

namespace
{
// Started in /home/u, "a.txt" becomes "/home/u/a.txt"; a name that is already absolute keeps its
// folder, and an empty one stays empty.
QStringList absoluteNames(const QStringList& names)
{
    QStringList absolute;
    for (const QString& name : names)
        absolute << (name.isEmpty() ? name : QFileInfo(name).absoluteFilePath());
    return absolute;
}
} // namespace

int VantrelMain(int argc, char* argv[], const StartupHooks& hooks)
{
    // Started ahead of everything else, so that the first-paint time includes tracing and the
    // registrations.
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer closeClock;

    startTracing();
    constructTraceClasses();
    SetRegexDiagnosticHook(&reportRegexDiagnostic);
    ScriptCreateLibraryLists();
    ScriptLibrarySetup::RegisterScriptLibraries();
    RegisterGraphTab();
    Resources::Register();

    // before the application object: it decodes the command line's names
    FileNameCodec::Install();
    // Held by pointer because it has to be destroyed at a chosen point below, before the function
    // returns.
    auto app = std::make_unique<QApplication>(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":Res/appmain.ico")));
    QCoreApplication::setApplicationName(QStringLiteral("Vantrel"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tessory"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(MainWindow::VersionText));
    // The application takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new MyProxyStyle);
    // The user names files from the folder he started the program in; the
    // settings' load moves the working folder to the program's own.
    const QStringList files = absoluteNames(QCoreApplication::arguments().mid(1));

    MainWindow::Init();
    Halvo::TQ::CtrlTrace(tqGui, 0, TQFLAGS_PROCSTART, "PROCESS STARTED:  %s, TID=%lld",
                         Halvo::THREAD::ProcessName, static_cast<long long>(Halvo::THREAD::ProcessId));
    const QByteArray version = versionLine();
    Halvo::TQ::CtrlTrace(tqGui, 0, TQFLAGS_VERINFO, "%s", version.constData());

    auto* window = new MainWindow(app.get());
    // Installed before the windows are shown, so that the first paint cannot be missed.
    FirstPaintWatch watch(hooks, clock, closeClock);
    window->installEventFilter(&watch);
    MainWindow::PrintToSystemLog(QString::fromUtf8(version));
    const QString location = PrefGlobal::LocationLine();
    if (!location.isEmpty()) MainWindow::PrintToSystemLog(location);
    Halvo::TQ::Trace(tqGui, 0, "Qt version: %s", QT_VERSION_STR);
    window->setWindowTitle(QStringLiteral("Vantrel"));
    window->ShowAllWindows();
    // What the toolkit left of the command line names files: opened once the
    // window is up, as a drop would be.
    QTimer::singleShot(0, window, [window, files] { window->Incoming().OpenCommandLine(files); });
    QApplication::exec();

    PrefGlobal::Save();
    // Events sent while the window is being destroyed no longer reach the watch.
    window->removeEventFilter(&watch);
    delete window;
    VtlGlobals::ReleaseCopyInfo();
    // The clock is valid only if the watch asked for the close; after a close by the user the hook
    // gets 0.0.
    if (hooks.Closed) hooks.Closed(closeClock.isValid() ? closeClock.nsecsElapsed() / 1e9 : 0.0);
    Halvo::TQ::End();
    Halvo::PTQ::End();
    // Widgets need the application object while they are destroyed, so it goes after the window.
    app.reset();
    return 0;
}
