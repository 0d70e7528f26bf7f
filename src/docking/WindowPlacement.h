#pragma once
// Where a top-level window goes so that the user sees all of it: wholly on
// the screen that holds the largest part of it. A window torn off at the
// edge of a screen, or restored from a layout saved on a larger screen or
// with another screen beside it, would otherwise lie partly out of reach.

#include <QList>
#include <QRect>

class QWidget;

// The frame moved as little as it must to lie wholly within the screen (its
// available area) that holds the largest part of it; the nearest screen when
// it lies on none. A frame larger than that screen is made as large as the
// screen. Without screens the frame stays as it is.
QRect PlaceOnScreen(const QRect& frame, const QList<QRect>& screens);

// Moves a shown or about to be shown top-level window, and shrinks it when
// it must, so that its frame lies wholly on the screen that holds most of
// it. Maximised, minimised and full-screen windows are left alone.
void KeepOnScreen(QWidget* window);
