/*
 * Tears a document's tab off with simulated mouse events, holds it over another dock, and checks
 * what the drop guide offers and where the release puts the document. DropScene's constructor
 * starts the drag, so a test begins with the button held, moves with moveHeldToGlobal, reads the
 * guide's state from Scene.Host->Cover and finishes through DropAt. A drop changes the layout, so
 * the loops build a new scene for each case. The last test drags a whole window through its own
 * handlers instead.
 */
#include "DockingScene.h"

#include <functional>

namespace
{

struct DropScene
{
    DockingScene Scene;
    TestDock* Target = nullptr;
    TestDock* Dragged = nullptr;
    TearOffTabBar* Bar = nullptr; // the bar the drag started on
    // A guarded pointer, because a drop that docks the document deletes this window and the tests
    // recognise that by the pointer turning null.
    QPointer<TearOffSecondary> Window;

    // A document tabbed with the target is torn off and held over it.
    DropScene()
    {
        Target = Scene.NewDoc();
        Dragged = Scene.NewDocTabbedWith(Target);
        flushEvents();
        // Dragged is tab 1 of this bar, behind Target at 0. Once torn off it sits in another
        // window, yet the held moves and the release still have to go to the bar that received the
        // press.
        Bar = barOf(Target);
        const QPoint start = Bar->tabRect(1).center();
        pressLeft(Bar, start);
        // One pixel beyond the drag distance, since a move of exactly that distance tears nothing
        // off: with a distance of 10 the pointer goes down by 11.
        moveHeld(Bar, start + QPoint(0, QApplication::startDragDistance() + 1));
        Window = qobject_cast<TearOffSecondary*>(Dragged->GetTearOffWindow(nullptr));
        flushEvents();
    }

    QRect TargetFrame() const { return globalFrame(Target->DockWidget()); }
    QPoint TargetCentre() const { return DropGuide::Centre(TargetFrame()); }

    // Moves before releasing, because the guide takes its target and zone from the move. The flush
    // lets pending deletions finish before a test looks at Window.
    void DropAt(QPoint global)
    {
        moveHeldToGlobal(Bar, global);
        releaseLeft(Bar, Bar->mapFromGlobal(global));
        flushEvents();
    }
};

QRect frameOf(TearOffTabDock* dock)
{
    return dock->DockWidget()->geometry();
}

// A dock widget that is not laid out in the main inner window gives Qt::NoDockWidgetArea, so the
// edge checks also fail for a document left in its torn-off window.
Qt::DockWidgetArea areaOf(TearOffTabDock* dock)
{
    return TearOffMain::MainInnerWindow->dockWidgetArea(dock->DockWidget());
}

} // namespace

TEST(Drop, TargetIsLargeEnoughForEveryZone)
{
    DropScene drop;
    ASSERT_NE(drop.Window, nullptr);
    // The guide reaches 100 pixels from the centre, so more than 2 * 101 = 202 pixels keeps the
    // whole of it over the target.
    EXPECT_GT(drop.TargetFrame().width(), 2 * 101);
    EXPECT_GT(drop.TargetFrame().height(), 2 * 101 + 40);
}

TEST(Drop, EveryZone)
{
    struct Case
    {
        const char* Name;
        // Measured from the target's centre: 40 falls in an arm (23 to 59), 80 in an edge (64 to
        // 100).
        QPoint Offset;
        int Zone;
        std::function<void(DropScene&)> Check;
    } cases[] = {
        {"split left",
         {-40, 0},
         0,
         [](DropScene& d) { EXPECT_LT(frameOf(d.Dragged).right(), frameOf(d.Target).left()); }},
        {"split right",
         {40, 0},
         1,
         [](DropScene& d) { EXPECT_GT(frameOf(d.Dragged).left(), frameOf(d.Target).right()); }},
        {"split top",
         {0, -40},
         2,
         [](DropScene& d) { EXPECT_LT(frameOf(d.Dragged).bottom(), frameOf(d.Target).top()); }},
        {"split bottom",
         {0, 40},
         3,
         [](DropScene& d) { EXPECT_GT(frameOf(d.Dragged).top(), frameOf(d.Target).bottom()); }},
        {"tabify",
         {0, 0},
         4,
         [](DropScene& d)
         {
             EXPECT_EQ(d.Dragged->TabWidget, d.Target->TabWidget);
             // Tearing off left Target alone at index 0, so the returning tab lands at 1.
             EXPECT_EQ(d.Target->TabWidget->indexOf(d.Dragged), 1);
         }},
        {"left edge",
         {-80, 0},
         5,
         [](DropScene& d) { EXPECT_EQ(areaOf(d.Dragged), Qt::LeftDockWidgetArea); }},
        {"right edge",
         {80, 0},
         6,
         [](DropScene& d) { EXPECT_EQ(areaOf(d.Dragged), Qt::RightDockWidgetArea); }},
        {"top edge", {0, -80}, 7, [](DropScene& d) { EXPECT_EQ(areaOf(d.Dragged), Qt::TopDockWidgetArea); }},
        {"bottom edge",
         {0, 80},
         8,
         [](DropScene& d) { EXPECT_EQ(areaOf(d.Dragged), Qt::BottomDockWidgetArea); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        DropScene drop;
        ASSERT_NE(drop.Window, nullptr);
        const QPoint at = drop.TargetCentre() + c.Offset;
        // Hovers first so that the guide's choice can be read before the release; DropAt repeats
        // the move to the same point.
        moveHeldToGlobal(drop.Bar, at);
        EXPECT_EQ(drop.Scene.Host->Cover->TargetDock, drop.Target);
        EXPECT_EQ(drop.Scene.Host->Cover->Zone, c.Zone);
        drop.DropAt(at);
        EXPECT_TRUE(drop.Window.isNull());
        EXPECT_EQ(drop.Dragged->DockWidget()->InnerWindow, TearOffMain::MainInnerWindow);
        EXPECT_EQ(drop.Dragged->DockWidget()->OuterWindow, drop.Scene.Host.get());
        EXPECT_TRUE(drop.Scene.Host->DockList.contains(drop.Dragged->DockWidget()));
        EXPECT_EQ(TearOffMain::CurrentDock, drop.Dragged);
        EXPECT_EQ(drop.Scene.Host->Cover->DraggedWindow, nullptr);
        EXPECT_TRUE(drop.Scene.Host->Cover->DraggedDocks.isEmpty());
        c.Check(drop);
    }
}

TEST(Drop, OnTheTabStripInsertsAtTheTabUnderTheCursor)
{
    for (const bool afterLast : {false, true})
    {
        DropScene drop;
        // Added while the drag is held, so the strip has Target at 0 and third at 1. The dragged
        // tab then ends at 2 when dropped after the last, or at 0, pushing the other two up.
        TestDock* third = drop.Scene.NewDocTabbedWith(drop.Target);
        drop.Scene.Host->SetTabActive(drop.Target, false);
        flushEvents();
        TearOffTabBar* bar = barOf(drop.Target);
        const QRect last = bar->tabRect(bar->count() - 1);
        const QPoint local =
            afterLast ? QPoint(last.right() + 20, last.center().y()) : bar->tabRect(0).center();
        const QPoint at = bar->mapToGlobal(local);
        moveHeldToGlobal(drop.Bar, at);
        EXPECT_EQ(drop.Scene.Host->Cover->DropTabIndex, afterLast ? DropGuide::AfterLastTab : 0);
        EXPECT_EQ(drop.Scene.Host->Cover->Zone, DropGuide::ZoneNone);
        drop.DropAt(at);
        ASSERT_EQ(drop.Dragged->TabWidget, drop.Target->TabWidget);
        EXPECT_EQ(drop.Target->TabWidget->indexOf(drop.Dragged), afterLast ? 2 : 0);
        EXPECT_EQ(drop.Target->TabWidget->count(), 3);
        EXPECT_TRUE(third->IsPlaced());
        EXPECT_TRUE(drop.Window.isNull());
    }
}

TEST(Drop, ADocumentNeverJoinsAPanelsTabs)
{
    DropScene drop;
    TearOffMain::MainInnerWindow->resizeDocks({drop.Scene.System->DockWidget()}, {240}, Qt::Vertical);
    flushEvents();
    const QPoint centre = DropGuide::Centre(globalFrame(drop.Scene.System->DockWidget()));
    ASSERT_GT(globalFrame(drop.Scene.System->DockWidget()).height(), 2 * 40);
    moveHeldToGlobal(drop.Bar, centre);
    // The target is the tab in front, which need not be System itself.
    EXPECT_EQ(drop.Scene.Host->Cover->TargetDock, drop.Scene.System->TabWidget->currentWidget());
    EXPECT_EQ(drop.Scene.Host->Cover->GuideMode, DropGuide::ModeNoCentre);
    EXPECT_EQ(drop.Scene.Host->Cover->Zone, DropGuide::ZoneNone);
    // Nor its tab strip.
    TearOffTabBar* panels = barOf(drop.Scene.System);
    moveHeldToGlobal(drop.Bar, panels->mapToGlobal(panels->tabRect(0).center()));
    EXPECT_EQ(drop.Scene.Host->Cover->DropTabIndex, DropGuide::NoTabPosition);
    drop.DropAt(panels->mapToGlobal(panels->tabRect(0).center()));
    EXPECT_NE(drop.Dragged->TabWidget, drop.Scene.System->TabWidget);
    // With no tab position to take, the release docks nothing and the document keeps its torn-off
    // window.
    ASSERT_FALSE(drop.Window.isNull());
    EXPECT_TRUE(drop.Window->isVisible());
}

TEST(Drop, TabPositionBelongsToTheTargetFoundLast)
{
    DropScene drop;
    ScreenCoverWidget* guide = drop.Scene.Host->Cover;
    TearOffTabBar* bar = barOf(drop.Target);
    moveHeldToGlobal(drop.Bar, bar->mapToGlobal(bar->tabRect(0).center()));
    ASSERT_EQ(guide->DropTabIndex, 0);
    // Off the strip the position goes; off every dock widget the target too.
    moveHeldToGlobal(drop.Bar, drop.TargetCentre());
    EXPECT_EQ(guide->DropTabIndex, DropGuide::NoTabPosition);
    moveHeldToGlobal(drop.Bar, QPoint(795, 595));
    EXPECT_EQ(guide->TargetDock, nullptr);
    EXPECT_TRUE(guide->TargetRect.isNull());
    EXPECT_TRUE(guide->PreviewRect.isNull());
    drop.DropAt(QPoint(795, 595));
}

TEST(Drop, WindowOfSeveralDocumentsJoinsOnlyAtTheCentre)
{
    DockingScene scene;
    TestDock* target = scene.NewDoc();
    TestDock* a = scene.NewDocInSecondary();
    TestDock* b = scene.NewDocTabbedWith(a);
    flushEvents();
    TearOffSecondary* window = DockingScene::WindowReadyToDrag(a);
    ASSERT_NE(window, nullptr);
    // No tab bar takes part in this drag: it is played by calling OnSystemMove and OnButtonRelease
    // directly, with FirstMove cleared beforehand.
    window->Drag.FirstMove = false;
    QPointer<TearOffSecondary> guard = window;
    const QPoint centre = DropGuide::Centre(globalFrame(target->DockWidget()));

    // The same offset gives a split to the left for a single document; with two in the window it
    // must give nothing.
    window->OnSystemMove(centre + QPoint(-40, 0));
    ScreenCoverWidget* guide = scene.Host->Cover;
    EXPECT_EQ(guide->GuideMode, DropGuide::ModeCentreOnly);
    EXPECT_EQ(guide->Zone, DropGuide::ZoneNone);
    window->OnSystemMove(centre);
    EXPECT_EQ(guide->Zone, DropGuide::ZoneTabify);
    window->OnButtonRelease();
    flushEvents();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(a->TabWidget, target->TabWidget);
    EXPECT_EQ(b->TabWidget, target->TabWidget);
    EXPECT_EQ(target->TabWidget->count(), 3);
    EXPECT_EQ(TearOffMain::CurrentDock, target->TabWidget->currentWidget());
    EXPECT_EQ(target->TabWidget->styleSheet(), TearOffStyle::ActiveDocument);
}
