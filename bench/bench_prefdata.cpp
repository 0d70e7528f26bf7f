// Loading and saving the settings with a large layout and script list: 400
// saved docks and 100 scripts beside every other section, the program's trace
// file switched off and the font database already warm. Goal: Load plus Save
// in under 50 ms.
#include "BenchGoals.h"
#include "PrefData.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

QByteArray largeSettings()
{
    QByteArray text = "[Global]\nCreateLogFile=0\n";
    for (int n = 0; n < 400; ++n)
    {
        text += "[SaveDocks.Dock" + QByteArray::number(n) + "]\nName=/data/traces/run" +
                QByteArray::number(n) +
                ".tq\nMAX=0\nMIN=0\nX=10\nY=20\nH=600\nW=800\nWindow_number=" + QByteArray::number(n % 7) +
                "\nDock_number=" + QByteArray::number(n % 3) + "\nTab_number=" + QByteArray::number(n) +
                "\nDock_area=8\n";
    }
    for (int n = 0; n < 100; ++n)
    {
        text += "[Script" + QByteArray::number(n) + "]\nPath=/home/user/scripts/s" + QByteArray::number(n) +
                ".js\nCounter=" + QByteArray::number(n) +
                "\nDateTime=2026-12-01T10:00:00\nExecTime=123456\nStatus=0\n";
    }
    return text;
}

void LoadAndSave(benchmark::State& state)
{
    QTemporaryDir root;
    const QString app = root.path() + "/app";
    QDir().mkpath(app);
    qputenv("HOME", QFile::encodeName(root.path() + "/home"));
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    PrefGlobal::SetProgramDirectory(app);
    QFile file(app + "/Vantrel.ini");
    if (!file.open(QIODevice::WriteOnly) || file.write(largeSettings()) < 0)
    {
        state.SkipWithError("cannot write the settings file");
        return;
    }
    file.close();
    const QString current = QDir::currentPath();
    PrefGlobal::Load(); // the first start adds the missing keys

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        PrefGlobal::Load();
        // A change, as every save after the preferences dialog has one.
        PrefGlobal::LargeIcons = !PrefGlobal::LargeIcons;
        PrefGlobal::Save();
    }
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["load_and_save_ms_goal_50"] = took / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(PrefGlobal::SavedDocksList.size());
    state.counters["docks"] = PrefGlobal::SavedDocksList.size();
    state.counters["scripts"] = PrefGlobal::Scripts.size();
    PrefGlobal::Reset();
    QDir::setCurrent(current);
}
BENCHMARK(LoadAndSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Warm the font database, as the running program has it by the time it saves.
    QFontDatabase().families();
    return benchRunWithGoals(argc, argv);
}
