/*
 * Runs a torn-off window and turns the moves of its frame into a drag over the main window's drop
 * guide. The event filter feeds window events to the Drag tracker, whose answers decide when
 * StartDrag, a guide update or EndDrag follows. A drag ends by button release or, where none
 * arrives, by the idle timer. The guide is the one Cover of TearOffMain, filled anew at each
 * start, and placing and closing docks also go through TearOffMain.
 */
#include "TearOffSecondary.h"

#include "ScreenCoverWidget.h"
#include "TearOffMain.h"
#include "TearOffTabDock.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QMoveEvent>

#include <cstdint>

namespace
{
constexpr int DefaultDragIdleMs = 400;

// Counts docks still listed in TabDockList; one that is unlisted and merely waits for its deletion
// does not keep the window shown.
bool holdsTabDocks(const TearOffSecondary* window)
{
    for (const TearOffTabDock* dock : window->findChildren<TearOffTabDock*>())
    {
        if (TearOffMain::Me && TearOffMain::Me->TabDockList.contains(const_cast<TearOffTabDock*>(dock)))
            return true;
    }
    return false;
}
} // namespace

TearOffSecondary::TearOffSecondary(QMainWindow* parent) : QMainWindow(parent)
{
    setWindowFlags(windowFlags() | Qt::Window);
    setMouseTracking(true);
    setAcceptDrops(true);
    Halvo::TQ::Print(tqTear, 0, 1, "TearOffSecondary", "New TearOffSecondary object = %lX",
                     static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)));
    // Single shot, and a start while it runs begins the interval anew: with 400 ms, moves at 0 and
    // 300 ms let it fire at 700 ms.
    IdleTimer.setSingleShot(true);
    IdleTimer.setInterval(DefaultDragIdleMs);
    connect(&IdleTimer, &QTimer::timeout, this, &TearOffSecondary::OnIdle);
}

TearOffSecondary::~TearOffSecondary()
{
    IdleTimer.stop();
}

void TearOffSecondary::SetDragIdleTimeout(int milliseconds)
{
    IdleTimer.setInterval(milliseconds);
}

void TearOffSecondary::AddTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind)
{
    TearOffTraceScope scope("TearOffSecondary::AddTearOffDock");
    TearOffMain* main = TearOffMain::Me;
    if (!main || main->DiscardFailedDock(dock, true)) return;
    // The inner window must be set before docks are added; until then the dock is left unplaced
    // and its Kind unchanged.
    if (!InnerWindow)
    {
        Halvo::TQ::Warning(tqTear, dock->Key, __FILE__, __LINE__, "AddTearOffDock",
                           "%s has no inner window yet", objectName().toLatin1().constData());
        return;
    }
    dock->Kind = kind;
    TearOffDockWidget* dockWidget = main->NewDockWidget(dock, InnerWindow, this);
    InnerWindow->addDockWidget(area, dockWidget);
    main->SetTabActive(dock, false);
    dock->SetTabDockFocus();
}

void TearOffSecondary::closeEvent(QCloseEvent* event)
{
    TearOffMain* main = TearOffMain::Me;
    // Without a docking base there is nothing to ask, so the window just closes. A refused or
    // cancelled tab keeps it open.
    if (!main || main->CloseWidgets(this, false, false))
        event->accept();
    else
        event->ignore();
}

bool TearOffSecondary::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this)
    {
        switch (event->type())
        {
            case QEvent::NonClientAreaMouseButtonDblClick:
                OnTitleDoubleClick();
                break;
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) OnButtonRelease();
                break;
            case QEvent::WindowStateChange:
                OnStateChange();
                break;
            case QEvent::Move:
                // Recorded for moves made by the program too, but only a move from the window
                // system goes on to the drag steps.
                MovedFrom = static_cast<QMoveEvent*>(event)->oldPos();
                MovedFromKnown = true;
                // A move of the window carries no pointer position; the pointer is
                // where the window system drags the frame from.
                if (event->spontaneous()) OnSystemMove(QCursor::pos());
                break;
            default:
                break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TearOffSecondary::OnTitleDoubleClick()
{
    Drag.TitleDoubleClick();
}

void TearOffSecondary::OnStateChange()
{
    Drag.StateChange();
}

void TearOffSecondary::OnButtonRelease()
{
    // Stopped first, so that the idle timeout cannot end the same drag a second time.
    IdleTimer.stop();
    if (Drag.ButtonRelease() == WindowDragTracker::Action::Drop) EndDrag();
    releaseMouse();
}

// Takes the place of the button release and ends the drag in the same way.
void TearOffSecondary::OnIdle()
{
    if (Drag.IdleTimeout() == WindowDragTracker::Action::Drop) EndDrag();
    releaseMouse();
}

void TearOffSecondary::OnSystemMove(QPoint cursor)
{
    // Maximizing, minimizing or going full screen moves the window as well; the tracker is told so
    // through this flag.
    const bool settled =
        !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    switch (Drag.SystemMove(settled))
    {
        case WindowDragTracker::Action::Start:
            StartDrag(cursor);
            break;
        case WindowDragTracker::Action::Follow:
            if (TearOffMain::Me) TearOffMain::Me->Cover->DoMouseMoveEvent(cursor.x(), cursor.y());
            IdleTimer.start();
            break;
        default:
            // after Escape, moves that stop for the idle time end the wait
            if (Drag.Escaped) IdleTimer.start();
            break;
    }
}

void TearOffSecondary::StartDrag(QPoint cursor)
{
    TearOffMain* main = TearOffMain::Me;
    QList<TearOffTabDock*> docks;
    if (main)
    {
        for (TearOffTabDock* dock : findChildren<TearOffTabDock*>())
        {
            if (main->TabDockList.contains(dock) && dock->IsPlaced()) docks.append(dock);
        }
    }
    // Nothing here could be dropped, so the tracker is reset and the guide stays hidden.
    if (docks.isEmpty())
    {
        Drag.Cancel();
        return;
    }
    ScreenCoverWidget* guide = main->Cover;
    guide->RefreshScreenBox();
    // Clears what the previous drag left in the shared guide. If the first move went from (100,
    // 100) to (103, 100), WindowPlace becomes (100, 100), while pos() already gives (103, 100).
    guide->Start = DragStart();
    // the move that started the drag has moved the window already
    guide->Start.WindowPlace = MovedFromKnown ? MovedFrom : pos();
    guide->DraggedDocks = docks;
    guide->TargetWindow = TearOffMain::MainInnerWindow;
    guide->DraggedWindow = this;
    guide->ShowOverScreens();
    guide->DoMouseMoveEvent(cursor.x(), cursor.y());
    activateWindow();
    // Sends the button release to this window even when the pointer is elsewhere; OnButtonRelease
    // and OnIdle give the mouse back.
    grabMouse();
    IdleTimer.start();
}

void TearOffSecondary::CancelDrag(QPoint place)
{
    // The tracker learns of the Escape before the window moves back, so that this move is not
    // followed as part of the drag.
    Drag.Escape();
    releaseMouse();
    move(place);
    IdleTimer.start();
}

void TearOffSecondary::EndDrag()
{
    TearOffMain* main = TearOffMain::Me;
    if (!main) return;
    // The drop is carried out while the guide still holds the dragged docks and its target; hiding
    // it comes after.
    main->Cover->DoMouseReleaseEvent();
    main->Cover->hide();
    // Shown again only when the drop left its tabs here.
    if (holdsTabDocks(this)) show();
}
