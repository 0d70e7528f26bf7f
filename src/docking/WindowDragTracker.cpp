/*
 * Sorts the window's moves through one-shot flags: ignored moves are used up first, then a settled
 * move starts the drag, later ones follow it, and a release or idle timeout drops it.
 */
#include "WindowDragTracker.h"

using Action = WindowDragTracker::Action;

Action WindowDragTracker::TitleDoubleClick()
{
    TitleDoubleClicked = true;
    return Action::None;
}

Action WindowDragTracker::StateChange()
{
    // The move that follows a change of state comes from it, not from the user.
    TitleDoubleClicked = true;
    return Action::None;
}

Action WindowDragTracker::ButtonRelease()
{
    Escaped = false;
    const bool wasDragging = Dragging;
    Dragging = false;
    return wasDragging ? Action::Drop : Action::None;
}

Action WindowDragTracker::SystemMove(bool settled)
{
    // Tested before FirstMove, so each flag uses up its own move: with both set, the third settled
    // move is the first to start a drag.
    if (TitleDoubleClicked)
    {
        TitleDoubleClicked = false;
        return Action::None;
    }
    if (FirstMove)
    {
        FirstMove = false;
        return Action::None;
    }
    if (!settled || Escaped) return Action::None;
    if (Dragging) return Action::Follow;
    Dragging = true;
    return Action::Start;
}

Action WindowDragTracker::IdleTimeout()
{
    return ButtonRelease();
}

void WindowDragTracker::Cancel()
{
    Dragging = false;
}

void WindowDragTracker::Escape()
{
    Dragging = false;
    Escaped = true;
}
