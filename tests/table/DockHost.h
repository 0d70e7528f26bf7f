#pragma once
// A main window of the docking framework for tests that place tabs in tab
// widgets, and the flushing of posted events and deferred deletes.

#include "TearOffMain.h"

#include <QApplication>
#include <QCoreApplication>

class DockHost : public TearOffMain
{
public:
    DockHost() : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())) {}
    void CloseMain() override {}
    void AfterCloseAll() override {}
    void ChangeActive() override {}
};

inline void flushEvents()
{
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
