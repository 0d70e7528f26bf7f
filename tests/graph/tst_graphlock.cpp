// A graph keeps its table's rows and times as they were built: the table
// tab asks to close its graph before a paste or a switch of the time mode,
// and on the graph tab the commands that would change them do nothing.
#include "ComActionId.h"
#include "DockHost.h"
#include "PaneDocks.h"
#include "TabGraphFactory.h"
#include "TabGraphFixture.h"
#include "TabSidePanes.h"
#include "TearOffTabDock.h"
#include "TqTable.h"
#include "VtlGlobals.h"

#include <QAction>
#include <QPointer>

#include <gtest/gtest.h>

namespace
{
// Compared as a whole with the entry the scripted shell records, so the prefix, the wording and
// the line break all have to match.
const QString PasteQuestion =
    QStringLiteral("Q:You can't paste rows while the graph is open.\nClose the graph?");
const QString TimeQuestion =
    QStringLiteral("Q:You can't switch relative time while the graph is open.\nClose the graph?");

// The table tab placed in a main window, so that closing the graph closes
// its tab; a second document whose rows are on the record clipboard.
struct GraphWithCopiedRows
{
    // Declared first and so destroyed last: the scripted shell in it outlives the main window and
    // both documents.
    TabGraphFixture F{nestedRows(10), false};
    std::unique_ptr<DockHost> Host = std::make_unique<DockHost>();
    std::unique_ptr<TabTable> Other;
    TabTable* Tab = nullptr;
    // Turns null by itself when the graph tab is deleted, which is how the tests see that the
    // graph was closed.
    QPointer<TabGraph> Graph;

    GraphWithCopiedRows()
    {
        Host->setGeometry(10, 10, 900, 600);
        Host->show();
        // The fixture gives up the tab here and the main window takes it, so Tab is a plain
        // pointer that is not deleted through this struct.
        Tab = F.Tab.release();
        Host->AddTearOffDock(Qt::LeftDockWidgetArea, Tab, 0);
        flushEvents();
        Tab->RecordTable()->Prefs.Editable = true;
        RegisterGraphTab();
        Tab->CreateGraph();
        // The cast gives null if no graph tab was made; each test asserts on that before it goes
        // on.
        Graph = qobject_cast<TabGraph*>(Tab->GraphTab());
        flushEvents();
        // Two rows, which is the growth a successful paste is checked for.
        TablePtr other = makeGraphTable({{9, 1}, {9, 2}});
        Other = std::make_unique<TabTable>(other.release(), nullptr, nullptr);
        Other->PostConstruct();
        Other->RowsCopyAll();
    }
    ~GraphWithCopiedRows()
    {
        // The record clipboard is released while the document it was filled from still exists;
        // Other is destroyed after this body. The window goes next, and its pending events are run
        // while F is still alive.
        VtlGlobals::ReleaseCopyInfo();
        Host.reset();
        flushEvents();
    }
};
} // namespace

TEST(GraphLock, PasteAndTheTimeSwitchAskToCloseTheGraphFirst)
{
    const struct
    {
        const char* Name;
        const char* Command;
        QString Question;
    } cases[] = {
        {"Paste", "paste", PasteQuestion},
        {"Paste to End", "end", PasteQuestion},
        {"Relative Time", "time", TimeQuestion},
        {"the info pane's cell", "cell", TimeQuestion},
    };
    // Each pair of command and answer gets a set-up of its own, because a yes closes the graph and
    // changes the table.
    for (const auto& c : cases)
        for (const bool yes : {false, true})
        {
            GraphWithCopiedRows p;
            ASSERT_FALSE(p.Graph.isNull()) << c.Name;
            TqTable& table = *p.Tab->RecordTable();
            EXPECT_EQ(1, table.OpenGraphs());
            const int rows = table.Size;
            const bool relative = table.Prefs.NormalizeTime;
            // The answer has to be queued before the command runs, since the question is asked
            // inside it.
            p.F.Shell.Answers << (yes ? QMessageBox::Yes : QMessageBox::No);
            // As a std::string the name is compared by its text and not by its address.
            const std::string command = c.Command;
            if (command == "paste") p.Tab->RowsPaste();
            if (command == "end") p.Tab->RowsPasteToBottom();
            if (command == "time") p.Tab->PrefRelativeTime();
            if (command == "cell") p.Tab->SwitchRelativeTime();
            flushEvents();
            // One question and no more, whichever way it is answered.
            EXPECT_EQ(QStringList{c.Question}, p.F.Shell.Boxes) << c.Name << yes;
            EXPECT_EQ(yes, p.Graph.isNull()) << c.Name << yes;
            EXPECT_EQ(yes ? 0 : 1, table.OpenGraphs()) << c.Name << yes;
            // The table tab's role is 2 while its graph is open and 0 once it has closed.
            EXPECT_EQ(yes ? 0 : 2, p.Tab->GraphRole()) << c.Name << yes;
            const bool pasted = command == "paste" || command == "end";
            // After a yes the command carries on with its work, so the user need not repeat it;
            // after a no neither the rows nor the time mode may change. A paste adds the two
            // copied rows and leaves the mode alone, and the time commands do the reverse.
            EXPECT_EQ(pasted && yes ? rows + 2 : rows, table.Size) << c.Name << yes;
            EXPECT_EQ(!pasted && yes ? !relative : relative, table.Prefs.NormalizeTime) << c.Name << yes;
        }
}

TEST(GraphLock, OnTheGraphTabTheCommandsThatChangeRowsOrTimesDoNothing)
{
    GraphWithCopiedRows p;
    ASSERT_FALSE(p.Graph.isNull());
    TabGraph& g = *p.Graph;
    TqTable& table = *g.RecordTable();
    // Three selected rows give the delete and the filter by selection something to act on; the
    // count is checked again at the end.
    table.SelRangeSet(2, 4, true, 0xFF0000u);
    g.RecalculatePressedButtons();
    for (int command :
         {RelativeTimeCommand, PasteCommand, PasteToEndCommand, EraseCommand, ApplyFilterCommand,
          FilterSelectedCommand, ClearFilterCommand, FilterByOutlineCommand})
        EXPECT_FALSE(g.Action(command)->isEnabled()) << command;

    const int rows = table.Size;
    const bool relative = table.Prefs.NormalizeTime;
    // The methods are called directly because a disabled action only blocks the way through menus
    // and buttons; each method has to refuse by itself.
    g.RowsDelete();
    g.RowsPaste();
    g.RowsPasteToBottom();
    g.FilterSelected();
    g.FilterByCond();
    g.ClearFilter();
    g.SetFilterByOutline();
    g.PrefRelativeTime();
    g.SwitchRelativeTime();
    EXPECT_FALSE(g.Marks().AskPreFilter(true));
    EXPECT_FALSE(g.Marks().AskPreFilter(false));
    if (g.SidePanes().AuxTree()) g.SidePanes().AuxTree()->QuickFilter();
    flushEvents();
    // Unlike the table tab, the graph tab does not offer to close the graph: the commands do
    // nothing and ask nothing.
    EXPECT_TRUE(p.F.Shell.Boxes.isEmpty()) << p.F.Shell.Boxes.join('|').toStdString();
    EXPECT_EQ(rows, table.Size);
    EXPECT_FALSE(table.FilterOn);
    EXPECT_EQ(relative, table.Prefs.NormalizeTime);
    EXPECT_EQ(3, table.NumSelected);
    EXPECT_EQ(1, table.OpenGraphs());
}

TEST(GraphLock, ASecondGraphMakesTheOpenOneCurrent)
{
    GraphWithCopiedRows p;
    ASSERT_FALSE(p.Graph.isNull());
    ASSERT_NE(nullptr, p.Graph->TabWidget.data());
    TearOffTabWidget* tabs = p.Graph->TabWidget;
    ASSERT_EQ(tabs, p.Tab->TabWidget.data()) << "the graph is docked beside its table tab";
    // The table tab is brought to the front first; otherwise the graph would already be current
    // and the check below would prove nothing.
    tabs->setCurrentWidget(p.Tab);
    ASSERT_EQ(p.Tab, tabs->currentWidget());
    p.Tab->CreateGraph();
    flushEvents();
    EXPECT_EQ(p.Graph.data(), tabs->currentWidget());
    EXPECT_EQ(p.Graph.data(), p.Tab->GraphTab());
    EXPECT_EQ(1, p.Tab->RecordTable()->OpenGraphs());
}
