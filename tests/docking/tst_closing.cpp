/*
 * Closes tabs, secondary windows and the main window, and checks which docks are asked about,
 * saved, discarded, closed or kept. A test builds a DockingScene, queues the answers in
 * Dialogs.Answers, and starts the close through a tab's signal, CloseWidgets or a close event. It
 * then compares the calls recorded in scene.Log, the boxes in Dialogs.Shown and the docks left in
 * TabDockList. Log entries use object names numbered in order of creation: the two panels are
 * LRTabBase0 and LRTabBase1, so a scene's first document is LRTabBase2. The log is often cleared
 * just before the close, so that entries from building the scene don't count.
 */
#include "DockingScene.h"

#include <QCloseEvent>
#include <QRegularExpression>

namespace
{

const QMessageBox::StandardButtons ThreeButtons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
// Adds the two "to all" choices, expected when more than one changed document is at stake.
const QMessageBox::StandardButtons FiveButtons = ThreeButtons | QMessageBox::YesToAll | QMessageBox::NoToAll;

// Emits the tab bar's own signal, as a click on the tab's close button would. The dock must be
// placed, because both the bar and the index come from its TabWidget.
void closeTab(TearOffTabDock* dock)
{
    emit barOf(dock)->tabCloseRequested(dock->TabWidget->indexOf(dock));
}

} // namespace

TEST(Closing, PanelCloseOnlyHidesIt)
{
    DockingScene scene;
    QPointer<TestDock> system = scene.System;
    closeTab(system);
    // Runs pending events first, so that a deletion left to the event loop would show in the
    // QPointer below.
    flushEvents();
    ASSERT_FALSE(system.isNull());
    EXPECT_FALSE(system->IsPlaced());
    EXPECT_TRUE(scene.Host->TabDockList.contains(system.data()));
    // While hidden, the panel is a child of the host window and stays in its list, which is what
    // lets ShowOrHide bring it back beside Debug.
    EXPECT_EQ(system->parentWidget(), scene.Host.get());
    EXPECT_FALSE(scene.Log.contains("close LRTabBase0"));
    EXPECT_TRUE(scene.Dialogs.Shown.isEmpty());

    system->ShowOrHide(true, false);
    EXPECT_TRUE(system->IsPlaced());
    EXPECT_EQ(system->TabWidget, scene.Debug->TabWidget);
}

// Each row sets the three replies the document gives and the user's answer. Differing preferences
// alone are saved without a question, while a refusal from CheckBeforCloseAsk comes before any
// question and leaves even an unchanged document open.
TEST(Closing, ChangedDocumentIsAskedAbout)
{
    struct Case
    {
        const char* Name;
        bool Changed;
        bool PrefsEqual;
        bool MayClose;
        QList<ScriptedAnswer> Answers;
        QStringList Expected; // what the document was told, in order
        bool Closed;
    } cases[] = {
        {"unchanged", false, true, true, {}, {"close LRTabBase2"}, true},
        {"only preferences differ", false, false, true, {}, {"save LRTabBase2", "close LRTabBase2"}, true},
        {"yes", true, true, true, {QMessageBox::Yes}, {"save LRTabBase2", "close LRTabBase2"}, true},
        {"no", true, true, true, {QMessageBox::No}, {"discard LRTabBase2", "close LRTabBase2"}, true},
        {"cancel", true, true, true, {QMessageBox::Cancel}, {}, false},
        {"refused", true, true, false, {}, {}, false},
        {"refused though unchanged", false, true, false, {}, {}, false},
    };
    for (const Case& c : cases)
    {
        DockingScene scene;
        TestDock* doc = scene.NewDoc();
        scene.NewDocTabbedWith(doc);
        doc->Changed = c.Changed;
        doc->PrefsEqual = c.PrefsEqual;
        doc->MayClose = c.MayClose;
        scene.Dialogs.Answers = c.Answers;
        scene.Log.clear();
        closeTab(doc);
        // The filter drops the "active" entries but keeps the order, so a save or discard must
        // come before the close.
        EXPECT_EQ(scene.Log.filter(QRegularExpression("^(save|discard|close) ")), c.Expected) << c.Name;
        // Only the address is compared here, so this holds even when doc has already been deleted.
        EXPECT_EQ(scene.Host->TabDockList.contains(doc), !c.Closed) << c.Name;
        // One box per scripted answer; for rows without answers this proves that nothing was
        // asked.
        EXPECT_EQ(scene.Dialogs.Shown.size(), c.Answers.size()) << c.Name;
        if (!scene.Dialogs.Shown.isEmpty())
        {
            const ShownBox& asked = scene.Dialogs.Shown.first();
            EXPECT_EQ(asked.Title, "Close confirmation");
            EXPECT_EQ(asked.Text, "Table \"LRTabBase2\" was changed.\nDo you want to save it?");
            EXPECT_EQ(asked.Buttons, ThreeButtons);
        }
    }
}

TEST(Closing, LastTabOfASecondaryWindowHidesIt)
{
    DockingScene scene;
    scene.NewDoc();
    TestDock* moved = scene.NewDocInSecondary();
    QPointer<QMainWindow> window = moved->GetTearOffWindow(nullptr);
    ASSERT_TRUE(window && window->isVisible());
    closeTab(moved);
    flushEvents();
    // The emptied window is hidden rather than deleted, and the main window stays open.
    ASSERT_FALSE(window.isNull());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(scene.Host->isVisible());
    EXPECT_TRUE(scene.Log.contains("close LRTabBase3"));
}

TEST(Closing, AfterClosingTheNewestVisibleDocumentBecomesActive)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    TestDock* b = scene.NewDoc(Qt::RightDockWidgetArea);
    TestDock* c = scene.NewDoc(Qt::TopDockWidgetArea);
    // The oldest document is made active, so closing it forces a new choice. The choice goes by
    // age: c, the newest, then b, and then nothing, as the two panels still on screen don't count
    // as active documents.
    scene.Host->SetTabActive(a, false);
    closeTab(a);
    EXPECT_EQ(TearOffMain::CurrentDock, c);
    closeTab(c);
    EXPECT_EQ(TearOffMain::CurrentDock, b);
    closeTab(b);
    EXPECT_EQ(TearOffMain::CurrentDock, nullptr);

    // Of several tabs the one the tab widget shows next.
    TestDock* d = scene.NewDoc();
    TestDock* e = scene.NewDocTabbedWith(d);
    TestDock* f = scene.NewDocTabbedWith(d);
    scene.Host->SetTabActive(e, false);
    closeTab(e);
    EXPECT_EQ(TearOffMain::CurrentDock, d->TabWidget->currentWidget());
    // Without this check the comparison above would also pass if both sides were null.
    EXPECT_NE(TearOffMain::CurrentDock, nullptr);
    (void)f;
}

TEST(Closing, ToAllIsOfferedForMoreThanOneChangedDocument)
{
    DockingScene scene;
    TestDock* a = scene.NewDoc();
    a->Changed = true;
    scene.Dialogs.Answers = {QMessageBox::No};
    // The second argument set to true asks without closing anything; the third set to true leaves
    // the panels in place.
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), false, true));
    ASSERT_EQ(scene.Dialogs.Shown.size(), 1);
    EXPECT_EQ(scene.Dialogs.Shown[0].Buttons, ThreeButtons);

    // Two changed documents, the second in another window.
    TestDock* b = scene.NewDoc();
    TestDock* c = scene.NewDocInSecondary();
    b->Changed = true;
    c->Changed = true;
    scene.Dialogs.Shown.clear();
    scene.Dialogs.Answers = {QMessageBox::No, QMessageBox::No};
    // The host window is passed, yet the changed document in the secondary window counts too, so
    // the first box already offers the "to all" buttons. Two plain No answers are needed, since No
    // settles one document only.
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), true, false));
    ASSERT_EQ(scene.Dialogs.Shown.size(), 2);
    EXPECT_EQ(scene.Dialogs.Shown[0].Buttons, FiveButtons);
}

TEST(Closing, YesToAllAndNoToAllAnswerForEveryDocument)
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::YesToAll, QMessageBox::NoToAll})
    {
        DockingScene scene;
        TestDock* a = scene.NewDoc();
        TestDock* b = scene.NewDocTabbedWith(a);
        TestDock* c = scene.NewDocInSecondary();
        for (TestDock* doc : {a, b, c})
            doc->Changed = true;
        // A single answer is queued for three changed documents, one of them in a secondary
        // window, so a second question would show up in the count of boxes.
        scene.Dialogs.Answers = {answer};
        scene.Log.clear();
        EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), false, true));
        EXPECT_EQ(scene.Dialogs.Shown.size(), 1);
        const QString verb = answer == QMessageBox::YesToAll ? "save " : "discard ";
        for (const char* name : {"LRTabBase2", "LRTabBase3", "LRTabBase4"})
        {
            EXPECT_TRUE(scene.Log.contains(verb + name)) << name;
            EXPECT_TRUE(scene.Log.contains(QString("close ") + name)) << name;
        }
        // The two panels are what remains, because the third argument of CloseWidgets keeps them.
        EXPECT_EQ(scene.Host->TabDockList.size(), 2);
    }
}

// The documents are visited in list order: LRTabBase2 is unchanged and closes, LRTabBase3 is saved
// and closes, and Cancel at LRTabBase4 stops the pass before LRTabBase5. What was closed before
// the Cancel stays closed.
TEST(Closing, CancelKeepsTheRestAndTheWindow)
{
    DockingScene scene;
    TestDock* plain = scene.NewDoc();
    TestDock* first = scene.NewDocTabbedWith(plain);
    // held across the close, which deletes the tabs it closes
    QPointer<TestDock> second = scene.NewDocTabbedWith(plain);
    QPointer<TestDock> after = scene.NewDocTabbedWith(plain);
    first->Changed = true;
    second->Changed = true;
    scene.Dialogs.Answers = {QMessageBox::Yes, QMessageBox::Cancel};
    scene.Log.clear();

    QCloseEvent event;
    QApplication::sendEvent(scene.Host.get(), &event);
    // A QCloseEvent starts out accepted, so the window must have ignored it explicitly.
    EXPECT_FALSE(event.isAccepted());
    ASSERT_FALSE(scene.Log.isEmpty());
    EXPECT_EQ(scene.Log.first(), "CloseMain");
    EXPECT_FALSE(scene.Log.contains("AfterCloseAll"));
    EXPECT_TRUE(scene.Log.contains("save LRTabBase3"));
    EXPECT_TRUE(scene.Log.contains("close LRTabBase2"));
    EXPECT_TRUE(scene.Log.contains("close LRTabBase3"));
    EXPECT_FALSE(scene.Log.contains("close LRTabBase4"));
    // Both panels are still listed, and placed as checked below, so a cancelled close must not
    // have reached them.
    EXPECT_EQ(scene.Host->TabDockList, (QList<TearOffTabDock*>{scene.System, scene.Debug, second, after}));
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(second->TabWidget->count(), 2);
    EXPECT_TRUE(scene.System->IsPlaced());
}

// A Yes whose save did not happen keeps the document open and stops the
// close there, for one tab and for a window (Yes and Yes to all alike).
TEST(Closing, AFailedSaveKeepsTheDocumentAndStopsTheClose)
{
    {
        DockingScene scene;
        TestDock* doc = scene.NewDoc();
        // A second tab keeps the tab widget in use whatever happens to doc.
        scene.NewDocTabbedWith(doc);
        doc->Changed = true;
        doc->SaveFails = true;
        scene.Dialogs.Answers = {QMessageBox::Yes};
        closeTab(doc);
        EXPECT_TRUE(scene.Host->TabDockList.contains(doc));
        EXPECT_FALSE(scene.Log.contains("close LRTabBase2"));
    }
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::YesToAll})
    {
        DockingScene scene;
        TestDock* a = scene.NewDoc();
        TestDock* b = scene.NewDocTabbedWith(a);
        a->Changed = true;
        b->Changed = true;
        a->SaveFails = true;
        scene.Dialogs.Answers = {answer};
        scene.Log.clear();
        QCloseEvent event;
        QApplication::sendEvent(scene.Host.get(), &event);
        EXPECT_FALSE(event.isAccepted()) << answer;
        EXPECT_FALSE(scene.Log.contains("AfterCloseAll"));
        EXPECT_TRUE(scene.Host->TabDockList.contains(a));
        EXPECT_TRUE(scene.Host->TabDockList.contains(b));
        // The first document, LRTabBase2, fails to save, so the second must not even be tried,
        // also when Yes to All has already answered for it.
        EXPECT_FALSE(scene.Log.contains("save LRTabBase3")) << "the close stopped at the first";
    }
}

// A document that refuses to go (one being saved) stops a window's close
// and the ask-only pass, whether it is unchanged or the user answered Yes
// to All before it: it is neither saved, discarded nor closed.
TEST(Closing, ADocumentThatRefusesStopsEveryClose)
{
    struct Case
    {
        const char* Name;
        // Applies to the refusing document; the documents before and after it are changed in every
        // row.
        bool Changed;
        bool AskOnly;
    } cases[] = {
        {"unchanged", false, false},
        {"unchanged, ask only", false, true},
        {"after Yes to All", true, false},
        {"after Yes to All, ask only", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        DockingScene scene;
        // held across the close, which deletes the tabs it closes
        QPointer<TestDock> first = scene.NewDoc();
        QPointer<TestDock> refusing = scene.NewDocTabbedWith(first);
        QPointer<TestDock> other = scene.NewDocInSecondary();
        first->Changed = true;
        other->Changed = true;
        refusing->Changed = c.Changed;
        refusing->MayClose = false;
        // Answers for the first document and would cover the rest, so only the refusal can keep
        // the second from being saved.
        scene.Dialogs.Answers = {QMessageBox::YesToAll};
        scene.Log.clear();
        EXPECT_FALSE(scene.Host->CloseWidgets(scene.Host.get(), c.AskOnly, false));
        flushEvents();
        EXPECT_TRUE(scene.Log.contains("save LRTabBase2"));
        // Matches entries that end in the name of the refusing document or the one after it.
        // "active" entries end in a flag after the name, so they don't match.
        EXPECT_EQ(scene.Log.filter(QRegularExpression("LRTabBase[34]$")), QStringList());
        EXPECT_TRUE(scene.Host->TabDockList.contains(refusing));
        ASSERT_FALSE(refusing.isNull());
        ASSERT_FALSE(other.isNull());
        EXPECT_TRUE(refusing->IsPlaced());
        EXPECT_TRUE(other->IsPlaced());
        // The first document was saved in either mode, but only a real close removes it from the
        // list.
        EXPECT_EQ(scene.Host->TabDockList.contains(first), c.AskOnly);

        // the program's end, with nothing else to ask about
        if (c.AskOnly)
        {
            ASSERT_FALSE(first.isNull());
            // SaveData of TestDock leaves Changed set, so it is cleared by hand; otherwise the
            // close below would ask about this document again.
            first->Changed = false;
        }
        other->Changed = false;
        // With nothing left changed, the refusal alone has to stop the main window's close.
        refusing->Changed = false;
        scene.Log.clear();
        QCloseEvent event;
        QApplication::sendEvent(scene.Host.get(), &event);
        EXPECT_FALSE(event.isAccepted());
        EXPECT_FALSE(scene.Log.contains("AfterCloseAll"));
        ASSERT_FALSE(refusing.isNull());
        EXPECT_TRUE(refusing->IsPlaced());
        refusing->MayClose = true;
    }
}

TEST(Closing, AskOnlyClosesNothing)
{
    DockingScene scene;
    // held across the close, which would delete the tabs it closed
    QPointer<TestDock> a = scene.NewDoc();
    QPointer<TestDock> b = scene.NewDocInSecondary();
    a->Changed = true;
    b->Changed = true;
    scene.Dialogs.Answers = {QMessageBox::Yes, QMessageBox::No};
    // Asking is not without effect: the answers are carried out at once, so one document is saved
    // and the other discarded, though both stay open and placed.
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), true, false));
    // Two panels and two documents.
    EXPECT_EQ(scene.Host->TabDockList.size(), 4);
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(a->IsPlaced());
    EXPECT_TRUE(b->IsPlaced());
    EXPECT_TRUE(scene.Log.contains("save LRTabBase2"));
    EXPECT_TRUE(scene.Log.contains("discard LRTabBase3"));
    EXPECT_FALSE(scene.Log.contains("close LRTabBase2"));
}

TEST(Closing, KeepPanelsClosesEveryDocumentOfEveryWindow)
{
    DockingScene scene;
    scene.NewDoc();
    scene.NewDocInSecondary();
    scene.NewDocInSecondary();
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), false, true));
    flushEvents();
    EXPECT_EQ(scene.Host->TabDockList, (QList<TearOffTabDock*>{scene.System, scene.Debug}));
    EXPECT_TRUE(scene.System->IsPlaced());
    EXPECT_TRUE(scene.Debug->IsPlaced());
    // With no document left in the main window, its placeholder is expected to show although both
    // panels are still there.
    EXPECT_TRUE(scene.PlaceholderShown());
}

TEST(Closing, MainCloseClosesEverythingThenCallsTheHook)
{
    DockingScene scene;
    scene.NewDoc();
    scene.NewDocInSecondary();
    QPointer<TestDock> system = scene.System;
    QPointer<TestDock> debug = scene.Debug;
    debug->ShowOrHide(false, false); // a hidden panel is closed too
    scene.Log.clear();
    QCloseEvent event;
    QApplication::sendEvent(scene.Host.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    ASSERT_FALSE(scene.Log.isEmpty());
    EXPECT_EQ(scene.Log.first(), "CloseMain");
    // The hook must come after the last dock's close, so that it finds nothing left open.
    EXPECT_EQ(scene.Log.last(), "AfterCloseAll");
    EXPECT_TRUE(scene.Log.contains("close LRTabBase0"));
    EXPECT_TRUE(scene.Log.contains("close LRTabBase1"));
    // Both lists are empty before events are flushed, whereas the panels themselves are only
    // required to be gone after the flush.
    EXPECT_TRUE(scene.Host->TabDockList.isEmpty());
    EXPECT_TRUE(scene.Host->DockList.isEmpty());
    flushEvents();
    EXPECT_TRUE(system.isNull());
    EXPECT_TRUE(debug.isNull());
}

TEST(Closing, SecondaryWindowCloseGivesItsPanelBack)
{
    DockingScene scene;
    scene.NewDoc();
    TestDock* doc = scene.NewDocInSecondary();
    QPointer<TestDock> system = scene.System;
    // Moves the System panel into the document's secondary window, so that closing this window
    // meets a document and a panel together.
    scene.Host->TabifyTearOffDock(doc, system);
    QPointer<QMainWindow> window = doc->GetTearOffWindow(nullptr);
    ASSERT_EQ(system->GetTearOffWindow(nullptr), window.data());

    window->close();
    flushEvents();
    // Passes whether the window was deleted or just hidden.
    EXPECT_FALSE(window && window->isVisible());
    EXPECT_TRUE(scene.Log.contains("close LRTabBase3"));
    ASSERT_FALSE(system.isNull());
    EXPECT_FALSE(scene.Log.contains("close LRTabBase0"));
    EXPECT_TRUE(scene.Host->TabDockList.contains(system.data()));
    // The document is closed, but the panel goes back to the main window as a hidden child, and
    // showing it again places it there.
    EXPECT_EQ(system->parentWidget(), scene.Host.get());

    system->ShowOrHide(true, false);
    ASSERT_TRUE(system->IsPlaced());
    EXPECT_EQ(system->GetTearOffWindow(nullptr), scene.Host.get());
}

TEST(Closing, HiddenPanelOutlivesItsTabWidget)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    QPointer<TestDock> debug = scene.Debug;
    scene.Host->TabifyTearOffDock(doc, debug);
    // Hiding the panel leaves the document as the only tab, so closing that tab takes the whole
    // dock widget with it. The hidden panel must not be deleted along with the tab widget it last
    // sat in.
    debug->ShowOrHide(false, false);
    QPointer<TearOffDockWidget> dockWidget = doc->DockWidget();
    closeTab(doc);
    flushEvents();
    EXPECT_TRUE(dockWidget.isNull());
    ASSERT_FALSE(debug.isNull());

    // Shown again, it is placed anew; shown again once more, nothing changes.
    debug->ShowOrHide(true, false);
    ASSERT_TRUE(debug->IsPlaced());
    EXPECT_TRUE(scene.Host->DockList.contains(debug->DockWidget()));
    EXPECT_EQ(debug->Kind, 1);
    TearOffTabWidget* placed = debug->TabWidget;
    // Remembers the placement and tab count, so that a second show that added the panel twice or
    // moved it would be noticed.
    const int tabs = placed->count();
    debug->ShowOrHide(true, false);
    EXPECT_EQ(debug->TabWidget, placed);
    EXPECT_EQ(placed->count(), tabs);
}

// A document may hold an ordinary QTabWidget of its own. Its pages are not docks, so neither the
// ask-only pass nor the real close may remove them or take them for tabs to close.
TEST(Closing, ForeignTabBarsInsideADocumentAreLeftAlone)
{
    DockingScene scene;
    TestDock* doc = scene.NewDoc();
    auto* panes = new QTabWidget;
    panes->addTab(new QWidget, "one");
    panes->addTab(new QWidget, "two");
    doc->setCentralWidget(panes);
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), true, false));
    EXPECT_EQ(panes->count(), 2);
    EXPECT_TRUE(scene.Host->CloseWidgets(scene.Host.get(), false, true));
    EXPECT_EQ(panes->count(), 2);
    EXPECT_FALSE(scene.Host->TabDockList.contains(doc));
}
