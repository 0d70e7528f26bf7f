// The test program of the graph view: widget tests need an application
// object (offscreen unless a platform is set, fixed DPI and font). Trace
// records go nowhere.
#include "ShellMessages.h"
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
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
    tqGui.Construct(0);
    tqSysLog.Construct(0);
    TqTable::Tq.Construct(0);
    TqReader::Tq.Construct(0);
    const auto app = vtltest::MakeWidgetApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Halvo::PTQ::End();
    return result;
}
