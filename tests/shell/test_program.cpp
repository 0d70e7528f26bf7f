// The test program of the application shell: icons and widgets need an
// application object.
#include "Resources.h"
#include "ShellMessages.h"
#include "TqTable.h"
#include "test_program.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.MakeApplication = MakeWidgetApplication;
    // Constructed as the program's start-up does, writing to no channel.
    program.Start = []
    {
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &TqTable::Tq})
            cls->Construct(0);
        Resources::Register();
    };
    return program;
}
