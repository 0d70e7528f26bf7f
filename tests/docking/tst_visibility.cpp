/*
 * Checks what stays on screen as panels and documents are hidden, moved or tabbed: the main
 * window's placeholder, the window around a panel, and the lookup from a dock to its window. Each
 * test builds its own DockingScene, rearranges docks through Host or the docks' own methods, then
 * reads the widgets' state. After moving or hiding docks, the placeholder tests call
 * CheckCentralWidgetVisibility before they read the placeholder again.
 */
#include "DockingScene.h"

#include <QSignalSpy>

TEST(Placeholder, ShownWhileTheMainWindowHoldsNoDocument)
{
    DockingScene scene;
    EXPECT_TRUE(scene.PlaceholderShown());
    TestDock* doc = scene.NewDoc();
    EXPECT_FALSE(scene.PlaceholderShown());
    scene.Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, doc, 0);
    scene.Host->CheckCentralWidgetVisibility();
    EXPECT_TRUE(scene.PlaceholderShown());

    // A hidden panel counts like one in the main window.
    scene.System->ShowOrHide(false, false);
    scene.Host->CheckCentralWidgetVisibility();
    EXPECT_TRUE(scene.PlaceholderShown());

    // A panel in a secondary window leaves one panel: no placeholder.
    scene.Host->TabifyTearOffDock(doc, scene.Debug);
    scene.Host->CheckCentralWidgetVisibility();
    EXPECT_FALSE(scene.PlaceholderShown());
}

TEST(Placeholder, BackgroundTabsOfSecondaryWindowsDoNotCount)
{
    DockingScene scene;
    TestDock* a = scene.NewDocInSecondary();
    TestDock* b = scene.NewDocTabbedWith(a);
    scene.Host->SetTabActive(a, false);
    ASSERT_TRUE(b->isHidden()); // a background tab
    scene.Host->CheckCentralWidgetVisibility();
    EXPECT_TRUE(scene.PlaceholderShown());
}

TEST(PanelVisibility, HidingAPanelAloneInASecondaryWindowHidesTheWindow)
{
    // Both ways of hiding take the same steps on a fresh scene. With markOnly false the window
    // itself is hidden; with true it stays visible and only gets a "HIDE" property of 1.
    for (const bool markOnly : {false, true})
    {
        DockingScene scene;
        scene.NewDoc();
        TestDock* panel = scene.System;
        scene.Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, panel, 1);
        flushEvents();
        QPointer<QMainWindow> window = panel->GetTearOffWindow(nullptr);
        ASSERT_TRUE(window && window != scene.Host.get());
        EXPECT_EQ(panel->CheckIfWinNeedClose(), window.data());
        // Made after the setup, so it counts just the two ShowOrHide calls below: false from the
        // hide, then true from the show.
        QSignalSpy shown(panel, &TearOffTabDock::CallShowOrHide);

        panel->ShowOrHide(false, markOnly);
        EXPECT_FALSE(panel->IsPlaced());
        EXPECT_EQ(panel->HiddenWindow, window.data());
        if (markOnly)
        {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->property("HIDE").toInt(), 1);
        }
        else
        {
            EXPECT_FALSE(window->isVisible());
        }

        panel->ShowOrHide(true, markOnly);
        EXPECT_TRUE(panel->IsPlaced());
        EXPECT_EQ(panel->HiddenWindow, nullptr);
        EXPECT_TRUE(window->isVisible());
        // An invalid QVariant means the property was removed; a leftover 0 would still be valid
        // and fail here.
        EXPECT_FALSE(window->property("HIDE").isValid());
        ASSERT_EQ(shown.count(), 2);
        EXPECT_FALSE(shown[0][0].toBool());
        EXPECT_TRUE(shown[1][0].toBool());
    }
}

TEST(PanelVisibility, HidingOneOfSeveralTabsKeepsTheDockWidget)
{
    DockingScene scene;
    TearOffDockWidget* panels = scene.System->DockWidget();
    scene.System->ShowOrHide(false, false);
    EXPECT_FALSE(panels->isHidden());
    EXPECT_EQ(panels->TabWidget->count(), 1);
    // HiddenWindow is the main window although that stays visible: it records where the panel was
    // hidden from.
    EXPECT_EQ(scene.System->HiddenWindow, scene.Host.get());

    // The only tab of a dock widget in the main window: the dock widget goes
    // out of sight, no window does.
    EXPECT_EQ(scene.Debug->CheckIfWinNeedClose(), nullptr);
    scene.Debug->ShowOrHide(false, false);
    EXPECT_TRUE(panels->isHidden());
    EXPECT_TRUE(scene.Host->isVisible());

    scene.System->ShowOrHide(true, false);
    EXPECT_FALSE(panels->isHidden());
    EXPECT_EQ(panels->TabWidget->currentWidget(), scene.System);
}

TEST(WindowLookup, WindowOfADock)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    // Three documents in windows of their own, so that the last one sits in the window whose names
    // end in 3.
    for (int i = 0; i < 3; ++i)
        scene.NewDocInSecondary();
    ASSERT_FALSE(scene.Host->TabDockList.isEmpty());
    TearOffTabDock* third = scene.Host->TabDockList.last();
    // Starts as neither answer, so the checks for 1 (secondary) and 0 (main window) prove that the
    // lookup wrote it.
    int isSecondary = -1;
    QMainWindow* window = third->GetTearOffWindow(&isSecondary);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(third->DockWidget()->InnerWindow->objectName(), "LRTabWin3");
    EXPECT_EQ(window->objectName(), "LRCtmWin3");
    EXPECT_EQ(isSecondary, 1);
    EXPECT_EQ(doc->GetTearOffWindow(&isSecondary), scene.Host.get());
    EXPECT_EQ(isSecondary, 0);
    EXPECT_EQ(doc->CheckIfWinNeedClose(), nullptr);
    EXPECT_EQ(third->CheckIfWinNeedClose(), window);
    // A second tab in that window: closing one would not empty it.
    scene.NewDocTabbedWith(third);
    EXPECT_EQ(third->CheckIfWinNeedClose(), nullptr);
}
