// The test program of the script libraries: their forms and tabs need an
// application object, and the settings go to a directory of their own.
#include "ScriptTracer.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqTable.h"
#include "antlr_tq.h"
#include "test_program.h"
#include "widget_app.h"

#include <QStandardPaths>

vtltest::TestProgram vtltest::testProgram()
{
    TestProgram program;
    program.MakeApplication = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication>
    {
        QStandardPaths::setTestModeEnabled(true);
        return MakeWidgetApplication(argc, argv);
    };
    program.Start = []
    {
        for (Halvo::TQCLASS* cls : {&tqGui, &tqSysLog, &tqTear, &TqTable::Tq, &tqScript, &tqAntlr})
            cls->Construct(0);
    };
    return program;
}
