// heldshots: the boxes of a start that meets two settings files it cannot
// read (a settings file and a formats file that are FIFOs), shown one after
// the other over the main window once it is up. Run under a virtual screen
// (xvfb-run -s "-screen 0 1600x1000x24"); the PNGs go to the directory given
// (default: the current one):
//   held-first.png    the settings file's box over the window
//   held-second.png   the formats file's box, in the same place
//   held-after.png    the window after both, its System Log naming both
#include "MainWindow.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTimer>

#include <sys/stat.h>

#include <cstdio>

namespace
{
// Each modal box in turn, once it is up over window: the window with the
// box, then the box closed; the next name waits for the next box.
void shootBoxes(QWidget* window, QStringList names, QWidget* previous, int triesLeft)
{
    if (names.isEmpty()) return;
    QTimer::singleShot(200,
                       [window, names, previous, triesLeft]
                       {
                           QWidget* box = QApplication::activeModalWidget();
                           if ((!box || box == previous) && triesLeft > 0)
                               return shootBoxes(window, names, previous, triesLeft - 1);
                           shotsSettle();
                           const QRect frame = window->frameGeometry();
                           shotsSave(QApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                               frame.width(), frame.height()),
                                     names.first());
                           if (box)
                           {
                               const QRect at = box->frameGeometry();
                               printf("%s: box at %d,%d size %dx%d over the window at %d,%d size %dx%d\n",
                                      qPrintable(names.first()), at.x(), at.y(), at.width(), at.height(),
                                      frame.x(), frame.y(), frame.width(), frame.height());
                               box->close();
                           }
                           shootBoxes(window, names.mid(1), box, 100);
                       });
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    for (const char* name : {"Vantrel.ini", "TqFormats.ini"})
    {
        const QByteArray path = QFile::encodeName(app.Root() + "/" + name);
        if (mkfifo(path.constData(), 0600) != 0)
        {
            fprintf(stderr, "cannot make the FIFO %s\n", path.constData());
            return 1;
        }
    }
    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->setGeometry(20, 20, 1300, 820);
    shootBoxes(window, {"held-first.png", "held-second.png"}, nullptr, 100);
    window->ShowAllWindows();
    shotsSettle();
    shotsSave(window->grab(), "held-after.png");

    delete window;
    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
