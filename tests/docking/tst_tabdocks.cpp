/*
 * Drives the docking host through its public calls and checks where docks end up, what they are
 * named, which one is current and how their tab bars are styled. Each test builds its own
 * DockingScene, which brings a host and two panels, then adds documents and moves, splits or
 * activates them. Results are read from the docks, the host's lists, the scene's log and the
 * static members of TearOffMain, which every host in the process shares. Checks on geometry or
 * deferred deletion come after flushEvents, because neither is settled when the host call returns.
 */
#include "DockingScene.h"

#include <QFrame>
#include <QTextEdit>

namespace
{
// The sheet sits on the tab widget, so docks tabbed together give the same answer whichever of
// them is asked.
QString styleOf(TearOffTabDock* dock)
{
    return dock->TabWidget->styleSheet();
}
} // namespace

TEST(TabDocks, WindowAndDockNames)
{
    DockingScene scene;
    HostWindow& host = *scene.Host;
    EXPECT_EQ(host.objectName(), "LRTabWin0");
    // Fatal on null, since the next lines dereference the pointer. The inner window bears the
    // host's name but is embedded in it, not a top-level window.
    ASSERT_NE(TearOffMain::MainInnerWindow, nullptr);
    EXPECT_EQ(TearOffMain::MainInnerWindow->objectName(), "LRTabWin0");
    EXPECT_FALSE(TearOffMain::MainInnerWindow->isWindow());
    EXPECT_EQ(host.centralWidget()->objectName(), "myObject");
    EXPECT_EQ(TearOffMain::MainInnerWindow->centralWidget(), host.Placeholder);
    EXPECT_FALSE(host.Placeholder->isEnabled());
    EXPECT_EQ(scene.System->objectName(), "LRTabBase0");
    EXPECT_EQ(scene.Debug->objectName(), "LRTabBase1");
    EXPECT_EQ(scene.Debug->windowTitle(), "LRTabBase1");
    EXPECT_FALSE(scene.System->isWindow());
    EXPECT_EQ(barOf(scene.System)->objectName(), "TearOffTabBar");

    // Names come from a running counter: closed docks do not give theirs back.
    QList<TestDock*> docs;
    // The first pass makes two docks, a plain one and one tabbed with it, and only the second
    // enters the list. With the panels holding 0 and 1, the plain dock takes 2 and the eight
    // listed ones 3 to 10.
    for (int i = 0; i < 8; ++i)
        docs << scene.NewDocTabbedWith(i ? docs.first() : scene.NewDoc());
    EXPECT_EQ(docs.last()->objectName(), "LRTabBase10");
    // Index 0 twice closes two different tabs, as the remaining ones move down after the first
    // close.
    barOf(docs.first())->DoTabClose(0, false);
    barOf(docs.first())->DoTabClose(0, false);
    flushEvents();
    EXPECT_EQ(scene.NewDoc()->objectName(), "LRTabBase11");

    TestDock* first = scene.NewDocInSecondary();
    TestDock* second = scene.NewDocInSecondary();
    // Starts at -1 so that both 1 for a secondary window and 0 for the host prove the call wrote
    // the value.
    int isSecondary = -1;
    EXPECT_EQ(first->GetTearOffWindow(&isSecondary)->objectName(), "LRCtmWin1");
    EXPECT_EQ(isSecondary, 1);
    // Inner windows share one count with the main one, which holds 0, so the first secondary inner
    // window gets 1.
    EXPECT_EQ(first->DockWidget()->InnerWindow->objectName(), "LRTabWin1");
    EXPECT_EQ(second->GetTearOffWindow(nullptr)->objectName(), "LRCtmWin2");
    EXPECT_EQ(second->GetTearOffWindow(nullptr)->parent(), &host);
    EXPECT_EQ(host.SecondaryWindowsCreated, 2);
    EXPECT_EQ(scene.System->GetTearOffWindow(&isSecondary), &host);
    EXPECT_EQ(isSecondary, 0);
}

TEST(TabDocks, ActiveTabStyleSheets)
{
    EXPECT_EQ(strlen(TearOffStyle::ActiveDocument), 296u);
    EXPECT_EQ(strlen(TearOffStyle::ActivePanel), 296u);
    EXPECT_EQ(strlen(TearOffStyle::Inactive), 296u);
    EXPECT_TRUE(QString(TearOffStyle::ActiveDocument).contains("border-top: 4px solid #f4a460"));
    EXPECT_TRUE(QString(TearOffStyle::ActivePanel).contains("border-top: 4px solid #cccc00"));

    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    EXPECT_EQ(TearOffMain::CurrentDock, doc);
    EXPECT_EQ(styleOf(doc), TearOffStyle::ActiveDocument);
    EXPECT_EQ(styleOf(scene.System), TearOffStyle::Inactive);

    // Debug shares System's tab widget and is behind it or not; activation must bring it to the
    // front as well as restyle the widget.
    scene.Host->SetTabActive(scene.Debug, false);
    EXPECT_EQ(scene.System->TabWidget->currentWidget(), scene.Debug);
    EXPECT_EQ(styleOf(scene.Debug), TearOffStyle::ActivePanel);
    EXPECT_EQ(styleOf(doc), TearOffStyle::Inactive);
}

TEST(TabDocks, SetTabActiveCallsAndMarks)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDocTabbedWith(a);
    TestDock* c = scene.NewDoc(Qt::RightDockWidgetArea);
    // Creating the documents already called the hook, so only the difference from here counts. The
    // three documents are LRTabBase2, 3 and 4, and b shares a's tab widget.
    const int hookCalls = scene.Host->ChangeActiveCalls;
    scene.Log.clear();

    scene.Host->SetTabActive(a, false);
    // Its own tab widget's other tabs get no call; every other tab widget's tabs do.
    EXPECT_TRUE(scene.Log.contains("active LRTabBase2 1"));
    EXPECT_FALSE(scene.Log.contains("active LRTabBase3 0"));
    EXPECT_TRUE(scene.Log.contains("active LRTabBase4 0"));
    EXPECT_TRUE(scene.Log.contains("active LRTabBase0 0"));
    EXPECT_TRUE(scene.Log.contains("active LRTabBase1 0"));
    EXPECT_EQ(scene.Host->ChangeActiveCalls, hookCalls + 1);
    EXPECT_EQ(a->TabWidget->currentWidget(), a);

    // The current dock again, or marks only: only the marks go.
    scene.Host->SelectedTabList.append(SelectedTabStruct{b, QRect(), nullptr});
    scene.Log.clear();
    scene.Host->SetTabActive(a, false);
    EXPECT_TRUE(scene.Log.isEmpty());
    EXPECT_TRUE(scene.Host->SelectedTabList.isEmpty());
    scene.Host->SelectedTabList.append(SelectedTabStruct{b, QRect(), nullptr});
    // With true, c does not become current although it differs from the current dock.
    scene.Host->SetTabActive(c, true);
    EXPECT_TRUE(scene.Log.isEmpty());
    EXPECT_EQ(TearOffMain::CurrentDock, a);
    EXPECT_TRUE(scene.Host->SelectedTabList.isEmpty());

    // No active dock: every tab widget inactive, every dock told.
    scene.Host->SetTabActive(nullptr, false);
    EXPECT_EQ(TearOffMain::CurrentDock, nullptr);
    // These three stand for the three tab widgets; b is covered by a. The casts give the braced
    // list a single element type.
    for (TearOffTabDock* dock : {static_cast<TearOffTabDock*>(a), static_cast<TearOffTabDock*>(c),
                                 static_cast<TearOffTabDock*>(scene.System)})
        EXPECT_EQ(styleOf(dock), TearOffStyle::Inactive);
    // Two panels and three documents, including b, which got no call while its neighbour a was
    // being activated.
    EXPECT_EQ(scene.Log.count(), 5);
    EXPECT_TRUE(scene.Log.contains("active LRTabBase3 0"));
    // Activating the former current dock again is a real change.
    scene.Host->SetTabActive(a, false);
    EXPECT_EQ(styleOf(a), TearOffStyle::ActiveDocument);
}

TEST(TabDocks, TabifyAndSplitKeepEachDocksKind)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    // A panel joins a document's tab widget and a document the panels'.
    auto* panel = new TestDock(scene.Log);
    panel->Kind = 1;
    scene.Host->TabifyTearOffDock(doc, panel);
    EXPECT_EQ(panel->TabWidget, doc->TabWidget);
    EXPECT_EQ(panel->Kind, 1);
    // The sheet follows the kind of the active dock, not that of the documents it was tabbed
    // among.
    EXPECT_EQ(styleOf(panel), TearOffStyle::ActivePanel);
    TestDock* guest = scene.NewDocTabbedWith(scene.System);
    EXPECT_EQ(guest->Kind, 0);

    scene.Host->SplitOneTearOffDock(guest, Qt::Horizontal);
    EXPECT_NE(guest->TabWidget, scene.System->TabWidget);
    EXPECT_EQ(guest->Kind, 0);
    EXPECT_EQ(guest->TabWidget->count(), 1);
    EXPECT_EQ(guest->DockWidget()->InnerWindow, TearOffMain::MainInnerWindow);
    EXPECT_TRUE(scene.Host->DockList.contains(guest->DockWidget()));
}

TEST(TabDocks, SplitFindsTheNeighbourByTheDocksOwnIndex)
{
    struct Case
    {
        // The previous tab takes over, or the next one when the first is split off: splitting 2
        // shows 1, splitting 0 shows 1.
        int Split;
        int ShownAfter; // the tab shown in the old tab widget afterwards, as a dock of the three
    } cases[] = {{0, 1}, {1, 0}, {2, 1}};
    for (const Case& c : cases)
    {
        DockingScene scene;
        TestDock* first = scene.NewDoc();
        QList<TestDock*> docs{first, scene.NewDocTabbedWith(first), scene.NewDocTabbedWith(first)};
        TearOffTabWidget* old = first->TabWidget;
        TearOffDockWidget* oldDockWidget = first->DockWidget();
        // The split dock need not be the one shown.
        scene.Host->SetTabActive(docs[(c.Split + 2) % 3], false);
        scene.Host->SplitOneTearOffDock(docs[c.Split], Qt::Vertical);
        EXPECT_EQ(old->count(), 2) << c.Split;
        EXPECT_EQ(old->currentWidget(), docs[c.ShownAfter]) << c.Split;
        TearOffDockWidget* split = docs[c.Split]->DockWidget();
        ASSERT_NE(split, oldDockWidget);
        EXPECT_EQ(TearOffMain::CurrentDock, docs[c.Split]);
        // The layout has to run before positions can be compared.
        flushEvents();
        // Beside the old dock widget, one above the other.
        EXPECT_EQ(TearOffMain::MainInnerWindow->dockWidgetArea(split), Qt::LeftDockWidgetArea);
        EXPECT_GT(split->geometry().top(), oldDockWidget->geometry().top()) << c.Split;
    }
}

TEST(TabDocks, SplitOfALoneTabDoesNothing)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    TearOffDockWidget* before = doc->DockWidget();
    // Splitting off the only tab would leave an empty tab widget, so neither the dock widget nor
    // the list may change.
    const int docks = scene.Host->DockList.size();
    scene.Host->SplitOneTearOffDock(doc, Qt::Horizontal);
    EXPECT_EQ(doc->DockWidget(), before);
    EXPECT_EQ(scene.Host->DockList.size(), docks);
}

TEST(TabDocks, FailedDocumentIsDiscardedByEveryPlacing)
{
    DockingScene scene;
    TestDock* target = scene.NewDoc();
    const int docks = scene.Host->DockList.size();
    for (int way = 0; way < 3; ++way)
    {
        // The QPointer turns null once the dock is destroyed, which is how the deletion is
        // observed. Leaving TabDockList is checked before events run, so it may not wait for that
        // deletion.
        QPointer<TestDock> failed = new TestDock(scene.Log);
        failed->OpenErrorMode = 1;
        if (way == 0)
            scene.Host->AddTearOffDock(Qt::LeftDockWidgetArea, failed, 0);
        else if (way == 1)
            scene.Host->TabifyTearOffDock(target, failed);
        else
            scene.Host->SplitTearOffDock(target, failed, Qt::Horizontal, 0);
        EXPECT_FALSE(scene.Host->TabDockList.contains(failed.data())) << way;
        flushEvents();
        EXPECT_TRUE(failed.isNull()) << way;
    }
    // No failed attempt leaves an empty dock widget behind or takes activation from the target.
    EXPECT_EQ(scene.Host->DockList.size(), docks);
    EXPECT_EQ(TearOffMain::CurrentDock, target);
}

TEST(TabDocks, SizeHintByKind)
{
    DockingScene scene;
    EXPECT_EQ(scene.System->sizeHint().height(), 100);
    EXPECT_EQ(scene.NewDoc()->sizeHint().height(), 1000);
}

TEST(TabDocks, FocusActivatesTheDockHoldingIt)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    auto* editor = new QTextEdit;
    a->setCentralWidget(editor);
    TestDock* b = scene.NewDoc(Qt::RightDockWidgetArea);
    // If b were not current here, finding a current afterwards would prove nothing.
    ASSERT_EQ(TearOffMain::CurrentDock, b);
    // Called directly, so the result does not hang on the platform granting real keyboard focus.
    // The editor leads to a through its parents.
    scene.Host->onFocusChanged(nullptr, editor);
    EXPECT_EQ(TearOffMain::CurrentDock, a);
    // The dock itself does not count as holding the focus.
    scene.Host->onFocusChanged(nullptr, b);
    EXPECT_EQ(TearOffMain::CurrentDock, a);
}

TEST(TabDocks, NewHostStartsClean)
{
    {
        // The inner block destroys the first host before the statics are examined; numbering then
        // restarts at 0 for the next one.
        DockingScene scene;
        scene.NewDoc();
        EXPECT_NE(TearOffMain::Me, nullptr);
    }
    EXPECT_EQ(TearOffMain::Me, nullptr);
    EXPECT_EQ(TearOffMain::CurrentDock, nullptr);
    EXPECT_EQ(TearOffMain::MainInnerWindow, nullptr);
    DockingScene again;
    EXPECT_EQ(again.System->objectName(), "LRTabBase0");
    EXPECT_EQ(again.Host->TabDockList.size(), 2);
}

TEST(TabDocks, MovingToASecondaryWindowNeedsAPlacedDock)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    // Never placed, so it has no tab widget to move out of and the test must delete it itself.
    QPointer<TestDock> loose = new TestDock(scene.Log);
    scene.Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, loose, 0);
    EXPECT_EQ(scene.Host->SecondaryWindowsCreated, 0);
    EXPECT_EQ(loose->TabWidget, nullptr);
    delete loose.data();
    EXPECT_FALSE(scene.Host->TabDockList.contains(loose.data()));

    // A placed dock that is not the tab shown moves all the same, and only it.
    TestDock* other = scene.NewDocTabbedWith(doc);
    scene.Host->SetTabActive(other, false);
    scene.Host->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, doc, 0);
    flushEvents();
    EXPECT_EQ(other->DockWidget()->InnerWindow, TearOffMain::MainInnerWindow);
    // Number 1 also shows that the refused call above used up no window name.
    EXPECT_EQ(doc->DockWidget()->InnerWindow->objectName(), "LRTabWin1");
    EXPECT_EQ(TearOffMain::CurrentDock, doc);
    EXPECT_TRUE(doc->GetTearOffWindow(nullptr)->isVisible());
}
