// The menu bar, the main toolbars, the status bar, the window's context menu
// and the commands that show and hide them.
#include "MainWindow.h"

#include "ComActionId.h"
#include "MessagePanels.h"
#include "PrefData.h"
#include "TabBase.h"
#include "TearOffTabDock.h"
#include "UserDialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

namespace
{
// Marks a separator in the id lists. Ids index Actions, so a negative value cannot clash with one.
constexpr int MenuSeparator = -1;

struct ToolbarContent
{
    std::initializer_list<int> Ids;
};
} // namespace

// Serves menus and submenus alike through plain QWidget::addAction. The target owns the separators
// made here, but the command actions are shared: the same QAction sits in menus and toolbars, so
// its tick and enabled state change everywhere at once.
void MainWindow::AddCommands(QWidget* target, std::initializer_list<int> ids)
{
    for (int id : ids)
    {
        if (id == MenuSeparator)
        {
            QAction* separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
        }
        else
        {
            target->addAction(Actions[id]);
        }
    }
}

// Returns the filled menu so that the caller can append submenus and further commands; entries
// appear in the order they are added.
QMenu* MainWindow::AddMenu(const char* title, std::initializer_list<int> ids)
{
    QMenu* menu = MenuBarOwned->addMenu(QString::fromUtf8(title));
    AddCommands(menu, ids);
    return menu;
}

// Actions must be filled before this runs. It must itself run before CreateToolBars, which uses
// the ToolbarMenu and WhatsThisAction set here.
void MainWindow::CreateMenus()
{
    MenuBarOwned = new QMenuBar;
    // A menu of its own keeps Ctrl+F2 working through the bookmark action
    // while no menu shows it.
    QMenu* hidden = AddMenu("", {BookmarkCommand});
    hidden->menuAction()->setVisible(false);

    QMenu* file = AddMenu("&File", {NewBlankDocumentCommand, OpenDocumentCommand, MenuSeparator, CloseCommand,
                                    CloseAllCommand, MenuSeparator, SaveCommand, SaveAsCommand,
                                    SaveAllCommand, MenuSeparator, ImportCommand});
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    AddCommands(exportMenu,
                {ExportToPdfCommand, ExportToExcelCommand, ExportToCsvCommand, ExportToTxtCommand});
    file->addSeparator();
    // Stays empty here; UpdateRecentFileActions fills it and does nothing as long as this pointer
    // is null.
    RecentFiles = file->addMenu(QStringLiteral("Recent &Files"));
    file->addSeparator();
    AddCommands(file, {QuitCommand});

    AddMenu("&Edit", {CopyCommand, PasteCommand, MenuSeparator, EraseCommand, MenuSeparator, SelectAllCommand,
                      ClearSelectionCommand});
    AddMenu("&Search",
            {FindCommand, FindNextCommand, FindBackCommand, MenuSeparator, PreviousRowCommand, NextRowCommand,
             PreviousStopPointCommand, NextStopPointCommand, JumpToStartCommand, JumpToEndCommand,
             PreviousSelectionCommand, NextSelectionCommand, PreviousBookmarkCommand, NextBookmarkCommand,
             PreviousHighlightCommand, NextHighlightCommand, PreviousErrorCommand, NextErrorCommand});

    QMenu* view = AddMenu("&View", {ShowMainMenuCommand, ShowMainToolbarCommand});
    Actions[ShowMainMenuCommand]->setChecked(PrefGlobal::MainMenuShown);
    Actions[ShowMainToolbarCommand]->setChecked(PrefGlobal::MainToolbarShown);
    ToolbarMenu = view->addMenu(QStringLiteral("&Toolbar"));
    QMenu* panelToolbars = view->addMenu(QStringLiteral("&Panel's Toolbar"));
    // Entry i of this list must belong to PrefGlobal::BaseToolbars[i], because LocalToolBarToggled
    // uses one index for both. The loop below keeps that order by appending one action per kind.
    ToolbarActionList.clear();
    for (const ToolbarShown& kind : PrefGlobal::BaseToolbars)
    {
        QAction* action = panelToolbars->addAction(QString::fromUtf8(kind.Name));
        action->setCheckable(true);
        action->setChecked(kind.Visible);
        ToolbarActionList.append(action);
        // Connected only after setChecked, so restoring the stored tick does not run the slot and
        // change a tab's toolbars.
        connect(action, &QAction::toggled, this, &MainWindow::LocalToolBarToggled);
    }
    AddCommands(view, {FullScreenModeCommand, SystemPanelsCommand, MenuSeparator});
    Actions[SystemPanelsCommand]->setChecked(true);
    QMenu* move = view->addMenu(QStringLiteral("&Move/Clone window"));
    AddCommands(move, {DockHorizontallyCommand, DockVerticallyCommand, DetachFromPanelCommand, CloneCommand,
                       AttachToMainPanelCommand, MenuSeparator});

    AddMenu("&Tools", {FunctionChainsCommand, DocumentGraphCommand, MenuSeparator, ImportFormatsCommand,
                       PreferencesCommand});

    QMenu* help = AddMenu("&Help", {HelpCommand});
    // One action for the menu and the Tools toolbar: two actions with the
    // same key are an ambiguous shortcut, and the toolkit then runs neither.
    WhatsThisAction = QWhatsThis::createAction(this);
    // its key works in every window, like the commands', and also while the
    // menu bar and the toolbars are hidden
    WhatsThisAction->setShortcutContext(Qt::ApplicationShortcut);
    addAction(WhatsThisAction);
    help->addAction(WhatsThisAction);
    AddCommands(help, {MenuSeparator, CheckForUpdatesCommand, MenuSeparator, AboutCommand});
    Actions[CheckForUpdatesCommand]->setEnabled(false);
}

void MainWindow::CreateToolBars()
{
    // Row i is the content of PrefGlobal::GlobalToolbars[i]; the two tables are matched by
    // position alone, so a toolbar added or moved in one must be added or moved in the other.
    static const ToolbarContent contents[PrefGlobal::GlobalToolbarsCount] = {
        {{NewBlankDocumentCommand, OpenDocumentCommand, OnlineConnectionCommand, DatabaseQueryCommand}},
        {{ImportCommand, ExportToCsvCommand, ExportToPdfCommand, ExportToExcelCommand, ExportToTxtCommand,
          MenuSeparator, SaveCommand, SaveAsCommand, SaveAllCommand}},
        {{CopyCommand, PasteCommand, EraseCommand}},
        {{ScriptOnOffCommand, RunScriptCommand, StopScriptCommand}},
        {{FullScreenModeCommand, SystemPanelsCommand, DockHorizontallyCommand, DockVerticallyCommand,
          DetachFromPanelCommand, AttachToMainPanelCommand}},
        {{FunctionChainsCommand, DocumentGraphCommand}},
        {{ImportFormatsCommand, PreferencesCommand, MenuSeparator, AboutCommand}},
    };
    for (int i = 0; i < PrefGlobal::GlobalToolbarsCount; ++i)
    {
        QToolBar* toolbar = addToolBar(QString::fromUtf8(PrefGlobal::GlobalToolbars[i].Name));
        // Qt's saveState and restoreState recognise a toolbar by its object name, so each one
        // needs a distinct, stable name.
        toolbar->setObjectName(toolbar->windowTitle());
        Toolbars[i] = toolbar;
        for (int id : contents[i].Ids)
        {
            if (id == MenuSeparator)
                toolbar->addSeparator();
            else if (Actions[id])
                toolbar->addAction(Actions[id]);
        }
    }
    // This action has no command id and so cannot stand in the table. Index 6 is the row that ends
    // with AboutCommand, and the action lands after it; reordering the rows means changing this
    // index.
    Toolbars[6]->addAction(WhatsThisAction);
    for (int i = 0; i < PrefGlobal::GlobalToolbarsCount; ++i)
    {
        // Both flags must be set. With MainToolbarShown false and a toolbar's own Visible true,
        // the toolbar starts hidden, but its flag survives for SetToolbarsFromFlags to bring it
        // back.
        Toolbars[i]->setVisible(PrefGlobal::MainToolbarShown && PrefGlobal::GlobalToolbars[i].Visible);
        ToolbarMenu->addAction(Toolbars[i]->toggleViewAction());
    }
}

void MainWindow::CreateStatusBar()
{
    statusBar()->showMessage(QStringLiteral("Ready"));
    statusBar()->setWhatsThis(QStringLiteral("status"));
}

void MainWindow::CustomMainMenuRequested(const QPoint& pos)
{
    // The menu lives only for this call. The actions in it belong to others and outlive it,
    // including the one that brings back a hidden menu bar.
    QMenu menu;
    menu.addAction(Actions[ShowMainMenuCommand]);
    menu.addAction(Actions[ShowMainToolbarCommand]);
    menu.addSeparator();
    for (QToolBar* toolbar : Toolbars)
        menu.addAction(toolbar->toggleViewAction());
    UserDialogs::Current().ExecMenu(&menu, mapToGlobal(pos));
}

// Reached by signal only: the button is taken from sender(), and the menu opens at its lower left
// corner. A direct call, or a sender of another class, does nothing.
void MainWindow::onTabMenuButton()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button) return;
    QMenu menu;
    menu.addAction(Actions[AddScriptFileCommand]);
    menu.addSeparator();
    menu.addAction(Actions[ExpandAllScriptsCommand]);
    menu.addAction(Actions[CollapseAllScriptsCommand]);
    UserDialogs::Current().ExecMenu(&menu, button->mapToGlobal(button->rect().bottomLeft()));
}

void MainWindow::MainMenuShowHide()
{
    // isHidden tells the bar's own state, while isVisible would also be false whenever the window
    // itself is not shown. A hidden bar gives true and is shown; the flag and the tick are then
    // read back from the result.
    MenuBarOwned->setVisible(MenuBarOwned->isHidden());
    PrefGlobal::MainMenuShown = !MenuBarOwned->isHidden();
    Actions[ShowMainMenuCommand]->setChecked(PrefGlobal::MainMenuShown);
}

// Applies each toolbar's own flag and does not look at MainToolbarShown; the caller updates that
// one.
void MainWindow::SetToolbarsFromFlags()
{
    for (int i = 0; i < PrefGlobal::GlobalToolbarsCount; ++i)
        Toolbars[i]->setVisible(PrefGlobal::GlobalToolbars[i].Visible);
}

// One visible toolbar is enough to count as "shown": with one of them visible and the rest hidden,
// the command hides that one too. The separate Visible flags are not written here, so the next
// call can restore the user's choice from them.
void MainWindow::MainToolbarShowHide()
{
    bool anyVisible = false;
    for (QToolBar* toolbar : Toolbars)
        anyVisible = anyVisible || !toolbar->isHidden();
    if (anyVisible)
    {
        for (QToolBar* toolbar : Toolbars)
            toolbar->setVisible(false);
        PrefGlobal::MainToolbarShown = false;
    }
    else
    {
        SetToolbarsFromFlags();
        PrefGlobal::MainToolbarShown = true;
    }
    Actions[ShowMainToolbarCommand]->setChecked(PrefGlobal::MainToolbarShown);
}

// Applies a panel toolbar's tick to the current tab and stores it as the preference for that kind.
// The name is the only link: the action's text, the kind's Name and the toolbar's window title
// must be equal, so changing one of them alone breaks the match.
void MainWindow::LocalToolBarToggled(bool on)
{
    auto* action = qobject_cast<QAction*>(sender());
    TabBase* tab = GetCurrentDockAsTabBase();
    if (!action || !tab) return;
    // Direct children only, so toolbars nested deeper inside the tab's widgets are left alone.
    const QList<QToolBar*> tabToolbars = tab->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    for (int kind = 0; kind < PrefGlobal::BaseToolbarsCount; ++kind)
    {
        if (action->text() != QString::fromUtf8(PrefGlobal::BaseToolbars[kind].Name)) continue;
        for (QToolBar* toolbar : tabToolbars)
            if (toolbar->windowTitle() == action->text()) toolbar->setVisible(on);
        // Keeps setChecked from calling this slot again.
        QSignalBlocker blocker(ToolbarActionList[kind]);
        ToolbarActionList[kind]->setChecked(on);
        PrefGlobal::BaseToolbars[kind].Visible = on;
    }
}

// A placed panel becomes the shown tab of its tab widget.
void MainWindow::RaisePanel(TearOffTabDock* panel)
{
    if (!panel || !panel->IsPlaced()) return;
    panel->TabWidget->setCurrentWidget(panel);
    // Selecting the tab is not enough when the dock widget around it is itself tabbed behind
    // another one.
    if (QWidget* dockWidget = panel->DockWidget()) dockWidget->raise();
}

// Follows the command's tick. Switching on respects each panel's own preference: with
// PanelSystemLog true and PanelDebug false, only the system log is asked to show, and RaisePanel
// skips a panel that is not placed. Debug is raised last, so it ends in front if both share a tab
// widget. Switching off leaves the preferences unwritten here.
void MainWindow::SysPanelsOnOff()
{
    TearOffTabDock* system = MessagePanels::DockSystem;
    TearOffTabDock* debug = MessagePanels::DockDebug;
    if (!system || !debug) return;
    if (Actions[SystemPanelsCommand]->isChecked())
    {
        system->ShowOrHide(PrefGlobal::PanelSystemLog, false);
        debug->ShowOrHide(PrefGlobal::PanelDebug, false);
        RaisePanel(system);
        RaisePanel(debug);
    }
    else
    {
        system->ShowOrHide(false, false);
        debug->ShowOrHide(false, false);
    }
}

// Keeps the System Panels tick true to the panels: it stays set while at least one of them is
// placed. If the system log is hidden and Debug is still placed, the tick stays; if Debug then
// goes too, it clears.
void MainWindow::OnShowOrHide(bool shown)
{
    TearOffTabDock* system = MessagePanels::DockSystem;
    TearOffTabDock* debug = MessagePanels::DockDebug;
    auto* panel = qobject_cast<TearOffTabDock*>(sender());
    QSignalBlocker blocker(this);
    // The tick only reports what has happened. Without the blocker, changing it would signal as if
    // the user had toggled the command.
    QSignalBlocker actionBlocker(Actions[SystemPanelsCommand]);
    if (shown)
    {
        Actions[SystemPanelsCommand]->setChecked(true);
        return;
    }
    // Only the other panel is asked, since the sender has just reported that it is hidden.
    TearOffTabDock* other = panel == system ? debug : system;
    Actions[SystemPanelsCommand]->setChecked(other && other->IsPlaced());
}
