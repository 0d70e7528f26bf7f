#pragma once
// A bare main window for the widget benchmarks that need one to dock into:
// closing it, closing every dock and changing the active one do nothing.

#include "TearOffMain.h"

#include <QApplication>

class BenchDockHost : public TearOffMain
{
public:
    BenchDockHost() : TearOffMain(qobject_cast<QApplication*>(QCoreApplication::instance())) {}
    void CloseMain() override {}
    void AfterCloseAll() override {}
    void ChangeActive() override {}
};
