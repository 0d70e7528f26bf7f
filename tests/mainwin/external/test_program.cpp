// The test program of the help viewer, the update check and the on-line
// dialogs: widgets need an application object, and the update check's trace
// class is read back.
#include "MainWindow.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqReader.h"
#include "TqTable.h"
#include "ptq.h"
#include "test_program.h"
#include "tq.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.MakeApplication = MakeWidgetApplication;
    program.Start = []
    {
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(1, false, nullptr, 0, false);
        for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &tqUpgrade, &TqTable::Tq, &TqReader::Tq})
            cls->Construct(0);
    };
    return program;
}
