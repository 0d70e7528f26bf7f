// Loading and saving the settings with a large layout and script list: 400
// saved docks and 100 scripts beside every other section, the program's trace
// file switched off and the font database already warm. Goal: Load plus Save
// in under 50 ms.
//
// A start grows with the settings file's size, not faster: a start with
// 100,000 sections (sections of the program's own kinds and of others) takes
// at most 10 times a start with 10,000 (ratio goal 10).
#include "BenchGoals.h"
#include "PrefData.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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

// A program directory, home and temporary directory of the run's own under
// `root`, so that no figure reads or writes the real settings.
QString programDirectoryIn(const QTemporaryDir& root)
{
    const QString app = root.path() + "/app";
    QDir().mkpath(app);
    qputenv("HOME", QFile::encodeName(root.path() + "/home"));
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    PrefGlobal::SetProgramDirectory(app);
    return app;
}

void LoadAndSave(benchmark::State& state)
{
    QTemporaryDir root;
    const QString app = programDirectoryIn(root);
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
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["load_and_save_ms_goal_50"] = took / static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(PrefGlobal::SavedDocksList.size());
    state.counters["docks"] = PrefGlobal::SavedDocksList.size();
    state.counters["scripts"] = PrefGlobal::Scripts.size();
    PrefGlobal::Reset();
    QDir::setCurrent(current);
}
BENCHMARK(LoadAndSave)->Unit(benchmark::kMillisecond);

// Sections of every kind a hand or another program may leave: many of names
// the program does not know, with saved docks and scripts between them.
QByteArray settingsOfSections(int count)
{
    QByteArray text = "[Global]\nCreateLogFile=0\nOpenInSavedWindows=1\n";
    text.reserve(count * 40);
    for (int n = 0; n < count; ++n)
    {
        const QByteArray number = QByteArray::number(n);
        if (n % 100 == 1)
            text += "[Script" + number + "]\nPath=/home/user/scripts/s" + number + ".js\nCounter=1\n";
        else if (n % 100 == 2)
            text += "[SaveDocks.Dock" + number + "]\nName=/data/run" + number + ".tq\nTab_number=" + number +
                    "\n";
        else
            text += "[Extra." + number + "]\nKey=value " + number + "\n";
    }
    return text;
}

double secondsToStart(const QString& app, const QByteArray& settings)
{
    QFile file(app + "/Vantrel.ini");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(settings) < 0) return -1;
    file.close();
    QFile::remove(app + "/Vantrel.ini.damaged");
    PrefGlobal::Reset();
    const auto start = std::chrono::steady_clock::now();
    PrefGlobal::Load();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StartTimeGrowsWithTheSettings(benchmark::State& state)
{
    QTemporaryDir root;
    const QString app = programDirectoryIn(root);
    const QString current = QDir::currentPath();
    double small = 0;
    double large = 0;
    const QByteArray smallText = settingsOfSections(10000);
    const QByteArray largeText = settingsOfSections(100000);
    for (auto _ : state)
    {
        // In turns, so that other work on the machine weighs on both alike;
        // the fastest start of each is the one it disturbed least.
        std::vector<double> smalls, larges;
        for (int run = 0; run < 5; ++run)
        {
            smalls.push_back(secondsToStart(app, smallText));
            larges.push_back(secondsToStart(app, largeText));
        }
        small = *std::min_element(smalls.begin(), smalls.end());
        large = *std::min_element(larges.begin(), larges.end());
    }
    printf("  start with  10,000 sections  %.3f s\n", small);
    printf("  start with 100,000 sections  %.3f s (%.1f times)\n", large, large / small);
    state.counters["small_s"] = small;
    state.counters["large_s"] = large;
    state.counters["ratio_goal_10"] = large / small;
    PrefGlobal::Reset();
    QDir::setCurrent(current);
}
BENCHMARK(StartTimeGrowsWithTheSettings)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Warm the font database, as the running program has it by the time it saves.
    QFontDatabase().families();
    return benchRunWithGoals(argc, argv);
}
