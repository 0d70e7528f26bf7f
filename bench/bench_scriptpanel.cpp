// The Scripts panel, offscreen, each figure beside a reference measured in
// the same run:
// - A paused run: the pause wait for 2 s, then a click that resumes it.
//   Goals: under 2 % of one core over the pause, and the run goes on within
//   50 ms of the click. Beside it, the same wait polling the events without
//   waiting, which spins a core.
// - Start-up with 200 script entries: the panel built (headers read, rows
//   and buttons made) with its dock still hidden. Goal: under 100 ms. Beside
//   it, a bare QTreeWidget filled with the same rows and no buttons.
#include "BenchShellMain.h"
#include "MainWindow.h"
#include "PrefData.h"
#include "ScriptPanel.h"
#include "ShellMessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace
{
constexpr int PauseMs = 2000;
constexpr int Scripts = 200;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct PauseFigures
{
    double CpuPercent = 0;
    double ResumeMs = 0;
};

// A run paused as the interpreter pauses it: the wait calls `wait` until a
// click, posted after 2 s, sets the resume request.
template <typename Wait> PauseFigures pausedRun(Wait wait)
{
    bool resumed = false;
    QElapsedTimer clickClock;
    QTimer::singleShot(PauseMs, qApp,
                       [&]
                       {
                           clickClock.start();
                           resumed = true;
                       });
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuSeconds();
    while (!resumed)
        wait();
    PauseFigures figures;
    figures.ResumeMs = clickClock.nsecsElapsed() / 1e6;
    figures.CpuPercent = 100 * (cpuSeconds() - cpuBefore) / (wall.nsecsElapsed() / 1e9);
    return figures;
}

void PausedRun(benchmark::State& state)
{
    for (auto _ : state)
    {
        const PauseFigures ours = pausedRun(&ScriptPauseProcess);
        const PauseFigures polling = pausedRun([] { QCoreApplication::processEvents(); });
        state.counters["cpu_percent_goal_2"] = ours.CpuPercent;
        state.counters["resume_ms_goal_50"] = ours.ResumeMs;
        state.counters["polling_cpu_percent"] = polling.CpuPercent;
    }
}
BENCHMARK(PausedRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Settings in a temporary home, listing 200 scripts with a header each.
struct ScriptSettings
{
    ScriptSettings()
    {
        qputenv("HOME", QFile::encodeName(Dir.path()));
        PrefGlobal::SetProgramDirectory(Dir.path());
        MainWindow::Init();
        PrefGlobal::Scripts.clear();
        for (int i = 0; i < Scripts; ++i)
        {
            ScriptData data;
            data.Path = Dir.path() + QStringLiteral("/tool%1.js").arg(i);
            QFile file(data.Path);
            if (file.open(QIODevice::WriteOnly))
                file.write("// Tool " + QByteArray::number(i) +
                           "\n// exports the selected rows\n// as CSV\nx = 1;\n");
            data.Counter = i % 17;
            data.DateTime = QDateTime::currentDateTime();
            PrefGlobal::Scripts.append(data);
        }
    }
    QTemporaryDir Dir;
};

void bareTree(QTreeWidget& tree)
{
    tree.setColumnCount(3);
    for (const ScriptData& data : PrefGlobal::Scripts)
    {
        auto* top = new QTreeWidgetItem(&tree);
        top->setText(1, data.Name);
        top->setData(2, Qt::DisplayRole, data.Counter);
        for (int row = 0; row < ScriptEntry::RowCount; ++row)
            (new QTreeWidgetItem(top))->setText(1, QStringLiteral("   File: ") + data.Path);
        top->setExpanded(true);
    }
    tree.sortItems(2, Qt::DescendingOrder);
}

void PanelOf200(benchmark::State& state)
{
    ScriptSettings settings;
    MainWindow window(qApp);
    for (auto _ : state)
    {
        QElapsedTimer clock;
        clock.start();
        auto panel = std::make_unique<ScriptPanel>(&window);
        const double ours = clock.nsecsElapsed() / 1e6;
        if (MainWindow::WdgScript->topLevelItemCount() != Scripts) state.SkipWithError("entries missing");
        panel.reset();
        QTreeWidget bare;
        clock.restart();
        bareTree(bare);
        state.counters["panel_ms_goal_100"] = ours;
        state.counters["bare_tree_ms"] = clock.nsecsElapsed() / 1e6;
    }
}
BENCHMARK(PanelOf200)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return benchShellMain(argc, argv);
}
