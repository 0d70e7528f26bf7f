// partialshots: a large trace file whose load the user aborts, and Save As
// of that part onto the file it was read from. Run under a virtual screen
// (xvfb-run -s "-screen 0 1600x1000x24"); the settings and the file live in
// a temporary directory, the PNGs go to the directory given (default: the
// current one):
//   partial-opened.png    the window after the Abort: the status bar and
//                         the System Log say "opened in part"
//   partial-refused.png   the box that refuses Save As over the file
#include "DocLoaderProgress.h"
#include "LoadProgressDialog.h"
#include "MainWindow.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TqTable.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace
{
// Clicks the load dialog's Abort once its bar passes half-way.
void abortHalfWay(QTimer& probe)
{
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout,
                     []
                     {
                         auto* progress = dynamic_cast<LoadProgressDialog*>(&DocLoaderProgress::Current());
                         QProgressDialog* dialog = progress ? progress->Dialog() : nullptr;
                         if (dialog && dialog->value() >= 50)
                             if (auto* abort = dialog->findChild<QPushButton*>()) abort->click();
                     });
    probe.start();
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShotsSavingDialogs dialogs;
    // above the 10,000,100 bytes from which the load shows its dialog
    const QString raw = shotsServiceTrace(app.Root(), 120000);
    MainWindow* window = shotsOpenWindow();

    QTimer probe;
    abortHalfWay(probe);
    TabTable* tab = shotsOpenDocument(window, raw);
    probe.stop();
    if (!tab) return 1;
    shotsSettle();
    shotsSave(window->grab(), "partial-opened.png");
    printf("opened: %s, %d rows, %s\n", qPrintable(tab->windowTitle()), tab->RecordTable()->RecordCount,
           tab->RecordTable()->IsPartial() ? "partial" : "whole");

    dialogs.Name = raw;
    shotsBoxWhenShown(window, "partial-refused.png", 20);
    tab->SaveAs();
    shotsSettle();
    printf("after Save As: %s\n", tab->RecordTable()->IsPartial() ? "still partial" : "whole");

    tab->ClearChandges();
    shotsCloseWindow(window);
    return 0;
}
