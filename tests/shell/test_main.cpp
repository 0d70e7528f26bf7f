// The test program of the application shell: icons and widgets need an
// application object.
#include "Resources.h"
#include "ShellMessages.h"
#include "TqTable.h"
#include "test_env.h"
#include "widget_app.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    // Constructed as the program's start-up does, writing to no channel.
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    TqTable::Tq.Construct(0);
    Resources::Register();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
