/*
 * Builds the main docking window and places tab docks in it: as a new dock widget, as a further
 * tab, as a split, or in a torn-off window. The placing paths drop docks that failed to open,
 * rewire the dock, clean up a tab widget left empty and then pass through SetTabActive, which
 * moves CurrentDock, the style sheets and the focus state together. DockList and TabDockList are
 * the shared state that the other docking code reads. Containers on their way out go through
 * DeleteLaterKeepingDocks, whose event filter rescues tab docks just before the deletion happens.
 */
#include "TearOffMain.h"

#include "ScreenCoverWidget.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"
#include "TearOffTabDock.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTextEdit>

Halvo::TQCLASS tqTear("TEAROFF");

// All three are process-wide: the constructor sets Me and MainInnerWindow, the destructor clears
// them, and code that may run during shutdown tests Me for null first.
TearOffMain* TearOffMain::Me = nullptr;
TearOffTabDock* TearOffMain::CurrentDock = nullptr;
QMainWindow* TearOffMain::MainInnerWindow = nullptr;

namespace TearOffStyle
{
// The three sheets differ in one value, the top border colour of the selected tab: #f4a460 for a
// document, #cccc00 for a panel, and for an inactive tab #d7d7d7, which equals its background and
// so hides the stripe.
const char* const ActiveDocument =
    "#TearOffTabBar::tab:selected {background: #d7d7d7; border-left: 1px solid #e1e1e1; border-top: 4px "
    "solid "
    "#f4a460; padding: 4} #TearOffTabBar::tab:!selected  {background: #f3f3f3; border-left: 1px solid "
    "#e1e1e1;border-top: 4px solid #f3f3f3; padding: 4} QTabWidget::pane {border:3px solid #d7d7d7}";
const char* const ActivePanel =
    "#TearOffTabBar::tab:selected {background: #d7d7d7; border-left: 1px solid #e1e1e1; border-top: 4px "
    "solid "
    "#cccc00; padding: 4} #TearOffTabBar::tab:!selected  {background: #f3f3f3; border-left: 1px solid "
    "#e1e1e1;border-top: 4px solid #f3f3f3; padding: 4} QTabWidget::pane {border:3px solid #d7d7d7}";
const char* const Inactive =
    "#TearOffTabBar::tab:selected {background: #d7d7d7; border-left: 1px solid #e1e1e1; border-top: 4px "
    "solid "
    "#d7d7d7; padding: 4} #TearOffTabBar::tab:!selected  {background: #f3f3f3; border-left: 1px solid "
    "#e1e1e1;border-top: 4px solid #f3f3f3; padding: 4} QTabWidget::pane {border:3px solid #d7d7d7}";
} // namespace TearOffStyle

// The pointer is kept, not a copy of the text, because the destructor prints it again; pass a
// string that outlives the scope, such as a literal.
TearOffTraceScope::TearOffTraceScope(const char* function, int level) : Function(function), Level(level)
{
    Halvo::TQ::Funcs(tqTear, 0, Level, Function, "%s", Function);
}

TearOffTraceScope::~TearOffTraceScope()
{
    Halvo::TQ::Funce(tqTear, 0, Level, Function);
}

namespace
{

// A widget counts as inside itself, since the walk up the parents starts with the widget. A null
// widget is inside nothing.
bool isInside(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
    {
        if (w == ancestor) return true;
    }
    return false;
}

} // namespace

TearOffMain::TearOffMain(QApplication* app) : QMainWindow(nullptr)
{
    // One docking base at a time: the static members would otherwise be overwritten while the
    // first window still relies on them.
    TQ_ASSERT(tqTear, !Me);
    Me = this;

    setStyleSheet("QTabWidget:tab-bar {alignment: left;}");
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    setDockOptions(InnerDockOptions);
    setObjectName("LRTabWin0");
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowContextHelpButtonHint);

    auto* frame = new QFrame;
    frame->setObjectName("myObject");
    frame->setStyleSheet("#myObject { border: 4px solid light grey; }");
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);

    // Created without a parent: the layout makes it a plain child, where a
    // parent given here would leave it a window of its own.
    MainInnerWindow = new QMainWindow;
    MainInnerWindow->setObjectName("LRTabWin0");
    MainInnerWindow->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    MainInnerWindow->setDockOptions(InnerDockOptions);

    // Both branches name the one application object, so the disconnect through qApp in the
    // destructor matches this connection even when `app` was null.
    connect(app ? app : qApp, &QApplication::focusChanged, this, &TearOffMain::onFocusChanged);

    Placeholder = new QTextEdit;
    Placeholder->setEnabled(false);
    MainInnerWindow->setCentralWidget(Placeholder);
    grid->addWidget(MainInnerWindow, 0, 0);
    setCentralWidget(frame);

    // Needs MainInnerWindow to exist already, as it becomes the cover's first drop target;
    // TearOffSecondary::StartDrag sets it again for each drag.
    Cover = new ScreenCoverWidget(this, 0, 0);
    Cover->TargetWindow = MainInnerWindow;

    setMouseTracking(true);
    QStyleOptionTitleBar option;
    option.initFrom(this);
    TitleHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this) - 4;
}

TearOffMain::~TearOffMain()
{
    // Qt would cut this connection only in the QObject destructor, after the children are gone.
    // Deleting children can move the focus, and the slot would then run on a half-destroyed
    // window.
    disconnect(qApp, &QApplication::focusChanged, this, &TearOffMain::onFocusChanged);
    // Children are destroyed after this body; they must find no docking base.
    if (Me == this) Me = nullptr;
    CurrentDock = nullptr;
    MainInnerWindow = nullptr;
    DockList.clear();
    TabDockList.clear();
    SelectedTabList.clear();
}

TearOffSecondary* TearOffMain::CreateSecondaryWindow()
{
    return new TearOffSecondary(this);
}

// True tells the caller to stop: the dock is null or has just been unlisted and scheduled for
// deletion. False means that it may be placed.
bool TearOffMain::DiscardFailedDock(TearOffTabDock* dock, bool traceIt)
{
    if (!dock) return true;
    if (!dock->OpenErrorMode) return false;
    if (traceIt) Halvo::TQ::Prints(tqTear, 0, 1, "AddTearOffDock", "dockwidget->OpenErrorMode is true!");
    TabDockList.removeOne(dock);
    dock->deleteLater();
    return true;
}

TearOffDockWidget* TearOffMain::NewDockWidget(TearOffTabDock* dock, QMainWindow* inner, QMainWindow* outer)
{
    // Read before the new dock widget takes the dock over, because afterwards the dock no longer
    // leads to the tab widget it came from.
    TearOffTabWidget* previous = dock->TabWidget;
    auto* dockWidget = new TearOffDockWidget(dock, inner, outer);
    DockList.append(dockWidget);
    DropIfEmpty(previous);
    return dockWidget;
}

// Does nothing while tabs remain. The dock widget leaves DockList at once, though its deletion
// waits for the event loop, so walks over the list no longer meet it; the cleared back pointer
// makes a second call return at the first test.
void TearOffMain::DropIfEmpty(TearOffTabWidget* tabWidget)
{
    if (!tabWidget || tabWidget->count() > 0 || !tabWidget->DockWidget) return;
    TearOffDockWidget* dockWidget = tabWidget->DockWidget;
    DockList.removeOne(dockWidget);
    tabWidget->DockWidget = nullptr;
    DeleteLaterKeepingDocks(dockWidget);
}

// The placeholder is settled first, then the dock becomes active and last takes the focus. By then
// CurrentDock is already this dock, so a focus change that reports it again ends early in
// SetTabActive.
void TearOffMain::FinishPlacing(TearOffTabDock* dock, bool checkPlaceholder)
{
    if (checkPlaceholder) CheckCentralWidgetVisibility();
    SetTabActive(dock, false);
    dock->SetTabDockFocus();
}

void TearOffMain::AddTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind)
{
    TearOffTraceScope scope("TearOffMain::AddTearOffDock");
    if (DiscardFailedDock(dock, true)) return;
    dock->Kind = kind;
    TearOffDockWidget* dockWidget = NewDockWidget(dock, MainInnerWindow, this);
    MainInnerWindow->addDockWidget(area, dockWidget);
    FinishPlacing(dock, true);
}

void TearOffMain::AddSecondaryTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind)
{
    TearOffTraceScope scope("TearOffMain::AddSecondaryTearOffDock");
    if (DiscardFailedDock(dock, false)) return;
    // The dock is taken out of an existing tab widget here, so an unplaced one would give a null
    // TabWidget in the next step.
    if (!dock->IsPlaced())
    {
        Halvo::TQ::Warning(tqTear, dock->Key, __FILE__, __LINE__, "AddSecondaryTearOffDock",
                           "%s is not placed; it cannot move to a new window", dock->Name.constData());
        return;
    }
    dock->TabWidget->setCurrentWidget(dock);
    dock->Kind = kind;

    // This cover is never shown; it serves to run the same window creation as a drop of one
    // dragged dock. The finished window is read back from DraggedWindow, which may be null.
    auto* builder = new ScreenCoverWidget(this, 0, 0);
    builder->DraggedDocks = {dock};
    builder->CreateNewWindow(area, false);
    if (TearOffSecondary* window = builder->DraggedWindow)
    {
        window->show();
        KeepOnScreen(window);
        // The window filters its own events: its drag handling sits in
        // TearOffSecondary::eventFilter and sees nothing until the filter is installed.
        window->installEventFilter(window);
    }
    builder->deleteLater();
    QCoreApplication::processEvents();
    SetTabActive(dock, false);
    dock->SetTabDockFocus();
}

void TearOffMain::TabifyTearOffDock(TearOffTabDock* target, TearOffTabDock* dock)
{
    TearOffTraceScope scope("TearOffMain::TabifyTearOffDock");
    if (DiscardFailedDock(dock, false)) return;
    // Tabbing a dock onto itself, or onto a target without a place, leaves everything as it was.
    if (!target || !target->IsPlaced() || target == dock) return;
    TearOffTabWidget* previous = dock->TabWidget;
    TearOffTabWidget* tabWidget = target->TabWidget;
    tabWidget->AddTearOffTab(dock, dock->windowTitle());
    // The dock keeps its own kind: a panel tabbed with documents stays a panel.
    dock->TabWidget = tabWidget;
    // A dock added again to the tab widget it was already in leaves nothing behind that could be
    // dropped.
    if (previous != tabWidget) DropIfEmpty(previous);
    FinishPlacing(dock, true);
}

void TearOffMain::SplitOneTearOffDock(TearOffTabDock* dock, Qt::Orientation orientation)
{
    TearOffTraceScope scope("TearOffMain::SplitOneTearOffDock");
    // At least two tabs are needed: one goes to the new dock widget and the rest keep the old one
    // alive. With a single tab, the old dock widget would be emptied and dropped just before it is
    // split.
    if (!dock || !dock->IsPlaced() || dock->TabWidget->count() < 2) return;
    TearOffTabWidget* tabWidget = dock->TabWidget;
    TearOffDockWidget* old = tabWidget->DockWidget;
    if (!old || !old->InnerWindow) return;
    // The neighbour is found from the dock's own place, whichever tab is shown.
    const int own = tabWidget->indexOf(dock);
    // Shows the tab that stays behind: the left neighbour, or the right one for the first tab.
    // Place 2 selects 1, place 0 selects 1.
    tabWidget->setCurrentIndex(own < 1 ? own + 1 : own - 1);

    QMainWindow* inner = old->InnerWindow;
    TearOffDockWidget* dockWidget = NewDockWidget(dock, inner, old->OuterWindow);
    inner->splitDockWidget(old, dockWidget, orientation);
    FinishPlacing(dock, true);
}

void TearOffMain::SplitTearOffDock(TearOffTabDock* target, TearOffTabDock* dock, Qt::Orientation orientation,
                                   int kind)
{
    TearOffTraceScope scope("TearOffMain::SplitTearOffDock");
    if (DiscardFailedDock(dock, false)) return;
    // The inner and outer windows are taken from the target, so the split stays in the window
    // where the target lies, main or torn-off.
    TearOffDockWidget* beside = target ? target->DockWidget() : nullptr;
    if (!beside || !beside->InnerWindow || !target->IsPlaced()) return;
    dock->Kind = kind;
    QMainWindow* inner = beside->InnerWindow;
    TearOffDockWidget* dockWidget = NewDockWidget(dock, inner, beside->OuterWindow);
    inner->splitDockWidget(beside, dockWidget, orientation);
    FinishPlacing(dock, true);
}

void TearOffMain::ClearMarks()
{
    for (const SelectedTabStruct& mark : SelectedTabList)
    {
        if (!mark.Cover) continue;
        // gone from the screen now: the deletion waits for the event loop,
        // which a command's own menu or box may hold for long
        mark.Cover->hide();
        mark.Cover->deleteLater();
    }
    // The entries hold plain pointers to covers that are about to be deleted, so the list must not
    // outlive this call.
    SelectedTabList.clear();
}

void TearOffMain::ShowActiveStyle(TearOffTabDock* dock)
{
    TearOffTabWidget* tabWidget = dock->TabWidget;
    // Set before the tab change, whose signal comes back here and must stop.
    CurrentDock = dock;
    if (tabWidget && dock->IsPlaced())
    {
        tabWidget->setCurrentWidget(dock);
        TabBarHeight = tabWidget->tabBar()->geometry().height();
        tabWidget->setStyleSheet(dock->IsSystemPanel() ? TearOffStyle::ActivePanel
                                                       : TearOffStyle::ActiveDocument);
    }
    Halvo::TQ::Print(tqTear, dock->Key, 1, "SetTabActive", "Set TearOffMain::CurrentDock = %s",
                     dock->objectName().toLatin1().constData());
    // The main window hook runs before the dock's own notice and already finds the new dock in
    // CurrentDock.
    ChangeActive();
    dock->ChangeActive(true);
}

// Clears the Ctrl+click marks on every call, even when the active dock stays the same. With a dock
// and `marksOnly` nothing more happens; a null dock deactivates whatever is current. The result is
// 0 on every path.
int TearOffMain::SetTabActive(TearOffTabDock* dock, bool marksOnly)
{
    TearOffTraceScope scope("TearOffMain::SetTabActive");
    ClearMarks();
    if (dock)
    {
        // Also ends the re-entry from ShowActiveStyle: it sets CurrentDock before switching the
        // tab, so the nested call sees a repeat.
        if (dock->objectName() == "tmp_tfr" || dock == CurrentDock || marksOnly) return 0;
        ShowActiveStyle(dock);
    }
    else if (CurrentDock)
    {
        // No dock is active any more: the current one must not stay current,
        // or activating it again later would be taken for a repeat.
        CurrentDock = nullptr;
        ChangeActive();
    }
    // Null without an active dock, and then no tab widget is skipped below and all turn inactive.
    const TearOffTabWidget* activeTabs = dock ? dock->TabWidget.data() : nullptr;
    // Walks a copy, so that a ChangeActive call which alters DockList does not upset the loop.
    for (TearOffDockWidget* dockWidget : QList<TearOffDockWidget*>(DockList))
    {
        TearOffTabWidget* tabWidget = dockWidget->TabWidget;
        if (activeTabs && tabWidget == activeTabs) continue;
        for (int i = 0; i < tabWidget->count(); ++i)
        {
            TabBarHeight = tabWidget->tabBar()->geometry().height();
            TearOffTabDock* other = tabWidget->DockAt(i);
            if (other && other->objectName() != "tmp_tfr") other->ChangeActive(false);
        }
        tabWidget->setStyleSheet(TearOffStyle::Inactive);
    }
    return 0;
}

void TearOffMain::CheckCentralWidgetVisibility()
{
    TearOffTraceScope scope("TearOffMain::CheckCentralWidgetVisibility");
    // Two entries are the two system panels alone, so no document exists that could fill the
    // centre.
    if (TabDockList.size() == 2)
    {
        Placeholder->setVisible(true);
        return;
    }
    int panels = 0;
    for (TearOffTabDock* dock : TabDockList)
    {
        const TearOffDockWidget* dockWidget = dock->DockWidget();
        const bool inMain = dockWidget && dockWidget->InnerWindow == MainInnerWindow;
        // Docks placed in another window do not count. With three docks, a document in a torn-off
        // window is skipped and two panels in the main window or hidden give 2, so the placeholder
        // shows; the same document in the main window hides it.
        if (dock->IsPlaced() && !inMain) continue;
        if (!dock->IsSystemPanel())
        {
            Placeholder->setVisible(false);
            return;
        }
        ++panels;
    }
    Placeholder->setVisible(panels == 2);
}

TearOffTabDock* TearOffMain::ActivateLastDocument(TearOffTabDock* except)
{
    // Searches from the newest entry down and stops before places 0 and 1, which belong to the
    // system panels. With five entries and `except` at 4, place 3 is tried first; with two, the
    // loop does not run.
    for (int i = TabDockList.size() - 1; i >= 2; --i)
    {
        TearOffTabDock* dock = TabDockList.at(i);
        if (dock != except && dock->IsPlaced())
        {
            SetTabActive(dock, false);
            return dock;
        }
    }
    SetTabActive(nullptr, false);
    return nullptr;
}

void TearOffMain::onFocusChanged(QWidget*, QWidget* now)
{
    // `now` is null when the focus leaves the program; the active dock then stays active.
    if (!now || Me != this) return;
    Halvo::TQ::Print(tqTear, 0, 1, "onFocusChanged", "Focus changed: %s", now->metaObject()->className());
    for (TearOffDockWidget* dockWidget : QList<TearOffDockWidget*>(DockList))
    {
        TearOffTabDock* dock = dockWidget->TabWidget->CurrentTabDock();
        // Focus on the dock widget itself is ignored; a child inside the shown tab has to receive
        // it.
        if (dock && dock != now && isInside(now, dock))
        {
            SetTabActive(dock, false);
            return;
        }
    }
}

void TearOffMain::DeleteLaterKeepingDocks(QWidget* widget)
{
    if (!widget) return;
    // The filter makes eventFilter see the DeferredDelete event, so docks that enter the container
    // after this call are rescued as well.
    widget->installEventFilter(this);
    widget->deleteLater();
}

void TearOffMain::MoveDocksToMain(QWidget* doomed)
{
    // A copy again, because placing a dock anew may unlist it when it turns out to have failed to
    // open.
    for (TearOffTabDock* dock : QList<TearOffTabDock*>(TabDockList))
    {
        if (!isInside(dock, doomed)) continue;
        Halvo::TQ::Print(tqTear, dock->Key, 1, "MoveDocksToMain", "%s leaves a window that goes",
                         dock->Name.constData());
        if (dock->IsPlaced())
        {
            TearOffTabWidget* tabWidget = dock->TabWidget;
            tabWidget->removeTab(tabWidget->indexOf(dock));
            // With no previous tab widget recorded, NewDockWidget does not try to drop the one in
            // the doomed container, which is going anyway.
            dock->TabWidget = nullptr;
            AddTearOffDock(Qt::BottomDockWidgetArea, dock, dock->Kind);
        }
        else
        {
            // The new parent keeps the dock alive when the container deletes its children.
            dock->setParent(this);
            dock->hide();
        }
    }
}

// A filter runs before the widget receives the event, so the docks are moved out while the
// container is still whole. The event is then passed on and the deletion goes ahead.
bool TearOffMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete && watched->isWidgetType())
        MoveDocksToMain(static_cast<QWidget*>(watched));
    return QMainWindow::eventFilter(watched, event);
}
