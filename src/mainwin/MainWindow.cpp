#include "MainWindow.h"

#include "ComActionId.h"
#include "TabGraph.h"
#include "Assistant.h"
#include "ScriptLibrarySetup.h"
#include "LoadProgressDialog.h"
#include "MessagePanels.h"
#include "PrefData.h"
#include "FindDialog.h"
#include <QTextEdit>
#include "ProgramDialogs.h"
#include "ShellMessages.h"
#include "TearOffDockSaving.h"
#include "Resources.h"
#include "ScriptBase.h"
#include "ScriptPanel.h"
#include "TabBase.h"
#include "TabGraph.h"
#include "TabTable.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"
#include "VtlGlobals.h"
#include "VantrelSecondary.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>

Halvo::TQCLASS tqUpgrade("UPGRADE");

QList<QAction*> MainWindow::ToolbarActionList;
QDockWidget* MainWindow::DockScript = nullptr;
QTreeWidget* MainWindow::WdgScript = nullptr;
int MainWindow::LastRunnedScriptInd = -1;
QTreeWidgetItem* MainWindow::ScriptCustomMenuItem = nullptr;
QTreeWidgetItem* MainWindow::ScriptLastSelectedItem = nullptr;

namespace
{
constexpr int IdleTimerPeriodMs = 600;
} // namespace

const char* MainWindow::BuildInformation()
{
    return "built " __DATE__ " " __TIME__ " with GCC " __VERSION__;
}

void MainWindow::Init()
{
    Resources::ComActionTable = ComActionRows;
    Resources::ComActionTableSize = ComActionCount;
    ScriptBase::ScriptPauseCallback = &ScriptPauseProcess;
    // Nothing can show a box yet: what the settings meet is told once the
    // window is up.
    ShellMessages::HoldBoxes();
    PrefGlobal::Load();
}

void MainWindow::ShowAllWindows()
{
    ShellMessages::ShowHeldBoxes();
    LayoutOwned->ShowAllWindows();
}

MainWindow::MainWindow(QApplication* app) : TearOffMain(app)
{
    ComActions::CreateActions(this, *this, ComActionList, true);
    InstallShortcutHolders();
    VtlGlobals::LoadPixmaps();

    setWhatsThis(QStringLiteral("index.html"));
    HelpAssistant = std::make_unique<Assistant>();
    HelpViewer::SetProgramViewer(HelpAssistant.get());
    UserDialogs::SetProgramDialogs(&ProgramDialogs::Instance());
    ScriptLibrarySetup::SetScriptFormParent(this);
    qApp->installEventFilter(this);
    setAcceptDrops(true);
    setMouseTracking(true);
    const int side = PrefGlobal::LargeIcons ? 32 : 16;
    setIconSize(QSize(side, side));

    GlobalIdleTimer = new QTimer;
    GlobalIdleTimer->start(IdleTimerPeriodMs);

    CreateMenus();
    UpdateRecentFileActions();
    CreateToolBars();
    CreateStatusBar();
    MessagePanelsOwned = new MessagePanels(this, Actions[OpenInTableViewCommand]);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &MainWindow::CustomMainMenuRequested);
    CreateScriptDock();
    LayoutOwned->OpenSavedWindows(true);
    MessagePanels::DockSystem->ShowOrHide(PrefGlobal::PanelSystemLog, true);
    MessagePanels::DockDebug->ShowOrHide(PrefGlobal::PanelDebug, true);
    if (property("MAX").toBool())
        showMaximized();
    else
        show();
    MessagePanelsOwned->StartConsole();
    Progress = new LoadProgressDialog(this);
    DocLoaderProgress::Install(Progress);
    setMenuBar(MenuBarOwned);
    // Shown at start whatever the setting says, so that a window never
    // starts without its menus.
    MenuBarOwned->setVisible(true);
    ShellWindow::Install(this);
    ScriptTableOpener::Install(this);
    ImportEditorOwned = std::make_unique<ImportEditorRunner>(*this);
}

MainWindow::~MainWindow()
{
    // First, so that no trace line or message reaches the panels while the
    // window goes.
    delete MessagePanelsOwned;
    MessagePanelsOwned = nullptr;
    // a window closed before it was up has no box to show them in
    ShellMessages::DropHeldBoxes();
    delete ScriptsOwned;
    ScriptsOwned = nullptr;
    ShellWindow::Install(nullptr);
    ScriptTableOpener::Install(nullptr);
    ScriptLibrarySetup::SetScriptFormParent(nullptr);
    ImportEditorOwned.reset();
    HelpViewer::SetProgramViewer(nullptr);
    UserDialogs::SetProgramDialogs(nullptr);
    HelpAssistant.reset();
    DocLoaderProgress::Install(nullptr);
    delete Progress;
    Progress = nullptr;
    qApp->removeEventFilter(this);
    ComActions::DeleteActions(*this);
    ToolbarActionList.clear();
    VtlGlobals::ReleasePixmaps();
    delete GlobalIdleTimer;
    GlobalIdleTimer = nullptr;
}

// The toolkit fires an action's shortcut only through a visible widget that
// holds it. The menus may be hidden with the menu bar, so the window itself
// holds every action that has a shortcut.
void MainWindow::InstallShortcutHolders()
{
    for (QAction* action : Actions)
        if (action && !action->shortcut().isEmpty()) addAction(action);
}

TearOffSecondary* MainWindow::CreateSecondaryWindow()
{
    return new VantrelSecondary(this);
}

void MainWindow::CloseMain()
{
    if (ScriptsOwned) ScriptsOwned->StopForQuit();
    SaveDockLayout();
}

void MainWindow::SaveDockLayout()
{
    PrefGlobal::SaveDocks(CollectDockSavings(*this, MessagePanels::DockSystem, MessagePanels::DockDebug));
}

void MainWindow::AfterCloseAll()
{
    MessagePanels::ClearMembers();
}

bool MainWindow::IsSystemPanel(const TearOffTabDock* dock) const
{
    return dock && (dock == MessagePanels::DockSystem || dock == MessagePanels::DockDebug);
}

TearOffTabDock* MainWindow::CurrentDocumentDock()
{
    if (!CurrentDock || IsSystemPanel(CurrentDock)) return nullptr;
    return CurrentDock;
}

TabBase* MainWindow::GetCurrentDockAsTabBase()
{
    return qobject_cast<TabBase*>(CurrentDocumentDock());
}

TabTable* MainWindow::GetCurrentDockAsTabTable()
{
    return qobject_cast<TabTable*>(CurrentDocumentDock());
}

QAction* MainWindow::MainAction(int id)
{
    return Action(id);
}

QDockWidget* MainWindow::ScriptDock()
{
    return DockScript;
}

void MainWindow::CreateScriptDock()
{
    if (!ScriptsOwned) ScriptsOwned = new ScriptPanel(this);
}

void MainWindow::ReturnScriptDock()
{
    if (ScriptsOwned) ScriptsOwned->ReturnDock();
}

bool MainWindow::ScriptRunInProgress()
{
    return ScriptsOwned && ScriptsOwned->RunInProgress();
}

uint64_t MainWindow::GetTIDFromString(const QString& text)
{
    return VtlGlobals::GetTIDFromString(text);
}

// Scope 0 is always available; a panel as current dock disables the rest;
// otherwise the main window's own scope-1 commands are enabled and the tab
// decides the table and graph commands it binds.
void MainWindow::ChangeActive()
{
    const bool panelCurrent = IsSystemPanel(CurrentDock);
    for (const ComActionBinding* row = ComActionList; row->Id != -1; ++row)
    {
        const uint32_t scope = Resources::ComActionTable[row->Id].scope;
        Actions[row->Id]->setEnabled(scope == ComScopeAlways || (!panelCurrent && scope == ComScopeDocument));
    }
    TabBase* tab = panelCurrent ? nullptr : GetCurrentDockAsTabBase();
    if (tab)
    {
        const uint32_t tabScope = tab->GraphRole() == 1 ? ComScopeGraph : ComScopeTable;
        for (const ComActionBinding* row = TabBase::ComActionList; row->Id != -1; ++row)
        {
            const uint32_t scope = Resources::ComActionTable[row->Id].scope;
            if (scope == ComScopeAlways) continue;
            const bool enabled =
                (scope == ComScopeDocument || scope == tabScope) && tab->ServesCommand(row->Id);
            if (QAction* own = tab->Action(row->Id)) own->setEnabled(enabled);
            if (QAction* mine = Actions[row->Id]) mine->setEnabled(enabled);
        }
        // the window's own commands on the tab (the jumps) as well
        for (const ComActionBinding* row = ComActionList; row->Id != -1; ++row)
            if (Resources::ComActionTable[row->Id].scope != ComScopeAlways && !tab->ServesCommand(row->Id))
                Actions[row->Id]->setEnabled(false);
        tab->RecalculatePressedButtons();
    }
    if (panelCurrent || tab) UserDialogs::Current().FindDialogChangeTab(nullptr);
    // "Run script" and "Stop script" follow the panel and the run, whatever
    // the current dock.
    if (ScriptsOwned) ScriptsOwned->ApplyCommandRule();
}

QWidget* MainWindow::FindExpressionBox()
{
    FindDialog* dialog = ProgramDialogs::Instance().ExistingFindDialog();
    return dialog ? dialog->Basic->Expression : nullptr;
}
