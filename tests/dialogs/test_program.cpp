// The test program of the dialogs: widget tests need an application object;
// the trace classes the settings store and the shell report to are set up,
// writing to no channel. The home is the run's own, so no test touches the
// real settings.
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "test_program.h"
#include "tq.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.PrivateHome = true;
    program.MakeApplication = MakeWidgetApplication;
    program.Start = []
    {
        conpInit(0);
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(1, false, nullptr, 1, false);
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq})
            cls->Construct(0);
    };
    program.End = [] { Halvo::PTQ::End(); };
    return program;
}
