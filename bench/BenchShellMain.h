#pragma once
// The main of the benchmarks of the shell's panels: the offscreen platform
// unless one is asked for, the fonts read once before any figure is taken,
// the embedded images and the shell's trace classes, then every benchmark.

#include "BenchGoals.h"
#include "Resources.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "ptq.h"
#include "tq.h"

#include <QApplication>
#include <QFontDatabase>

#include <benchmark/benchmark.h>

inline int benchShellMain(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFontDatabase().families();
    Resources::Register();
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    tqTear.Construct(0);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    return benchRunWithGoals(argc, argv);
}
