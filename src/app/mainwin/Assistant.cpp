#include "Assistant.h"

#include "ExternalPrograms.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"

#include <QProcess>

namespace
{
constexpr int StartWaitMs = 30000;
constexpr int FinishWaitMs = 3000;
} // namespace

Assistant::~Assistant()
{
    if (!Process) return;
    if (Process->state() == QProcess::Running)
    {
        Process->terminate();
        Process->waitForFinished(FinishWaitMs);
    }
    // A viewer that ignored the request is killed by the process object.
    delete Process;
}

bool Assistant::startAssistant()
{
    if (!Process) Process = new QProcess();
    // The end of a viewer that the user closed a moment ago may not have
    // been seen yet; the line would go to no one.
    if (Process->state() == QProcess::Running && !Process->waitForFinished(0)) return true;

    const QString program = ExternalPrograms::Current().HelpViewerProgram();
    const QStringList arguments = {QStringLiteral("-collectionFile"),
                                   PrefGlobal::ProgrammStartPath +
                                       QStringLiteral("/documentation/vantrel.qhc"),
                                   QStringLiteral("-enableRemoteControl")};
    Process->start(program, arguments, QIODevice::ReadWrite);
    if (Process->waitForStarted(StartWaitMs)) return true;

    const QString text = QStringLiteral("Unable to launch Qt Assistant (%1)").arg(program);
    Halvo::TQ::Print(tqGui, 0, 1, "startAssistant", "%s", text.toUtf8().constData());
    UserDialogs::Current().Critical(nullptr, QStringLiteral("Vantrel"), text);
    return false;
}

bool Assistant::isRunning() const
{
    return Process && Process->state() == QProcess::Running;
}

void Assistant::showDocumentation(const QString& page)
{
    if (startAssistant()) WriteLine(QByteArray("SetSource ") + PagePrefix + page.toUtf8());
}

void Assistant::sendCommand(const QString& command)
{
    if (startAssistant()) WriteLine(command.toUtf8());
}

// A viewer that has not opened its input yet reads the line when it does; one
// that has just ended loses it, and the next request starts it again.
// A line break inside a page name or a What's-This text would start a second
// command.
void Assistant::WriteLine(const QByteArray& line)
{
    QByteArray oneLine = line;
    oneLine.replace('\n', ' ').replace('\r', ' ');
    Process->write(oneLine + '\n');
}
