// Opening a document in the window beside the headless load of the same
// file, in the same run, on 2-million-record raw, data, CSV and SysLog
// files: the time from the chosen path to the first painted row
// (goal: at most 1.1 x DocLoader::Load + 0.3 s; shown beside the floor of a
// load of the same file, bench/load_floor, and judged only where fresh
// memory costs what it cost where the goal was set, bench/BenchGoals.h),
// peak memory (goal: at most the headless load's + 150 MB), memory after
// closing the tab (goal: within 100 MB of before opening); with the
// progress dialog of a raw file and its
// companion, and of a list file of the raw file's records (about 1 GB,
// with a filter, bookmarks and selections): the longest gap between two ticks of a 10 ms timer
// (goal: under 0.25 s), the dialog up after the start (goal: within
// 0.3 s), and "Abort" at 50 % (goal: the load ends within 0.3 s, leaving
// the rows read); Save As of that list document (about 1 GB): the longest
// gap between two ticks of a 10 ms timer while it writes (goal: at most
// 0.25 s), with its progress dialog shown.

#include "BenchFiles.h"
#include "BenchSamples.h"
#include "DocLoader.h"
#include "DocLoaderProgress.h"
#include "FileTql.h"
#include "ImportGenerator.h"
#include "LoadProgressDialog.h"
#include "MainWindow.h"
#include "MessagePanels.h"
#include "Resources.h"
#include "PrefData.h"
#include "TabOutlinePane.h"
#include "TabSaving.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "UserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace
{
constexpr int64_t RECORDS = 2000000;
const int ROUNDS = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS")
                                                                  : 3;

// Every box answered at once: the benchmark must never wait for a user.
class Answering : public UserDialogs
{
public:
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    QMessageBox::StandardButton Information(QWidget*, const QString&, const QString&,
                                            QMessageBox::StandardButtons,
                                            QMessageBox::StandardButton) override
    {
        return QMessageBox::Ok;
    }
    QMessageBox::StandardButton Warning(QWidget*, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        fprintf(stderr, "bench_opendocs: %s\n", text.toUtf8().constData());
        return QMessageBox::Ok;
    }
    void Critical(QWidget*, const QString&, const QString&) override {}
};

// Signals the first paint of a widget.
class PaintWatch : public QObject
{
public:
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

using BenchSample = BenchSample;

// The machine is shared: the figures are read beside its load.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Figures
{
    double Floor = 1e9; // bench/load_floor on the same file, a process of its own
    double Headless = 1e9;
    double Window = 1e9;
    double Tab = 1e9; // the path to a tab, before it is placed and painted
    double HeadlessPeak = 0;
    double WindowPeak = 0;
    double AfterClose = 0;
};

void headless(const BenchSample& s, Figures& f)
{
    DocLoaderProgress silent;
    const double before = residentMb();
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    {
        DocLoader loader(QFileInfo(QString::fromStdString(s.Path)), s.Type);
        loader.SetProgress(&silent);
        if (!loader.Load(-1)) fprintf(stderr, "bench_opendocs: %s did not load\n", s.Name);
        f.Headless = std::min(f.Headless, clock.nsecsElapsed() / 1e9);
        f.HeadlessPeak = std::max(f.HeadlessPeak, peakMb() - before);
    }
}

// The floor of a load of the file: reading it and first-touching the record
// memory of its records, in a process of its own.
void floorOf(const BenchSample& s, Figures& f)
{
    const std::string command = std::string(LOAD_FLOOR_PATH) + " '" + s.Path + "'";
    QElapsedTimer clock;
    clock.start();
    FILE* out = popen(command.c_str(), "r");
    if (!out) return;
    char line[256];
    long long records = -1;
    while (fgets(line, sizeof line, out))
        sscanf(line, "records %lld", &records);
    const int status = pclose(out);
    if (status != 0 || records <= 0)
    {
        fprintf(stderr, "bench_opendocs: %s failed on %s\n", LOAD_FLOOR_PATH, s.Name);
        return;
    }
    f.Floor = std::min(f.Floor, clock.nsecsElapsed() / 1e9);
}

void inWindow(MainWindow& window, const BenchSample& s, Figures& f)
{
    const double before = residentMb();
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    TabTable* tab =
        window.CreateNewTabTableFromFile(QString::fromStdString(s.Path), TearOffMain::MainInnerWindow, -1,
                                         s.Type == DocLoader::TYPE_RAW ? ImportMaskOrAsk : ImportMaskOnly);
    if (!tab)
    {
        fprintf(stderr, "bench_opendocs: %s gave no tab\n", s.Name);
        return;
    }
    f.Tab = std::min(f.Tab, clock.nsecsElapsed() / 1e9);
    PaintWatch watch;
    tab->TableView()->viewport()->installEventFilter(&watch);
    window.SetNewDockPosition(tab);
    while (!watch.Painted && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    f.Window = std::min(f.Window, clock.nsecsElapsed() / 1e9);
    f.WindowPeak = std::max(f.WindowPeak, peakMb() - before);
    tab->TableView()->viewport()->removeEventFilter(&watch);
    delete tab;
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    f.AfterClose = std::max(f.AfterClose, residentMb() - before);
}

// A 10 ms timer that notes the longest gap between its ticks, which is how
// long the window went without its events, and calls OnTick at each.
class GapTicker
{
public:
    explicit GapTicker(std::function<void()> onTick) : OnTick(std::move(onTick))
    {
        Ticks.setInterval(10);
        QObject::connect(&Ticks, &QTimer::timeout,
                         [this]
                         {
                             NoteGap();
                             OnTick();
                         });
    }
    void Start()
    {
        SinceTick.start();
        Ticks.start();
    }
    void Stop() { Ticks.stop(); }
    void NoteGap()
    {
        LongestGap = std::max(LongestGap, SinceTick.nsecsElapsed() / 1e9);
        SinceTick.start();
    }
    double LongestGap = 0;

private:
    std::function<void()> OnTick;
    QTimer Ticks;
    QElapsedTimer SinceTick;
};

// A 10 ms timer beside a load with its dialog: the longest gap between its
// ticks, when the dialog came up, and the time from "Abort" to the end.
struct DialogRun
{
    double LongestGap = 0;
    double DialogUp = -1;
    double AbortToEnd = -1;
    int Rows = -1;
};

DialogRun runWithDialog(MainWindow& window, const std::string& path, bool abortHalfWay)
{
    auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
    DialogRun run;
    QElapsedTimer clock;
    QElapsedTimer sinceAbort;
    GapTicker ticker(
        [&]
        {
            QProgressDialog* dialog = progress ? progress->Dialog() : nullptr;
            if (!dialog) return;
            if (run.DialogUp < 0 && dialog->isVisible()) run.DialogUp = clock.nsecsElapsed() / 1e9;
            if (abortHalfWay && !sinceAbort.isValid() && dialog->value() >= 50)
            {
                sinceAbort.start();
                dialog->findChild<QAbstractButton*>()->click();
            }
        });
    clock.start();
    ticker.Start();
    TabTable* tab = window.CreateNewTabTableFromFile(QString::fromStdString(path),
                                                     TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    ticker.Stop();
    run.LongestGap = ticker.LongestGap;
    if (sinceAbort.isValid()) run.AbortToEnd = sinceAbort.nsecsElapsed() / 1e9;
    run.Rows = tab ? tab->RecordTable()->RecordCount : -1;
    delete tab;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

// A 10 ms timer beside the save of a list document as a new file: the
// longest gap between its ticks, whether the progress dialog came up, and
// how long the save took.
struct SaveRun
{
    double LongestGap = 0;
    bool DialogShown = false;
    bool Saved = false;
    double Seconds = 0;
};

SaveRun saveWithDialog(MainWindow& window, const std::string& list, const std::string& target)
{
    SaveRun run;
    TabTable* tab = window.CreateNewTabTableFromFile(QString::fromStdString(list),
                                                     TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    if (!tab) return run;
    // the outline pane's walk of the new table, one slice per event pass,
    // is no part of the save
    window.SetNewDockPosition(tab);
    QCoreApplication::processEvents();
    while (tab->OutlinePane().Walking())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    // the save's dialog belongs to the tab's window
    QWidget* owner = tab->window();
    GapTicker ticker(
        [&]
        {
            for (const QProgressDialog* dialog : owner->findChildren<QProgressDialog*>())
                run.DialogShown = run.DialogShown || dialog->isVisible();
        });
    clock.start();
    ticker.Start();
    run.Saved = tab->Saving().SaveAsTqlFile(QString::fromStdString(target), true);
    // the gap up to the end of the save counts too
    ticker.NoteGap();
    ticker.Stop();
    run.LongestGap = ticker.LongestGap;
    run.Seconds = clock.nsecsElapsed() / 1e9;
    delete tab;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return run;
}

// The records of the raw sample as a list file, saved with the marks a
// user leaves: a filter showing every other record, a bookmark on every
// thousandth shown row and a selection of a hundred runs.
BenchSample writeList(BenchDir& dir, const BenchSample& raw)
{
    BenchSample list{"list", dir.File("sample.tql"), DocLoader::TYPE_LIST};
    DocLoader loader(QFileInfo(QString::fromStdString(raw.Path)), DocLoader::TYPE_RAW);
    TqTable* table = loader.Load(-1);
    if (!table) return list;
    std::vector<OriginalIndex> shown;
    for (int32_t i = 0; i < table->RecordCount; i += 2)
        shown.push_back(OriginalIndex(i));
    table->FilterOnRows(shown);
    for (int32_t i = 0; i < table->Size; i += 1000)
        table->BookmarkSet(i, true);
    for (int32_t i = 0; i + 10 < table->Size; i += table->Size / 100)
        table->SelRangeSet(i, i + 9, true, 1);
    if (!FileTql(list.Path.c_str()).Create(*table)) fprintf(stderr, "bench_opendocs: no list file\n");
    return list;
}

std::vector<BenchSample> writeSamples(BenchDir& dir, std::string& tcp, BenchSample& list)
{
    std::vector<BenchSample> samples = benchWriteSamples(dir, RECORDS);
    // the window finds the CSV format by its mask
    for (const BenchSample& s : samples)
        if (!strcmp(s.Name, "csv") && s.Type >= 0) PrefGlobal::ImportModesList[s.Type].Extension = "csv";
    list = writeList(dir, samples[0]);
    tcp = benchWriteCapture(dir, RECORDS);
    return samples;
}

// The figures of a load with its dialog beside their goals, each recorded.
void dialogGoals(const char* file, const char* wholeRead, const DialogRun& whole, const DialogRun& aborted)
{
    printf("%s%s, progress dialog: longest gap between 10 ms ticks %.3f s (goal < 0.25 s), dialog up after "
           "%.3f s (goal <= 0.3 s), %d rows\n",
           file, wholeRead, whole.LongestGap, whole.DialogUp, whole.Rows);
    printf("%s, \"Abort\" at 50 %%: the load ended %.3f s later (goal <= 0.3 s), %d rows kept of %lld\n",
           file, aborted.AbortToEnd, aborted.Rows, static_cast<long long>(RECORDS));
    const std::string name = file;
    benchAtMost(name + ", longest gap between 10 ms ticks", whole.LongestGap, 0.25, " s");
    benchGoal(name + ", progress dialog up", "0 to 0.3 s", benchFormat(whole.DialogUp) + " s",
              whole.DialogUp >= 0 && whole.DialogUp <= 0.3 * benchGoalFactor());
    benchGoal(name + ", \"Abort\" at 50 %, the load ended", "0 to 0.3 s",
              benchFormat(aborted.AbortToEnd) + " s",
              aborted.AbortToEnd >= 0 && aborted.AbortToEnd <= 0.3 * benchGoalFactor() && aborted.Rows > 0 &&
                  aborted.Rows < RECORDS);
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    qputenv("HOME", QFile::encodeName(settings.path()));
    QApplication app(argc, argv);
    Resources::Register();
    benchQuietTrace();
    tqTear.Construct(0);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    Answering answers;
    UserDialogs::Install(&answers);
    PrefGlobal::SetProgramDirectory(settings.path());
    MainWindow::Init();
    PrefGlobal::CreateLogFile = false;
    auto* window = new MainWindow(&app);
    window->resize(1400, 900);
    window->ShowAllWindows();
    QCoreApplication::processEvents();

    BenchDir dir("opendocs", benchMemoryDir());
    std::string tcp;
    BenchSample list{"list", std::string(), DocLoader::TYPE_LIST};
    const std::vector<BenchSample> samples = writeSamples(dir, tcp, list);
    printf("Opening in the window (path to first painted row) beside DocLoader::Load, %lld records, best of "
           "%d:\n",
           static_cast<long long>(RECORDS), ROUNDS);
    printf("  %-7s %10s %10s %10s %10s %10s %8s %11s %11s %11s %12s\n", "file", "floor s", "load s", "tab s",
           "window s", "goal s", "x floor", "load +MB", "window +MB", "goal +MB", "closed +MB");
    for (const BenchSample& s : samples)
    {
        Figures f;
        for (int r = 0; r < ROUNDS; ++r)
        {
            floorOf(s, f);
            headless(s, f);
            inWindow(*window, s, f);
        }
        const std::string name = s.Name;
        const double toFloor = f.Window / f.Floor;
        bool ok = benchAbsoluteAtMost(name + " in the window", f.Window, 1.1 * f.Headless + 0.3, " s",
                                      benchFormat(toFloor) + " x the floor (" + benchFormat(f.Floor) + " s)");
        ok = benchAtMost(name + " in the window, peak memory", f.WindowPeak, f.HeadlessPeak + 150, " MB") &&
             ok;
        ok = benchAtMost(name + " closed, memory kept", f.AfterClose, 100, " MB") && ok;
        printf("  %-7s %10.3f %10.3f %10.3f %10.3f %10.3f %8.2f %11.1f %11.1f %11.1f %12.1f  %s\n", s.Name,
               f.Floor, f.Headless, f.Tab, f.Window, 1.1 * f.Headless + 0.3, toFloor, f.HeadlessPeak,
               f.WindowPeak, f.HeadlessPeak + 150, f.AfterClose, ok ? "ok" : "OVER");
    }
    printf("  goals: window s <= goal s (%s), window +MB <= goal +MB, closed +MB <= 100\n",
           benchAbsoluteJudged() ? "judged" : "not judged on this machine: fresh memory costs too much");
    printf("  load average: %s\n", loadAverage().c_str());

    const DialogRun rawWhole = runWithDialog(*window, tcp, false);
    dialogGoals("Raw file", " with its companion", rawWhole, runWithDialog(*window, samples[0].Path, true));
    const DialogRun listWhole = runWithDialog(*window, list.Path, false);
    dialogGoals("List file", "", listWhole, runWithDialog(*window, list.Path, true));

    const SaveRun saved = saveWithDialog(*window, list.Path, dir.File("saved.tql"));
    printf("List file, Save As (%lld records): longest gap between 10 ms ticks %.3f s (goal <= 0.25 s), "
           "progress dialog %s, %.3f s, %s\n",
           static_cast<long long>(RECORDS), saved.LongestGap, saved.DialogShown ? "shown" : "NOT SHOWN",
           saved.Seconds, saved.Saved ? "saved" : "NOT SAVED");
    benchAtMost("List file, Save As, longest gap between 10 ms ticks", saved.LongestGap, 0.25, " s");
    benchGoal("List file, Save As, progress dialog shown and file saved", "yes",
              saved.DialogShown && saved.Saved ? "yes" : "no", saved.DialogShown && saved.Saved);

    delete window;
    UserDialogs::Install(nullptr);
    return benchGoalsExit();
}
