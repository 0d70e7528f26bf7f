/*
 * Turns the mouse position of a drag into a drop decision. ShowOverScreens lays the guide over the
 * stored screen box; DoMouseMoveEvent then walks the main window's dock list, ConsiderDockWidget
 * records the target, its frame and a tab position in members, and DecideZone derives the guide's
 * mode, zone and preview from them. The drop and the painting read those members later, so they
 * hold the result of the last move. Rectangles are relative to the guide's top left corner, which
 * has to be in Origin before RelativeToGuide is called.
 */
#include "ScreenCoverWidget.h"

#include "TearOffMain.h"
#include "TearOffSecondary.h"
#include "TearOffTabBar.h"
#include "TearOffTabDock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

using namespace DropGuide;

namespace
{
// The keyboard focus stays wherever it was when the drag began (a tab bar
// holds the mouse, the window system moves a window): Escape is looked for
// in every event of the program while the guide is up.
class EscapeFilter : public QObject
{
public:
    // The guide is also the parent, so the filter is destroyed with it and the plain Guide pointer
    // does not outlive its object.
    explicit EscapeFilter(ScreenCoverWidget* guide) : QObject(guide), Guide(guide) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !Guide->DragInProgress()) return false;
        // Qt sends ShortcutOverride before it matches shortcuts. Once that is accepted, the key
        // arrives again as an ordinary KeyPress, and it is this second event that reaches
        // CancelDrag below.
        if (type == QEvent::ShortcutOverride)
        {
            // no Escape shortcut of a window takes the key from the drag
            event->accept();
            return true;
        }
        Guide->CancelDrag();
        return true;
    }

private:
    ScreenCoverWidget* Guide;
};
} // namespace

ScreenCoverWidget::ScreenCoverWidget(QWidget* parent, int, int)
    : QWidget(parent), EscapeWatch(new EscapeFilter(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_MouseTracking);
    // A window of its own, so that it can lie over every screen.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    RefreshScreenBox();
    // Starting from the main inner window means that no secondary window is preferred by
    // ConsiderDockWidget until RaiseTargetWindow has brought one forward.
    TargetWindow = TearOffMain::MainInnerWindow;
    installEventFilter(this);
}

// The corner starts at 0,0 and moves only towards negative coordinates, while the size is that of
// the whole virtual desktop. With a 1920 wide primary screen at 0 and an equal one to its left, x
// becomes -1920 and width 3840. Without a primary screen the size stays 0.
void ScreenCoverWidget::GetMinMaxScreen(int& x, int& y, int& width, int& height)
{
    x = 0;
    y = 0;
    width = 0;
    height = 0;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        x = qMin(x, screen->geometry().left());
        y = qMin(y, screen->geometry().top());
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen())
    {
        width = primary->virtualGeometry().width();
        height = primary->virtualGeometry().height();
    }
    Halvo::TQ::Print(tqTear, 0, 1, "GetMinMaxScreen", "Cross screen %d %d %d %d", x, y, width, height);
}

void ScreenCoverWidget::RefreshScreenBox()
{
    GetMinMaxScreen(ScreenBox[0], ScreenBox[1], ScreenBox[2], ScreenBox[3]);
}

// Uses the box as last stored, so RefreshScreenBox has to run first if the screens have changed.
// Showing twice is harmless for the filter: Qt keeps a single entry for a filter installed again
// on the same object.
void ScreenCoverWidget::ShowOverScreens()
{
    setGeometry(ScreenBox[0], ScreenBox[1], ScreenBox[2], ScreenBox[3]);
    show();
    raise();
    QCoreApplication::instance()->installEventFilter(EscapeWatch);
}

// Taking the filter off here covers a release, a cancel and other ways of hiding, so the program's
// events are not inspected while no guide is shown.
void ScreenCoverWidget::hideEvent(QHideEvent* event)
{
    QCoreApplication::instance()->removeEventFilter(EscapeWatch);
    QWidget::hideEvent(event);
}

// Visibility is part of the test, so once a release or cancel has hidden the guide, a further
// Escape is left to the rest of the program.
bool ScreenCoverWidget::DragInProgress() const
{
    return isVisible() && DraggedWindow && !DraggedDocks.isEmpty();
}

// With Origin at -1920,0 a widget at global 100,50 gets the rectangle position 2020,50. Origin is
// refreshed by DoMouseMoveEvent.
QRect ScreenCoverWidget::RelativeToGuide(const QWidget* widget) const
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)) - QPoint(Origin[0], Origin[1]), widget->size());
}

TearOffDockWidget* ScreenCoverWidget::TargetDockWidget() const
{
    return TargetDock ? TargetDock->DockWidget() : nullptr;
}

void ScreenCoverWidget::DoMouseMoveEvent(int x, int y)
{
    const QPoint origin = geometry().topLeft();
    Origin[0] = origin.x();
    Origin[1] = origin.y();
    // The previous findings are cleared first, so a move over empty space leaves no target and
    // DecideZone ends with ZoneNone.
    TargetRect = QRect();
    TargetDock = nullptr;
    DropTabIndex = NoTabPosition;
    DropTabRect = QRect();
    const QPoint global(x, y);
    Cursor = global - origin;
    if (TearOffMain* main = TearOffMain::Me)
    {
        // The loop runs over a copy of the list, so a change to DockList cannot disturb it.
        // Without an early stop the last matching dock widget wins.
        for (TearOffDockWidget* dockWidget : QList<TearOffDockWidget*>(main->DockList))
        {
            if (ConsiderDockWidget(dockWidget, Cursor, global)) break;
        }
    }
    DecideZone(Cursor);
    update();
}

// Records dockWidget as the target if it lies under the cursor, and returns true when the search
// can end. Dock widgets whose current dock is itself being dragged are passed over, so a window is
// not dropped onto itself.
bool ScreenCoverWidget::ConsiderDockWidget(TearOffDockWidget* dockWidget, QPoint local, QPoint global)
{
    if (!dockWidget->isVisible()) return false;
    TearOffTabDock* current = dockWidget->TabWidget->CurrentTabDock();
    if (!current || DraggedDocks.contains(current)) return false;
    const QRect frame = RelativeToGuide(dockWidget);
    if (!frame.contains(local)) return false;
    // A tab position belongs to the target it was found on.
    DropTabIndex = NoTabPosition;
    DropTabRect = QRect();
    FindTabPosition(dockWidget, frame, local, global);
    TargetDock = current;
    TargetRect = frame;
    // Where windows overlap, a hit in the secondary window last brought forward settles the
    // search. A hit in the main window does not, because a secondary window later in the list may
    // lie over it.
    return dockWidget->InnerWindow == TargetWindow && dockWidget->InnerWindow != TearOffMain::MainInnerWindow;
}

void ScreenCoverWidget::FindTabPosition(TearOffDockWidget* dockWidget, const QRect& frame, QPoint local,
                                        QPoint global)
{
    const TearOffTabBar* bar = dockWidget->TabWidget->TabBar;
    const QRect barRect = RelativeToGuide(bar);
    // The strip reaches from the top of the frame to the lower edge of the tab bar over the full
    // frame width, so the space beside the tabs counts too. The 1 is needed because
    // QRect::bottom() is top plus height minus 1: frame top 80 and bar bottom 103 give 24 rows.
    const QRect strip(frame.left(), frame.top(), frame.width(), barRect.bottom() - frame.top() + 1);
    if (!strip.contains(local) || bar->count() == 0) return;
    const QPoint barOrigin = barRect.topLeft();
    const int index = bar->tabAt(bar->mapFromGlobal(global));
    if (index < 0)
    {
        // Beside the tabs the marked place is one tab width past the last tab: a last tab at x 120
        // with width 80 gives a rectangle at 200, also 80 wide, before the shift to guide
        // coordinates.
        const QRect last = bar->tabRect(bar->count() - 1);
        DropTabIndex = AfterLastTab;
        DropTabRect = last.translated(barOrigin + QPoint(last.width(), 0));
    }
    else
    {
        DropTabIndex = index;
        DropTabRect = bar->tabRect(index).translated(barOrigin);
    }
}

void ScreenCoverWidget::DecideZone(QPoint local)
{
    Zone = ZoneNone;
    GuideMode = ModeNoGuide;
    PreviewRect = QRect();
    TearOffDockWidget* target = TargetDockWidget();
    if (TargetRect.isNull() || !target || !target->InnerWindow || DraggedDocks.isEmpty()) return;
    QMainWindow* inner = target->InnerWindow;
    RaiseTargetWindow(inner);
    const int targetKind = TargetDock->Kind;
    const int draggedKind = DraggedDocks.first()->Kind;
    GuideMode = ModeFor(targetKind, draggedKind, DraggedDocks.size());
    // A tab position is kept only if both kinds agree in their lowest bit: kinds 1 and 3 keep it,
    // 1 and 2 lose it. This must precede the preview, which is computed from DropTabIndex.
    if ((targetKind & 1) != (draggedKind & 1)) DropTabIndex = NoTabPosition;
    GuideEdges = EdgesForArea(inner->dockWidgetArea(target));
    if (GuideMode != ModeNoGuide) Zone = HitZone(Centre(TargetRect), local, GuideEdges, GuideMode);
    PreviewRect = DropGuide::PreviewRect(static_cast<DropGuide::Zone>(Zone), TargetRect,
                                         RelativeToGuide(inner), DropTabIndex, DropTabRect);
}

// The order of the raise calls gives the stacking: target window, then dragged window, then the
// guide on top. Remembering inner in TargetWindow keeps the next moves from raising and activating
// it again.
void ScreenCoverWidget::RaiseTargetWindow(QMainWindow* inner)
{
    if (inner == TargetWindow || inner == TearOffMain::MainInnerWindow) return;
    // The window under the cursor comes forward; the dragged one stays on top.
    inner->window()->raise();
    inner->window()->activateWindow();
    TargetWindow = inner;
    if (DraggedWindow) DraggedWindow->raise();
    raise();
}

// AddTearOffTab puts the docks into the target's tab widget in list order. Each dock's TabWidget
// is then updated, since later moves and tear-offs find the owner through it.
void ScreenCoverWidget::TabifyArrayToDock(TearOffTabDock* target, QList<TearOffTabDock*> docks)
{
    if (!target || !target->TabWidget) return;
    for (TearOffTabDock* dock : docks)
    {
        target->TabWidget->AddTearOffTab(dock, dock->windowTitle());
        dock->TabWidget = target->TabWidget;
    }
}

bool ScreenCoverWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Enter && DraggedWindow)
    {
        // DoMouseReleaseEvent clears DraggedWindow and may process events, so a guarded local copy
        // is kept and tested again after the call.
        QPointer<TearOffSecondary> window = DraggedWindow;
        if (window->Drag.Dragging)
        {
            DoMouseReleaseEvent();
            hide();
            if (window) window->show();
        }
        if (window)
        {
            window->releaseMouse();
            window->Drag.Cancel();
        }
    }
    return QWidget::eventFilter(watched, event);
}
