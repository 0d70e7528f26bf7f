// The tab base: its actions, its share of the table, and
// what it asks of the shell through the installed interface.
#include "ComActionId.h"
#include "PrefData.h"
#include "TabTestPeer.h"
#include "ScriptedShell.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TabCommands.h"
#include "TqTable.h"
#include "ptq.h"

#include <QDockWidget>
#include <memory>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMetaMethod>
#include <QSet>
#include <QToolBar>

#include <gtest/gtest.h>

namespace
{
// The new table starts with one reference, and the tab built on it takes that reference over, so
// the tests pass the result straight to TabBase and do not release it themselves.
TqTable* newTable(const char* title)
{
    return new TqTable("/data/run.tq", title, prefTqTable);
}

// The main window as the tab sees it: actions for Script On/Off and Run script.
class FakeShell : public ShellWindow
{
public:
    // ScriptOnOff must be checkable, because Qt ignores setChecked() on an action that is not.
    // Installing comes last, when the actions can already be handed out. Declare this object
    // before the tab, so that it is still installed while the tab is destroyed.
    FakeShell()
    {
        ScriptOnOff.setCheckable(true);
        ShellWindow::Install(this);
    }
    ~FakeShell() override { ShellWindow::Install(nullptr); }
    QAction* MainAction(int id) override
    {
        // Only these three ids have an action here; the tab gets nullptr for every other one.
        return id == 25 ? &ScriptOnOff : id == 106 ? &Run : id == 113 ? &Stop : nullptr;
    }
    QDockWidget* ScriptDock() override { return Dock; }
    // Clearing the parent takes the dock out of the tab. Otherwise Qt would delete it as the tab's
    // child, although the test owns it. Dock must be set before this is called.
    void ReturnScriptDock() override
    {
        ++Returns;
        Dock->setParent(nullptr);
    }
    bool ScriptRunInProgress() override { return Running; }
    QAction ScriptOnOff{nullptr};
    QAction Run{nullptr};
    QAction Stop{nullptr};
    // Not owned; the test that sets it keeps the dock alive.
    QDockWidget* Dock = nullptr;
    int Returns = 0;
    bool Running = false;
};
} // namespace

TEST(TabBase, TakesTheLoadersReferenceAndReleasesItOnce)
{
    ScriptedShell shell;
    TqTable* table = newTable("shared");
    table->AddRef(); // the test's own reference, to look at the count
    {
        TabBase tab(table, nullptr, nullptr);
        // One reference from the creation, now the tab's, and one from AddRef() above.
        EXPECT_EQ(2, table->RefCount);
        EXPECT_EQ(QString("/data/run.tq"), tab.DocumentPath());
        EXPECT_EQ(0, tab.GraphRole());
    }
    // Only the test's reference is left: the tab gave back the one it took and no more. Without
    // that extra reference the count could not be read here.
    EXPECT_EQ(1, table->RefCount);
    EXPECT_EQ(QStringList{"Document \"shared\" closed"}, shell.SystemLog);
    EXPECT_EQ(QStringList{"Document \"shared\" closed"}, shell.StatusBar);
    table->Release();
}

TEST(TabBase, ClosingLinesNameTheKindOfTab)
{
    ScriptedShell shell;
    {
        TabBase graph(newTable("g"), nullptr, nullptr);
        TabTestPeer::SetGraphRole(graph, 1);
        TabBase functions(newTable("f"), nullptr, nullptr);
        TabTestPeer::SetFunctionsDocument(functions, true);
    }
    // Locals are destroyed in reverse order, so the functions tab, built last, logs its line
    // first.
    EXPECT_EQ((QStringList{"Functions document \"f\" closed", "Graph \"g\" closed"}), shell.SystemLog);
}

TEST(TabBase, ActionsCarryTipsButNoShortcuts)
{
    ScriptedShell shell;
    TabBase tab(newTable("actions"), nullptr, nullptr);
    QAction* copy = tab.Action(CopyCommand);
    ASSERT_NE(nullptr, copy);
    EXPECT_TRUE(copy->shortcut().isEmpty());
    // The key is only text in the tip, after a tab character; the action itself has no shortcut,
    // as checked above.
    EXPECT_EQ(QString("Copy all selected rows to the clipboard\tCtrl+C"), copy->toolTip());
    EXPECT_EQ(QString("Copy"), copy->objectName());
    // These two commands have an action that is hidden, while the blank-document command below has
    // no action at all.
    EXPECT_FALSE(tab.Action(ExportToExcelCommand)->isVisible());
    EXPECT_FALSE(tab.Action(CloneCommand)->isVisible());
    EXPECT_EQ(nullptr, tab.Action(NewBlankDocumentCommand));
    EXPECT_EQ(PrefGlobal::LargeIcons ? 32 : 16, tab.iconSize().width());
}

// Every row of the binding list reaches a slot, on the tab or on its binding
// layer; the layer holds only bound slots, none that the tab would shadow;
// and an action bound there runs it.
TEST(TabBase, EveryBoundCommandReachesASlot)
{
    ScriptedShell shell;
    TabBase tab(newTable("binding"), nullptr, nullptr);
    TabCommands& commands = TabTestPeer::Commands(tab);
    QSet<QByteArray> bound;
    // The list has no count; a row with Id -1 ends it.
    for (const ComActionBinding* row = TabBase::ComActionList; row->Id != -1; ++row)
    {
        EXPECT_NE(nullptr, ComActions::SlotReceiver(&tab, &commands, row->Slot)) << row->Slot;
        // The SLOT() macro puts one code character before the signature. Skipping it and
        // normalizing the rest gives the form that methodSignature() returns below, so the two can
        // be compared.
        bound.insert(QMetaObject::normalizedSignature(row->Slot + 1));
    }
    const QMetaObject& layer = TabCommands::staticMetaObject;
    // Starting at methodOffset() leaves out the methods inherited from the base classes, which no
    // row has to bind.
    for (int i = layer.methodOffset(); i < layer.methodCount(); ++i)
    {
        const QByteArray slot = layer.method(i).methodSignature();
        EXPECT_TRUE(bound.contains(slot)) << slot.constData() << " is bound by no row";
        // indexOfSlot() also searches the base classes, so a slot inherited by the tab would count
        // as shadowing too.
        EXPECT_EQ(-1, TabBase::staticMetaObject.indexOfSlot(slot.constData())) << slot.constData();
    }
    // A known text goes in first, so that old clipboard contents cannot pass for the result of the
    // command.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    tab.Action(CopyAllInfoCommand)->trigger(); // the info pane's Copy All
    EXPECT_EQ(tab.InfoPane().CopyText(), QApplication::clipboard()->text());
}

TEST(TabBase, CopiesThePreferencesItIsGiven)
{
    ScriptedShell shell;
    PrefTable prefs;
    prefs.GridMode = 1;
    // The two flags get opposite values, so the checks after CopyPrefs() can tell them apart: the
    // highlight action ends with false and the pin action with true.
    prefs.Jumps[JUMP_HIGHLIGHT] = false;
    prefs.Outline[JUMP_HIGHLIGHT] = true;
    TabBase tab(newTable("prefs"), &prefs, nullptr);
    EXPECT_EQ(1, tab.ViewPrefs().GridMode);
    // the toolbar of every new tab switches the highlight stops off and
    // keeps 1 as the state to restore
    EXPECT_EQ(1, tab.Action(HighlightMatchesCommand)->data().toInt());
    tab.CopyPrefs(prefs);
    EXPECT_EQ(false, tab.Action(HighlightMatchesCommand)->data().toBool());
    EXPECT_EQ(true, tab.Action(PinPhraseCommand)->data().toBool());
}

TEST(TabBase, NotImplementedShowsItsBox)
{
    ScriptedShell shell;
    // The answer is queued before the command runs, since the box takes it from the shell instead
    // of waiting for a user.
    shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::About);
    TabBase tab(newTable("ni"), nullptr, nullptr);
    // The action is hidden, yet trigger() still reaches its slot.
    tab.Action(ExportToExcelCommand)->trigger();
    EXPECT_EQ(QStringList{"A:NOT IMPLEMENTED!"}, shell.Boxes);
}

TEST(TabBase, ActivationTellsTheShellAboutTheScriptPane)
{
    ScriptedShell shell;
    FakeShell window;
    TabBase tab(newTable("script"), nullptr, nullptr);
    tab.ChangeActive(true);
    EXPECT_FALSE(window.ScriptOnOff.isChecked());
    // A new QAction is enabled, so a disabled Run shows that ChangeActive() has set it.
    EXPECT_FALSE(window.Run.isEnabled());
    TabTestPeer::SetScriptPanePlacement(tab, 1);
    tab.ChangeActive(true);
    EXPECT_TRUE(window.ScriptOnOff.isChecked());
    EXPECT_TRUE(window.Run.isEnabled());
    // The pane's placement enables Run, but Stop needs a run in progress as well.
    EXPECT_FALSE(window.Stop.isEnabled());
}

TEST(TabBase, ARunInProgressKeepsTheScriptCommandsEnabled)
{
    ScriptedShell shell;
    FakeShell window;
    window.Running = true;
    TabBase tab(newTable("running"), nullptr, nullptr);
    tab.ChangeActive(true);
    // The check mark follows the pane's placement alone, so a run in progress leaves it off while
    // both commands below are enabled.
    EXPECT_FALSE(window.ScriptOnOff.isChecked());
    EXPECT_TRUE(window.Run.isEnabled());
    EXPECT_TRUE(window.Stop.isEnabled());
}

TEST(TabBase, ClosingGivesTheScriptDockBackAndCreatesNone)
{
    ScriptedShell shell;
    FakeShell window;
    // Declared before the tab, so the dock outlives it. Each time the tab lets go of the dock, its
    // parent must be cleared, or it would be deleted twice: by the tab and by this pointer.
    std::unique_ptr<QDockWidget> dock(new QDockWidget);
    window.Dock = dock.get();
    {
        TabBase tab(newTable("holder"), nullptr, nullptr);
        tab.CallBeforeClose();
        EXPECT_EQ(0, window.Returns) << "the dock is not in this tab";
        tab.addDockWidget(Qt::RightDockWidgetArea, dock.get());
        TabTestPeer::SetScriptPanePlacement(tab, 1);
        tab.CallBeforeClose();
        EXPECT_EQ(1, window.Returns);
        EXPECT_EQ(nullptr, dock->parent());
        // The dock goes in once more without a closing call, so the second return can come only
        // from the tab's destructor.
        tab.addDockWidget(Qt::RightDockWidgetArea, dock.get());
    }
    EXPECT_EQ(2, window.Returns) << "deleted with the dock still inside";
}

TEST(TabBase, ChangedFlagFollowsTheTable)
{
    ScriptedShell shell;
    TabBase tab(newTable("changed"), nullptr, nullptr);
    EXPECT_FALSE(tab.IsDocumentChanged());
    // The flag is set directly on the table; the tab must report it without being told.
    tab.RecordTable()->Changed = true;
    EXPECT_TRUE(tab.IsDocumentChanged());
    tab.NotSaveData();
    EXPECT_FALSE(tab.IsDocumentChanged());
    tab.RecordTable()->Changed = true;
    TabTestPeer::SetGraphRole(tab, 1);
    EXPECT_FALSE(tab.IsDocumentChanged()) << "a graph tab never asks";
}

TEST(TabBaseDeathTest, NullTableIsAnAssertion)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // death statement, instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The assertion record goes to the console channel, so that its text shows.
    const auto construct = []
    {
        // The set-up stands inside the lambda so that it runs in the dying child only and leaves
        // the parent's state alone.
        Halvo::PTQ::Init(nullptr);
        tqGui.Construct(1);
        TabBase tab(nullptr, nullptr, nullptr);
    };
    EXPECT_DEATH(construct(), "Table");
}

TEST(TabBase, TabMenuOffersTheDockMovesAndPresentationErrors)
{
    ScriptedShell shell;
    TabBase tab(newTable("menu"), nullptr, nullptr);
    tab.TabContextMenu(QPoint(3, 3));
    // An assertion, not an expectation, because Menus[0] is read next.
    ASSERT_EQ(1, shell.Menus.size());
    EXPECT_EQ(
        "Dock Horizontally|Dock Vertically|Detach from Panel|Attach to Main Panel|-|Show Presentation Errors",
        shell.Menus[0].join('|').toStdString());
}
