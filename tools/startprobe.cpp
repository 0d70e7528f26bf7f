// startprobe: runs the program's start-up and closes the main window as soon
// as it has painted, printing how long start-up and closing took. The tests
// run it as a child process in a temporary home; the start-up benchmark runs
// it five times per case. With --bare it shows a plain QMainWindow instead,
// the reference the benchmark prints beside the program's figure.
#include "VantrelMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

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
} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && strcmp(argv[1], "--bare") == 0) return runBare(argc, argv);
    StartupHooks hooks;
    hooks.CloseAfterFirstPaint = true;
    hooks.FirstPaint = [](double seconds) { printf("first-paint %.6f\n", seconds); };
    hooks.Closed = [](double seconds) { printf("closed %.6f\n", seconds); };
    const int code = VantrelMain(argc, argv, hooks);
    fflush(stdout);
    return code;
}
