// graphopsshot: pictures of what the graph view shows under the mouse, for
// looking at them: the context menu open on a line and the tool tip over
// the markers of two threads. It generates a trace of threads with nested
// calls, builds its graph into a window with the graph tab's commands, and
// saves each state (the popup drawn over the window where it opens).
//
//   graphopsshot OUTDIR        writes OUTDIR/graph-menu.png,
//                              OUTDIR/graph-tooltip.png and
//                              OUTDIR/graph-bookmark-question.png (run under
//                              xvfb-run)

#include "ComActionBase.h"
#include "ComActionId.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "PrefData.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TqGenerator.h"
#include "TqLoad.h"
#include "TqReader.h"
#include "TqTable.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"
#include "ptq.h"
#include "ShotsQuiet.h"
#include "GraphBookmarks.h"
#include "GraphContextMenu.h"
#include "GraphProbe.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace
{

// The graph tab's commands of the menu, made from the command table.
const ComActionBinding menuCommands[] = {
    {ShowPresentationErrorsCommand, "1update()", nullptr},
    {NavigateBackCommand, "1update()", nullptr},
    {GoToMyCursorCommand, "1update()", nullptr},
    {PreviousStopPointCommand, "1update()", nullptr},
    {NextStopPointCommand, "1update()", nullptr},
    {BookmarkCommand, "1update()", nullptr},
    {MarkInCommand, "1update()", nullptr},
    {MarkOutCommand, "1update()", nullptr},
    {RestoreZoomCommand, "1update()", nullptr},
    {SelectTidsInTreeCommand, "1update()", nullptr},
    {BookmarkAtGraphCursorCommand, "1update()", nullptr},
    {PrintToSystemLogCommand, "1update()", nullptr},
    {LineInfoToSystemLogCommand, "1update()", nullptr},
    {-1, nullptr, nullptr},
};

class HostWindow : public QWidget, public GraphHost, public VantrelComActions
{
public:
    PrefTable Prefs;
    HostWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        ComActions::CreateActions(this, *this, menuCommands, false);
    }
    const PrefTable& TablePrefs() const override { return Prefs; }
    QAction* GraphAction(int command) const override { return Action(command); }
};

// The bookmark question pictured instead of run; it is answered Cancel.
class PicturedDialogs : public UserDialogs
{
public:
    QImage Picture;
    QMessageBox::StandardButton QuestionNamed(QWidget* parent, const QString& title, const QString& text,
                                              const NamedButtons& buttons,
                                              QMessageBox::StandardButton defaultButton) override
    {
        const std::unique_ptr<QMessageBox> box =
            NamedQuestionBox(parent, title, text, buttons, defaultButton);
        box->show();
        QApplication::processEvents();
        Picture = box->grab().toImage();
        return QMessageBox::Cancel;
    }
};

struct TableReleaser
{
    void operator()(TqTable* t) const { t->Release(); }
};

TqTable* loadRelative(const std::string& path)
{
    std::unique_ptr<TqReader> reader(TqCreateNativeReader(path.c_str()));
    if (!reader || reader->Open() != 0) return nullptr;
    auto* table = new TqTable(path.c_str(), nullptr, prefTqTable);
    TqLoadRecords(*table, *reader, reader->GetSize(), TqLoadOptions(), nullptr);
    if (table->Size > 0) table->NormalizeTimeOn(ViewIndex(0));
    return table;
}

// The window with a popup drawn where it opened.
QImage withPopup(QWidget& window, QWidget* popup)
{
    QImage picture = window.grab().toImage();
    if (popup)
    {
        QPainter p(&picture);
        p.drawPixmap(window.mapFromGlobal(popup->pos()), popup->grab());
    }
    return picture;
}

bool save(const QImage& picture, const QString& path)
{
    if (!picture.save(path))
    {
        fprintf(stderr, "graphopsshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    printf("%s: %dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

// A drawn step point where the markers of at least two threads meet.
bool findTwoThreads(QSimpleGraph& view, QPoint& at, QString& text)
{
    for (const CGraphDrawData::OnePointStruct& p : view.DrawnPoints)
    {
        if (p.kind != GRAPH_STEP) continue;
        const QString t = view.Probe().ToolTipText(QPoint(p.x, p.y));
        if (t.count(QStringLiteral("TID:")) >= 2)
        {
            at = QPoint(p.x, p.y);
            text = t;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: graphopsshot OUTDIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    shotsQuietStart();
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);

    const std::string path = (dir + QStringLiteral("/graphops.tq")).toStdString();
    TqGenOptions options;
    options.Records = 3000;
    options.Threads = 6;
    options.MaxDepth = 6;
    std::string error;
    if (!TqGenerate(path.c_str(), options, &error))
    {
        fprintf(stderr, "graphopsshot: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<TqTable, TableReleaser> table(loadRelative(path));
    QFile::remove(QString::fromStdString(path));
    if (!table) return 1;

    HostWindow host;
    auto* view = new QSimpleGraph(*table, host, &host);
    static_cast<QVBoxLayout*>(host.layout())->addWidget(view);
    host.resize(1200, 700);
    host.show();
    view->BuildFrom(nullptr);
    // a window of a few dozen rows, where threads take turns
    const int first = table->Size / 2;
    view->SetRange(static_cast<int64_t>((*table)[first].Time),
                   static_cast<int64_t>((*table)[first + 40].Time), view->MaxYmin, view->MaxYmax, true, false,
                   true);
    view->Cursor().MoveToRow(first + 10, false, false);
    table->BookmarkSet(first + 10, true);
    QApplication::processEvents();
    view->grab();
    view->SetBlinkPhase(0);

    // the context menu on a line
    QPoint on(view->Scale.Plot.left() + view->Scale.Plot.width() / 3, view->Scale.Plot.center().y());
    for (int x = on.x(); x < view->Scale.Plot.right(); x += 5)
    {
        view->Probe().FindThreadsAt(QPoint(x, on.y()));
        if (!view->Probe().Threads().isEmpty())
        {
            on.setX(x);
            break;
        }
    }
    // the bookmark question: a click between two records far from the
    // bookmark
    PicturedDialogs dialogs;
    UserDialogs::Install(&dialogs);
    int between = first + 30;
    while (between + 1 < table->Size && (*table)[between + 1].Time - (*table)[between].Time < 8)
        ++between;
    view->Bookmarks().Toggle(static_cast<int64_t>((*table)[between].Time + (*table)[between + 1].Time) / 2);
    printf("bookmark click between rows %d and %d: %s\n", between, between + 1,
           dialogs.Picture.isNull() ? "no question" : "asked");
    UserDialogs::Install(nullptr);
    bool ok = !dialogs.Picture.isNull() &&
              save(dialogs.Picture, dir + QStringLiteral("/graph-bookmark-question.png"));

    QMenu* menu = view->ContextMenu().Build(on);
    menu->popup(view->mapToGlobal(on));
    QApplication::processEvents();
    ok = save(withPopup(host, menu), dir + QStringLiteral("/graph-menu.png")) && ok;
    menu->close();
    delete menu;
    printf("menu at x %d: %d threads found\n", on.x(), static_cast<int>(view->Probe().Threads().size()));

    // the tool tip over two threads: markers of two threads meet where
    // their records lie close in time at one depth, so the window widens
    // until some do
    QPoint at;
    QString text;
    bool found = false;
    for (int rows = 40; !found && first + rows < table->Size; rows *= 2)
    {
        view->SetRange(static_cast<int64_t>((*table)[first].Time),
                       static_cast<int64_t>((*table)[first + rows].Time), view->MaxYmin, view->MaxYmax, true,
                       false, true);
        view->grab();
        found = findTwoThreads(*view, at, text);
    }
    if (!found)
    {
        fprintf(stderr, "graphopsshot: no two threads meet in the window\n");
        return 1;
    }
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    QApplication::processEvents();
    QWidget* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ok = save(withPopup(host, tip), dir + QStringLiteral("/graph-tooltip.png")) && ok;
    printf("tool tip at %d,%d:\n%s\n", at.x(), at.y(), qPrintable(text));
    delete view;
    VtlGlobals::ReleasePixmaps();
    return ok ? 0 : 1;
}
