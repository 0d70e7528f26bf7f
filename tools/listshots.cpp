// listshots: where Save As may put a list file, and the titles after a
// graph tab's Save As. Run under a virtual screen (xvfb-run -s "-screen 0
// 1600x1000x24"); the settings and the files live in a temporary directory,
// the PNGs go to the directory given (default: the current one):
//   list-refused-source.png  the box that refuses Save As over the trace
//                            file the document was read from
//   list-refused-name.png    the box that refuses a name ending in .csv
//   list-graph-titles.png    the table tab and its graph tab after Save As
//                            in the graph tab: both named after the file
#include "MainWindow.h"
#include "ShotsSaving.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabTable.h"
#include "TqTable.h"

#include <QFileInfo>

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
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShotsSavingDialogs dialogs;
    const QString raw = shotsServiceTrace(app.Root(), 3000);
    MainWindow* window = shotsOpenWindow();
    TabTable* tab = shotsOpenDocument(window, raw);
    if (!tab) return 1;

    saveAsWithBox(window, tab, dialogs, raw, "list-refused-source.png");
    saveAsWithBox(window, tab, dialogs, QFileInfo(raw).absolutePath() + "/service.csv",
                  "list-refused-name.png");

    tab->CreateGraph();
    shotsSettle();
    TabBase* graph = tab->GraphTab();
    if (!graph) return 1;
    dialogs.Name = QFileInfo(raw).absolutePath() + "/renamed.tql";
    graph->SaveAs();
    // the table tab in front, its graph tab's title on the tab bar beside it
    window->SetTabActive(tab, false);
    shotsSettle();
    shotsSave(window->grab(), "list-graph-titles.png");
    printf("titles: \"%s\" and \"%s\"\n", qPrintable(tab->windowTitle()), qPrintable(graph->windowTitle()));

    tab->ClearChandges();
    shotsCloseWindow(window);
    return 0;
}
