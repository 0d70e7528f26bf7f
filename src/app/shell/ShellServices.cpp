/*
 * Forwards each call to ShellMessages::Current(), looked up anew every time, so a newly installed
 * implementation takes effect with the next call.
 */
#include "ShellServices.h"

#include "ShellMessages.h"

void ShellServices::PrintToSystemLog(const QString& text)
{
    ShellMessages::Current().PrintToSystemLog(text);
}

void ShellServices::PrintToStatusBar(const QString& text, bool beep)
{
    ShellMessages::Current().PrintToStatusBar(text, beep);
}

int ShellServices::Information(const QString& text, bool warning)
{
    return ShellMessages::Current().Information(text, warning);
}
