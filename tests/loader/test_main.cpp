// The test program of the document loader: the trace client and the shell's
// trace classes set up, so that warnings reach the recording sink of each
// test. No application object: the loader needs none.
#include "ShellMessages.h"
#include "TqReader.h"
#include "TqTable.h"
#include "conprint.h"
#include "ptq.h"
#include "test_env.h"
#include "tq.h"

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    vantrelTestEnvironment(argc, argv);
    conpInit(0);
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, false, nullptr, 1, false);
    tqGui.Construct(1);
    tqSysLog.Construct(1);
    TqReader::Tq.Construct(1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Halvo::PTQ::End();
    return result;
}
