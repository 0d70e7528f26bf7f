#pragma once
// The message services through which every part of the program talks to the
// user: System Log entries, status-bar texts, information boxes and
// questions. Each also leaves a trace record. They may be called at any time
// on the GUI thread: before the main window has its panels, and after they
// are gone, only the trace records remain. The window shows the texts through
// the installed ShellMessages; boxes go through UserDialogs, so that tests
// answer them. The main window derives from this class, so that its own
// code names them as its own members.

#include <QMessageBox>
#include <QString>

class ShellServices
{
public:
    static void PrintToSystemLog(const QString& text);
    // An entry without time and icon.
    static void PrintToSystemLogNoTimestamp(const QString& text);
    static void PrintToStatusBar(const QString& text, bool beep);
    static void PrintToStatusBar(const char* text, bool beep);
    static void PrintToSystemLogAndStatusBar(const char* text);
    // An "Information" box with one Ok button, a warning box when `warning`
    // is set; returns the button code.
    static int Information(const QString& text, bool warning);
    static int Question(const QString& text, QMessageBox::StandardButtons buttons,
                        QMessageBox::StandardButton defaultButton);

    // Engine bytes as text: UTF-8, or Latin-1 when they are not UTF-8.
    static QString FromEngine(const char* text);
};
