#include "ShellMessages.h"

#include <QStringList>

#include <memory>

Halvo::TQCLASS tqGui("GUI");
Halvo::TQCLASS tqSysLog("SYSLOG");

namespace
{
ShellMessages* installed = nullptr;

// System Log lines written before any implementation was installed (the
// settings are loaded before the main window has its panels): the first
// one installed gets them. A few suffice for what a start has to say.
QStringList& earlyLines()
{
    static QStringList lines;
    return lines;
}
constexpr int EarlyLinesMax = 50;

// The boxes Report was asked for while they are held; null while they go
// through at once.
std::unique_ptr<QStringList>& heldBoxes()
{
    static std::unique_ptr<QStringList> boxes;
    return boxes;
}
} // namespace

void ShellMessages::PrintToSystemLog(const QString& text)
{
    Halvo::TQ::Traces(tqSysLog, 0, text.toUtf8().constData());
    if (!installed && earlyLines().size() < EarlyLinesMax) earlyLines() << text;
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
    Halvo::TQ::Print(tqGui, 0, 1, "Information", "Information: %s", text.toUtf8().constData());
    return 0;
}

void ShellMessages::Report(const QString& text)
{
    Current().PrintToSystemLog(text);
    if (heldBoxes())
        heldBoxes()->append(text);
    else
        Current().Information(text, true);
}

void ShellMessages::HoldBoxes()
{
    if (!heldBoxes()) heldBoxes() = std::make_unique<QStringList>();
}

void ShellMessages::ShowHeldBoxes()
{
    // Taken first: a box's own event loop may report again, and that one
    // goes through at once.
    const std::unique_ptr<QStringList> boxes = std::move(heldBoxes());
    if (!boxes) return;
    for (const QString& text : *boxes)
        Current().Information(text, true);
}

void ShellMessages::DropHeldBoxes()
{
    heldBoxes().reset();
}

ShellMessages& ShellMessages::Current()
{
    static ShellMessages traceOnly;
    return installed ? *installed : traceOnly;
}

void ShellMessages::Install(ShellMessages* messages)
{
    installed = messages;
    const QStringList early = earlyLines();
    earlyLines().clear();
    if (messages)
    {
        for (const QString& line : early)
            messages->PrintToSystemLog(line);
    }
}
