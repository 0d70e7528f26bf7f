#pragma once
// What the program tells the user in passing, through its own small
// interface: the main window installs an implementation that writes to its
// System Log panel and status bar and shows message boxes; tests install one
// that records. Without an installed one the texts only become trace records,
// so nothing ever blocks on a modal box. The base implementations are the
// trace records: an implementation calls them and then shows the text.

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

    // One entry of the System Log, with its time.
    virtual void PrintToSystemLog(const QString& text);
    // One entry of the System Log without time and icon.
    virtual void PrintToSystemLogNoTimestamp(const QString& text);
    // The status bar's text until the next one; `beep` sounds the bell.
    virtual void PrintToStatusBar(const QString& text, bool beep);
    // A message for the user; a warning when `warning` is set. Returns the
    // button that closed the box (0 when none was shown).
    virtual int Information(const QString& text, bool warning);

    // A problem the user must know of: a System Log line and a warning box.
    // While boxes are held the line is written at once and the box waits.
    static void Report(const QString& text);

    // The problems found at the start come before the window that shows
    // their boxes: from HoldBoxes on, the boxes of Report wait, and
    // ShowHeldBoxes shows them in order through the messages then installed
    // and lets the next ones through at once. DropHeldBoxes ends the wait
    // without showing them (their lines are in the System Log).
    static void HoldBoxes();
    static void ShowHeldBoxes();
    static void DropHeldBoxes();

    // The instance in use: the installed one, else the trace-only default.
    static ShellMessages& Current();
    // Installs `messages` (not owned); null restores the default. The System
    // Log lines written while none was installed go to `messages` first.
    static void Install(ShellMessages* messages);
};

// Stands in front of the installed messages for its lifetime and hands every
// text on to them; a subclass changes only what it overrides (what a load
// tells first, what goes to the System Log alone), and the one it stood in
// front of is installed again when it goes.
class ShellMessagesRelay : public ShellMessages
{
public:
    ShellMessagesRelay() : Outer(ShellMessages::Current()) { ShellMessages::Install(this); }
    ~ShellMessagesRelay() override { ShellMessages::Install(&Outer); }
    ShellMessagesRelay(const ShellMessagesRelay&) = delete;
    ShellMessagesRelay& operator=(const ShellMessagesRelay&) = delete;

    void PrintToSystemLog(const QString& text) override { Outer.PrintToSystemLog(text); }
    void PrintToSystemLogNoTimestamp(const QString& text) override
    {
        Outer.PrintToSystemLogNoTimestamp(text);
    }
    void PrintToStatusBar(const QString& text, bool beep) override { Outer.PrintToStatusBar(text, beep); }
    int Information(const QString& text, bool warning) override { return Outer.Information(text, warning); }

protected:
    ShellMessages& Outer;
};
