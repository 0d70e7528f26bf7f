// The two message panels under load, offscreen, each figure beside a
// reference measured in the same run:
// - System Log: 50,000 entries with both panels on (each entry also reaches
//   the Debug panel through its trace mirror), against the same lines
//   appended to a bare QPlainTextEdit. Goals: at most 4x the bare time, and
//   the last 1,000 entries at most 1.5x the first 1,000 (medians of five).
// - Debug panel: lines traced on another thread as fast as it can; goals: at
//   least 50,000 lines a second reach the panel, none lost, and the panel
//   repaints at least every 100 ms meanwhile.
#include "DockHost.h"
#include "BenchShellMain.h"
#include "MessagePanels.h"
#include "ShellServices.h"
#include "SystemLogPlainText.h"
#include "TearOffTabDock.h"
#include "tq.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{

const int Entries = 50000;
const int Chunk = 1000;
// Five runs, or BENCH_RUNS while trying something out.
int runs()
{
    const int wanted = qEnvironmentVariableIntValue("BENCH_RUNS");
    return wanted > 0 ? wanted : 5;
}

// A shown main window with both panels side by side in its bottom area.
struct Scene
{
    Scene()
    {
        Window = std::make_unique<DockHost>();
        Window->setGeometry(0, 0, 1200, 800);
        Panels = new MessagePanels(Window.get(), nullptr);
        Window->AddTearOffDock(Qt::BottomDockWidgetArea, MessagePanels::DockSystem, 1);
        Window->AddTearOffDock(Qt::BottomDockWidgetArea, MessagePanels::DockDebug, 1);
        Window->show();
        Panels->StartConsole();
        QCoreApplication::processEvents();
    }
    ~Scene()
    {
        delete Panels;
        Window.reset();
        QCoreApplication::processEvents();
    }
    std::unique_ptr<DockHost> Window;
    MessagePanels* Panels = nullptr;
};

QString entryText(int i)
{
    return QString("Loaded /data/traces/run%1.tq: %2 records, %3 warnings").arg(i).arg(i * 37).arg(i % 11);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing
{
    double Total = 0;
    double First = 0;
    double Last = 0;
};

// Appends every entry, letting the event loop paint after each chunk as it
// would between bursts of messages.
template <typename Append> Timing timeAppends(Append append)
{
    Timing timing;
    QElapsedTimer total;
    total.start();
    for (int chunk = 0; chunk < Entries / Chunk; ++chunk)
    {
        QElapsedTimer part;
        part.start();
        for (int i = chunk * Chunk; i < (chunk + 1) * Chunk; ++i)
            append(i);
        QCoreApplication::processEvents();
        const double seconds = part.nsecsElapsed() / 1e9;
        if (chunk == 0) timing.First = seconds;
        timing.Last = seconds;
    }
    timing.Total = total.nsecsElapsed() / 1e9;
    return timing;
}

void SystemLogEntries(benchmark::State& state)
{
    std::vector<double> ours, bare, growth, bareGrowth;
    for (auto _ : state)
    {
        for (int run = 0; run < runs(); ++run)
        {
            Timing log;
            {
                Scene scene;
                log = timeAppends([](int i) { ShellServices::PrintToSystemLog(entryText(i)); });
                if (MessagePanels::TxeditSystem->document()->blockCount() != Entries)
                    state.SkipWithError("entries missing in the System Log");
            }
            Timing plain;
            {
                QPlainTextEdit view;
                view.resize(600, 300);
                view.show();
                plain = timeAppends([&view](int i) { view.appendPlainText(entryText(i)); });
            }
            ours.push_back(log.Total);
            bare.push_back(plain.Total);
            growth.push_back(log.Last / log.First);
            bareGrowth.push_back(plain.Last / plain.First);
        }
    }
    state.counters["system_log_s"] = median(ours);
    state.counters["bare_edit_s"] = median(bare);
    state.counters["ratio_goal_4"] = median(ours) / median(bare);
    state.counters["last_vs_first_1000_goal_1.5"] = median(growth);
    state.counters["bare_last_vs_first_1000"] = median(bareGrowth);
}
BENCHMARK(SystemLogEntries)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts the paints of a widget and the longest pause between two.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            const qint64 now = Clock.nsecsElapsed();
            if (Paints > 0) LongestGap = std::max(LongestGap, now - LastPaint);
            LastPaint = now;
            ++Paints;
        }
        return false;
    }
    QElapsedTimer Clock;
    qint64 LastPaint = 0;
    qint64 LongestGap = 0;
    int Paints = 0;
};

void DebugPanelFromAnotherThread(benchmark::State& state)
{
    const int lines = 300000;
    for (auto _ : state)
    {
        Scene scene;
        QPlainTextEdit* debug = MessagePanels::TxeditDebug;
        debug->clear();
        PaintWatch watch(debug->viewport());
        watch.Clock.start();
        QElapsedTimer timer;
        timer.start();
        std::atomic<bool> done{false};
        std::thread producer(
            [&]
            {
                for (int i = 0; i < lines; ++i)
                    Halvo::TQ::Trace(tqGui, 0, "worker line %d of the load, check %d", i, i % 9973);
                done = true;
            });
        // The paints while the lines stream in: a batch is one queued call,
        // so the event loop gets to paint between batches.
        qint64 longestPass = 0;
        while (debug->document()->blockCount() < lines && timer.elapsed() < 60000)
        {
            const qint64 before = timer.nsecsElapsed();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            longestPass = std::max(longestPass, timer.nsecsElapsed() - before);
        }
        state.counters["longest_event_pass_ms"] = longestPass / 1e6;
        const double seconds = timer.nsecsElapsed() / 1e9;
        producer.join();
        state.counters["lines_per_s_goal_50000"] = debug->document()->blockCount() / seconds;
        state.counters["lost_lines"] = lines - debug->document()->blockCount();
        state.counters["longest_paint_gap_ms_goal_100"] = watch.LongestGap / 1e6;
        state.counters["paints"] = watch.Paints;

        // The reference: the same number of lines appended on the GUI thread
        // to a bare QPlainTextEdit in the same slices.
        QPlainTextEdit bare;
        bare.resize(600, 300);
        bare.show();
        QElapsedTimer bareTimer;
        bareTimer.start();
        for (int first = 0; first < lines; first += 500)
        {
            QStringList slice;
            for (int i = first; i < first + 500; ++i)
                slice << QString::asprintf("worker line %d of the load, check %d", i, i % 9973);
            bare.appendPlainText(slice.join('\n'));
            QCoreApplication::processEvents();
        }
        state.counters["bare_edit_lines_per_s"] = lines / (bareTimer.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(DebugPanelFromAnotherThread)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchShellMain(argc, argv);
}
