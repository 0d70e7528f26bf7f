// The test program of the settings store: fonts need a GUI application
// object, and the store reads and writes the run's own home, never the real
// one.
#include "FileNameCodec.h"
#include "ShellMessages.h"
#include "conprint.h"
#include "ptq.h"
#include "test_program.h"
#include "tq.h"
#include "widget_app.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.PrivateHome = true;
    // file names as every program keeps them, before the application
    // object decodes its command line
    FileNameCodec::Install();
    program.MakeApplication = MakeGuiApplication;
    program.Start = []
    {
        conpInit(0);
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(1, false, nullptr, 1, false);
        tqGui.Construct(1);
        tqSysLog.Construct(1);
    };
    program.End = [] { Halvo::PTQ::End(); };
    return program;
}
