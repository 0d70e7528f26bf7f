// The test program of the graph view: widget tests need an application
// object (offscreen unless a platform is set, fixed DPI and font). Trace
// records go nowhere.
#include "ShellMessages.h"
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
        Halvo::TQ::Init(Halvo::TRDATA_WARNING, false, nullptr, 0, false);
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
            cls->Construct(0);
    };
    program.End = [] { Halvo::PTQ::End(); };
    return program;
}
