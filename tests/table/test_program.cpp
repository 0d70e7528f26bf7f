// The test program of the table library: its widgets need an application
// object.
#include "ScriptTracer.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "antlr_tq.h"
#include "test_program.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.MakeApplication = MakeWidgetApplication;
    // Constructed as the program's start-up does, writing to no channel.
    program.Start = []
    {
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq, &tqScript, &tqAntlr})
            cls->Construct(0);
    };
    return program;
}
