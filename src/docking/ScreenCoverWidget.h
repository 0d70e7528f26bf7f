#pragma once
// The drop guide: while a tab or a window is dragged it covers all screens,
// finds the dock widget under the cursor, shows the cross of drop zones over it
// with a preview of the drop, and performs the drop on release. It also builds
// the secondary window that carries a torn-off tab.

#include "DropGuide.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QMainWindow;
class QPainter;
class TearOffDockWidget;
class TearOffSecondary;
class TearOffTabBar;
class TearOffTabDock;
class TearOffTabWidget;

// Where the dragged tab or window was before the drag, so that Escape can
// put it back.
struct DragStart
{
    // A torn-off tab: its tab widget and index, the place of that tab
    // widget's dock widget in the main window's list (-1 when the tear-off
    // left it listed), the dock that was active, the neighbour whose height
    // is held while the emptied dock widget waits, the secondary window
    // the tear-off emptied and hid, and the bar that drives the drag.
    bool TornOff = false;
    QPointer<TearOffTabWidget> Source;
    int Index = -1;
    int DockListIndex = -1;
    QPointer<TearOffTabDock> Active;
    QPointer<TearOffDockWidget> HeldHeight;
    QPointer<TearOffSecondary> Emptied;
    QPointer<TearOffTabBar> Bar;
    // A window dragged by its frame: its place before the drag.
    QPoint WindowPlace;
};

class ScreenCoverWidget : public QWidget
{
    Q_OBJECT

public:
    ScreenCoverWidget(QWidget* parent, int, int);

    QRect TargetRect;
    QPointer<TearOffTabDock> TargetDock;
    QList<TearOffTabDock*> DraggedDocks;
    // Guarded: the dragged window may go away while events are processed.
    QPointer<TearOffSecondary> DraggedWindow;
    QPointer<QMainWindow> TargetWindow;
    int Zone = DropGuide::ZoneNone;
    int DropTabIndex = DropGuide::NoTabPosition;
    QRect DropTabRect;
    QPointer<TearOffTabWidget> PlaceholderTabWidget;
    int ScreenBox[4] = {0, 0, 0, 0}; // x, y, width, height
    int Origin[2] = {0, 0};
    // What the last move found, for painting.
    DropGuide::Mode GuideMode = DropGuide::ModeNoGuide;
    DropGuide::Edges GuideEdges;
    QPoint Cursor;
    QRect PreviewRect;

    static void GetMinMaxScreen(int& x, int& y, int& width, int& height);
    void RefreshScreenBox();
    void ShowOverScreens();

    void DoMouseMoveEvent(int x, int y);
    void DoMouseReleaseEvent();
    // Escape during a drag: the guide goes, the dragged tab goes back to
    // its place (a torn-off tab's new window goes) or the dragged window to
    // where it stood, and nothing is docked.
    void CancelDrag();
    // Whether a tab or a window is being dragged over the guide.
    bool DragInProgress() const;
    DragStart Start;
    void CreateNewWindow(Qt::DockWidgetArea area, bool tearOff);
    void TabifyArrayToDock(TearOffTabDock* target, QList<TearOffTabDock*> docks);
    static void CheckEmptyWindows();

    // Draws the cross around `centre` and returns the zone under `cursor`.
    int DrawCross(QPainter& painter, QPoint centre, QPoint cursor, const DropGuide::Edges& edges,
                  DropGuide::Mode mode);
    // Paints the guide as it stands onto `painter` (the widget's own paint
    // and pictures of the guide over a window both use it).
    void PaintGuide(QPainter& painter);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool ConsiderDockWidget(TearOffDockWidget* dockWidget, QPoint local, QPoint global);
    void FindTabPosition(TearOffDockWidget* dockWidget, const QRect& frame, QPoint local, QPoint global);
    void DecideZone(QPoint local);
    void RaiseTargetWindow(QMainWindow* inner);
    void DropOntoTarget();
    void LeaveAsNewWindow();
    void ActivateMoved(TearOffTabDock* dock);
    TearOffDockWidget* TargetDockWidget() const;
    QRect RelativeToGuide(const QWidget* widget) const;
    void ActivateOtherDock(TearOffTabWidget* source, TearOffTabDock* torn);
    void PutTornTabBack();
    void Forget();

    // Sees Escape wherever the keyboard focus is while the guide is shown.
    QObject* EscapeWatch;
};
