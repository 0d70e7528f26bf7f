// listshots: where Save As may put a list file, and the titles after a
// graph tab's Save As. Run under a virtual screen (xvfb-run -s "-screen 0
// 1600x1000x24"); the settings and the files live in a temporary directory,
// the PNGs go to the directory given (default: the current one):
//   list-refused-source.png  the box that refuses Save As over the trace
//                            file the document was read from
//   list-refused-name.png    the box that refuses a name ending in .csv
//   list-graph-file-menu.png the File menu with the graph tab current:
//                            Save, Save As and the exports enabled
//   list-graph-titles.png    the table tab and its graph tab after the
//                            window's Save As with the graph tab current:
//                            both named after the file
#include "ComActionId.h"
#include "MainWindow.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabGraphFactory.h"
#include "TabTable.h"
#include "TqTable.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cstdio>

namespace
{
void saveAsWithBox(MainWindow* window, TabBase* tab, ShotsSavingDialogs& dialogs, const QString& name,
                   const QString& picture)
{
    dialogs.Name = name;
    shotsBoxWhenShown(window, picture, 20);
    tab->SaveAs();
    shotsSettle();
    printf("Save As %s: the document is %s\n", qPrintable(QFileInfo(name).fileName()),
           tab->RecordTable()->Path());
}
// The window's File menu open over it.
void shootFileMenu(MainWindow* window, const QString& picture)
{
    for (QAction* action : window->MainMenuBar()->actions())
    {
        QMenu* menu = action->menu();
        if (!menu || action->text() != QStringLiteral("&File")) continue;
        const QRect place = window->MainMenuBar()->actionGeometry(action);
        menu->popup(window->MainMenuBar()->mapToGlobal(place.bottomLeft()));
        shotsSettle();
        shotsSave(QApplication::primaryScreen()->grabWindow(0, window->x(), window->y(),
                                                            window->frameGeometry().width(),
                                                            window->frameGeometry().height()),
                  picture);
        menu->hide();
    }
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShotsSavingDialogs dialogs;
    const QString raw = shotsServiceTrace(app.Root(), 3000);
    MainWindow* window = shotsOpenWindow();
    // as the program's start-up does: "Document Graph" makes no tab without it
    RegisterGraphTab();
    TabTable* tab = shotsOpenDocument(window, raw);
    if (!tab) return 1;

    saveAsWithBox(window, tab, dialogs, raw, "list-refused-source.png");
    saveAsWithBox(window, tab, dialogs, QFileInfo(raw).absolutePath() + "/service.csv",
                  "list-refused-name.png");

    tab->CreateGraph();
    shotsSettle();
    TabBase* graph = tab->GraphTab();
    if (!graph)
    {
        printf("FAILED: no graph tab\n");
        return 1;
    }
    window->SetTabActive(graph, false);
    shotsSettle();
    shootFileMenu(window, "list-graph-file-menu.png");
    printf("with the graph tab current, Save is %s and Save As %s\n",
           window->Action(SaveCommand)->isEnabled() ? "enabled" : "disabled",
           window->Action(SaveAsCommand)->isEnabled() ? "enabled" : "disabled");
    dialogs.Name = QFileInfo(raw).absolutePath() + "/renamed.tql";
    window->Action(SaveAsCommand)->trigger();
    // the table tab in front, its graph tab's title on the tab bar beside it
    window->SetTabActive(tab, false);
    shotsSettle();
    shotsSave(window->grab(), "list-graph-titles.png");
    printf("titles: \"%s\" and \"%s\"\n", qPrintable(tab->windowTitle()), qPrintable(graph->windowTitle()));

    tab->ClearChandges();
    shotsCloseWindow(window);
    return 0;
}
