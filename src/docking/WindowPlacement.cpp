#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace
{
int64_t area(const QRect& rect)
{
    return rect.isEmpty() ? 0 : int64_t(rect.width()) * rect.height();
}

// The squared distance between the two rectangles; 0 when they meet.
int64_t gap(const QRect& a, const QRect& b)
{
    const int64_t dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const int64_t dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

// The start of a span of `size` moved as little as it must into the span
// from `low` of `room`; size is at most room.
int fitSpan(int start, int size, int low, int room)
{
    return std::clamp(start, low, low + room - size);
}
} // namespace

QRect PlaceOnScreen(const QRect& frame, const QList<QRect>& screens)
{
    if (screens.isEmpty() || frame.isEmpty()) return frame;
    const QRect* best = nullptr;
    int64_t bestArea = 0;
    for (const QRect& screen : screens)
    {
        const int64_t shared = area(screen & frame);
        if (shared > bestArea)
        {
            bestArea = shared;
            best = &screen;
        }
    }
    if (!best)
    {
        best = &screens.first();
        for (const QRect& screen : screens)
            if (gap(screen, frame) < gap(*best, frame)) best = &screen;
    }
    const QRect& screen = *best;
    const int width = std::min(frame.width(), screen.width());
    const int height = std::min(frame.height(), screen.height());
    return QRect(fitSpan(frame.left(), width, screen.left(), screen.width()),
                 fitSpan(frame.top(), height, screen.top(), screen.height()), width, height);
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow()) return;
    if (window->isMaximized() || window->isMinimized() || window->isFullScreen()) return;
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect placed = PlaceOnScreen(frame, screens);
    if (placed == frame) return;
    if (placed.size() == frame.size())
    {
        window->move(placed.topLeft());
        return;
    }
    // the frame's decoration keeps its size: the window inside gives way
    const QRect inner = window->geometry();
    window->setGeometry(inner.left() + placed.left() - frame.left(), inner.top() + placed.top() - frame.top(),
                        inner.width() - (frame.width() - placed.width()),
                        inner.height() - (frame.height() - placed.height()));
}
