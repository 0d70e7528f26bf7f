#pragma once
// What the settings store tells the user, through the program's own small
// interface: the main window installs an implementation that writes to its
// System Log panel and shows message boxes; tests install one that records.
// Without an installed one the texts only become trace records, so nothing
// ever blocks on a modal box.

#include "tq.h"

#include <QString>

// The trace classes of the application shell ("GUI") and of its System Log
// ("SYSLOG"); the settings store is the lowest library that reports to them.
extern Halvo::TQCLASS tqGui;
extern Halvo::TQCLASS tqSysLog;

class ShellMessages
{
public:
    virtual ~ShellMessages() = default;

    // One line of the System Log.
    virtual void PrintToSystemLog(const QString& text);
    // A message for the user; a warning when `warning` is set.
    virtual void Information(const QString& text, bool warning);

    // A problem the user must know of: a System Log line and a warning box.
    static void Report(const QString& text);

    // The instance in use: the installed one, else the trace-only default.
    static ShellMessages& Current();
    // Installs `messages` (not owned); null restores the default.
    static void Install(ShellMessages* messages);
};
