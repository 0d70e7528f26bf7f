#pragma once
// Runs what deleteLater and queued calls left, as the event loop would: the
// window tests check what a close or a move leaves once the loop has turned.

#include <QCoreApplication>
#include <QEvent>

inline void flushEvents()
{
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
