#pragma once
// The state of dragging a whole secondary window by its frame. The window
// system reports such a drag only as moves of the window; a maximise, a title
// double-click or the first placement move it as well and must not start a
// drag. The tracker turns the reported events into what the window does.

class WindowDragTracker
{
public:
    enum class Action
    {
        None,
        Start,  // a drag begins: show the guide and follow the cursor
        Follow, // the drag goes on: the guide follows the cursor
        Drop,   // the drag ends: the guide performs the drop
    };

    bool FirstMove = true;
    bool Dragging = false;
    bool TitleDoubleClicked = false;
    // Escape ended the drag: the moves that follow, while the button is
    // still down, start none until the button is let go or moves stop.
    bool Escaped = false;

    Action TitleDoubleClick();
    // The window was maximised, minimised or restored.
    Action StateChange();
    Action ButtonRelease();
    // A move caused by the window system; `settled` is false while the window
    // is maximised, minimised or full screen.
    Action SystemMove(bool settled);
    // No move came for the idle time.
    Action IdleTimeout();
    // The drag was ended from outside (the guide took the drop).
    void Cancel();
    // The user pressed Escape during the drag.
    void Escape();
};
