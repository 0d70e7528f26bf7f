// Start-up and closing of the program itself, each run a child process
// (tools/startprobe) offscreen with a warm font cache: the time from the
// start of the program's main to the first paint of the main window, and
// from the close request to the end of shut-down with the settings saved.
// Medians of five runs, for a first start and for a settings file of 500
// sections, beside a bare program that shows a QMainWindow.
// Goals: start-up under 0.5 s, closing under 0.2 s.
#include "BenchGoals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int Runs = 5;

struct Times
{
    double FirstPaint = -1;
    double Closed = -1;
};

double figure(const QString& output, const char* key)
{
    for (const QString& line : output.split('\n'))
        if (line.startsWith(key)) return line.mid(int(strlen(key)) + 1).toDouble();
    return -1;
}

Times runProbe(const QString& appDir, const QString& home, bool bare)
{
    const QString probe = appDir + "/vantrel";
    if (!QFile::exists(probe)) QFile::copy(STARTPROBE_PATH, probe);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(probe, bare ? QStringList{"--bare"} : QStringList{});
    Times times;
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return times;
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    times.FirstPaint = figure(output, "first-paint");
    times.Closed = figure(output, "closed");
    return times;
}

QByteArray settingsOf500Sections()
{
    QByteArray text;
    for (int n = 0; n < 498; ++n)
        text += "[SaveDocks.Dock" + QByteArray::number(n) + "]\nName=/data/traces/missing" +
                QByteArray::number(n) +
                ".tq\nMAX=0\nMIN=0\nX=10\nY=20\nH=600\nW=800\nWindow_number=0\nDock_number=0\nTab_number=" +
                QByteArray::number(n) + "\nDock_area=8\n";
    text += "[Global]\nGlobalShowOnStartup=0\n[Upgrade]\nAutoUpgrade=0\n";
    return text;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Five runs, each in a fresh program directory that `prepare` fills.
Times medianOf(bool bare, const QByteArray& settings)
{
    std::vector<double> paints;
    std::vector<double> closes;
    for (int run = 0; run < Runs; ++run)
    {
        QTemporaryDir root;
        const QString app = root.path() + "/app";
        const QString home = root.path() + "/home";
        QDir().mkpath(app);
        QDir().mkpath(home);
        if (!settings.isEmpty())
        {
            QFile file(app + "/Vantrel.ini");
            if (file.open(QIODevice::WriteOnly)) file.write(settings);
        }
        const Times times = runProbe(app, home, bare);
        paints.push_back(times.FirstPaint);
        closes.push_back(times.Closed);
    }
    return {median(paints), median(closes)};
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    {
        QTemporaryDir warm; // the font cache and the page cache of the libraries
        QDir().mkpath(warm.path() + "/app");
        runProbe(warm.path() + "/app", warm.path(), false);
    }
    const Times bare = medianOf(true, QByteArray());
    const Times first = medianOf(false, QByteArray());
    const Times large = medianOf(false, settingsOf500Sections());
    printf("start-up to first paint, median of %d runs (goal < 0.5 s):\n", Runs);
    printf("  first start            %.3f s\n", first.FirstPaint);
    printf("  500 settings sections  %.3f s\n", large.FirstPaint);
    printf("  bare QMainWindow       %.3f s (reference)\n", bare.FirstPaint);
    printf("closing with the settings saved, median of %d runs (goal < 0.2 s):\n", Runs);
    printf("  first start            %.3f s\n", first.Closed);
    printf("  500 settings sections  %.3f s\n", large.Closed);
    // A negative time is a probe that did not run: never a goal met.
    const auto time = [](double seconds) { return seconds >= 0 ? seconds : 1e9; };
    benchAtMost("start-up to first paint, first start", time(first.FirstPaint), 0.5, " s");
    benchAtMost("start-up to first paint, 500 settings sections", time(large.FirstPaint), 0.5, " s");
    benchAtMost("closing, first start", time(first.Closed), 0.2, " s");
    benchAtMost("closing, 500 settings sections", time(large.Closed), 0.2, " s");
    return benchGoalsExit();
}
