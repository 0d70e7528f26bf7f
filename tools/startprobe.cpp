// startprobe: runs the program's start-up and closes the main window as soon
// as it has painted, printing how long start-up and closing took. The tests
// run it as a child process in a temporary home; the start-up benchmark runs
// it five times per case. With --bare it shows a plain QMainWindow instead,
// the reference the benchmark prints beside the program's figure.
//
// With --first-row FILE it starts the program on FILE, as a user does from a
// shell, and closes the main window once the rows of the file's table have
// painted, printing "first-paint S" and "first-row S" (seconds from the
// start of the program's main to the window's first paint and to the rows')
// and, when VANTREL_BENCH_LAUNCHED_AT holds the wall-clock second the
// process was launched at (bash's $EPOCHREALTIME), "bench-seconds S": the
// time from the launch, which takes in loading the program's libraries. No
// row within a minute prints "first-row none" and exits with 1.
//
// With --shot OUT.png FILE it does as --first-row and, once the rows have
// painted and the window has settled, saves a picture of the screen to
// OUT.png before it closes the window (run it under xvfb-run).
#include "MainWindow.h"
#include "TabTableView.h"
#include "VantrelMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(const QElapsedTimer& clock) : Clock(clock) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !Seen)
        {
            Seen = true;
            printf("first-paint %.6f\n", Clock.nsecsElapsed() / 1e9);
            QTimer::singleShot(0, static_cast<QWidget*>(watched), &QWidget::close);
        }
        return false;
    }

private:
    const QElapsedTimer& Clock;
    bool Seen = false;
};

int runBare(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QMainWindow window;
    PaintWatch watch(clock);
    window.installEventFilter(&watch);
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}

double wallClockNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The launch second from the environment; negative when it is not there.
// bash writes $EPOCHREALTIME with the locale's decimal separator.
double launchedAt()
{
    const char* text = getenv("VANTREL_BENCH_LAUNCHED_AT");
    if (!text || !*text) return -1;
    std::string seconds = text;
    for (char& c : seconds)
        if (c == ',') c = '.';
    return strtod(seconds.c_str(), nullptr);
}

void closeMainWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(widget)) widget->close();
}

// Watches every widget of the program for the first paint of a table view
// with rows; the figure is taken once that paint is done.
class FirstRowWatch : public QObject
{
public:
    explicit FirstRowWatch(double launched, const char* shot = nullptr) : Launched(launched), Shot(shot) {}

    void Start(double sinceMain)
    {
        printf("first-paint %.6f\n", sinceMain);
        SinceMainAtStart = sinceMain;
        Clock.start();
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(60000, this,
                           []
                           {
                               printf("first-row none\n");
                               fflush(stdout);
                               _exit(1);
                           });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (Seen || event->type() != QEvent::Paint || !showsRows(watched)) return false;
        Seen = true;
        QTimer::singleShot(0, this, [this] { Report(); });
        return false;
    }

private:
    static bool showsRows(QObject* watched)
    {
        auto* view = qobject_cast<TabTableView*>(watched->parent());
        return view && view->viewport() == watched && view->model() && view->model()->rowCount() > 0;
    }

    void Report()
    {
        printf("first-row %.6f\n", SinceMainAtStart + Clock.nsecsElapsed() / 1e9);
        if (Launched >= 0) printf("bench-seconds %.6f\n", wallClockNow() - Launched);
        fflush(stdout);
        QCoreApplication::instance()->removeEventFilter(this);
        if (!Shot)
        {
            closeMainWindows();
            return;
        }
        // what the first row's paint set off (panes, the System Log) is
        // drawn before the picture
        QTimer::singleShot(500, this,
                           [this]
                           {
                               const QPixmap screen = QApplication::primaryScreen()->grabWindow(0);
                               printf("%s %s\n",
                                      screen.save(QString::fromLocal8Bit(Shot)) ? "wrote" : "FAILED", Shot);
                               fflush(stdout);
                               closeMainWindows();
                           });
    }

    const double Launched;
    const char* Shot;
    double SinceMainAtStart = 0;
    QElapsedTimer Clock;
    bool Seen = false;
};

// firstArg: the first of the program's own arguments, after the probe's
// option and its value.
int runFirstRow(int argc, char* argv[], int firstArg, const char* shot)
{
    FirstRowWatch watch(launchedAt(), shot);
    std::vector<char*> args{argv[0]};
    for (int k = firstArg; k < argc; ++k)
        args.push_back(argv[k]);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    StartupHooks hooks;
    // the window's first paint comes before any table: the watch starts there
    hooks.FirstPaint = [&watch](double seconds) { watch.Start(seconds); };
    const int code = VantrelMain(count, args.data(), hooks);
    fflush(stdout);
    return code;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && strcmp(argv[1], "--bare") == 0) return runBare(argc, argv);
    if (argc > 2 && strcmp(argv[1], "--first-row") == 0) return runFirstRow(argc, argv, 2, nullptr);
    if (argc > 3 && strcmp(argv[1], "--shot") == 0) return runFirstRow(argc, argv, 3, argv[2]);
    StartupHooks hooks;
    hooks.CloseAfterFirstPaint = true;
    hooks.FirstPaint = [](double seconds) { printf("first-paint %.6f\n", seconds); };
    hooks.Closed = [](double seconds) { printf("closed %.6f\n", seconds); };
    const int code = VantrelMain(argc, argv, hooks);
    fflush(stdout);
    return code;
}
