// pinshots: a list file of 2 million records saved with 10 pinned phrases,
// reopened through the shell, for a look at the tab while its outline is
// still being read and after. Run under a virtual screen
// (xvfb-run -s "-screen 0 1600x1000x24"); the settings and the documents
// live in a temporary directory, the PNGs go to the directory given
// (default: the current one):
//   pins-first-paint.png   the window at the table's first painted rows
//   pins-marks-ready.png   the same window when the pins' outline is filled
#include "MainWindow.h"
#include "PrefData.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "OutlineModel.h"
#include "TabPins.h"
#include "TabTable.h"
#include "TabTableView.h"
#include "TqGenerator.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>

#include <cstdio>

namespace
{
class FirstPaint : public QObject
{
public:
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

void pin(TabTable* tab, const char* phrase, QRgb colour)
{
    tab->UseMarkColour(true, QColor::fromRgb(colour));
    tab->ToolBars().FindBox()->setEditText(QString::fromUtf8(phrase));
    tab->FindTextEdited(QString::fromUtf8(phrase));
    tab->Pins().PinPhrase(1);
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShotsSavingDialogs dialogs;

    const QString raw = shotsServiceTrace(app.Root(), 2000000);

    MainWindow* window = shotsOpenWindow();
    TabTable* tab = shotsOpenDocument(window, raw);
    if (!tab) return 1;
    const char* phrases[10] = {"connected", "SELECT", "saved", "status", "queue",
                               "timer",     "fired",  "rows",  "depth",  "waiting"};
    for (int i = 0; i < 10; ++i)
        pin(tab, phrases[i], QColor::fromHsv(36 * i, 90, 255).rgb());
    tab->OutlinePane().FinishWalk();
    dialogs.Name = QFileInfo(raw).path() + "/service.tql";
    tab->SaveAs();
    tab->Close();
    shotsSettle();

    QElapsedTimer clock;
    clock.start();
    TabTable* again =
        window->CreateNewTabTableFromFile(dialogs.Name, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
    if (!again) return 1;
    FirstPaint watch;
    again->TableView()->viewport()->installEventFilter(&watch);
    // the outline in front of the info pane, to be seen filling
    again->OutlinePane().Dock()->show();
    again->OutlinePane().Dock()->raise();
    window->SetNewDockPosition(again);
    while (!watch.Painted)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    again->TableView()->viewport()->removeEventFilter(&watch);
    printf("first paint after %.2f s, outline %s, %d outline rows\n", clock.nsecsElapsed() / 1e9,
           again->OutlinePane().Walking() ? "still being read" : "complete",
           again->OutlinePane().Model()->rowCount());
    shotsSave(window->grab(), "pins-first-paint.png");
    while (again->OutlinePane().Walking())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    printf("outline ready after %.2f s, %d outline rows, %d pins\n", clock.nsecsElapsed() / 1e9,
           again->OutlinePane().Model()->rowCount(), again->Pins().Phrases().size());
    shotsSettle();
    shotsSave(window->grab(), "pins-marks-ready.png");

    shotsCloseWindow(window);
    return 0;
}
