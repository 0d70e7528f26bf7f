#include "DockingScene.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <utility>

namespace
{

const QPoint FarAway(795, 595); // on the screen, outside every window of the scene

// Presses on the dock's tab and moves by `distance` (Manhattan, to the right).
void pressAndPull(TearOffTabDock* dock, int distance)
{
    TearOffTabBar* bar = barOf(dock);
    const QPoint start = bar->tabRect(dock->TabWidget->indexOf(dock)).center();
    pressLeft(bar, start);
    moveHeld(bar, start + QPoint(distance, 0));
}

// A drag ends with a move to where the button is released.
void releaseAt(TearOffTabBar* bar, QPoint global)
{
    moveHeldToGlobal(bar, global);
    releaseLeft(bar, bar->mapFromGlobal(global));
}

QPoint besideTheTabs(const QTabBar* bar)
{
    const QRect last = bar->tabRect(bar->count() - 1);
    return QPoint(last.right() + 3, last.center().y());
}

TearOffSecondary* windowOf(TearOffTabDock* dock)
{
    return qobject_cast<TearOffSecondary*>(dock->GetTearOffWindow(nullptr));
}

} // namespace

TEST(TearOff, StartsOnlyBeyondTheDragDistance)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDocTabbedWith(a);
    flushEvents();
    // the bar and the torn-off window are held across the release
    QPointer<TearOffTabBar> bar = barOf(b);
    const int distance = QApplication::startDragDistance();

    pressAndPull(b, distance);
    EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 0);
    EXPECT_FALSE(bar->Dragging);

    const QPoint start = bar->tabRect(1).center();
    const QRect tab = bar->tabRect(1);
    const QPoint at = start + QPoint(distance + 1, 0);
    const QPoint global = bar->mapToGlobal(at);
    moveHeld(bar, at);
    ASSERT_EQ(scene.Host->SecondaryWindowsCreated, 1);
    EXPECT_TRUE(bar->Dragging);
    EXPECT_TRUE(scene.Host->Cover->isVisible());
    QPointer<TearOffSecondary> window = windowOf(b);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->objectName(), "LRCtmWin1");
    EXPECT_TRUE(window->isVisible());
    // The window keeps the cursor where the tab was grabbed.
    const QPoint offset(at.x() - tab.left() + 5, at.y() - tab.top() + scene.Host->TitleHeight + 5);
    EXPECT_EQ(bar->DragOffset, offset);
    EXPECT_EQ(window->pos(), global - offset);
    moveHeld(bar, at + QPoint(7, 3));
    EXPECT_EQ(window->pos(), global + QPoint(7, 3) - offset);

    // Released over nothing: a secondary window of its own, active and draggable.
    releaseAt(bar, FarAway);
    flushEvents();
    ASSERT_FALSE(bar.isNull());
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(bar->Dragging);
    EXPECT_FALSE(scene.Host->Cover->isVisible());
    EXPECT_EQ(scene.Host->Cover->DraggedWindow, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TearOffMain::CurrentDock, b);
    EXPECT_EQ(b->TabWidget->styleSheet(), TearOffStyle::ActiveDocument);
    EXPECT_EQ(a->TabWidget->count(), 1);
    QMouseEvent doubleClick(QEvent::NonClientAreaMouseButtonDblClick, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &doubleClick);
    EXPECT_TRUE(window->Drag.TitleDoubleClicked); // it filters its own events
}

TEST(TearOff, TheLastDocumentOfTheMainWindowStays)
{
    const int pull = QApplication::startDragDistance() + 5;
    {
        DockingScene scene;
        TestDock* only = scene.NewDoc();
        flushEvents();
        pressAndPull(only, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 0);
        EXPECT_FALSE(barOf(only)->Dragging);
        // A hidden panel counts as one in the main window.
        scene.Debug->ShowOrHide(false, false);
        pressAndPull(only, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 0);
    }
    {
        DockingScene scene;
        TestDock* first = scene.NewDoc();
        scene.NewDoc(Qt::RightDockWidgetArea);
        flushEvents();
        pressAndPull(first, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 1);
        releaseAt(barOf(first), FarAway);
    }
    {
        DockingScene scene;
        TestDock* withPanel = scene.NewDocTabbedWith(scene.System);
        flushEvents();
        pressAndPull(withPanel, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 1);
        releaseAt(barOf(scene.System), FarAway);
    }
    // Only documents count: with a panel in a window of its own, the one
    // document left in the main window stays, and one of two may go.
    {
        DockingScene scene;
        TestDock* only = scene.NewDoc();
        scene.Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, scene.Debug, 1);
        flushEvents();
        const int windows = scene.Host->SecondaryWindowsCreated;
        pressAndPull(only, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, windows);
        EXPECT_FALSE(barOf(only)->Dragging);

        TestDock* second = scene.NewDoc(Qt::RightDockWidgetArea);
        flushEvents();
        pressAndPull(second, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, windows + 1);
        releaseAt(barOf(second), FarAway);
    }
    // A panel alone in its tab widget is not a document: it may go.
    {
        DockingScene scene;
        scene.NewDoc();
        scene.Host->SplitOneTearOffDock(scene.Debug, Qt::Horizontal);
        flushEvents();
        ASSERT_EQ(scene.Debug->TabWidget->count(), 1);
        pressAndPull(scene.Debug, pull);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 1);
        releaseAt(barOf(scene.Debug), FarAway);
    }
}

TEST(TearOff, LastTabOfASecondaryWindow)
{
    DockingScene scene;
    TestDock* stays = scene.NewDoc();
    TestDock* doc = scene.NewDocInSecondary();
    flushEvents();
    QPointer<TearOffSecondary> emptied = windowOf(doc);
    ASSERT_FALSE(emptied.isNull());
    TearOffTabBar* bar = barOf(doc);
    QPointer<TearOffTabWidget> source = doc->TabWidget;

    pressAndPull(doc, QApplication::startDragDistance() + 4);
    ASSERT_TRUE(bar->Dragging);
    // The emptied window goes out of sight at once; its tab widget holds the
    // placeholder until the drop.
    EXPECT_FALSE(emptied->isVisible());
    ASSERT_FALSE(source.isNull());
    EXPECT_EQ(source->count(), 1);
    EXPECT_EQ(source->widget(0)->objectName(), "tmp_tfr");
    EXPECT_EQ(TearOffMain::CurrentDock, nullptr);

    releaseAt(bar, FarAway);
    flushEvents();
    EXPECT_TRUE(source.isNull());
    EXPECT_TRUE(emptied.isNull());
    ASSERT_NE(windowOf(doc), nullptr);
    EXPECT_EQ(windowOf(doc)->objectName(), "LRCtmWin2");
    EXPECT_EQ(TearOffMain::CurrentDock, doc);
    for (TearOffDockWidget* dockWidget : scene.Host->DockList)
    {
        for (int i = 0; i < dockWidget->TabWidget->count(); ++i)
            EXPECT_NE(dockWidget->TabWidget->widget(i)->objectName(), "tmp_tfr");
    }
    EXPECT_TRUE(stays->IsPlaced());
}

TEST(TabMarks, CtrlClickMarksOtherDocumentTabs)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDocTabbedWith(a);
    TestDock* c = scene.NewDocTabbedWith(a);
    flushEvents();
    ASSERT_EQ(TearOffMain::CurrentDock, c);
    TearOffTabBar* bar = barOf(a);

    // The active tab, a point beside every tab, and a panel's tab give no mark.
    pressLeft(bar, bar->tabRect(2).center(), Qt::ControlModifier);
    pressLeft(bar, besideTheTabs(bar), Qt::ControlModifier);
    TearOffTabBar* panels = barOf(scene.System);
    const QWidget* panelShown = scene.System->TabWidget->currentWidget();
    pressLeft(
        panels,
        panels->tabRect(scene.System->TabWidget->indexOf(scene.System) == panels->currentIndex() ? 1 : 0)
            .center(),
        Qt::ControlModifier);
    EXPECT_TRUE(scene.Host->SelectedTabList.isEmpty());
    EXPECT_EQ(scene.System->TabWidget->currentWidget(), panelShown);

    pressLeft(bar, bar->tabRect(0).center(), Qt::ControlModifier);
    pressLeft(bar, bar->tabRect(1).center(), Qt::ControlModifier);
    pressLeft(bar, bar->tabRect(1).center(), Qt::ControlModifier); // marked already
    ASSERT_EQ(scene.Host->SelectedTabList.size(), 2);
    const SelectedTabStruct first = scene.Host->SelectedTabList[0];
    EXPECT_EQ(first.Dock, a);
    EXPECT_EQ(first.Rect,
              QRect(bar->mapTo(scene.Host.get(), bar->tabRect(0).topLeft()), bar->tabRect(0).size()));
    ASSERT_NE(first.Cover, nullptr);
    EXPECT_EQ(first.Cover->geometry(), first.Rect);
    EXPECT_TRUE(first.Cover->isVisible());
    EXPECT_EQ(TearOffMain::CurrentDock, c); // marking does not change the active tab

    // Ctrl+click on a cover removes only its mark.
    QPointer<TabCoverWidget> firstCover = first.Cover;
    pressLeft(first.Cover, QPoint(2, 2), Qt::ControlModifier);
    flushEvents();
    EXPECT_TRUE(firstCover.isNull());
    ASSERT_EQ(scene.Host->SelectedTabList.size(), 1);
    EXPECT_EQ(scene.Host->SelectedTabList[0].Dock, b);

    // A plain click on a cover selects its tab and removes every mark.
    pressLeft(bar, bar->tabRect(0).center(), Qt::ControlModifier);
    ASSERT_EQ(scene.Host->SelectedTabList.size(), 2);
    pressLeft(scene.Host->SelectedTabList[0].Cover, QPoint(2, 2));
    EXPECT_TRUE(scene.Host->SelectedTabList.isEmpty());
    EXPECT_EQ(TearOffMain::CurrentDock, b);
}

TEST(TabMarks, CoverPictureRecoloursTheTabBackgrounds)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(0xf3, 0xf3, 0xf3));
    image.setPixel(1, 0, qRgb(0xd7, 0xd7, 0xd7));
    image.setPixel(2, 0, qRgb(0x00, 0x00, 0x00));
    image.setPixel(3, 0, qRgb(0xe1, 0xe1, 0xe1));
    const QImage result = TabCoverWidget::Highlighted(QPixmap::fromImage(image)).toImage();
    EXPECT_EQ(result.pixel(0, 0), qRgb(0xff, 0xf2, 0x9d));
    EXPECT_EQ(result.pixel(1, 0), qRgb(0xff, 0xf2, 0x9d));
    EXPECT_EQ(result.pixel(2, 0), qRgb(0x00, 0x00, 0x00));
    EXPECT_EQ(result.pixel(3, 0), qRgb(0xe1, 0xe1, 0xe1));
}

TEST(TabBar, ContextMenuGoesToTheTabUnderTheCursor)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDocTabbedWith(a);
    auto* content = new QWidget;
    b->setCentralWidget(content);
    flushEvents();
    QSignalSpy requests(content, &QWidget::customContextMenuRequested);
    TearOffTabBar* bar = barOf(a);

    bar->showContextMenu(QPoint(0, 0));
    bar->showContextMenu(besideTheTabs(bar));
    EXPECT_EQ(requests.count(), 0);
    const QPoint onB = bar->tabRect(1).center();
    bar->showContextMenu(onB);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests[0][0].toPoint(), content->mapFromGlobal(bar->mapToGlobal(onB)));
}

// A document of a long file name gets a tab of a sensible width, its title
// elided in the middle and named whole by its tool tip, so that the other
// tabs of its bar stay in sight.
TEST(TabBar, ALongTitleIsElidedAndEveryTabStaysInSight)
{
    DockingScene scene;
    TestDock* first = scene.NewDoc();
    const QString title = "capture-" + QString(238, 'x') + "-end";
    ASSERT_EQ(title.toUtf8().size(), 250);
    auto* named = new TestDock(scene.Log);
    named->setWindowTitle(title);
    scene.Host->TabifyTearOffDock(first, named);
    scene.NewDocTabbedWith(first);
    flushEvents();
    TearOffTabBar* bar = barOf(first);
    ASSERT_EQ(bar->count(), 3);
    ASSERT_EQ(bar->tabText(1), title);

    // the frame of a tab of an empty title, and forty average characters
    const int chars = bar->fontMetrics().averageCharWidth() * TearOffTabBar::TitleChars;
    const int frame =
        bar->tabRect(0).width() - bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(0)).width();
    const QRect tab = bar->tabRect(1);
    EXPECT_LE(tab.width(), frame + chars);
    EXPECT_GE(tab.width(), frame + chars / 2) << "too little of the name is left";
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i)))
            << "tab " << i << " from x " << bar->tabRect(i).left() << " to " << bar->tabRect(i).right()
            << " on a bar " << bar->width() << " wide";

    QHelpEvent help(QEvent::ToolTip, tab.center(), bar->mapToGlobal(tab.center()));
    QApplication::sendEvent(bar, &help);
    EXPECT_EQ(QToolTip::text(), title);
    QToolTip::hideText();
}

namespace
{
void escape(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Escape);
    flushEvents();
}

// What a tear-off case builds: the dock whose tab is dragged, the dock over
// which Escape is pressed and the dock active before the drag.
struct TearOffScene
{
    TestDock* Dragged;
    TestDock* Over;
    TestDock* Active;
};

struct TearOffCase
{
    const char* Name;
    std::function<TearOffScene(DockingScene&)> Build;
    // The drag begins beside the tabs of the bar: it takes the bar's
    // current tab without making it active first.
    bool BesideTheTabs = false;
};

// The dock widgets of the scene, each named by its first tab, with their
// minimum and actual sizes: a height held for the drag and not given back
// shows here.
QStringList sizesOf(const DockingScene& scene)
{
    QStringList lines;
    for (const TearOffDockWidget* dockWidget : scene.Host->DockList)
    {
        const TearOffTabWidget* tabs = dockWidget->TabWidget;
        lines << QString("%1: minimum %2x%3, size %4x%5")
                     .arg(tabs && tabs->count() > 0 ? tabs->widget(0)->objectName() : QString("no tab"))
                     .arg(dockWidget->minimumWidth())
                     .arg(dockWidget->minimumHeight())
                     .arg(dockWidget->width())
                     .arg(dockWidget->height());
    }
    return lines;
}
} // namespace

// Escape while a torn-off tab is dragged over a drop zone: the guide goes,
// the tab is back in its place, its window goes, the dock active before the
// drag is active again, a neighbour's height held for the drag is given
// back, and neither the rest of the drag nor the release moves anything.
TEST(TearOff, EscapePutsTheTabBackAndDocksNothing)
{
    const TearOffCase cases[] = {
        {"one tab of two in the main window",
         [](DockingScene& s)
         {
             TestDock* a = s.NewDoc();
             TestDock* b = s.NewDocTabbedWith(a);
             s.NewDocTabbedWith(a);
             TestDock* other = s.NewDoc(Qt::RightDockWidgetArea);
             return TearOffScene{b, other, b};
         }},
        {"a tab that is not the active one",
         [](DockingScene& s)
         {
             TestDock* a = s.NewDoc();
             TestDock* b = s.NewDocTabbedWith(a);
             TestDock* other = s.NewDoc(Qt::RightDockWidgetArea);
             return TearOffScene{b, other, other};
         },
         true},
        {"the only tab of its dock widget, a neighbour's height held",
         [](DockingScene& s)
         {
             TestDock* a = s.NewDoc();
             TestDock* other = s.NewDoc(Qt::RightDockWidgetArea);
             return TearOffScene{a, other, a};
         }},
        {"the last tab of a secondary window",
         [](DockingScene& s)
         {
             TestDock* kept = s.NewDoc();
             TestDock* moved = s.NewDocInSecondary();
             return TearOffScene{moved, kept, moved};
         }},
    };
    for (const TearOffCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        DockingScene scene;
        const TearOffScene built = c.Build(scene);
        TestDock* dragged = built.Dragged;
        flushEvents();
        // The bar is held across the release, which may delete it when the
        // drag was not undone.
        QPointer<TearOffTabBar> bar = barOf(dragged);
        bar->setCurrentIndex(dragged->TabWidget->indexOf(dragged));
        scene.Host->SetTabActive(built.Active, false);
        flushEvents();
        ASSERT_EQ(TearOffMain::CurrentDock, built.Active);
        const QStringList before = layoutOf(scene);
        const QStringList sizes = sizesOf(scene);
        const int windows = scene.Host->SecondaryWindowsCreated;

        const QPoint press = c.BesideTheTabs ? besideTheTabs(bar)
                                             : bar->tabRect(dragged->TabWidget->indexOf(dragged)).center();
        pressLeft(bar, press);
        moveHeld(bar, press + QPoint(QApplication::startDragDistance() + 4, 0));
        ASSERT_TRUE(bar->Dragging);
        ASSERT_EQ(scene.Host->Cover->DraggedDocks.value(0), dragged);
        QPointer<TearOffSecondary> torn = scene.Host->Cover->DraggedWindow.data();
        ASSERT_FALSE(torn.isNull());
        const QPoint target = DropGuide::Centre(globalFrame(built.Over->DockWidget()));
        moveHeldToGlobal(bar, target);
        ASSERT_EQ(scene.Host->Cover->Zone, DropGuide::ZoneTabify) << "the guide offers a drop";

        escape(bar);
        EXPECT_FALSE(scene.Host->Cover->isVisible());
        EXPECT_FALSE(bar->Dragging);
        EXPECT_EQ(layoutOf(scene), before);
        EXPECT_EQ(sizesOf(scene), sizes);
        EXPECT_TRUE(torn.isNull()) << "the torn-off window goes";

        // the rest of the drag tears nothing off, the release drops nothing
        moveHeldToGlobal(bar, target + QPoint(30, 30));
        releaseAt(bar, target);
        flushEvents();
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, windows + 1);
        EXPECT_FALSE(scene.Host->Cover->isVisible());
        EXPECT_EQ(layoutOf(scene), before);
        ASSERT_FALSE(bar.isNull()) << "the tab's bar went with the release";

        // and the next drag tears off as ever
        pressAndPull(dragged, QApplication::startDragDistance() + 4);
        EXPECT_TRUE(bar->Dragging);
        EXPECT_EQ(scene.Host->SecondaryWindowsCreated, windows + 2);
        releaseAt(bar, FarAway);
        flushEvents();
    }
}

// The tab widget a tab was torn from is gone when Escape comes (its other
// tab was closed during the drag): the tab stays in its own window.
TEST(TearOff, EscapeAfterTheTabsOldPlaceWent)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDocTabbedWith(a);
    scene.NewDoc(Qt::RightDockWidgetArea);
    flushEvents();
    TearOffTabBar* bar = barOf(b);
    pressAndPull(b, QApplication::startDragDistance() + 4);
    ASSERT_TRUE(bar->Dragging);
    QPointer<TearOffTabWidget> source = a->TabWidget;
    a->TabWidget->TabBar->DoTabClose(a->TabWidget->indexOf(a), false);
    flushEvents();
    ASSERT_TRUE(source.isNull());

    escape(b);
    EXPECT_FALSE(scene.Host->Cover->isVisible());
    TearOffSecondary* window = windowOf(b);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TearOffMain::CurrentDock, b);
}
