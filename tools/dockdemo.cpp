// dockdemo: shows the docking framework with two panels and three documents,
// one of them torn off into a secondary window, and saves two pictures: the
// windows as they stand, and the drop guide over the main window while the
// torn-off document is held over a document there.
//
//     dockdemo <directory>   writes docking.png and dropguide.png
#include "ScreenCoverWidget.h"
#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabDock.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

namespace
{

class DemoWindow : public TearOffMain
{
public:
    explicit DemoWindow(QApplication* app) : TearOffMain(app) { setWindowTitle("Vantrel docking demo"); }
    void CloseMain() override {}
    void AfterCloseAll() override {}
    void ChangeActive() override {}
};

TearOffTabDock* panel(const QString& title, const QStringList& lines)
{
    auto* dock = new TearOffTabDock;
    dock->setWindowTitle(title);
    auto* text = new QPlainTextEdit;
    text->setReadOnly(true);
    text->setPlainText(lines.join('\n'));
    dock->setCentralWidget(text);
    return dock;
}

TearOffTabDock* document(const QString& title, int rows)
{
    auto* dock = new TearOffTabDock;
    dock->setWindowTitle(title);
    auto* table = new QTableWidget(rows, 4);
    table->setHorizontalHeaderLabels({"TIME", "TNAME", "FUNC", "TEXT"});
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < rows; ++row)
    {
        table->setItem(row, 0,
                       new QTableWidgetItem(QString("10:42:%1.%2")
                                                .arg(row % 60, 2, 10, QChar('0'))
                                                .arg(row * 37 % 1000, 3, 10, QChar('0'))));
        table->setItem(row, 1, new QTableWidgetItem(row % 3 ? "worker" : "main"));
        table->setItem(row, 2, new QTableWidgetItem(row % 2 ? "ReadBlock" : "Dispatch"));
        table->setItem(row, 3, new QTableWidgetItem(QString("%1: record %2").arg(title).arg(row)));
    }
    dock->setCentralWidget(table);
    return dock;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The windows at their places on the screen, in one picture.
QImage desktopPicture(const QList<QWidget*>& windows)
{
    QRect all;
    for (const QWidget* window : windows)
        all |= window->frameGeometry();
    QImage picture(all.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x40, 0x48, 0x50));
    QPainter painter(&picture);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
    return picture;
}

bool save(const QImage& picture, const QString& path)
{
    const bool saved = picture.save(path, "PNG");
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "cannot write",
                 QFile::encodeName(path).constData());
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tqTear.Construct(0);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());

    DemoWindow main(&app);
    main.setGeometry(40, 40, 900, 620);
    TearOffTabDock* log =
        panel("System Log", {"Vantrel 2.1.4002 alpha", "INI-file location: /home/user/Vantrel",
                             "Loaded run-one.tq: 4210 rows", "Loaded service.tql: 880 rows"});
    TearOffTabDock* debug = panel("Debug", {"[TEAROFF 1] Set TearOffMain::CurrentDock = LRTabBase2"});
    main.AddTearOffDock(Qt::BottomDockWidgetArea, log, 1);
    debug->Kind = 1;
    main.TabifyTearOffDock(log, debug);
    TearOffTabDock* runOne = document("run-one.tq", 40);
    main.AddTearOffDock(Qt::LeftDockWidgetArea, runOne, 0);
    TearOffTabDock* service = document("service.tql", 30);
    main.TabifyTearOffDock(runOne, service);
    TearOffTabDock* imported = document("import.csv", 25);
    main.AddTearOffDock(Qt::LeftDockWidgetArea, imported, 0);
    main.show();
    settle();
    main.AddSecondaryTearOffDock(Qt::TopDockWidgetArea, imported, 0);
    QWidget* secondary = imported->GetTearOffWindow(nullptr);
    secondary->setGeometry(980, 120, 460, 360);
    main.SetTabActive(service, false);
    settle();

    bool ok = save(desktopPicture({&main, secondary}), out.filePath("docking.png"));

    // The torn-off document held over the right arm of the guide above
    // service.tql: a split that puts it to the right.
    ScreenCoverWidget* guide = main.Cover;
    guide->RefreshScreenBox();
    guide->setGeometry(guide->ScreenBox[0], guide->ScreenBox[1], guide->ScreenBox[2], guide->ScreenBox[3]);
    guide->DraggedDocks = {imported};
    guide->TargetWindow = TearOffMain::MainInnerWindow;
    const QWidget* target = service->DockWidget();
    const QPoint centre = DropGuide::Centre(QRect(target->mapToGlobal(QPoint(0, 0)), target->size()));
    guide->DoMouseMoveEvent(centre.x() + 40, centre.y());
    // The window system here has no compositor: the guide is painted over a
    // picture of the window instead of over the screen.
    QImage picture = main.grab().toImage();
    QPainter painter(&picture);
    painter.translate(guide->geometry().topLeft() - main.geometry().topLeft());
    guide->PaintGuide(painter);
    painter.end();
    std::printf("zone under the cursor: %d\n", guide->Zone);
    ok = save(picture, out.filePath("dropguide.png")) && ok;
    guide->DraggedDocks.clear();
    return ok ? 0 : 1;
}
