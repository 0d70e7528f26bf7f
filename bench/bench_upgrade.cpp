// The update check must never hold up the interface: a 50 MB package comes
// from a slow loopback server (about 10 MB/s) while a 10 ms timer ticks on
// the GUI thread. Goal: no gap between two ticks longer than 100 ms. The
// reference is the longest gap of the same timer in an idle window, measured
// in the same run.
#include "BenchGoals.h"
#include "DownloadManager.h"
#include "ExternalPrograms.h"
#include "LoopbackServer.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "Upgrade.h"
#include "UserDialogs.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr qint64 PackageBytes = 50LL * 1024 * 1024;

class LoopbackPrograms : public ExternalPrograms
{
public:
    QString Base;
    QString UpdateServerAddress() override { return Base + "/downloads/"; }
    bool IsAllowedPackageSource(const QUrl& url) override { return url.toString().startsWith(Base + "/"); }
    bool StartDetached(const QString&, const QStringList&) override { return false; }
};

// The question after the download is answered No: nothing runs.
class NoToEverything : public UserDialogs
{
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }
    QMessageBox::StandardButton Warning(QWidget*, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        Failure = text;
        return QMessageBox::Ok;
    }
    QString Failure;
};

// The longest pause between two ticks of a 10 ms timer while `running`.
template <typename Running> double longestTickGapMs(Running running)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout,
                     [&]
                     {
                         const qint64 now = clock.nsecsElapsed();
                         longest = std::max(longest, now - last);
                         last = now;
                     });
    tick.start(10);
    while (running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return longest / 1e6;
}

void PackageDownloadKeepsTheInterfaceAlive(benchmark::State& state)
{
    for (auto _ : state)
    {
        LoopbackServer server;
        server.SetBody("/downloads/version", "");
        LoopbackRoute slow;
        slow.Type = LoopbackRoute::Kind::Slow;
        slow.SlowSize = PackageBytes;
        slow.BytesPerTick = 100 * 1024;
        server.Set("/downloads/vantrel_inst.exe", slow);
        LoopbackPrograms programs;
        programs.Base = server.Base();
        ExternalPrograms::Install(&programs);
        NoToEverything dialogs;
        UserDialogs::Install(&dialogs);
        PrefGlobal::ForceUpgradeFromGui = 3;

        QWidget window;
        window.resize(400, 300);
        window.show();
        QElapsedTimer timer;
        timer.start();
        Upgrade::RunFromCommand();
        const double busy = longestTickGapMs([] { return MainWindow::TqUpgrader != nullptr; });
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (server.SlowSent != PackageBytes || !dialogs.Failure.isEmpty())
            state.SkipWithError(("the package did not arrive: " + dialogs.Failure).toUtf8().constData());

        QElapsedTimer idleTimer;
        idleTimer.start();
        const double idle = longestTickGapMs([&] { return idleTimer.elapsed() < 2000; });

        state.counters["longest_tick_gap_ms_goal_100"] = busy;
        state.counters["idle_longest_tick_gap_ms"] = idle;
        state.counters["download_MB_per_s"] = PackageBytes / seconds / 1e6;
        UserDialogs::Install(nullptr);
        ExternalPrograms::Install(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(PackageDownloadKeepsTheInterfaceAlive)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &tqUpgrade})
    {
        cls->Construct(0);
        cls->Mask = 0; // the check's trace lines would bury the figures
    }
    // Settings and downloads in a directory of the run's own.
    QTemporaryDir root;
    for (const char* dir : {"/home", "/app", "/tmp"})
        QDir().mkpath(root.path() + dir);
    qputenv("HOME", QFile::encodeName(root.path() + "/home"));
    qputenv("TMPDIR", QFile::encodeName(root.path() + "/tmp"));
    PrefGlobal::SetProgramDirectory(root.path() + "/app");
    PrefGlobal::Load();
    const int status = benchRunWithGoals(argc, argv);
    PrefGlobal::Reset();
    return status;
}
