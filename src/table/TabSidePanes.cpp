// The side panels: building them, their width, their title-bar menus,
// switching them on and off, and the aux-tree pane's sync to the current row.
#include "TabSidePanes.h"

#include "ComActionId.h"
#include "DockTitlebar.h"
#include "HistoryView.h"
#include "OutlineModel.h"
#include "PaneDocks.h"
#include "PrefData.h"
#include "Resources.h"
#include "ShellWindow.h"
#include "TabBase.h"
#include "TabInfoPane.h"
#include "TabOutlinePane.h"
#include "TqTable.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

namespace
{
// Starting width of the panels in pixels, used by Fit until the user has dragged the panels' edge.
// It is a minimum only: longer titles or a larger request still widen the panels.
constexpr int SidePanelsWidth = 360;
const char* const PanelStyle = "QDockWidget{background:#fafafa} QDockWidget::title{background:#fafafa; "
                               "padding-left:5px; padding-top:2px}";
} // namespace

// Static, so a width dragged in one tab is the base for the next Fit of every other tab. Zero
// means nothing has been dragged yet.
int TabSidePanes::ChosenWidth = 0;

TabSidePanes::TabSidePanes(TabBase& tab) : Tab(tab) {}

// Builds the three panels in a fixed order: contents first, then title bars, then docking and
// tabbing, and the signal connections near the end. Showing, fitting and raising the docks while
// building therefore reach neither PanelToggled nor PanelVisibilityChanged, which would otherwise
// overwrite the stored start panel and the command's check mark.
void TabSidePanes::Create()
{
    AuxTreePane = new PaneDocks(QStringLiteral("Outline"), &Tab);
    if (QAction* collapse = Tab.Actions[CollapseExpandOnRedrawCommand])
    {
        collapse->setCheckable(true);
        collapse->setChecked(Tab.ViewPrefs().ExpandNewHistoryItem);
    }

    Info = new QDockWidget(QStringLiteral("Info"), &Tab);
    Info->setObjectName(QStringLiteral("InfoDock"));
    Info->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    Info->setStyleSheet(QString::fromLatin1(PanelStyle));
    Info->setVisible(PrefGlobal::ParamsTabTable.PanelInfo);
    auto* scroll = new QScrollArea(Info);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setWidgetResizable(true);
    // on the scroll area itself: the tab's own sheet holds the toolbar style
    scroll->setStyleSheet(QStringLiteral("QScrollArea{border:1px solid #e1e1e1; background:#fafafa}"));
    Info->setStyleSheet(QStringLiteral("QTableWidget{border:0}"));
    TabInfoPane& infoPane = Tab.InfoPane();
    infoPane.Create();

    if (QAction* pin = Tab.Actions[PinPhraseCommand]) pin->setData(1);
    TabOutlinePane& outlinePane = Tab.OutlinePane();
    outlinePane.Create();
    QDockWidget* outline = outlinePane.Dock();

    History = new QDockWidget(QStringLiteral("History"), &Tab);
    History->setObjectName(QStringLiteral("HistoryDock"));
    History->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    History->setStyleSheet(QString::fromLatin1(PanelStyle));
    History->setVisible(PrefGlobal::ParamsTabTable.PanelHistory);
    HistoryView* history = Tab.History().TreeWidget();
    history->setFont(PrefGlobal::Fonts[PrefGlobal::SidePanelsFont]);
    history->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    history->setStyleSheet(QStringLiteral("QTreeView{border:1px solid #e9e9e9}"));
    history->setContextMenuPolicy(Qt::CustomContextMenu);
    history->show();
    History->setWidget(history);

    // The Info panel holds a main window of its own, so that the info table and the aux tree can
    // be docks inside it, the table above the tree with a movable divider. Being docks of this
    // inner window, they are not direct children of the tab, and LeftPanels does not count them.
    auto* inner = new QMainWindow(scroll);
    inner->setDockOptions(QMainWindow::AnimatedDocks);
    inner->addDockWidget(Qt::LeftDockWidgetArea, infoPane.Dock());
    inner->addDockWidget(Qt::LeftDockWidgetArea, AuxTreePane);
    inner->splitDockWidget(infoPane.Dock(), AuxTreePane, Qt::Vertical);
    scroll->setWidget(inner);
    Info->setWidget(scroll);

    Info->setTitleBarWidget(new DockTitlebar(Info, this, true));
    outline->setTitleBarWidget(new DockTitlebar(outline, this, true));
    History->setTitleBarWidget(new DockTitlebar(History, this, true));
    // Kept in the pane's Titlebar field as well as set on the dock: onOnOffSyncToCurRow finds the
    // sync button through that field and returns early while it is null.
    AuxTreePane->Titlebar = new DockTitlebar(AuxTreePane, this, false);
    AuxTreePane->setTitleBarWidget(AuxTreePane->Titlebar);
    // set, not clicked: a click would toggle the preference it shows
    AuxTreePane->Titlebar->SyncButton->setChecked(Tab.ViewPrefs().SyncToCurRow);
    // Called directly to bring the preferences, the synced row and the icon in line with the
    // button. It reads the button's state, so it has to follow setChecked.
    onOnOffSyncToCurRow();

    AuxTreePane->toggleViewAction()->setText(QStringLiteral("Info threads"));
    // Disabled, so that the inner docks cannot be switched off from a menu of dock actions; the
    // same goes for the info table below.
    AuxTreePane->toggleViewAction()->setEnabled(false);
    infoPane.Dock()->toggleViewAction()->setText(QStringLiteral("Info table"));
    infoPane.Dock()->toggleViewAction()->setEnabled(false);

    // Tabbing each panel onto the one before gives the tab order Info, Outline, History.
    Tab.addDockWidget(Qt::LeftDockWidgetArea, Info);
    Tab.tabifyDockWidget(Info, outline);
    Tab.tabifyDockWidget(outline, History);
    for (QDockWidget* dock : {Info, outline, History})
        dock->installEventFilter(&Tab);
    Fit();
    Raise(PrefGlobal::PanesStartDockSaved);

    const struct
    {
        QDockWidget* Dock;
        const char* Text;
    } panels[] = {{Info, "Info"}, {outline, "Outline"}, {History, "History tree"}};
    for (const auto& panel : panels)
    {
        panel.Dock->toggleViewAction()->setText(QString::fromLatin1(panel.Text));
        connect(panel.Dock, &QDockWidget::visibilityChanged, this, &TabSidePanes::PanelVisibilityChanged);
        connect(panel.Dock->toggleViewAction(), &QAction::toggled, this, &TabSidePanes::PanelToggled);
    }
    SidePanelsMenu = new QMenu(&Tab);
    SidePanelsMenu->addAction(outline->toggleViewAction());
    SidePanelsMenu->addAction(Info->toggleViewAction());
    SidePanelsMenu->addAction(History->toggleViewAction());
    SidePanelsMenu->addSeparator();
    if (QAction* script = ShellWindow::Current().MainAction(ScriptOnOffCommand))
        SidePanelsMenu->addAction(script);
    if (Tab.ToolBars().SidePanelsButton())
        TabToolBars::ReplaceButtonMenu(Tab.ToolBars().SidePanelsButton(), SidePanelsMenu);
    Update();
}

// Cuts the panels' signals to this object before the panes are released, so that docks hidden or
// destroyed later no longer call its slots. The outline dock is fetched through its pane, so the
// loop has to run before that pane's Release. Null docks are skipped.
void TabSidePanes::Release()
{
    for (QDockWidget* dock : {Info, Tab.OutlinePane().Dock(), History})
        if (dock)
        {
            dock->disconnect(this);
            dock->toggleViewAction()->disconnect(this);
        }
    Tab.OutlinePane().Release();
    Tab.InfoPane().Release();
}

// Redraws the aux tree and the outline from the current table. Does nothing before Create; after
// it, the tab must have a record table, which is read without a check.
void TabSidePanes::Update()
{
    if (!Info || !AuxTreePane) return;
    TabOutlinePane& outline = Tab.OutlinePane();
    // The outline's cached rows are dropped first, so that the refresh below does not work from
    // rows of the table's earlier state.
    if (outline.Model()) outline.Model()->Rows().Invalidate();
    AuxTreePane->DrawAuxTree();
    outline.RefreshInSlices();
    // A negative Field1 leaves the aux tree without a field to colour by, so colourising is
    // switched off. Testing the preference too keeps PrefColorize from being run when colourising
    // is already off.
    if (Tab.RecordTable()->AuxTree.Field1 < 0 && Tab.ViewPrefs().Colorize)
    {
        // the slot itself, not a trigger: a trigger would check the action
        // again while it switches colourising off
        if (QAction* colorize = Tab.Actions[ColorizeCommand]) colorize->setChecked(false);
        Tab.PrefColorize();
    }
}

// --- the panels' width ---

QList<QDockWidget*> TabSidePanes::LeftPanels() const
{
    // The show/hide action is tested rather than visibility, because a panel behind another's tab
    // is not on view but still shares the width. Floating panels and those in other areas are left
    // out.
    QList<QDockWidget*> docks;
    for (QDockWidget* dock : Tab.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (Tab.dockWidgetArea(dock) == Qt::LeftDockWidgetArea && !dock->isFloating() &&
            dock->toggleViewAction()->isChecked())
            docks << dock;
    return docks;
}

// The panels' tab bar as wide as all its tabs, measured on a bar of the
// same titles: the tab's own bar exists only once the layout ran.
int TabSidePanes::PanelTitlesWidth() const
{
    QTabBar probe;
    probe.setFont(Tab.font());
    int titles = 0;
    for (QDockWidget* dock : LeftPanels())
    {
        probe.addTab(dock->windowTitle());
        if (QWidget* bar = dock->titleBarWidget()) titles = std::max(titles, bar->sizeHint().width());
    }
    // A single panel has no tab bar, so the probe counts only from two titles on. With a probe of
    // 300, a widest title bar of 220 and a visible tab bar of 320, the result is 320.
    int tabs = probe.count() > 1 ? probe.sizeHint().width() : 0;
    for (QTabBar* bar : Tab.findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) tabs = std::max(tabs, bar->sizeHint().width());
    return std::max(titles, tabs);
}

// Gives all left panels one width: the largest of the base, the titles' width and the wanted
// width. With a dragged width of 250, titles needing 290 and 270 wanted, each gets 290; with
// nothing dragged the base is 360, which wins.
void TabSidePanes::Fit(int wanted)
{
    const QList<QDockWidget*> docks = LeftPanels();
    if (docks.isEmpty()) return;
    const int base = ChosenWidth > 0 ? ChosenWidth : SidePanelsWidth;
    const int width = std::max({base, PanelTitlesWidth(), wanted});
    QList<int> widths;
    for (int i = 0; i < docks.size(); ++i)
        widths << width;
    // While set, RememberPanelWidth ignores the resizes that resizeDocks causes, so a fitted width
    // is not taken for one the user chose.
    FittingPanels = true;
    Tab.resizeDocks(docks, widths, Qt::Horizontal);
    FittingPanels = false;
}

// Create fits the panels before the tab's layout has run, so the first show fits them once more;
// later calls do nothing, which leaves the user's own widths alone. The flag also lets
// RememberPanelWidth start recording.
void TabSidePanes::FitOnFirstShow()
{
    if (PanelsFitted) return;
    PanelsFitted = true;
    Fit();
}

// A panel resized while a mouse button is held is the user dragging the
// panels' edge.
void TabSidePanes::RememberPanelWidth(QDockWidget* dock)
{
    if (FittingPanels || !PanelsFitted || !dock->isVisible() || QApplication::mouseButtons() == Qt::NoButton)
        return;
    ChosenWidth = dock->width();
}

// Panel numbers are 0 for Info, 1 for Outline and 2 for History, the same as
// PanelVisibilityChanged stores. Any other number, or a missing dock, is ignored.
void TabSidePanes::Raise(int panel)
{
    QDockWidget* docks[] = {Info, Tab.OutlinePane().Dock(), History};
    if (panel >= 0 && panel < 3 && docks[panel]) docks[panel]->raise();
}

// --- switching the panels ---

void TabSidePanes::SwitchOnOff()
{
    if (!Info) return;
    QDockWidget* panels[] = {Tab.OutlinePane().Dock(), Info, History};
    // the show/hide actions too: hiding must reach neither PanelToggled nor PanelVisibilityChanged
    auto block = [&panels](bool on)
    {
        for (QDockWidget* dock : panels)
        {
            dock->blockSignals(on);
            dock->toggleViewAction()->blockSignals(on);
        }
    };
    block(true);
    PrefTable& prefs = Tab.ChangeablePrefs();
    // Null when the tab has no placement for the script pane, so the window's script dock is then
    // left as it is.
    QDockWidget* script = Tab.ScriptPanePlacement() != 0 ? ShellWindow::Current().ScriptDock() : nullptr;
    bool* flags[] = {&prefs.PanelTree, &prefs.PanelInfo, &prefs.PanelHistory};
    QAction* command = Tab.Actions[SidePanelsCommand];
    if (command && command->isChecked())
    {
        // With all three preferences off, checking the command would show nothing, so all three
        // are turned on.
        if (!prefs.PanelTree && !prefs.PanelInfo && !prefs.PanelHistory)
            prefs.PanelTree = prefs.PanelInfo = prefs.PanelHistory = true;
        if (script) script->show();
        for (int i = 0; i < 3; ++i)
            panels[i]->setVisible(*flags[i]);
        block(false);
        // Raised after the signals are let through again, so that PanelVisibilityChanged can note
        // the front panel. The script pane is raised after it and so ends up in front if it was
        // there when the panels were hidden.
        Raise(PrefGlobal::PanesStartDock);
        if (script && Tab.ScriptPanePlacement() == 1) script->raise();
        return;
    }
    if (script)
    {
        // Read before hiding, as a hidden dock has no visible region. Placement 1 means it was on
        // view, 2 that it was covered by another panel.
        Tab.SetScriptPanePlacement(script->visibleRegion().isEmpty() ? 2 : 1);
        script->hide();
    }
    for (int i = 0; i < 3; ++i)
    {
        *flags[i] = !panels[i]->isHidden(); // a panel behind another's tab counts as shown
        panels[i]->hide();
    }
}

// Keeps the side panels command checked as long as at least one panel is on. The script pane
// counts too, but only when the tab has a placement for it.
void TabSidePanes::PanelToggled(bool)
{
    QAction* command = Tab.Actions[SidePanelsCommand];
    if (!command || !Info) return;
    // Blocked so that setting the check mark does not act as a switch of the panels; the earlier
    // blocking state is put back at the end.
    const bool blocked = command->blockSignals(true);
    bool any = Tab.OutlinePane().Dock()->toggleViewAction()->isChecked() ||
               Info->toggleViewAction()->isChecked() || History->toggleViewAction()->isChecked();
    if (Tab.ScriptPanePlacement() != 0)
        if (QDockWidget* script = ShellWindow::Current().ScriptDock())
            any = any || script->toggleViewAction()->isChecked();
    if (!any)
    {
        command->setChecked(false);
        // The user closed the last panel, so the preferences are reset to all on: the next check
        // of the command brings back all three.
        Tab.ChangeablePrefs().PanelInfo = Tab.ChangeablePrefs().PanelTree =
            Tab.ChangeablePrefs().PanelHistory = true;
    }
    else
        command->setChecked(true);
    command->blockSignals(blocked);
}

// Notes the panel last brought into view, for the Raise in SwitchOnOff. Qt also sends this signal
// when a tabbed dock comes to the front, so a click on a panel's tab counts.
void TabSidePanes::PanelVisibilityChanged(bool visible)
{
    if (!visible) return;
    QObject* from = sender();
    PrefGlobal::PanesStartDock = from == Tab.OutlinePane().Dock() ? 1 : from == Info ? 0 : 2;
}

// The panel's menu, just below the pressed title-bar button.
void TabSidePanes::onTabMenuButton()
{
    // The pressed button leads to its title bar, and that to its dock, which picks the menu. A
    // sender that is no title-bar button gives a null dock.
    auto* button = qobject_cast<QPushButton*>(sender());
    auto* titlebar = button ? qobject_cast<DockTitlebar*>(button->parentWidget()) : nullptr;
    QWidget* bar = titlebar ? titlebar->Dock : nullptr;
    QMenu menu(&Tab);
    if (bar == Info)
        menu.addAction(Tab.Actions[CopyAllInfoCommand]);
    else if (bar == AuxTreePane)
    {
        menu.addAction(Tab.Actions[SelectLevelsCommand]);
        menu.addSeparator();
        for (int id : {CollapseExpandOnRedrawCommand, CollapseAllPanesCommand, ExpandAllPanesCommand})
            menu.addAction(Tab.Actions[id]);
        menu.addSeparator();
        menu.addAction(Tab.Actions[CopyAllTreeCommand]);
    }
    else if (bar == History)
    {
        for (int id : {CollapseExpandNewItemCommand, CollapseAllHistoryCommand, ExpandAllHistoryCommand})
            menu.addAction(Tab.Actions[id]);
        menu.addSeparator();
        menu.addAction(Tab.Actions[CopyAllInHistoryCommand]);
    }
    else if (bar && bar == Tab.OutlinePane().Dock())
        Tab.OutlinePane().FillTitleMenu(menu);
    else
        return;
    const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
    UserDialogs::Current().ExecMenu(&menu, at);
}

// --- the aux-tree pane's sync to the current row ---

void TabSidePanes::onOnOffSyncToCurRow()
{
    if (!AuxTreePane || !AuxTreePane->Titlebar || !AuxTreePane->Titlebar->SyncButton) return;
    QPushButton* sync = AuxTreePane->Titlebar->SyncButton;
    Tab.ChangeablePrefs().SyncToCurRow = sync->isChecked();
    PrefGlobal::ParamsTabTable.SyncToCurRow = Tab.ViewPrefs().SyncToCurRow;
    // No real row has this number, so the row synced before the switch no longer counts as the
    // current one.
    SyncedRow = -1;
    sync->setIcon(Resources::GetIcon(Tab.ViewPrefs().SyncToCurRow ? "Sync2left" : "Sync2leftOff", ".png"));
}

void TabSidePanes::SyncToRow(int row)
{
    // Noted even when there is no pane, and before the pane is positioned.
    SyncedRow = row;
    if (AuxTreePane) AuxTreePane->SetPanesPosition();
}
