#include "DockingScene.h"

TEST(Lifetime, DocksLeaveAWindowBeforeItIsDeleted)
{
    DockingScene scene;
    scene.NewDoc();
    TestDock* placed = scene.NewDocInSecondary();
    QPointer<QMainWindow> window = placed->GetTearOffWindow(nullptr);
    ASSERT_FALSE(window.isNull());
    // A dock that is not a tab of anything but lives inside the window.
    QPointer<TestDock> loose = new TestDock(scene.Log);
    loose->setParent(window);

    scene.Host->DeleteLaterKeepingDocks(window);
    flushEvents();
    EXPECT_TRUE(window.isNull());
    ASSERT_TRUE(scene.Host->TabDockList.contains(placed));
    EXPECT_TRUE(placed->IsPlaced());
    EXPECT_EQ(placed->GetTearOffWindow(nullptr), scene.Host.get());
    ASSERT_FALSE(loose.isNull());
    EXPECT_EQ(loose->parentWidget(), scene.Host.get());
    EXPECT_FALSE(loose->IsPlaced());
}

TEST(Lifetime, ADockDeletedOutrightLeavesNoTrace)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    TestDock* other = scene.NewDocTabbedWith(doc);
    scene.Host->SetTabActive(doc, false);
    QPointer<TabCoverWidget> mark = new TabCoverWidget(barOf(other), 1, scene.Host.get());
    scene.Host->SelectedTabList.append(SelectedTabStruct{other, QRect(), mark});
    delete other;
    EXPECT_FALSE(scene.Host->TabDockList.contains(other));
    EXPECT_TRUE(scene.Host->SelectedTabList.isEmpty());
    // The mark drawn over its tab goes with it.
    flushEvents();
    EXPECT_TRUE(mark.isNull());
    TearOffDockWidget* dockWidget = doc->DockWidget();
    delete doc;
    EXPECT_EQ(TearOffMain::CurrentDock, nullptr);
    delete dockWidget;
    EXPECT_FALSE(scene.Host->DockList.contains(dockWidget));
}

TEST(Lifetime, SecondaryWindowPlacesADockOfItsOwn)
{
    DockingScene scene;
    TestDock* first = scene.NewDocInSecondary();
    auto* window = qobject_cast<TearOffSecondary*>(first->GetTearOffWindow(nullptr));
    ASSERT_NE(window, nullptr);
    auto* added = new TestDock(scene.Log);
    window->AddTearOffDock(Qt::RightDockWidgetArea, added, 0);
    ASSERT_TRUE(added->IsPlaced());
    EXPECT_EQ(added->DockWidget()->InnerWindow, window->InnerWindow);
    EXPECT_EQ(added->DockWidget()->OuterWindow, window);
    EXPECT_EQ(window->InnerWindow->dockWidgetArea(added->DockWidget()), Qt::RightDockWidgetArea);
    EXPECT_EQ(TearOffMain::CurrentDock, added);

    // A window not yet built has nowhere to put it.
    TearOffSecondary bare(scene.Host.get());
    auto* refused = new TestDock(scene.Log);
    bare.AddTearOffDock(Qt::TopDockWidgetArea, refused, 0);
    EXPECT_FALSE(refused->IsPlaced());
    delete refused;
}

// The pointer entering the guide means the window system ended a frame drag
// without telling the window: the guide takes the drop itself.
TEST(Lifetime, GuideEnteredDuringAWindowDragDrops)
{
    DockingScene scene;
    scene.NewDoc();
    TestDock* moved = scene.NewDocInSecondary();
    TearOffSecondary* window = DockingScene::WindowReadyToDrag(moved);
    ASSERT_NE(window, nullptr);
    window->Drag.FirstMove = false;
    window->OnSystemMove(QPoint(795, 595));
    ASSERT_TRUE(window->Drag.Dragging);
    ScreenCoverWidget* guide = scene.Host->Cover;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(guide, &enter);
    flushEvents();
    EXPECT_FALSE(window->Drag.Dragging);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(guide->DraggedWindow, nullptr);
    EXPECT_EQ(TearOffMain::CurrentDock, moved);
}

namespace
{
// A dock that looks at its neighbour as it is deleted, as a graph tab tells
// its table tab it goes.
class LookingDock : public TestDock
{
public:
    LookingDock(QStringList& log, TestDock* neighbour, QStringList& seen)
        : TestDock(log), Neighbour(neighbour), Seen(seen)
    {
    }
    ~LookingDock() override
    {
        if (Neighbour) Seen << (Neighbour->TabWidget.isNull() ? "no tab widget" : "a tab widget");
    }

private:
    QPointer<TestDock> Neighbour;
    QStringList& Seen;
};
} // namespace

// A window deleted outright takes its tab widgets and their docks with it: a
// dock that looks at its neighbour meanwhile finds the neighbour without a
// tab widget, never with one half destroyed. Either of the two may go first.
TEST(Lifetime, DocksDeletedWithTheirTabWidgetFindItGone)
{
    QStringList seen;
    for (const bool lookingCurrent : {false, true})
    {
        DockingScene scene;
        TestDock* first = scene.NewDoc();
        auto* looking = new LookingDock(scene.Log, first, seen);
        scene.Host->TabifyTearOffDock(first, looking);
        scene.Host->SetTabActive(lookingCurrent ? static_cast<TestDock*>(looking) : first, false);
        flushEvents();
    }
    ASSERT_FALSE(seen.isEmpty()) << "the neighbour went first both times";
    EXPECT_FALSE(seen.contains("a tab widget")) << seen.join(", ").toStdString();
}
