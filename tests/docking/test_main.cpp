// The test program of the docking framework: widget tests need an application
// object.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "test_env.h"
#include "widget_app.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    // Constructed as the program's start-up does, writing to no channel.
    tqTear.Construct(0);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
