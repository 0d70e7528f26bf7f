// The test program of the table library: its widgets need an application
// object.
#include "ScriptTracer.h"
#include "antlr_tq.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "test_env.h"
#include "widget_app.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    // Constructed as the program's start-up does, writing to no channel.
    for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq, &tqScript, &tqAntlr})
        cls->Construct(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
