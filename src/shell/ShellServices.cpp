/*
 * Passes log and status texts to the current ShellMessages and boxes to the current UserDialogs,
 * with engine bytes decoded by FromEngine() on the way; it keeps no state of its own.
 */
#include "ShellServices.h"

#include "ShellMessages.h"
#include "TearOffMain.h"
#include "UserDialogs.h"

#include <QTextCodec>

#include <cstring>

void ShellServices::PrintToSystemLog(const QString& text)
{
    ShellMessages::Current().PrintToSystemLog(text);
}

void ShellServices::PrintToSystemLogNoTimestamp(const QString& text)
{
    ShellMessages::Current().PrintToSystemLogNoTimestamp(text);
}

void ShellServices::PrintToStatusBar(const QString& text, bool beep)
{
    ShellMessages::Current().PrintToStatusBar(text, beep);
}

void ShellServices::PrintToStatusBar(const char* text, bool beep)
{
    PrintToStatusBar(FromEngine(text), beep);
}

void ShellServices::PrintToSystemLogAndStatusBar(const char* text)
{
    // Decoded once, since both targets take the same QString.
    const QString converted = FromEngine(text);
    PrintToSystemLog(converted);
    PrintToStatusBar(converted, false);
}

int ShellServices::Information(const QString& text, bool warning)
{
    Halvo::TQ::Print(tqTear, 0, 1, "Information", "Information: %s", text.toUtf8().constData());
    UserDialogs& dialogs = UserDialogs::Current();
    return warning ? dialogs.Warning(TearOffMain::Me, "Information", text)
                   : dialogs.Information(TearOffMain::Me, "Information", text);
}

int ShellServices::Question(const QString& text, QMessageBox::StandardButtons buttons,
                            QMessageBox::StandardButton defaultButton)
{
    const int answer =
        UserDialogs::Current().Question(TearOffMain::Me, "Question", text, buttons, defaultButton);
    // Written after the box returns, because the record carries the answer.
    Halvo::TQ::Print(tqTear, 0, 1, "Question", "Question \"%s\". Answer: %d", text.toUtf8().constData(),
                     answer);
    return answer;
}

QString ShellServices::FromEngine(const char* text)
{
    if (!text) return QString();
    const int length = static_cast<int>(strlen(text));
    QTextCodec::ConverterState state;
    const QString decoded = QTextCodec::codecForMib(106)->toUnicode(text, length, &state);
    // One bad byte sends the whole text to Latin-1, not just that byte. A sequence cut off at the
    // end counts as remaining, not invalid, so both counters are needed: "caf" followed by the
    // byte E9 leaves one byte remaining and comes out as "café".
    return state.invalidChars == 0 && state.remainingChars == 0 ? decoded : QString::fromLatin1(text, length);
}
