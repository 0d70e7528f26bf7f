// The test program of the document loader: the trace client and the shell's
// trace classes set up, so that warnings reach the recording sink of each
// test. No application object: the loader needs none.
#include "ShellMessages.h"
#include "TqReader.h"
#include "conprint.h"
#include "ptq.h"
#include "test_program.h"
#include "tq.h"

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.Start = []
    {
        conpInit(0);
        Halvo::PTQ::Init(nullptr);
        Halvo::TQ::Init(1, false, nullptr, 1, false);
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &TqReader::Tq})
            cls->Construct(1);
    };
    program.End = [] { Halvo::PTQ::End(); };
    return program;
}
