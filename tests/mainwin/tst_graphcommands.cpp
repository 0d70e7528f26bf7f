// The window's commands with a graph tab current: Save and Save As save the
// document as from its table tab, and every command the window leaves
// enabled does something the user can see.
#include "ComActionId.h"
#include "OpenDocsFixture.h"
#include "Resources.h"
#include "TabGraph.h"
#include "TabGraphFactory.h"
#include "QSimpleGraph.h"
#include "GraphCursor.h"
#include "TearOffSecondary.h"
#include "case_printer.h"
#include "flush_events.h"
#include "qt_files.h"

#include <QAction>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <iterator>

#include <string>

namespace
{
// The document's rows that carry marks, and the row current before a
// command: marks on both sides of it, so that every jump has somewhere to
// go.
constexpr int Rows = 40;
constexpr int CurrentRow = 15;
constexpr int BookmarkedRows[] = {3, 30};
constexpr unsigned SelectionColour = 0x00ff00u;

// A document read from a list file, its marks and a search, the graph opened
// from its table tab and current.
class GraphScene : public OpenDocsFixture
{
protected:
    TabTable* Table = nullptr;
    QPointer<TabGraph> Graph;
    QString Path;

    void Open(bool changed = true)
    {
        Start();
        RegisterGraphTab();
        Path = List("doc", Rows,
                    [](TqTable& table)
                    {
                        for (int row : BookmarkedRows)
                            table.BookmarkSet(row, true);
                        table.SelRangeSet(5, 7, true, SelectionColour);
                        table.SelRangeSet(25, 27, true, SelectionColour);
                    });
        Table = Window->CreateNewTabTableFromFile(Path, TearOffMain::MainInnerWindow, -1, ImportMaskOrAsk);
        ASSERT_NE(nullptr, Table);
        Window->SetNewDockPosition(Table);
        ASSERT_EQ(Rows, Table->RecordTable()->Size);
        // a search that finds rows on both sides of the current one
        ASSERT_TRUE(Table->UseSearchText(QStringLiteral("ROW != 0"), false, 3));
        Table->SetCurrentPosition(CurrentRow);
        if (changed) Table->RecordTable()->BookmarkSet(10, true);
        Table->CheckWasEditForAsterisk();
        Table->CreateGraph();
        Graph = qobject_cast<TabGraph*>(Table->GraphTab());
        ASSERT_FALSE(Graph.isNull());
        flushEvents();
        Window->SetTabActive(Graph, false);
        Graph->SetCurrentPosition(CurrentRow);
        flushEvents();
        ASSERT_EQ(Graph.data(), TearOffMain::CurrentDock);
    }

    // Both tabs' titles and their tabs' texts.
    QStringList Titles() const
    {
        QStringList titles;
        for (TabBase* tab : {static_cast<TabBase*>(Table), static_cast<TabBase*>(Graph.data())})
        {
            const int index = tab->TabWidget ? tab->TabWidget->indexOf(tab) : -1;
            titles << tab->windowTitle() + " | " + (index < 0 ? QString() : tab->TabWidget->tabText(index));
        }
        return titles;
    }

    QAction* Command(int id) const { return Window->Action(id); }
};

// Which tab is current when the command comes.
struct SaveRoad
{
    const char* Name;
    bool FromGraph;
};

void PrintTo(const SaveRoad& road, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", road.Name)("FromGraph", road.FromGraph);
}

const SaveRoad SaveRoads[] = {{"FromTheTableTab", false}, {"FromTheGraphTab", true}};

class GraphSave : public GraphScene, public ::testing::WithParamInterface<SaveRoad>
{
protected:
    void OpenAndChooseTab()
    {
        Open();
        // the window active for its shortcuts; activation makes a panel
        // current, so the tab is chosen after it
        QApplication::setActiveWindow(Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
        Window->SetTabActive(GetParam().FromGraph ? static_cast<TabBase*>(Graph.data()) : Table, false);
    }
};
} // namespace

// Save (Ctrl+S) of a document saved as a list file: the file is written, no
// name asked, and both tabs' titles lose their changed mark, from either
// tab.
TEST_P(GraphSave, SaveWritesTheFileWithoutAsking)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndChooseTab());
    TqTable& table = *Table->RecordTable();
    ASSERT_TRUE(table.IsChanged());
    Graph->CheckWasEditForAsterisk();
    ASSERT_EQ((QStringList{"doc* | doc*", "doc:graph* | doc:graph*"}), Titles());
    const QByteArray before = vtltest::readBytes(Path);
    ASSERT_TRUE(Command(SaveCommand)->isEnabled());
    QTest::keySequence(Window, QKeySequence::Save);
    flushEvents();
    EXPECT_TRUE(Shell.Shown.isEmpty()) << "Save asked: " << Shell.Boxes.join('|').toStdString();
    EXPECT_FALSE(table.IsChanged());
    EXPECT_TRUE(before != vtltest::readBytes(Path)) << "the file was not written";
    EXPECT_TRUE(Logged(QStringLiteral("Document %1 saved").arg(Path)));
    EXPECT_EQ((QStringList{"doc | doc", "doc:graph | doc:graph"}), Titles());
}

// Save As asks for the name through the program's dialogs, writes the file
// and renames both tabs, from either tab.
TEST_P(GraphSave, SaveAsAsksForTheNameAndRenamesBothTabs)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndChooseTab());
    const QString target = Docs + "/renamed.tql";
    Shell.Answers << ScriptedAnswer::File(target);
    QAction* saveAs = Command(SaveAsCommand);
    ASSERT_TRUE(saveAs->isEnabled());
    saveAs->trigger();
    flushEvents();
    ASSERT_EQ(1, Shell.Shown.size());
    EXPECT_EQ(BoxKind::SaveFile, Shell.Shown[0].Kind);
    EXPECT_EQ(QStringLiteral("Choose TQL file to save"), Shell.Shown[0].Title);
    EXPECT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(QFile::encodeName(target), QByteArray(Table->RecordTable()->Path()));
    EXPECT_FALSE(Table->RecordTable()->IsChanged());
    EXPECT_EQ((QStringList{"renamed | renamed", "renamed:graph | renamed:graph"}), Titles());
}

INSTANTIATE_TEST_SUITE_P(EitherTab, GraphSave, ::testing::ValuesIn(SaveRoads),
                         [](const ::testing::TestParamInfo<SaveRoad>& road) { return road.param.Name; });

using GraphAlone = GraphScene;

// With its table tab gone the graph tab still holds the document: Save As
// saves it from there, and Save then writes that file without asking.
TEST_F(GraphAlone, WithTheTableTabGoneTheGraphTabSavesTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question); // the changed table tab's close
    Table->Close();
    flushEvents();
    ASSERT_FALSE(Graph.isNull());
    ASSERT_EQ(nullptr, Graph->GraphSource());
    Window->SetTabActive(Graph, false);
    const QString target = Docs + "/alone.tql";
    Shell.Answers << ScriptedAnswer::File(target);
    ASSERT_TRUE(Command(SaveAsCommand)->isEnabled());
    Command(SaveAsCommand)->trigger();
    flushEvents();
    ASSERT_TRUE(QFileInfo(target).isFile());
    EXPECT_EQ(QStringLiteral("alone:graph"), Graph->windowTitle());

    Graph->RecordTable()->BookmarkSet(12, true);
    const QByteArray before = vtltest::readBytes(target);
    const int dialogs = Shell.Shown.size();
    Command(SaveCommand)->trigger();
    flushEvents();
    EXPECT_EQ(dialogs, Shell.Shown.size()) << "Save asked for a name";
    EXPECT_TRUE(before != vtltest::readBytes(target)) << "the file was not written";
}

namespace
{
// What a command given with the graph tab current does.
enum class OnGraph
{
    Acts,   // enabled, and something the user sees changes
    Off,    // disabled
    Hidden, // a command the program does not offer
};

const char* onGraphName(OnGraph on)
{
    switch (on)
    {
        case OnGraph::Acts:
            return "acts";
        case OnGraph::Off:
            return "off";
        case OnGraph::Hidden:
            return "hidden";
    }
    return "?";
}

class GraphCommands;

struct GraphCommand
{
    const char* Name;
    int Id;
    OnGraph On;
    // A file name the command's dialog is answered with, in the documents'
    // folder; null for a command that asks for none.
    const char* FileAnswer = nullptr;
    // Puts the scene where the command has something to do.
    void (*Prepare)(GraphCommands&) = nullptr;
};

void PrintTo(const GraphCommand& c, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", c.Name)("Id", c.Id)("On", onGraphName(c.On))(
        "FileAnswer", c.FileAnswer)("Prepare", c.Prepare);
}

class GraphCommands : public GraphScene, public ::testing::WithParamInterface<GraphCommand>
{
public:
    // The graph tab in a secondary window of its own, current.
    void Detach()
    {
        Window->DockDetach();
        flushEvents();
        Window->SetTabActive(Graph, false);
        Window->ChangeActive();
    }

protected:
    // What a command may change that the user sees, a line each: the
    // document and its marks, the graph view, where the tabs are, and what
    // the user was told or asked.
    QStringList Seen() const
    {
        QStringList lines;
        if (const TqTable* table = Graph ? Graph->RecordTable() : nullptr)
        {
            lines << QString("rows %1, selected %2, bookmarks %3, filter %4, changed %5, current row %6")
                         .arg(table->Size)
                         .arg(table->NumSelected)
                         .arg(table->Bkmarks.Length() + table->BkmarksHiden.Length())
                         .arg(table->FilterOn)
                         .arg(table->IsChanged())
                         .arg(table->Prefs.CurPossition);
            lines << QString("file %1, title %2").arg(table->Path(), table->Title());
        }
        if (Graph)
        {
            const QSimpleGraph& view = *Graph->GraphView();
            lines << QString("graph cursor %1, window %2 to %3")
                         .arg(view.Cursor().Time())
                         .arg(view.Xmin)
                         .arg(view.Xmax);
            QMainWindow* window = Graph->GetTearOffWindow(nullptr);
            lines << QString("graph tab %1 of %2 in %3")
                         .arg(Graph->TabWidget ? Graph->TabWidget->indexOf(Graph) : -1)
                         .arg(Graph->TabWidget ? Graph->TabWidget->count() : 0)
                         .arg(window ? window->objectName() : QString("no window"));
        }
        else
        {
            lines << "no graph tab";
        }
        lines << QString("%1 dock widgets, current %2")
                     .arg(Window->DockList.size())
                     .arg(TearOffMain::CurrentDock ? TearOffMain::CurrentDock->objectName()
                                                   : QString("none"));
        lines << "boxes " + Shell.Boxes.join('|') << QString("beeps %1").arg(Shell.Beeps)
              << "opened " + Shell.DesktopOpens.join('|');
        lines << QString("System Log %1 lines").arg(SystemLog().size())
              << "status " + Window->statusBar()->currentMessage();
        for (const QFileInfo& file : QDir(Docs).entryInfoList(QDir::Files, QDir::Name))
            lines << QString("file %1 %2 bytes").arg(file.fileName()).arg(file.size());
        return lines;
    }
};

const GraphCommand Cases[] = {
    {"Save", SaveCommand, OnGraph::Acts},
    {"SaveAs", SaveAsCommand, OnGraph::Acts, "saved-as.tql"},
    {"ExportToPdf", ExportToPdfCommand, OnGraph::Acts, "export.pdf"},
    {"ExportToExcel", ExportToExcelCommand, OnGraph::Hidden},
    {"ExportToCsv", ExportToCsvCommand, OnGraph::Acts, "export.csv"},
    {"ExportToTxt", ExportToTxtCommand, OnGraph::Acts, "export.txt"},
    {"Close", CloseCommand, OnGraph::Acts},
    {"DockHorizontally", DockHorizontallyCommand, OnGraph::Acts},
    {"DockVertically", DockVerticallyCommand, OnGraph::Acts},
    {"DetachFromPanel", DetachFromPanelCommand, OnGraph::Acts},
    {"AttachToMainPanel", AttachToMainPanelCommand, OnGraph::Acts, nullptr,
     [](GraphCommands& scene) { scene.Detach(); }},
    {"Clone", CloneCommand, OnGraph::Hidden},
    {"FullScreenMode", FullScreenModeCommand, OnGraph::Hidden},
    {"FunctionChains", FunctionChainsCommand, OnGraph::Off},
    {"DocumentGraph", DocumentGraphCommand, OnGraph::Off},
    {"Find", FindCommand, OnGraph::Off},
    {"MatchCase", MatchCaseCommand, OnGraph::Hidden},
    {"JumpToStart", JumpToStartCommand, OnGraph::Acts},
    {"JumpToEnd", JumpToEndCommand, OnGraph::Acts},
    {"PreviousRow", PreviousRowCommand, OnGraph::Acts},
    {"PreviousStopPoint", PreviousStopPointCommand, OnGraph::Acts},
    {"NextRow", NextRowCommand, OnGraph::Acts},
    {"NextStopPoint", NextStopPointCommand, OnGraph::Acts},
    {"NextSelection", NextSelectionCommand, OnGraph::Acts},
    {"NextBookmark", NextBookmarkCommand, OnGraph::Acts},
    {"NextHighlight", NextHighlightCommand, OnGraph::Acts},
    {"NextError", NextErrorCommand, OnGraph::Acts},
    {"PreviousSelection", PreviousSelectionCommand, OnGraph::Acts},
    {"PreviousBookmark", PreviousBookmarkCommand, OnGraph::Acts},
    {"PreviousHighlight", PreviousHighlightCommand, OnGraph::Acts},
    {"PreviousError", PreviousErrorCommand, OnGraph::Acts},
    {"FindNext", FindNextCommand, OnGraph::Acts},
    {"FindBack", FindBackCommand, OnGraph::Acts},
    {"Copy", CopyCommand, OnGraph::Off},
    {"Paste", PasteCommand, OnGraph::Off},
    {"Erase", EraseCommand, OnGraph::Off},
    {"SelectAll", SelectAllCommand, OnGraph::Acts},
    {"ClearSelection", ClearSelectionCommand, OnGraph::Acts},
    {"Bookmark", BookmarkCommand, OnGraph::Acts},
};
} // namespace

// Every command of the window that works on a document tab, with the graph
// tab current: off, or it does something the user sees.
TEST_P(GraphCommands, IsOffOrDoesSomething)
{
    const GraphCommand& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open());
    if (c.Prepare) c.Prepare(*this);
    ASSERT_EQ(Graph.data(), TearOffMain::CurrentDock);
    QAction* action = Command(c.Id);
    ASSERT_NE(nullptr, action);
    if (c.On == OnGraph::Hidden)
    {
        EXPECT_FALSE(action->isVisible());
        return;
    }
    if (c.On == OnGraph::Off)
    {
        EXPECT_FALSE(action->isEnabled());
        return;
    }
    ASSERT_TRUE(action->isEnabled());
    if (c.FileAnswer) Shell.Answers << ScriptedAnswer::File(Docs + "/" + c.FileAnswer);
    const QStringList before = Seen();
    action->trigger();
    flushEvents();
    EXPECT_NE(before, Seen()) << "nothing changed";
    EXPECT_TRUE(Shell.Answers.isEmpty()) << "the dialog answered was not asked for";
}

INSTANTIATE_TEST_SUITE_P(WithTheGraphTabCurrent, GraphCommands, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<GraphCommand>& road) { return road.param.Name; });

using GraphCommandTable = WindowFixture;

// The table holds every command of the window that needs a document tab.
TEST_F(GraphCommandTable, HoldsEveryDocumentCommandOfTheWindow)
{
    Start();
    for (const ComActionBinding* row = MainWindow::ComActionList; row->Id != -1; ++row)
    {
        if (Resources::ComActionTable[row->Id].scope == 0) continue;
        const bool held = std::any_of(std::begin(Cases), std::end(Cases),
                                      [row](const GraphCommand& c) { return c.Id == row->Id; });
        EXPECT_TRUE(held) << "command " << row->Id << " (" << row->Slot << ") has no case";
    }
}

namespace
{
// Where the graph tab stands when its table tab goes.
struct GraphPlace
{
    const char* Name;
    bool SplitOff; // in a dock of its own, so that it stays current
};

void PrintTo(const GraphPlace& place, std::ostream* out)
{
    vtltest::CasePrinter{out}("Name", place.Name)("SplitOff", place.SplitOff);
}

const GraphPlace GraphPlaces[] = {{"BesideItsTableTab", false}, {"InADockOfItsOwn", true}};

class GraphLeftAlone : public GraphScene, public ::testing::WithParamInterface<GraphPlace>
{
};
} // namespace

// With its table tab gone, the commands the graph tab hands to that tab are
// off, in the window and in the tab, and Save and Save As stay.
TEST_P(GraphLeftAlone, TheCommandsOfTheTableTabGoWithIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    if (GetParam().SplitOff) Window->DockHorizontally();
    flushEvents();
    ASSERT_EQ(Graph.data(), TearOffMain::CurrentDock);
    for (int id : {ExportToPdfCommand, ExportToCsvCommand, ExportToTxtCommand, SelectAllCommand,
                   ClearSelectionCommand})
        ASSERT_TRUE(Command(id)->isEnabled()) << id;
    Shell.Answers << ScriptedAnswer(QMessageBox::No, BoxKind::Question); // the changed document's close
    Table->Close();
    flushEvents();
    ASSERT_FALSE(Graph.isNull());
    ASSERT_EQ(nullptr, Graph->GraphSource());
    ASSERT_EQ(Graph.data(), TearOffMain::CurrentDock);
    for (int id : {ExportToPdfCommand, ExportToCsvCommand, ExportToTxtCommand, SelectAllCommand,
                   ClearSelectionCommand, CompareSelectedTabsCommand, CopyAsPlainTextCommand,
                   CopyAsRtfCommand, CompareSelectionContentsCommand})
    {
        if (const QAction* mine = Command(id))
        {
            EXPECT_FALSE(mine->isEnabled()) << id;
        }
        EXPECT_FALSE(Graph->Action(id)->isEnabled()) << id;
    }
    for (int id : {SaveCommand, SaveAsCommand})
        EXPECT_TRUE(Command(id)->isEnabled()) << id;
}

INSTANTIATE_TEST_SUITE_P(TableTabClosed, GraphLeftAlone, ::testing::ValuesIn(GraphPlaces),
                         [](const ::testing::TestParamInfo<GraphPlace>& road) { return road.param.Name; });
