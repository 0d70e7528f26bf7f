// The test program of the script libraries: their forms and tabs need an
// application object, and the settings go to a directory of their own.
#include "ScriptTracer.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "antlr_tq.h"
#include "test_env.h"
#include "widget_app.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq, &tqScript, &tqAntlr})
        cls->Construct(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
