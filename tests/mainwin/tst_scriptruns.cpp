// Runs of the Scripts panel with a fake interpreter: their reports, status,
// times and icons; pause, resume and stop; one run at a time; and what may
// happen around a paused run (deletions, a change of tab, closing the tab
// that holds the panel, quitting).
#include "ComActionId.h"
#include "DockTitlebar.h"
#include "MainwinFixture.h"
#include "ScriptFixture.h"
#include "TabOutlinePane.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "CodeParserRunner.h"
#include "ScriptLibrarySetup.h"
#include "TearOffTabBar.h"

using ScriptRuns = ScriptFixture;

// A press returns only when the run is over, so everything after it sees the finished state:
// status 0, one more run counted, and the stop command disabled again.
TEST_F(ScriptRuns, ANormalRun)
{
    StartWithTools(1);
    Entry(0).RunButton->pressed();
    EXPECT_EQ(QStringList({"Script \"Tool 0\" started", "Script \"Tool 0\" finished"}), ScriptLog());
    EXPECT_EQ(0, Data(0).Status);
    EXPECT_GE(Data(0).ExecTime, 0);
    EXPECT_EQ(1, Data(0).Counter);
    EXPECT_TRUE(SameIcon(Entry(0).RunButton->icon(), "play"));
    EXPECT_EQ(ScriptEntry::Idle, Entry(0).RunState);
    EXPECT_FALSE(StopCommand()->isEnabled());
    EXPECT_FALSE(Panel().RunInProgress());
}

TEST_F(ScriptRuns, PauseAndResumeByCommandAndByButton)
{
    StartWithTools(1);
    ScriptEntry& entry = Entry(0);
    QStringList icons;
    // Notes the command's icon, the button's icon and the run state, where 0 is idle, 1 running
    // and 2 paused.
    const auto look = [&]
    {
        icons << QString("%1/%2/%3")
                     .arg(SameIcon(RunCommand()->icon(), "pause") ? "pause" : "play")
                     .arg(SameIcon(entry.RunButton->icon(), "pause") ? "pause" : "play")
                     .arg(entry.RunState);
    };
    // The fake interpreter calls AtStep with 0 to 3. Pauses at steps 0 and 2 leave a running step
    // after each resume to look at.
    Runner.Next.Steps = 4;
    Runner.Next.AtStep = [&](int step)
    {
        look();
        if (step == 0)
        {
            Window->ScriptRun(); // command 106 pauses
            // A pause holds the run in a wait that still handles events. The resume is therefore
            // deferred: it is carried out during that wait, when the state is already 2.
            later(
                [&]
                {
                    look();
                    Window->ScriptRun(); // and resumes
                });
        }
        if (step == 2)
        {
            entry.RunButton->pressed();
            later(
                [&]
                {
                    look();
                    entry.RunButton->pressed();
                });
        }
    };
    entry.RunButton->pressed();
    look();
    EXPECT_EQ(QStringList({"Script \"Tool 0\" started", "Script \"Tool 0\" paused",
                           "Script \"Tool 0\" restarted", "Script \"Tool 0\" paused",
                           "Script \"Tool 0\" restarted", "Script \"Tool 0\" finished"}),
              ScriptLog());
    // Seven looks in order: step 0, its pause, step 1, step 2, its pause, step 3, and after the
    // press has returned. The states run 1, 2, 1, 1, 2, 1, 0.
    EXPECT_EQ(QStringList({"pause/pause/1", "pause/pause/2", "play/play/1", "play/play/1", "pause/pause/2",
                           "play/play/1", "play/play/0"}),
              icons);
    EXPECT_EQ(0, Data(0).Status);
}

TEST_F(ScriptRuns, StopWhilePaused)
{
    StartWithTools(1);
    // A leftover time from an earlier run; the row must read 0.000000 at the end, so a stopped run
    // does not keep it.
    Data(0).ExecTime = 777;
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Window->ScriptRun();
        // Deferred, so that the stop arrives while the run waits in its pause; the run must leave
        // that wait and end.
        later([&] { Entry(0).StopButton->pressed(); });
    };
    Entry(0).RunButton->pressed();
    // Two lines for one stop: "stopped" when it is asked for, "stopped by user" when the run has
    // ended.
    EXPECT_EQ(QStringList({"Script \"Tool 0\" started", "Script \"Tool 0\" paused",
                           "Script \"Tool 0\" stopped", "Script \"Tool 0\" stopped by user"}),
              ScriptLog());
    EXPECT_EQ(2, Data(0).Status);
    EXPECT_EQ("   Status: Interrupted by user", RowText(Entry(0), ScriptEntry::StatusRow));
    EXPECT_EQ("   Execution time: 0.000000", RowText(Entry(0), ScriptEntry::TimeRow));
    EXPECT_FALSE(StopCommand()->isEnabled());
    EXPECT_TRUE(SameIcon(RunCommand()->icon(), "play"));
}

// Three ways to fail, with one outcome: the same text in the log, in a warning box and in the
// closing report, and status 3.
TEST_F(ScriptRuns, RunsThatEndWithErrors)
{
    const struct
    {
        const char* Case;
        bool Unreadable;
        std::string Error;
        bool Throws;
        QString Text;
    } cases[] = {
        {"error text", false, "Error: bad call, Line: 3", false, "Error: bad call, Line: 3"},
        {"no interpreter", true, "", false, "Script compilation error"},
        {"unexpected exception", false, "", true, "Interpreter failure: out of luck"},
    };
    const QStringList paths = StartWithTools(1);
    for (const auto& c : cases)
    {
        // The cases share one window and one entry, so the log and the boxes are emptied to keep
        // the counts below to a single case.
        Shell.SystemLog.clear();
        Shell.Boxes.clear();
        // A made-up earlier time. Unlike a stop by the user, which sets the time to 0, an error
        // leaves it alone.
        Data(0).ExecTime = 4242;
        // Listing the path here leaves the run without an interpreter. It then never starts, and
        // the log holds the closing line only.
        Runner.Unreadable = c.Unreadable ? paths : QStringList();
        Runner.Next.Error = c.Error;
        Runner.Next.Throws = c.Throws;
        Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
        Entry(0).RunButton->pressed();
        EXPECT_TRUE(Shell.SystemLog.contains(c.Text)) << c.Case;
        EXPECT_EQ(QStringList{"W:" + c.Text}, Shell.Boxes) << c.Case;
        EXPECT_EQ("Script \"Tool 0\" finished with error: \"" + c.Text + "\"", ScriptLog().last()) << c.Case;
        EXPECT_EQ(c.Unreadable ? 1 : 2, ScriptLog().size()) << c.Case << ": started only with an interpreter";
        EXPECT_EQ(3, Data(0).Status) << c.Case;
        EXPECT_EQ(4242, Data(0).ExecTime) << c.Case << ": the time stays";
        EXPECT_EQ("   Status: Stopped after errors", RowText(Entry(0), ScriptEntry::StatusRow)) << c.Case;
        EXPECT_FALSE(Panel().RunInProgress()) << c.Case;
    }
}

// One run at a time: while entry 0 runs, only its own button is enabled, since it also pauses. The
// rule must cover an entry added during the run as well.
TEST_F(ScriptRuns, OtherRunButtonsWaitForTheRun)
{
    const QStringList paths = StartWithTools(2);
    const QString added = Write("added.js", "// Added\n");
    QString during;
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Shell.Answers << ScriptedAnswer::File(added);
        Window->ScriptAdd();
        // Read after the add, so the third digit belongs to the new entry; "100" means only the
        // running one can be pressed.
        during = QString("%1%2%3")
                     .arg(Entry(0).RunButton->isEnabled())
                     .arg(Entry(1).RunButton->isEnabled())
                     .arg(Entry(2).RunButton->isEnabled());
        // Emitting the signal bypasses the disabled state of the button, so this reaches the
        // panel's own check for a run in progress.
        Entry(2).RunButton->pressed(); // a button pressed anyway starts nothing
    };
    Entry(0).RunButton->pressed();
    EXPECT_EQ("100", during);
    EXPECT_EQ(QStringList{paths[0]}, Runner.Created);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Entry(i).RunButton->isEnabled()) << i;
}

TEST_F(ScriptRuns, RunScriptWithAnotherRowCurrentResumesThePausedRun)
{
    StartWithTools(2);
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Window->ScriptRun();
        later(
            [&]
            {
                // Selecting a row moves the last-run index to it. The run command must still go to
                // the paused run of entry 0 rather than start entry 1.
                MainWindow::WdgScript->setCurrentItem(Entry(1).Top);
                EXPECT_EQ(1, MainWindow::LastRunnedScriptInd);
                Window->ScriptRun();
            });
    };
    Entry(0).RunButton->pressed();
    EXPECT_EQ(QStringList{Dir + "/tool0.js"}, Runner.Created);
    EXPECT_TRUE(ScriptLog().contains("Script \"Tool 0\" restarted"));
    EXPECT_EQ(0, Data(1).Counter);
}

TEST_F(ScriptRuns, CommandsFollowTheRuleAcrossTabs)
{
    StartWithTools(1);
    FakeTab* first = AddTab("first");
    // setChecked does not emit triggered, so the handler is called by hand on the next line.
    Window->Action(ScriptOnOffCommand)->setChecked(true);
    Window->ScriptPannelOnOff();
    EXPECT_TRUE(RunCommand()->isEnabled());
    FakeTab* second = AddTab("second");
    EXPECT_FALSE(RunCommand()->isEnabled()) << "the panel is not in this tab";
    EXPECT_FALSE(StopCommand()->isEnabled());
    Window->SetTabActive(first, false);
    QString seen;
    // Two digits for each look, run and then stop, 1 for enabled.
    const auto look = [&]
    { seen += QString("%1%2 ").arg(RunCommand()->isEnabled()).arg(StopCommand()->isEnabled()); };
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Window->ScriptRun();
        later(
            [&]
            {
                look();
                Window->SetTabActive(second, false);
                look();
                Window->SetTabActive(MessagePanels::DockSystem, false);
                look();
                // With no current dock there is no active tab, the last of the four situations
                // tried during the pause.
                TearOffMain::CurrentDock = nullptr;
                Window->ChangeActive();
                look();
                Window->SetTabActive(first, false);
                Window->ScriptStop();
            });
    };
    Window->ScriptRun();
    look();
    // During the pause both commands stay enabled wherever the user goes: first tab, second tab,
    // system panel, no tab. The last look comes after the stop, with the first tab active again:
    // run is enabled, stop is not.
    EXPECT_EQ("11 11 11 11 10 ", seen);
    EXPECT_EQ(2, Data(0).Status);
    // With no run in progress the ordinary rule applies again, and the command depends on the
    // active tab holding the panel.
    Window->SetTabActive(second, false);
    EXPECT_FALSE(RunCommand()->isEnabled());
}

// Entry 2 runs. Deleting entry 0 moves it to index 1 in the middle of its run, so the run must not
// go on using the index it started with.
TEST_F(ScriptRuns, DeletionsDuringAPausedRun)
{
    StartWithTools(3);
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Entry(2).RunButton->setEnabled(true);
        Window->ScriptRun();
        later(
            [&]
            {
                MainWindow::ScriptCustomMenuItem = Entry(0).Top;
                Window->ScriptDel();
                // A child row stands for its entry, so this asks to delete the running script. It
                // is refused with a status bar message, and the list keeps its 2 entries.
                MainWindow::ScriptCustomMenuItem = Entry(1).Rows[ScriptEntry::PathRow];
                Window->ScriptDel(); // the running entry
                EXPECT_EQ(2, PrefGlobal::Scripts.size());
                ASSERT_FALSE(Shell.StatusBar.isEmpty());
                EXPECT_EQ(QString("A running script cannot be deleted; stop it first"),
                          Shell.StatusBar.last());
                Window->ScriptRun();
            });
    };
    // Without a current row, the run command takes the entry this index names.
    MainWindow::LastRunnedScriptInd = 2;
    Window->ScriptRun();
    ASSERT_EQ(2, PrefGlobal::Scripts.size());
    // The former entry 1 now comes first. A run that wrote to a stale index would have missed Tool
    // 2 at index 1, or touched this one.
    EXPECT_EQ("Tool 1", Data(0).Name);
    EXPECT_EQ(0, Data(0).Counter);
    EXPECT_EQ(1, Data(1).Counter) << "the run's statistics went to its own entry";
    EXPECT_EQ(0, Data(1).Status);
    EXPECT_EQ("   Run count: 1", RowText(Entry(1), ScriptEntry::CountRow));
    EXPECT_EQ(1, MainWindow::LastRunnedScriptInd);
}

// The panel needs a tab to live in. Without one the command undoes its own check mark, and the
// dock stays hidden.
TEST_F(ScriptRuns, PanelOnOffWithoutATab)
{
    StartWithTools(1);
    QAction* onOff = Window->Action(ScriptOnOffCommand);
    onOff->trigger();
    EXPECT_FALSE(onOff->isChecked()) << "the check mark is put back";
    EXPECT_FALSE(RunCommand()->isEnabled());
    EXPECT_TRUE(MainWindow::DockScript->isHidden());

    FakeTab* tab = AddTab("holder");
    onOff->trigger();
    EXPECT_TRUE(onOff->isChecked());
    // Showing the panel makes the tab the dock's parent, which is why closing that tab needs care.
    EXPECT_EQ(tab, MainWindow::DockScript->parentWidget());
    EXPECT_EQ(Qt::LeftDockWidgetArea, tab->dockWidgetArea(MainWindow::DockScript));
    EXPECT_TRUE(tab->tabifiedDockWidgets(tab->OutlinePane().Dock()).contains(MainWindow::DockScript))
        << "one of the tab's side panels";
    auto* bar = qobject_cast<DockTitlebar*>(MainWindow::DockScript->titleBarWidget());
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->CloseButton && !bar->SyncButton);
    EXPECT_FALSE(MainWindow::DockScript->isHidden());
    // The tab itself records whether it holds the panel: 1 while shown, 0 after it is switched
    // off.
    EXPECT_EQ(1, tab->ScriptPanePlacement());
    EXPECT_TRUE(RunCommand()->isEnabled());
    onOff->trigger();
    EXPECT_TRUE(MainWindow::DockScript->isHidden());
    EXPECT_EQ(0, tab->ScriptPanePlacement());
    EXPECT_FALSE(RunCommand()->isEnabled());
}

// There is one Scripts dock for the whole program, and Qt deletes children with their parent. The
// dock must therefore move back to the main window before the tab goes, or the paused run would
// lose its rows and buttons.
TEST_F(ScriptRuns, ClosingTheTabThatHoldsThePanelDuringAPausedRun)
{
    StartWithTools(2);
    FakeTab* tab = AddTab("holder");
    Window->Action(ScriptOnOffCommand)->trigger();
    // Kept for comparison by address later, to show that the dock and the tree were moved and not
    // rebuilt.
    QDockWidget* dock = MainWindow::DockScript;
    QTreeWidget* tree = MainWindow::WdgScript;
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Window->ScriptRun();
        later(
            [&]
            {
                emit tab->TabWidget->TabBar->tabCloseRequested(tab->TabWidget->indexOf(tab));
                // Lets the closing finish, including deletions that were put off, before the
                // resume is queued.
                flushEvents();
                later([&] { Entry(0).RunButton->pressed(); });
            });
    };
    Entry(0).RunButton->pressed();
    EXPECT_EQ(dock, MainWindow::DockScript) << "the one dock lives on";
    EXPECT_EQ(tree, MainWindow::WdgScript);
    EXPECT_EQ(Window, dock->parentWidget());
    EXPECT_TRUE(dock->isHidden());
    // The run survives the loss of its tab: it is resumed from the button and completes.
    EXPECT_EQ("Script \"Tool 0\" finished", ScriptLog().last());
    EXPECT_EQ("   Status: Completed", RowText(Entry(0), ScriptEntry::StatusRow));
    EXPECT_FALSE(StopCommand()->isEnabled());
}

TEST_F(ScriptRuns, QuittingDuringAPausedRunStopsItFirst)
{
    StartWithTools(1);
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        Window->ScriptRun();
        // Closes the window from inside the pause wait, while the press that started the run has
        // still not returned.
        later([&] { Window->close(); });
    };
    Entry(0).RunButton->pressed(); // returns: the run is not left in its pause wait
    EXPECT_EQ("Script \"Tool 0\" stopped by user", ScriptLog().last());
    EXPECT_EQ(2, Data(0).Status);
}

// The interpreter the program installs at start-up, behind the panel: a
// script that ends with exit completes, one that does not parse is a
// compilation error, and a busy loop paused and stopped from the panel ends
// as stopped by the user.
TEST_F(ScriptRuns, WithTheProgramsInterpreter)
{
    // The exit stands inside a function, so it has to end the whole script and not just the call.
    const QString ends = Write("ends.js", "// Ends\nfunction f() { exit; }\nf();\n");
    const QString broken = Write("broken.js", "// Broken\nvar x = ;\n");
    const QString busy = Write("busy.js", "// Busy\nvar i = 0; while (1) { i++; }\n");
    Start(ScriptsIni({ends, broken, busy}));
    ScriptLibrarySetup::RegisterScriptLibraries();
    // Takes the place of the fake interpreter, so it must come after Start and before the first
    // press.
    ScriptRunner::Installed = &CodeParserRunner::Instance;
    Entry(0).RunButton->pressed();
    EXPECT_EQ(0, Data(0).Status);
    Shell.Answers << ScriptedAnswer(QMessageBox::Ok, BoxKind::Warning);
    Entry(1).RunButton->pressed();
    EXPECT_EQ("Script \"Broken\" finished with error: \"Script compilation error\"", ScriptLog().last());
    // The loop never ends by itself, and the press returns only with the end of the run. The timer
    // has to be set first, and it fires only because the interpreter handles events while it
    // works.
    QTimer::singleShot(100, qApp,
                       [this]
                       {
                           Window->ScriptRun();
                           // Queued so that the stop comes after the pause has begun, which makes
                           // this a stop of a paused run.
                           later([this] { Window->ScriptStop(); });
                       });
    Entry(2).RunButton->pressed();
    EXPECT_EQ("Script \"Busy\" stopped by user", ScriptLog().last());
    EXPECT_EQ(2, Data(2).Status);
}

// Placing a new document records the layout; it does not stop the run that
// opened it, as the quit does.
TEST_F(ScriptRuns, PlacingADocumentDoesNotStopTheRun)
{
    StartWithTools(1);
    // Step 1 follows the placing, so a stop set off by it would still be noticed and would change
    // both the log and the status.
    Runner.Next.Steps = 2;
    Runner.Next.AtStep = [&](int step)
    {
        if (step != 0) return;
        auto* tab = new TabTable(nullptr, TearOffMain::MainInnerWindow);
        // The tab is completed by this second call after its constructor and before it is placed.
        tab->PostConstruct();
        Window->SetNewDockPosition(tab);
    };
    Entry(0).RunButton->pressed();
    EXPECT_EQ(QStringList({"Script \"Tool 0\" started", "Script \"Tool 0\" finished"}), ScriptLog());
    EXPECT_EQ(0, Data(0).Status);
}
