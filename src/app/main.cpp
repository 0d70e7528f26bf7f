// Start-up of the viewer. The main window does not exist yet: the program runs
// the start-up sequence as far as it is built (console layer, clock and process
// facts, trace client), names the application, reports the files it was given
// and ends.
#include "ScriptLibs.h"
#include "ScriptTracer.h"
#include "ShellMessages.h"
#include "TearOffMain.h"
#include "TqReader.h"
#include "TqTable.h"
#include "antlr_tq.h"
#include "conprint.h"
#include "ptq.h"
#include "regexp.h"
#include "thread.h"
#include "timer.h"
#include "tq.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace
{
constexpr const char* VersionText = "2.1.4002 alpha";

void startTracing()
{
    conpInit(0);
    Halvo::TIMER::InitOnce();
    Halvo::THREAD::InitOnce();
    Halvo::PTQ::Init(nullptr);
    Halvo::TQ::Init(1, true, nullptr, 1, false);
}

// Every class is constructed after TQ::Init, with the output mask of "SYS".
void constructTraceClasses()
{
    Halvo::TQCLASS* const classes[] = {&tqTear, &tqGui, &tqSysLog, &tqAntlr, &tqScript, &TqTable::Tq, &TqReader::Tq};
    for (Halvo::TQCLASS* cls : classes)
        cls->Construct(Halvo::TQ::Sys.Mask);
}

// A pattern that spent its step budget is reported as a warning-level record.
void reportRegexDiagnostic(const char* text)
{
    Halvo::TQ::Print(tqScript, 0, 0, "MatchExact", "%s", text);
}

void listFiles(const QStringList& files)
{
    for (const QString& file : files)
    {
        const QFileInfo info(file);
        const QByteArray size = info.exists() ? QByteArray::number(info.size()) + " bytes" : "not found";
        printf("  %s: %s\n", QFile::encodeName(file).constData(), size.constData());
    }
}
} // namespace

int main(int argc, char* argv[])
{
    startTracing();
    constructTraceClasses();
    SetRegexDiagnosticHook(&reportRegexDiagnostic);
    ScriptCreateLibraryLists();

    QApplication app(argc, argv);
    QApplication::setApplicationName("Vantrel");
    QApplication::setOrganizationName("Tessory");
    QApplication::setApplicationVersion(VersionText);

    printf("Vantrel %s: the viewer window is not built yet.\n", VersionText);
    listFiles(QApplication::arguments().mid(1));

    Halvo::TQ::End();
    Halvo::PTQ::End();
    return 0;
}
