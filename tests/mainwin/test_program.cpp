// The test program of the main window's libraries: widgets need an
// application object.
#include "FileNameCodec.h"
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
    // file names as the program keeps them, before the application object
    // decodes its command line
    FileNameCodec::Install();
    program.MakeApplication = MakeWidgetApplication;
    // Constructed as the program's start-up does, writing to no channel;
    // tests that read traces switch the console channel on.
    program.Start = []
    {
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(1, false, nullptr, 0, false);
        for (Halvo::TQCLASS* cls : {&tqTear, &tqGui, &tqSysLog, &TqTable::Tq, &TqReader::Tq})
            cls->Construct(0);
    };
    return program;
}
