/*
 * Sends user messages to the trace client as long as no other ShellMessages is installed. Report
 * goes through Current, so an installed instance receives both the log line and the box.
 */
#include "ShellMessages.h"

Halvo::TQCLASS tqGui("GUI");
Halvo::TQCLASS tqSysLog("SYSLOG");

namespace
{
ShellMessages* installed = nullptr;
} // namespace

void ShellMessages::PrintToSystemLog(const QString& text)
{
    Halvo::TQ::Traces(tqSysLog, 0, text.toUtf8().constData());
}

void ShellMessages::PrintToSystemLogNoTimestamp(const QString& text)
{
    Halvo::TQ::Traces(tqSysLog, 0, text.toUtf8().constData());
}

void ShellMessages::PrintToStatusBar(const QString& text, bool /*beep*/)
{
    Halvo::TQ::Trace(tqSysLog, 0, "status: %s", text.toUtf8().constData());
}

int ShellMessages::Information(const QString& text, bool /*warning*/)
{
    // Print filters by level, so this shows only when tqGui.Level is at least 1; the log and
    // status lines are unfiltered.
    Halvo::TQ::Print(tqGui, 0, 1, "Information", "Information: %s", text.toUtf8().constData());
    return 0;
}

void ShellMessages::Report(const QString& text)
{
    Current().PrintToSystemLog(text);
    Current().Information(text, true);
}

ShellMessages& ShellMessages::Current()
{
    static ShellMessages traceOnly;
    return installed ? *installed : traceOnly;
}

void ShellMessages::Install(ShellMessages* messages)
{
    installed = messages;
}
