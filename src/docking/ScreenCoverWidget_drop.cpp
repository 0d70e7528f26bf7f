// The drop of the guide and the building of the window a torn-off tab moves to.
#include "ScreenCoverWidget.h"

#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"
#include "TearOffTabDock.h"
#include "WindowPlacement.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMainWindow>

#include <algorithm>

using namespace DropGuide;

namespace
{
// CreateNewWindow gives this object name to the empty page that stands in for a torn-off last tab;
// the cleanup code recognises the page by it.
const char* const PlaceholderName = "tmp_tfr";

bool holdsOnlyPlaceholder(const TearOffTabWidget* tabWidget)
{
    return tabWidget->count() == 0 ||
           (tabWidget->count() == 1 && tabWidget->widget(0)->objectName() == PlaceholderName);
}
} // namespace

void ScreenCoverWidget::DoMouseReleaseEvent()
{
    releaseMouse();
    hide();
    TearOffMain* main = TearOffMain::Me;
    if (PlaceholderTabWidget)
    {
        TearOffTabWidget* source = PlaceholderTabWidget;
        PlaceholderTabWidget = nullptr;
        source->removeTab(0);
        if (main && source->DockWidget) main->DeleteLaterKeepingDocks(source->DockWidget);
    }
    if (TearOffTabDock* current = TearOffMain::CurrentDock)
    {
        if (TearOffDockWidget* dockWidget = current->DockWidget()) dockWidget->setMinimumHeight(0);
    }
    CheckEmptyWindows();
    // The record for Escape is dropped here; from this point the tab's old place is no longer
    // known.
    Start = DragStart();
    if (!main || DraggedDocks.isEmpty() || !DraggedWindow)
    {
        DraggedDocks.clear();
        DraggedWindow = nullptr;
        return;
    }
    // A drop on a tab has a position but may have no zone: ZoneNone with DropTabIndex 2 still goes
    // to DropOntoTarget. A target that has gone since the last move leaves the window standing by
    // itself.
    if ((Zone == ZoneNone && DropTabIndex == NoTabPosition) || !TargetDockWidget())
        LeaveAsNewWindow();
    else
        DropOntoTarget();
}

// The test must come before hide(), because a hidden guide no longer counts as a drag in progress.
// Forget() comes last, since the branches still read Start and the dragged docks.
void ScreenCoverWidget::CancelDrag()
{
    if (!DragInProgress() || !TearOffMain::Me) return;
    Halvo::TQ::Print(tqTear, 0, 1, "CancelDrag", "Drag cancelled by Escape");
    releaseMouse();
    hide();
    QPointer<TearOffTabBar> bar = Start.Bar;
    if (!Start.TornOff)
        DraggedWindow->CancelDrag(Start.WindowPlace);
    else if (Start.Source && DraggedDocks.first()->DockWidget())
        PutTornTabBack();
    else
        LeaveAsNewWindow(); // the tab's old place went during the drag
    if (bar) bar->DragCancelled();
    Forget();
}

void ScreenCoverWidget::Forget()
{
    DraggedDocks.clear();
    DraggedWindow = nullptr;
    PlaceholderTabWidget = nullptr;
    TargetDock = nullptr;
    TargetRect = QRect();
    PreviewRect = QRect();
    Zone = ZoneNone;
    DropTabIndex = NoTabPosition;
    GuideMode = ModeNoGuide;
    Start = DragStart();
}

// The torn-off tab leaves its new window for the tab widget it came from,
// at its old index; what the tear-off did to make room is undone.
void ScreenCoverWidget::PutTornTabBack()
{
    TearOffMain* main = TearOffMain::Me;
    TearOffTabWidget* source = Start.Source;
    TearOffTabDock* dock = DraggedDocks.first();
    TearOffDockWidget* carrier = dock->DockWidget();
    // The dock has to leave its temporary tab widget before that window is disposed of further
    // down, and the carrier leaves DockList so that later searches do not meet it.
    carrier->TabWidget->removeTab(carrier->TabWidget->indexOf(dock));
    main->DockList.removeOne(carrier);
    for (int i = source->count() - 1; i >= 0; --i)
    {
        QWidget* page = source->widget(i);
        if (page->objectName() != PlaceholderName) continue;
        source->removeTab(i);
        page->deleteLater();
    }
    // Tabs may have gone during the drag, so the index is limited to the present count: an old
    // index of 3 with one tab left becomes 1, which appends.
    source->insertTab(std::clamp(Start.Index, 0, source->count()), dock,
                      TearOffTabWidget::TabLabel(dock->windowTitle()));
    dock->TabWidget = source;
    source->show();
    // A dock widget emptied by the tear-off was taken out of DockList and returns to its old
    // place, limited in the same way. One that is still listed is left alone, so no duplicate
    // arises.
    if (TearOffDockWidget* home = source->DockWidget; home && !main->DockList.contains(home))
        main->DockList.insert(std::clamp(Start.DockListIndex, 0, int(main->DockList.size())), home);
    if (Start.HeldHeight) Start.HeldHeight->setMinimumHeight(0);
    if (Start.Emptied) Start.Emptied->show();
    main->DeleteLaterKeepingDocks(DraggedWindow);
    source->setCurrentWidget(dock);
    // The dock that was active before the drag becomes active again if it still exists and is
    // placed; otherwise the returned one does.
    TearOffTabDock* active = Start.Active && Start.Active->IsPlaced() ? Start.Active.data() : dock;
    ActivateMoved(active);
}

void ScreenCoverWidget::ActivateMoved(TearOffTabDock* dock)
{
    // The dock may have been the active one before it moved; it is activated
    // in full all the same, so that its new tab widget shows it as active.
    if (TearOffMain::CurrentDock == dock) TearOffMain::CurrentDock = nullptr;
    TearOffMain::Me->SetTabActive(dock, false);
}

// Needs a dragged window and at least one dragged dock. The docks are cleared last because the
// final one of them is activated first.
void ScreenCoverWidget::LeaveAsNewWindow()
{
    TearOffSecondary* window = DraggedWindow;
    window->show();
    // dragged by its tab, the window may hang over the screen's edge
    KeepOnScreen(window);
    ActivateMoved(DraggedDocks.last());
    window->installEventFilter(window);
    Zone = ZoneNone;
    DraggedWindow = nullptr;
    DraggedDocks.clear();
}

// Docks the dragged content at the target as Zone and DropTabIndex say, then disposes of the
// window that carried it. Split and edge zones move the dock widget of the first dragged dock; the
// default branch moves the docks themselves into the target's tabs.
void ScreenCoverWidget::DropOntoTarget()
{
    TearOffMain* main = TearOffMain::Me;
    TearOffDockWidget* target = TargetDockWidget();
    QMainWindow* inner = target->InnerWindow;
    TearOffDockWidget* dragged = DraggedDocks.first()->DockWidget();
    if (!inner || !dragged)
    {
        LeaveAsNewWindow();
        return;
    }
    // Read before the drop, since the tab branch uses it to find the dock widgets that belonged to
    // the dragged window.
    const QMainWindow* draggedInner = DraggedWindow->InnerWindow;
    switch (Zone)
    {
        case ZoneSplitLeft:
            // splitDockWidget puts its second argument to the right or below. The first call
            // brings the dragged dock widget into the layout behind the target, the second swaps
            // the two so that it comes first. The top split works likewise.
            inner->splitDockWidget(target, dragged, Qt::Horizontal);
            inner->splitDockWidget(dragged, target, Qt::Horizontal);
            break;
        case ZoneSplitRight:
            inner->splitDockWidget(target, dragged, Qt::Horizontal);
            break;
        case ZoneSplitTop:
            inner->splitDockWidget(target, dragged, Qt::Vertical);
            inner->splitDockWidget(dragged, target, Qt::Vertical);
            break;
        case ZoneSplitBottom:
            inner->splitDockWidget(target, dragged, Qt::Vertical);
            break;
        case ZoneEdgeLeft:
            inner->addDockWidget(Qt::LeftDockWidgetArea, dragged);
            break;
        case ZoneEdgeRight:
            inner->addDockWidget(Qt::RightDockWidgetArea, dragged);
            break;
        case ZoneEdgeTop:
            inner->addDockWidget(Qt::TopDockWidgetArea, dragged);
            break;
        case ZoneEdgeBottom:
            inner->addDockWidget(Qt::BottomDockWidgetArea, dragged);
            break;
        default:
            // A negative index names no existing tab to insert at, so the docks are added through
            // TabifyArrayToDock.
            if (DropTabIndex < 0)
            {
                TabifyArrayToDock(TargetDock, DraggedDocks);
            }
            else
            {
                for (TearOffTabDock* dock : DraggedDocks)
                {
                    target->TabWidget->insertTab(DropTabIndex, dock,
                                                 TearOffTabWidget::TabLabel(dock->windowTitle()));
                    dock->TabWidget = target->TabWidget;
                }
            }
            // After their docks have moved, the dragged window's dock widgets are taken off the
            // list. The loop uses a copy because it removes entries from DockList itself.
            for (TearOffDockWidget* dockWidget : QList<TearOffDockWidget*>(main->DockList))
            {
                if (dockWidget->InnerWindow == draggedInner)
                {
                    main->DockList.removeOne(dockWidget);
                    main->DeleteLaterKeepingDocks(dockWidget);
                }
            }
            break;
    }
    Zone = ZoneNone;
    // Target search and CheckEmptyWindows compare these pointers, so a moved dock widget must name
    // its new windows.
    dragged->InnerWindow = inner;
    dragged->OuterWindow = target->OuterWindow;

    // The members are emptied before events are processed, so that code run from there finds no
    // drag in progress. The local copies carry the docks and the guarded window past that point.
    const QList<TearOffTabDock*> docks = DraggedDocks;
    QPointer<TearOffSecondary> window = DraggedWindow;
    DraggedWindow = nullptr;
    DraggedDocks.clear();
    QCoreApplication::processEvents();
    main->DeleteLaterKeepingDocks(window);
    TearOffTabDock* last = docks.last();
    ActivateMoved(last);
    last->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// Activates another placed dock before a last tab leaves, preferring one in the same inner window
// and falling back to the main one. It writes Start.HeldHeight, so Start must have been reset
// beforehand. If no dock qualifies, nothing is activated or held.
void ScreenCoverWidget::ActivateOtherDock(TearOffTabWidget* source, TearOffTabDock* torn)
{
    TearOffMain* main = TearOffMain::Me;
    const TearOffDockWidget* sourceDockWidget = source->DockWidget;
    const QMainWindow* sourceInner = sourceDockWidget ? sourceDockWidget->InnerWindow.data() : nullptr;
    auto lastIn = [&](const QMainWindow* inner) -> TearOffTabDock*
    {
        // Runs from the newest entry down and leaves out the first two: with five entries it tries
        // 4, 3 and 2.
        for (int i = main->TabDockList.size() - 1; i >= 2; --i)
        {
            TearOffTabDock* dock = main->TabDockList.at(i);
            if (dock != torn && dock->IsPlaced() && dock->DockWidget() &&
                dock->DockWidget()->InnerWindow == inner)
                return dock;
        }
        return nullptr;
    };
    TearOffTabDock* other = lastIn(sourceInner);
    if (!other) other = lastIn(TearOffMain::MainInnerWindow);
    if (!other) return;
    main->SetTabActive(other, false);
    // Holds the neighbour's height while the emptied dock widget stays in the layout.
    if (TearOffDockWidget* dockWidget = other->DockWidget())
    {
        dockWidget->setMinimumHeight(other->height());
        Start.HeldHeight = dockWidget;
    }
}

// Moves the first dragged dock into a new secondary window, which becomes DraggedWindow. With
// tearOff set, it also records in Start what PutTornTabBack needs. An unplaced dock or an empty
// list changes nothing.
void ScreenCoverWidget::CreateNewWindow(Qt::DockWidgetArea area, bool tearOff)
{
    TearOffMain* main = TearOffMain::Me;
    if (!main || DraggedDocks.isEmpty()) return;
    TearOffTabDock* dock = DraggedDocks.first();
    TearOffTabWidget* source = dock->TabWidget;
    if (!dock->IsPlaced()) return;

    TearOffSecondary* window = main->CreateSecondaryWindow();
    // Both names take the same number; the counter goes up only at the end. CheckEmptyWindows
    // relies on the inner prefix and CollectDockSavings on the digits of the outer name.
    const QString number = QString::number(main->WindowCounter);
    window->setObjectName("LRCtmWin" + number);
    auto* inner = new QMainWindow;
    inner->setObjectName("LRTabWin" + number);
    inner->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    inner->setDockOptions(TearOffMain::InnerDockOptions);
    window->InnerWindow = inner;
    DraggedWindow = window;
    PlaceholderTabWidget = nullptr;

    // The index is read while the dock is still in its tab widget. Start is replaced as a whole
    // just below, so whatever it held before this call is lost.
    const int index = source->indexOf(dock);
    Start = DragStart();
    if (tearOff)
    {
        Start.TornOff = true;
        Start.Source = source;
        Start.Index = index;
        Start.Active = TearOffMain::CurrentDock;
    }
    if (source->count() == 1 && tearOff)
    {
        ActivateOtherDock(source, dock);
        auto* placeholder = new QWidget;
        placeholder->setObjectName(PlaceholderName);
        source->addTab(placeholder, QString());
        source->hide();
        PlaceholderTabWidget = source;
    }
    source->removeTab(index);
    if (holdsOnlyPlaceholder(source) && source->DockWidget)
    {
        if (tearOff) Start.DockListIndex = main->DockList.indexOf(source->DockWidget);
        main->DockList.removeOne(source->DockWidget);
        if (!PlaceholderTabWidget)
        {
            main->DeleteLaterKeepingDocks(source->DockWidget);
            source->DockWidget = nullptr;
        }
    }

    auto* dockWidget = new TearOffDockWidget(dock, inner, window);
    main->DockList.append(dockWidget);
    inner->addDockWidget(area, dockWidget);
    main->SetTabActive(nullptr, false);
    ++main->WindowCounter;

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    // The layout makes inner a child of central, so that inner->window() leads to the secondary
    // window, as CheckEmptyWindows expects.
    grid->addWidget(inner, 0, 0);
    window->setCentralWidget(central);
}

void ScreenCoverWidget::CheckEmptyWindows()
{
    TearOffMain* main = TearOffMain::Me;
    if (!main) return;
    for (QMainWindow* inner : main->findChildren<QMainWindow*>())
    {
        if (!inner->objectName().startsWith("LRTabWin") || inner == TearOffMain::MainInnerWindow) continue;
        // Dock widgets already taken out of the list are on their way out
        // and do not keep a window.
        const bool holdsDockWidget =
            std::any_of(main->DockList.cbegin(), main->DockList.cend(),
                        [inner](const TearOffDockWidget* d) { return d->InnerWindow == inner; });
        if (holdsDockWidget) continue;
        // A hidden secondary window left empty goes as a whole.
        QWidget* outer = inner->window();
        // While the secondary window is still visible, only its inner window is disposed of.
        const bool emptySecondary = qobject_cast<TearOffSecondary*>(outer) && !outer->isVisible();
        main->DeleteLaterKeepingDocks(emptySecondary ? outer : inner);
    }
    for (TearOffDockWidget* dockWidget : main->DockList)
    {
        TearOffTabWidget* tabWidget = dockWidget->TabWidget;
        for (int i = tabWidget->count() - 1; i >= 0; --i)
        {
            QWidget* page = tabWidget->widget(i);
            if (page->objectName() == PlaceholderName)
            {
                tabWidget->removeTab(i);
                page->deleteLater();
            }
        }
    }
}
