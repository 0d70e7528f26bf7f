// The test program of the docking framework: widget tests need an application
// object.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "test_program.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.MakeApplication = MakeWidgetApplication;
    // Constructed as the program's start-up does, writing to no channel.
    program.Start = []
    {
        for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog})
            cls->Construct(0);
    };
    return program;
}
