// The window commands and the forwarders to the current tab.
#include "ComActionId.h"
#include "HelpViewer.h"
#include "TabTestPeer.h"
#include "MyProxyStyle.h"
#include "VantrelSecondary.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using Commands = WindowFixture;

namespace
{
// Sends a key release alone, with no press before it, straight to the receiver, so neither focus
// nor an active window is needed. sendEvent delivers before it returns and does not take the event
// over, which is why one on the stack will do.
void releaseKey(QWidget* receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(receiver, &release);
}

// Puts itself in place as the help viewer for its own lifetime. Both kinds of request go into one
// list under the prefixes "page " and "command ", so a test can check their order across the two.
class RecordingHelp : public HelpViewer
{
public:
    RecordingHelp() { HelpViewer::Install(this); }
    ~RecordingHelp() override { HelpViewer::Install(nullptr); }
    QStringList Requests;
    void ShowDocumentation(const QString& page) override { Requests << "page " + page; }
    void SendCommand(const QString& command) override { Requests << "command " + command; }
};
} // namespace

TEST_F(Commands, F10TogglesTheMenuBar)
{
    Start();
    // The bar shows after the start, so the first release must hide it and the second bring it
    // back. The widget, the saved preference and the command's check mark have to change together.
    for (bool shown : {false, true})
    {
        releaseKey(Window, Qt::Key_F10);
        EXPECT_EQ(shown, Window->MainMenuBar()->isVisible());
        EXPECT_EQ(shown, PrefGlobal::MainMenuShown);
        EXPECT_EQ(shown, Window->Action(ShowMainMenuCommand)->isChecked());
    }
}

TEST_F(Commands, ShowMainToolbarHidesTheLastVisibleAndRestoresByFlags)
{
    Start();
    // Clears the flag of toolbar 2 without touching the toolbar itself. The restore at the end
    // goes by these flags, so this one toolbar must stay away.
    PrefGlobal::GlobalToolbars[2].Visible = false;
    // Leaves toolbar 0 as the last visible one, so the command still finds something to hide.
    // Hiding through setVisible keeps the flags of these six as they were, and all but toolbar 2
    // return on the second trigger.
    for (int i = 1; i < 7; ++i)
        Window->MainToolbar(i)->setVisible(false);
    Window->Action(ShowMainToolbarCommand)->trigger();
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Window->MainToolbar(i)->isVisible()) << i;
    EXPECT_FALSE(PrefGlobal::MainToolbarShown);
    Window->Action(ShowMainToolbarCommand)->trigger();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(i != 2, Window->MainToolbar(i)->isVisible()) << i;
    EXPECT_TRUE(PrefGlobal::MainToolbarShown);
}

TEST_F(Commands, PanelsToolbarHidesTheTabsToolbarAndWritesTheFlag)
{
    Start();
    FakeTab* tab = AddTab("toolbars");
    QList<QToolBar*> toolbars;
    // The toolbars are added in the order of BaseToolbars, so index 5 means the same kind in this
    // list, in the flags and in ToolbarActionList.
    for (const ToolbarShown& kind : PrefGlobal::BaseToolbars)
        toolbars << tab->addToolBar(QString::fromUtf8(kind.Name));
    QAction* copy = MainWindow::ToolbarActionList[5];
    // Pins the meaning of index 5: if the order of the list changes, the test stops here instead
    // of checking another toolbar.
    ASSERT_EQ(QString("Copy"), copy->text());
    // setChecked emits toggled but not triggered, so the toolbar and its flag must follow the
    // check state and not a click.
    copy->setChecked(false);
    EXPECT_TRUE(toolbars[5]->isHidden());
    EXPECT_FALSE(toolbars[4]->isHidden());
    EXPECT_FALSE(PrefGlobal::BaseToolbars[5].Visible) << "the next tab opens without it";
    copy->setChecked(true);
    EXPECT_FALSE(toolbars[5]->isHidden());
    EXPECT_TRUE(PrefGlobal::BaseToolbars[5].Visible);
}

// Hiding one panel leaves the command checked while the other shows;
// hiding both unchecks it; showing one checks it again.
TEST_F(Commands, PanelToggleFollowsThePanels)
{
    Start();
    QAction* panels = Window->Action(SystemPanelsCommand);
    MessagePanels::DockSystem->ShowOrHide(false, false);
    EXPECT_TRUE(panels->isChecked());
    MessagePanels::DockDebug->ShowOrHide(false, false);
    EXPECT_FALSE(panels->isChecked());
    MessagePanels::DockDebug->ShowOrHide(true, false);
    EXPECT_TRUE(panels->isChecked());
    // At this point the debug panel shows and the system panel does not, with the command checked.
    // The trigger unchecks it and takes away what is left; the next one places both panels, also
    // the one that was hidden by itself.
    panels->trigger();
    EXPECT_FALSE(MessagePanels::DockSystem->IsPlaced());
    EXPECT_FALSE(MessagePanels::DockDebug->IsPlaced());
    panels->trigger();
    EXPECT_TRUE(MessagePanels::DockSystem->IsPlaced());
    EXPECT_TRUE(MessagePanels::DockDebug->IsPlaced());
}

// The same command has two targets: with the debug panel current it copies that panel's selected
// text and leaves the tab alone, and with the tab current it calls the tab's RowsCopy.
TEST_F(Commands, CopyWithTheDebugPanelCurrentCopiesItsSelection)
{
    Start();
    FakeTab* tab = AddTab("copy");
    MessagePanels::TxeditDebug->setPlainText("debug line one");
    MessagePanels::TxeditDebug->selectAll();
    Window->SetTabActive(MessagePanels::DockDebug, false);
    Window->Action(CopyCommand)->trigger();
    EXPECT_EQ(QString("debug line one"), QApplication::clipboard()->text());
    EXPECT_FALSE(tab->Calls.contains("RowsCopy"));
    Window->SetTabActive(tab, false);
    Window->Action(CopyCommand)->trigger();
    EXPECT_TRUE(tab->Calls.contains("RowsCopy"));
}

TEST_F(Commands, DocumentGraphWithoutATableWarns)
{
    Start();
    // The answer is queued before the trigger because the box is raised and answered while the
    // command runs. No tab has been opened, so the command finds no table to draw.
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Window->Action(DocumentGraphCommand)->setEnabled(true);
    Window->Action(DocumentGraphCommand)->trigger();
    ASSERT_EQ(1, Shell.Shown.size());
    EXPECT_EQ(BoxKind::Warning, Shell.Shown[0].Kind);
    EXPECT_EQ(QString("Current window is not a base table!"), Shell.Shown[0].Text);
}

TEST_F(Commands, AboutAndNotImplementedTexts)
{
    Start();
    // One answer for each of the two boxes, taken in the order in which they appear.
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::About)
                  << ScriptedAnswer(QMessageBox::Ok, BoxKind::About);
    Window->Action(AboutCommand)->trigger();
    Window->notImplemented();
    ASSERT_EQ(2, Shell.Shown.size());
    EXPECT_EQ(QString("About Vantrel"), Shell.Shown[0].Title);
    // Compares the beginning of the text up to the comma after the version; what follows is left
    // open. A new version number has to be entered here too.
    EXPECT_TRUE(Shell.Shown[0].Text.startsWith("<P><b>Vantrel</b> application for Linux x64\n</P><P>Version "
                                               "2.1.4002 alpha, "));
    EXPECT_TRUE(Shell.Shown[1].Title.isEmpty());
    EXPECT_EQ(QString("NOT IMPLEMENTED!"), Shell.Shown[1].Text);
}

// A forwarder looks at the tab's own action before it calls the tab: Paste and Erase disabled
// there stop the call even when the window's slot is run directly.
TEST_F(Commands, ForwardersRespectTheTabsOwnActions)
{
    Start();
    FakeTab* tab = AddTab("forward");
    tab->Action(PasteCommand)->setEnabled(false);
    tab->Action(EraseCommand)->setEnabled(false);
    Window->RowsPaste();
    Window->RowsDelete();
    EXPECT_FALSE(tab->Calls.contains("RowsPaste"));
    EXPECT_FALSE(tab->Calls.contains("RowsDelete"));
    tab->Action(PasteCommand)->setEnabled(true);
    tab->Action(EraseCommand)->setEnabled(true);
    Window->RowsPaste();
    Window->RowsDelete();
    EXPECT_TRUE(tab->Calls.contains("RowsPaste"));
    EXPECT_TRUE(tab->Calls.contains("RowsDelete"));

    // Switched off first, so that finding it on afterwards shows that the jump itself made the tab
    // follow its end again.
    TabTestPeer::SetFollowsEnd(*tab, false);
    Window->Action(JumpToEndCommand)->trigger();
    EXPECT_TRUE(tab->Calls.contains("JumpToEnd"));
    EXPECT_TRUE(TabTestPeer::FollowsEnd(*tab));

    // The state is read beforehand because the check is for a change, whichever way the bookmark
    // stood.
    const bool bookmarked = tab->Action(BookmarkCommand)->isChecked();
    Window->Action(BookmarkCommand)->trigger();
    EXPECT_NE(bookmarked, tab->Action(BookmarkCommand)->isChecked());
    EXPECT_TRUE(tab->Calls.contains("BookmarkCurrentOnOff"));

    Window->Action(PreviousRowCommand)->trigger();
    EXPECT_TRUE(tab->Calls.contains("Go1StepBack"));
}

TEST_F(Commands, ForwardersDoNothingWithAPanelCurrent)
{
    Start();
    FakeTab* tab = AddTab("idle");
    Window->SetTabActive(MessagePanels::DockSystem, false);
    // Drops whatever opening the tab and changing the current one have recorded, so the empty list
    // at the end speaks for the two forwarders alone.
    tab->Calls.clear();
    Window->NextBookmarkOnly();
    Window->JumpToEnd();
    EXPECT_TRUE(tab->Calls.isEmpty());
}

// Shortcuts run through the main window's actions, also with the menu bar
// hidden; a hidden command's shortcut never fires.
TEST_F(Commands, ShortcutsReachTheTabWithTheMenuBarHidden)
{
    Start();
    FakeTab* tab = AddTab("keys");
    Window->MainMenuShowHide();
    ASSERT_FALSE(Window->MainMenuBar()->isVisible());
    // Shortcuts are matched against the active window, so the key clicks below would go nowhere
    // unless the activation is waited for.
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    // Activation gives the focus to a panel, which makes it current.
    Window->SetTabActive(tab, false);
    tab->Calls.clear();
    QTest::keyClick(Window, Qt::Key_F2);
    // Comparing the whole list also catches a shortcut that fires twice, once for the window's
    // action and once for the tab's.
    EXPECT_EQ(QStringList{QString("MakeNextStopPos(%1)").arg(JUMP_BOOKMARKS)}, tab->Calls);
    QTest::keyClick(Window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(Shell.Boxes.isEmpty()) << "Online Connection is hidden: Ctrl+N does nothing";
}

TEST_F(Commands, HelpAndWhatsThisAskTheHelpViewer)
{
    // Made before the window starts and gone when the test body ends. Its destructor takes the
    // pointer out of HelpViewer before the fixture's teardown runs, so nothing there can reach a
    // dead recorder.
    RecordingHelp help;
    Start();
    Window->Action(HelpCommand)->trigger();
    QEvent whatsThis(QEvent::WhatsThis);
    QApplication::sendEvent(Window, &whatsThis);
    // The button has no parent, so its request cannot come through the main window's event
    // handling. A button is looked up by its text, here "Apply", while the window itself leads to
    // the index page.
    QPushButton button("Apply");
    QApplication::sendEvent(&button, &whatsThis);
    EXPECT_EQ((QStringList{"page index.html", "page index.html", "command ActivateIdentifier Apply"}),
              help.Requests);
}

TEST_F(Commands, PreferencesRunThroughTheDialogsInterface)
{
    Start();
    Window->Action(PreferencesCommand)->trigger();
    EXPECT_EQ(1, Shell.PreferencesRuns);
}

// Needs no window, just the style. The second hint is compared with the base style's answer and
// not with a fixed number, since that value depends on the platform's style; it shows that other
// hints pass through unchanged.
TEST(ProxyStyle, CentresTheCancelButtonOnly)
{
    MyProxyStyle style;
    EXPECT_EQ(1, style.styleHint(QStyle::SH_ProgressDialog_CenterCancelButton));
    EXPECT_EQ(style.baseStyle()->styleHint(QStyle::SH_Menu_SubMenuPopupDelay),
              style.styleHint(QStyle::SH_Menu_SubMenuPopupDelay));
}

TEST_F(Commands, SecondaryWindowsAreChildrenOfTheMainWindow)
{
    Start();
    TearOffSecondary* secondary = Window->CreateSecondaryWindow();
    EXPECT_NE(nullptr, qobject_cast<VantrelSecondary*>(secondary));
    EXPECT_EQ(Window, secondary->parent());
    // Deleting a child takes it out of its parent's list, so the main window will not delete it a
    // second time.
    delete secondary;
}

// "Compare Selected Tabs" joins a tab's menu when one tab is marked and a
// document is current, or two are marked and a panel is current.
TEST_F(Commands, TabMenuOffersCompareForTwoDocuments)
{
    Start();
    FakeTab* first = AddTab("first");
    FakeTab* second = AddTab("second");
    // The menu is opened on the second tab in every case. With one mark it is the first tab that
    // is marked, so {1, second} makes a pair of two different documents, while {1, DockSystem} has
    // just one document. Two marks and a current document, as in {2, second}, are not offered
    // either.
    const struct
    {
        int Marked;
        TearOffTabDock* Current;
        bool Offered;
    } cases[] = {
        {0, second, false},
        {1, second, true},
        {1, MessagePanels::DockSystem, false},
        {2, MessagePanels::DockSystem, true},
        {2, second, false},
    };
    for (const auto& c : cases)
    {
        // Activating a tab drops the marks, so they are set afterwards.
        Window->SetTabActive(c.Current, false);
        Window->SelectedTabList.clear();
        for (int i = 0; i < c.Marked; ++i)
            Window->SelectedTabList.append(SelectedTabStruct{i == 0 ? first : second, QRect(), nullptr});
        // Each case looks at entry 0, so the menu of the case before has to go.
        Shell.Menus.clear();
        second->TabContextMenu(QPoint(1, 1));
        ASSERT_EQ(1, Shell.Menus.size());
        EXPECT_EQ(c.Offered, Shell.Menus[0].contains("Compare Selected Tabs")) << c.Marked;
    }
    Window->SelectedTabList.clear();
}

// A tab that says it is a table tab, as the table tab's own class will.
class FakeTableTab : public FakeTab
{
public:
    explicit FakeTableTab(const char* title) : FakeTab(title) {}
    bool IsTableTab() const override { return true; }
    void CreateGraph() override { Calls << "CreateGraph"; }
    void CreateFuncsDoc() override { Calls << "CreateFuncsDoc"; }
};

// Save and Save As reach every document tab (a graph tab saves its
// document); Function Chains and Document Graph only a table tab.
TEST_F(Commands, TableCommandsReachOnlyATableTab)
{
    Start();
    FakeTab* plain = AddTab("plain");
    Window->Save();
    Window->SaveAs();
    Window->CreateFuncsDoc();
    // The filter leaves out calls such as those from activation. The exact list then shows that
    // both saves arrived in order and that CreateFuncsDoc did not reach the plain tab.
    EXPECT_EQ((QStringList{"Save", "SaveAs"}), plain->Calls.filter(QRegularExpression("^(Save|Create)")));
    auto* table = new FakeTableTab("table");
    Window->AddTearOffDock(Qt::TopDockWidgetArea, table, 0);
    // From here on the table tab is the current one, and the same window slots now go to it
    // instead of the plain tab.
    Window->SetTabActive(table, false);
    Window->Save();
    Window->SaveAs();
    Window->CreateFuncsDoc();
    Window->CreateGraph();
    EXPECT_EQ((QStringList{"Save", "SaveAs", "CreateFuncsDoc", "CreateGraph"}),
              table->Calls.filter(QRegularExpression("^(Save|Create)")));
}

// Keys typed into a panel: F10 travels up to the window, Ctrl+C copies the
// panel's selection.
TEST_F(Commands, KeysTypedIntoThePanels)
{
    Start();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    QPlainTextEdit* debug = MessagePanels::TxeditDebug;
    Window->SetTabActive(MessagePanels::DockDebug, false);
    debug->setFocus();
    // Unlike releaseKey, this sends press and release to the text widget itself, so the window
    // sees F10 only if the widget lets it pass.
    QTest::keyClick(debug, Qt::Key_F10);
    EXPECT_TRUE(Window->MainMenuBar()->isHidden());
    QTest::keyClick(debug, Qt::Key_F10);
    EXPECT_FALSE(Window->MainMenuBar()->isHidden());

    debug->setPlainText("typed into the debug panel");
    debug->selectAll();
    // The clipboard is shared by the whole application and may hold text from an earlier copy;
    // emptied here, it can match only through this key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(debug, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QString("typed into the debug panel"), QApplication::clipboard()->text());
}
