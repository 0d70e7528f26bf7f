#pragma once
// INTERIM: replaced by the message services of the messages branch.
#include <QMessageBox>
#include <QString>

class ShellServices
{
public:
    static void PrintToSystemLog(const QString& text);
    static void PrintToStatusBar(const QString& text, bool beep = false);
    static int Information(const QString& text, bool warning);
};
