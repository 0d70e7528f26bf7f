#pragma once
// A main window of the docking framework whose hooks do nothing, for tests
// that place tabs in tab widgets or need a parent window, and the flushing of
// posted events and deferred deletes.

#include "TearOffMain.h"
#include "flush_events.h"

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
