#pragma once
// A further top-level window of the program, holding tab docks in the dock
// areas of its inner window. It can be dragged by its frame onto the drop
// guide of the main window.

#include "WindowDragTracker.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTimer>

class TearOffTabDock;

class TearOffSecondary : public QMainWindow
{
    Q_OBJECT

public:
    explicit TearOffSecondary(QMainWindow* parent);
    ~TearOffSecondary() override;

    QPointer<QMainWindow> InnerWindow;
    WindowDragTracker Drag;

    // Places `dock` in a dock widget of its own at `area` of this window.
    void AddTearOffDock(Qt::DockWidgetArea area, TearOffTabDock* dock, int kind);

    // The idle time after which a window drag counts as dropped, for window
    // systems that never deliver the button release of a frame drag.
    void SetDragIdleTimeout(int milliseconds);

    // The window-drag steps, fed by the event filter; `cursor` is global.
    void OnTitleDoubleClick();
    void OnStateChange();
    void OnButtonRelease();
    void OnSystemMove(QPoint cursor);
    // Escape during the drag: back to `place`, where the drag began.
    void CancelDrag(QPoint place);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartDrag(QPoint cursor);
    void EndDrag();
    void OnIdle();

    QTimer IdleTimer;
    // Where the window stood before its last move.
    QPoint MovedFrom;
    bool MovedFromKnown = false;
};
