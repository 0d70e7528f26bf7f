// graphshot: pictures of the graph tab in the program's window, for a look at
// what it draws. Run under a virtual screen (xvfb-run -s "-screen 0
// 1600x1000x24"); the settings and the generated file live in a temporary
// directory, the PNGs go to the directory given (default: the current one):
//   graph-full.png      the graph tab alone, its whole "Graph" toolbar shown
//   graph-tabs.png      the table tab and the graph tab side by side, with
//                       bookmarks, selections and both marks on the slider
//   graph-slider.png    the slider of that picture, three times enlarged
//   graph-menu.png      the context menu open on a line
//   graph-tooltip.png   a tool tip over two threads
//   graph-question.png  the bookmark question
//   graph-time0.png     the graph after "Set Time = 0 here" on a middle row
#include "GraphBookmarks.h"
#include "GraphContextMenu.h"
#include "GraphCursor.h"
#include "GraphMarks.h"
#include "GraphProbe.h"
#include "GraphSlider.h"
#include "MainWindow.h"
#include "MyProxyStyle.h"
#include "PrefData.h"
#include "QSimpleGraph.h"
#include "ShotsSetup.h"
#include "ShotsWindow.h"
#include "TabGraph.h"
#include "TabGraphFactory.h"
#include "TabTable.h"
#include "TableContextMenus.h"
#include "TabTableModel.h"
#include "TqGenerator.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// The box of a question is shot while it is open, then answered.
class ShootingDialogs : public UserDialogs
{
public:
    QString Shot;
    QMessageBox::StandardButton Answer = QMessageBox::Cancel;

    QMessageBox::StandardButton QuestionNamed(QWidget* parent, const QString& title, const QString& text,
                                              const NamedButtons& buttons,
                                              QMessageBox::StandardButton defaultButton) override
    {
        if (!Shot.isEmpty())
            QTimer::singleShot(300,
                               [this]
                               {
                                   shotsSave(shotsScreen(), Shot);
                                   if (QWidget* box = QApplication::activeModalWidget()) box->close();
                               });
        const QMessageBox::StandardButton chosen =
            UserDialogs::QuestionNamed(parent, title, text, buttons, defaultButton);
        Shot.clear();
        return chosen == QMessageBox::NoButton ? Answer : chosen;
    }
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
};

QString generate(const QString& dir)
{
    const QString path = dir + "/threads.tq";
    TqGenOptions o;
    o.Records = 4000;
    o.Processes = 2;
    o.Threads = 5;
    o.MaxDepth = 6;
    std::string error;
    TqGenerate(QFile::encodeName(path).constData(), o, &error);
    return path;
}

// A point of the view where a line is drawn, near the view's middle.
QPoint pointOnLine(QSimpleGraph& view)
{
    const QRect plot = view.Scale.Plot;
    for (int dx = 0; dx < plot.width() / 2; ++dx)
        for (int x : {plot.center().x() + dx, plot.center().x() - dx})
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                if (!view.Probe().ToolTipText(QPoint(x, y)).isEmpty()) return QPoint(x, y);
    return plot.center();
}

// A point where the tool tip names two threads, or any on a line.
QPoint pointOverTwo(QSimpleGraph& view)
{
    const QRect plot = view.Scale.Plot;
    for (int x = plot.left(); x <= plot.right(); x += 2)
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (view.Probe().ToolTipText(QPoint(x, y)).count(QLatin1Char('\n')) >= 1) return QPoint(x, y);
    return pointOnLine(view);
}
} // namespace

int main(int argc, char* argv[])
{
    ShotsApplication app(argc, argv, ShotsApplication::ProgramLook);
    ShootingDialogs dialogs;
    UserDialogs::Install(&dialogs);
    RegisterGraphTab();

    MainWindow::Init();
    auto* window = new MainWindow(qApp);
    window->setWindowTitle("Vantrel");
    window->setGeometry(0, 0, 1600, 1000);
    window->ShowAllWindows();
    shotsSettle();
    TabTable* tab = window->CreateNewTabTableFromFile(generate(app.Root()), TearOffMain::MainInnerWindow, -1,
                                                      ImportMaskOrAsk);
    if (!tab) return 1;
    window->SetNewDockPosition(tab);
    shotsSettle();
    if (!tab->RecordTable()->Prefs.NormalizeTime) tab->PrefRelativeTime();
    TqTable& table = *tab->RecordTable();
    for (int row = 300; row < table.Size; row += 700)
        table.BookmarkSet(row, true);
    table.SelRangeSet(1000, 1300, true, 0x00FFFF00u);
    table.SelRangeSet(2500, 2600, true, 0x0000C0FFu);
    tab->CreateGraph();
    auto* graph = qobject_cast<TabGraph*>(tab->GraphTab());
    if (!graph) return 1;
    shotsSettle();
    QSimpleGraph& view = *graph->GraphView();
    const int64_t span = view.MaxXmax - view.MaxXmin;
    view.Cursor().MoveToTime(view.MaxXmin + span / 3, false, true);
    view.Marks().MarkIn();
    view.Cursor().MoveToTime(view.MaxXmin + span / 2, false, true);
    view.Marks().MarkOut();
    view.SetRange(view.MaxXmin + span / 4, view.MaxXmin + span * 3 / 4, view.MaxYmin, view.MaxYmax, true,
                  false, true);
    view.Cursor().MoveToTime(view.MaxXmin + span * 3 / 5, false, true);
    shotsSettle();
    shotsSave(window->grab(), "graph-full.png");
    graph->DockHorizontally();
    shotsSettle();
    shotsSave(window->grab(), "graph-tabs.png");
    const QPixmap slider = graph->Slider()->grab();
    shotsSave(slider.scaled(slider.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation),
              "graph-slider.png");

    const QPoint onLine = pointOnLine(view);
    QMenu* menu = view.ContextMenu().Build(onLine);
    menu->popup(view.mapToGlobal(onLine));
    shotsSettle();
    shotsSave(shotsScreen(), "graph-menu.png");
    menu->hide();
    delete menu;

    const QPoint overTwo = pointOverTwo(view);
    QToolTip::showText(view.mapToGlobal(overTwo), view.Probe().ToolTipText(overTwo), &view);
    shotsSettle();
    shotsSave(shotsScreen(), "graph-tooltip.png");
    QToolTip::hideText();

    // between two rows, far from every bookmark: the three-button question
    dialogs.Shot = "graph-question.png";
    view.Bookmarks().Toggle(static_cast<int64_t>(table[2000].Time) + 1);
    shotsSettle();

    tab->ContextMenus().SetMenuCell(tab->TableModel()->index(table.Size / 2, 0));
    tab->PrefTime0Here();
    shotsSettle();
    shotsSave(window->grab(), "graph-time0.png");

    delete window;
    UserDialogs::Install(nullptr);
    // the settings of this temporary run go with its directory, unsaved
    fflush(stdout);
    std::_Exit(0);
}
