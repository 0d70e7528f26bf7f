// The test program of the dialogs: widget tests need an application object;
// the trace classes the settings store and the shell report to are set up,
// writing to no channel. HOME points at a directory of the run, so no test
// touches the real settings.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "test_env.h"
#include "tq.h"
#include "widget_app.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    QTemporaryDir run;
    if (!run.isValid()) return 2;
    qputenv("HOME", QFile::encodeName(run.path()));
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq})
        cls->Construct(0);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Halvo::PTQ::End();
    return result;
}
