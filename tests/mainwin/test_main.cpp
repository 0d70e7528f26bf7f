// The test program of the main window's libraries: widgets need an
// application object.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqReader.h"
#include "TqTable.h"
#include "ptq.h"
#include "test_env.h"
#include "tq.h"
#include "widget_app.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    // Constructed as the program's start-up does, writing to no channel;
    // tests that read traces switch the console channel on.
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 0, false);
    for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
        cls->Construct(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
