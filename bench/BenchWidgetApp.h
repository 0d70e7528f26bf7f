#pragma once
// The start every widget benchmark shares: the offscreen platform unless one
// is asked for, the quiet trace, the window's trace classes and the default
// settings.

#include "BenchFiles.h"
#include "PrefData.h"
#include "ShellMessages.h"

#include <QApplication>

// The platform must be chosen before the application object exists, so it
// is a base that is built first.
struct BenchOffscreenByDefault
{
    BenchOffscreenByDefault()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

class BenchWidgetApp : private BenchOffscreenByDefault, public QApplication
{
public:
    BenchWidgetApp(int& argc, char** argv) : QApplication(argc, argv)
    {
        benchQuietTrace();
        tqGui.Construct(0);
        tqSysLog.Construct(0);
        PrefGlobal::Reset();
    }
};
