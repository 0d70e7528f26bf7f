#pragma once
// The side panels of a document tab: the Info panel (the info pane above the
// aux-tree pane), the Outline panel and the History panel, tabbed in the
// tab's left dock area; their width, their title-bar menus, switching them on
// and off, and the aux-tree pane's following of the current row.

#include <QList>
#include <QObject>

class PaneDocks;
class QDockWidget;
class QMenu;
class TabBase;

class TabSidePanes : public QObject
{
    Q_OBJECT

public:
    explicit TabSidePanes(TabBase& tab);

    // Building and releasing: Create builds the three panels with the info,
    // outline and aux-tree panes; Release cuts the panels' signals to the
    // tab, which is going.
    void Create();
    void Release();
    // The aux tree drawn again and the outline rebuilt, for new levels or
    // new records.
    void Update();

    // The panels; null before Create.
    QDockWidget* InfoDock() const { return Info; }
    QDockWidget* HistoryDock() const { return History; }
    PaneDocks* AuxTree() const { return AuxTreePane; }

    // The left panels' width: the one the user last dragged them to (at
    // first a default), widened to show every panel's tab title whole and
    // to `wanted`, a panel's own need (the Scripts panel's names).
    void Fit(int wanted = 0);
    // The first show fits the panels once the tab has its size.
    void FitOnFirstShow();
    // A panel's resize while a mouse button is held is the user's width.
    void RememberPanelWidth(QDockWidget* dock);
    // Raises panel 0 Info, 1 Outline or 2 History.
    void Raise(int panel);

    // "Side Panels" as its command is checked: on, each panel as it was
    // (all when none was); off, each panel's state kept for the next on.
    void SwitchOnOff();

    // The aux-tree pane follows the current row: the row it last followed,
    // -1 when none.
    int LastSyncRow() const { return SyncedRow; }
    void SyncToRow(int row);
    void ForgetSyncRow() { SyncedRow = -1; }

public slots:
    // A panel brought to the front becomes the one shown first.
    void PanelVisibilityChanged(bool visible);
    // The title bars' buttons (bound by name).
    void onTabMenuButton();
    void onOnOffSyncToCurRow();

private slots:
    // The side-panels command's check follows the panels' show/hide
    // actions; a panel shown from outside reaches it through the tab
    // (TabBase::FollowSidePanels).
    void PanelToggled(bool checked);

private:
    friend class TabBase;
    QList<QDockWidget*> LeftPanels() const;
    int PanelTitlesWidth() const;

    TabBase& Tab;
    PaneDocks* AuxTreePane = nullptr;
    QDockWidget* Info = nullptr;
    QDockWidget* History = nullptr;
    QMenu* SidePanelsMenu = nullptr;
    int SyncedRow = -1;
    // The width the user last gave the left panels in this session; 0
    // before any.
    static int ChosenWidth;
    // Set while the panels are fitted: their resizes are not the user's.
    bool FittingPanels = false;
    bool PanelsFitted = false;
};
