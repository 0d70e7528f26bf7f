#include "Assistant.h"

#include "ExternalPrograms.h"
#include "PrefData.h"
#include "ShellMessages.h"
#include "UserDialogs.h"

#include <QFileInfo>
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
    if (!Process)
    {
        Process = new QProcess();
        // What the viewer prints goes where ours goes: unread, it would pile
        // up here, and a viewer that ends at once says there why.
        Process->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    // The end of a viewer that the user closed a moment ago may not have
    // been seen yet; the line would go to no one.
    if (Process->state() == QProcess::Running && !Process->waitForFinished(0)) return true;

    const QString program = ExternalPrograms::Current().HelpViewerProgram();
    if (!QFileInfo::exists(program))
    {
        CannotStart(QStringLiteral("%1 is missing").arg(program));
        return false;
    }
    const QString collection = PrefGlobal::ProgrammStartPath + QStringLiteral("/documentation/vantrel.qhc");
    // Without its collection the viewer starts, finds nothing and ends at
    // once: the user would see no window and no reason.
    if (!QFileInfo::exists(collection))
    {
        CannotStart(QStringLiteral("the help collection %1 is missing").arg(collection));
        return false;
    }
    const QStringList arguments = {QStringLiteral("-collectionFile"), collection,
                                   QStringLiteral("-enableRemoteControl")};
    Process->start(program, arguments, QIODevice::ReadWrite);
    if (Process->waitForStarted(StartWaitMs)) return true;

    CannotStart(QStringLiteral("%1: %2").arg(program, Process->errorString()));
    return false;
}

// The request is dropped; the next one tries again.
void Assistant::CannotStart(const QString& reason)
{
    const QString text = QStringLiteral("The help viewer could not be started: %1").arg(reason);
    Halvo::TQ::Print(tqGui, 0, 1, "startAssistant", "%s", text.toUtf8().constData());
    UserDialogs::Current().Critical(nullptr, QStringLiteral("Vantrel"), text);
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
