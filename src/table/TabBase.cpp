/*
 * Builds, names and closes a tab around a reference-counted table, and answers what the shell asks
 * of it, such as whether it has changes to save. Each constructor runs PrevConstruct, sets the
 * table and ends with PostConstruct; the order matters, because the parts and actions must exist
 * before preferences are copied and the table before the title is formed. The destructor undoes
 * this and gives the table's share back last. Tabs may share one table, so a title set on it
 * belongs to the table and not to one tab.
 */
#include "TabBase.h"
#include "TabCommands.h"

#include "ComActionId.h"
#include "CurrentTabs.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabJumps.h"
#include "TabTitle.h"
#include "TabPins.h"
#include "TabQuickSearch.h"
#include "TabInfoPane.h"
#include "TabOutlinePane.h"
#include "TabSidePanes.h"
#include "TabTable.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

// Takes over the caller's share of the table: there is no AddRef here, yet the destructor releases
// it. Preferences passed in replace the global ones that PrevConstruct copied.
TabBase::TabBase(TqTable* table, PrefTable* prefs, QWidget* parent) : TearOffTabDock(parent)
{
    PrevConstruct();
    if (prefs) CopyPrefs(*prefs);
    DocTable = table;
    TQ_ASSERT(tqGui, DocTable);
    PostConstruct(true);
}

TabBase::TabBase(const char* name, QWidget* parent) : TearOffTabDock(parent)
{
    PrevConstruct();
    QByteArray title(name ? name : "");
    if (!name)
    {
        QStringList titles;
        // Gathers the titles of the other docks, so the new name gets a number above theirs.
        // Without a main window the list is empty and the name is "New1".
        if (TearOffMain::Me)
            for (const TearOffTabDock* dock : TearOffMain::Me->TabDockList)
                if (dock != this) titles.append(dock->windowTitle());
        title = NewDocumentName(titles).toUtf8();
    }
    DocTable = new TqTable(nullptr, title.constData(), prefTqTable);
    PostConstruct(true);
}

// Opens a second tab on the same table. It takes a share of its own, since both destructors
// release, and passes false so that the shared title does not get a number.
TabBase::TabBase(TabBase* other, QWidget* parent) : TearOffTabDock(parent)
{
    PrevConstruct();
    TQ_ASSERT(tqGui, other && other->DocTable);
    CopyPrefs(other->DocPrefs);
    DocTable = other->DocTable;
    DocTable->AddRef();
    PostConstruct(false);
}

QString TabBase::NewDocumentName(const QStringList& titles)
{
    int largest = 0;
    for (const QString& title : titles)
    {
        // "New2", "New7x" and "Newest" count as 2, 7 and 0, so the next name is "New8". Gaps are
        // not filled.
        if (!title.startsWith(QLatin1String("New"))) continue;
        // the leading digits after "New"; none counts as 0
        int number = 0;
        // The limit stops after nine significant digits, so neither the number nor the + 1 below
        // can overflow an int.
        for (int i = 3; i < title.size() && title[i].isDigit() && number < 100000000; ++i)
            number = number * 10 + title[i].digitValue();
        largest = std::max(largest, number);
    }
    return QStringLiteral("New") + QString::number(largest + 1);
}

// A document without a file is never "the same file" as another: blank
// documents all have no path, and counting them would number them.
void TabBase::PostConstruct(bool uniqueTitle)
{
    const QByteArray path(DocTable ? DocTable->Path() : "");
    if (uniqueTitle && !path.isEmpty() && TearOffMain::Me)
    {
        const QList<TearOffTabDock*>& docks = TearOffMain::Me->TabDockList;
        int same = 0;
        for (const TearOffTabDock* dock : docks)
        {
            const auto* other = qobject_cast<const TabBase*>(dock);
            // Graph tabs do not count as another opening of the file, nor does this tab, which may
            // already be in the list.
            if (!other || other == this || other->GraphRoleValue == 1 || !other->DocTable) continue;
            if (path == other->DocTable->Path()) ++same;
        }
        if (same != 0)
        {
            // With two other tabs on the same path, "a" becomes "a(2)".
            const QByteArray title = QByteArray(DocTable->Title()) + '(' + QByteArray::number(same) + ')';
            DocTable->SetTitle(title.constData());
        }
    }
    // a title that is not UTF-8 (a file's name from an older system) shows
    // as Latin-1
    setWindowTitle(DocTable ? WholeTabTitle(*DocTable) : QString());
    setStyleSheet(QStringLiteral("QToolBar{background:#ededed;border:0 solid #d3d3d3;border-bottom:1px solid "
                                 "#dbdbdb;color:#EAEAEA;font-size:9pt}"));
    ToolBars().AddToolBar(this, true);
    RowTotal = FilteredTotal = SelectedTotal = 0;
    SidePanes().Create();
    Pins().RestorePinnedPhrases();
}

TabBase::~TabBase()
{
    SidePanes().Release();
    // CallBeforeClose normally gave the dock back already; a tab deleted
    // without closing must not take the one dock with it.
    QDockWidget* script = ShellWindow::Current().ScriptDock();
    if (script && isAncestorOf(script)) ShellWindow::Current().ReturnScriptDock();
    const char* prefix = GraphRoleValue == 1 ? "Graph " : FunctionsDoc ? "Functions document " : "Document ";
    const QString line =
        QString::fromUtf8(prefix) + '"' + QString::fromUtf8(TableName()) + QStringLiteral("\" closed");
    ShellServices::PrintToSystemLog(line);
    ShellServices::PrintToStatusBar(line, false);
    Halvo::TQ::Print(tqGui, 0, 2, "~TabBase", "~TabBase: %s (table: %s)", objectName().toUtf8().constData(),
                     TableName());
    // The table is released only at the end, because the log lines above still read its title.
    ComActions::DeleteActions(*this);
    ForgetSourceTab();
    if (DocTable) DocTable->Release();
}

// The parts come before the actions, whose slots object works on this tab, and CopyPrefs comes
// after them because it writes into two of the actions.
void TabBase::PrevConstruct()
{
    MarksPart = std::make_unique<TabMarks>(*this);
    HistoryPart = std::make_unique<TabHistory>(*this);
    QuickSearchPart = std::make_unique<TabQuickSearch>(*this);
    PinsPart = std::make_unique<TabPins>(*this);
    JumpsPart = std::make_unique<TabJumps>(*this);
    SidePanesPart = std::make_unique<TabSidePanes>(*this);
    InfoPanePart = std::make_unique<TabInfoPane>(*this);
    OutlinePanePart = std::make_unique<TabOutlinePane>(*this);
    CommandSlots = new TabCommands(*this);
    ComActions::CreateActions(this, *this, ComActionList, false, CommandSlots);
    CopyPrefs(PrefGlobal::ParamsTabTable);
    const int side = PrefGlobal::LargeIcons ? 32 : 16;
    setIconSize(QSize(side, side));
}

const char* TabBase::TableName() const
{
    return DocTable ? DocTable->Title() : "";
}

void TabBase::CopyPrefs(const PrefTable& prefs)
{
    DocPrefs = prefs;
    // The two actions carry a copy of their setting as data, so it has to be renewed whenever the
    // preferences are replaced. An action that does not exist is passed over.
    if (QAction* highlight = Actions[HighlightMatchesCommand])
        highlight->setData(DocPrefs.Jumps[JUMP_HIGHLIGHT]);
    if (QAction* pin = Actions[PinPhraseCommand]) pin->setData(DocPrefs.Outline[JUMP_HIGHLIGHT]);
}

void TabBase::ClearChandges()
{
    // Covers both things IsDocumentChanged looks at: the table's own changes and the stored view.
    if (DocTable) DocTable->ClearChanged();
    Saving().KeepStoredView();
}

void TabBase::notImplemented()
{
    UserDialogs::Current().About(nullptr, QString(), QStringLiteral("NOT IMPLEMENTED!"));
}

// The dock moves, the presentation errors, and "Compare Selected Tabs" when
// the marked tabs and the current dock make two documents to compare.
void TabBase::TabContextMenu(QPoint pos)
{
    QMenu menu;
    for (int id :
         {DockHorizontallyCommand, DockVerticallyCommand, DetachFromPanelCommand, AttachToMainPanelCommand})
        menu.addAction(Actions[id]);
    menu.addSeparator();
    menu.addAction(Actions[ShowPresentationErrorsCommand]);
    TearOffMain* main = TearOffMain::Me;
    if (main)
    {
        const int marked = main->SelectedTabList.size();
        const bool documentCurrent = CurrentTab() != nullptr;
        // One marked tab needs the current document as its partner, while two marked ones count
        // only when no document is current. Three or more never offer the command.
        if ((marked == 1 && documentCurrent) || (marked == 2 && !documentCurrent))
        {
            menu.addSeparator();
            menu.addAction(Actions[CompareSelectedTabsCommand]);
        }
    }
    // pos is global already: the tab bar maps its point
    UserDialogs::Current().ExecMenu(&menu, pos);
}

// A list file stores the tab's view settings and pinned phrases as well: a
// change of those is a change of the document, and a file opened and
// closed untouched asks nothing.
bool TabBase::IsDocumentChanged()
{
    if (GraphRoleValue == 1) return false;
    if (DocTable && DocTable->IsChanged()) return true;
    // View changes count only for a table tab whose source kind is -1; in other tabs the table's
    // own changes alone decide.
    const auto* table = qobject_cast<const TabTable*>(this);
    return table && table->SourceKind() == -1 && Saving().StoredViewChanged();
}

void TabBase::CallBeforeClose()
{
    QDockWidget* script = ShellWindow::Current().ScriptDock();
    // Either sign is enough: the pane state says the tab uses the script dock, and the ancestor
    // test finds a dock that sits in it regardless.
    if (script && (ScriptPaneState != 0 || isAncestorOf(script))) ShellWindow::Current().ReturnScriptDock();
}

void TabBase::NotSaveData()
{
    ClearChandges();
}

void TabBase::SetTabDockFocus() {}

void TabBase::ChangeActive(bool active)
{
    Halvo::TQ::Print(tqGui, 0, 2, "ChangeActive", "Tab %s %s (table: %s)",
                     active ? "activated" : "deactivated", objectName().toUtf8().constData(), TableName());
    if (active)
    {
        // Runs the find box's handler for its current entry, as the box itself does not change
        // when tabs are switched.
        if (const QComboBox* find = ToolBars().FindBox()) SearchHistoryCurIndexChanged(find->currentIndex());
        ShellWindow& shell = ShellWindow::Current();
        if (QAction* scriptOnOff = shell.MainAction(ScriptOnOffCommand))
            scriptOnOff->setChecked(ScriptPaneState != 0);
        const bool running = shell.ScriptRunInProgress();
        // Run stays enabled during a run even if this tab shows no script pane; stop depends on
        // the run alone.
        if (QAction* run = shell.MainAction(RunScriptCommand))
            run->setEnabled(ScriptPaneState != 0 || running);
        if (QAction* stop = shell.MainAction(StopScriptCommand)) stop->setEnabled(running);
    }
    RecalculatePressedButtons();
}

QString TabBase::DocumentPath() const
{
    return DocTable ? QFile::decodeName(DocTable->Path()) : QString();
}

int TabBase::GraphRole() const
{
    return GraphRoleValue;
}

void TabBase::JumpToEnd() {}

void TabBase::FollowEnd()
{
    JumpToEnd();
    // Set after the jump, so whatever the jump does to the flag, it ends up true.
    AtEnd = true;
}

QWidget* TabBase::GoToLineEdit()
{
    return ToolBars().GoToBox();
}
