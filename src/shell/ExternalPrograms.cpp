/*
 * Starts detached processes, leaving a trace record of the outcome, and answers where the help
 * viewer and the update server are, through virtual methods called on whatever Current() finds in
 * the slot that Install() sets.
 */
#include "ExternalPrograms.h"

#include "Installed.h"

#include "ShellMessages.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>

#ifndef VANTREL_UPDATE_SERVER
#define VANTREL_UPDATE_SERVER "https://update.vantrel.invalid/downloads/"
#endif

bool ExternalPrograms::StartDetached(const QString& program, const QStringList& arguments)
{
    // True means only that the process was launched; its exit code does not come back here.
    const bool started = QProcess::startDetached(program, arguments);
    Halvo::TQ::Print(tqGui, 0, 1, "StartDetached", "%s %s: %s", started ? "Started" : "Could not start",
                     program.toUtf8().constData(), arguments.join(QLatin1Char(' ')).toUtf8().constData());
    return started;
}

QString ExternalPrograms::HelpViewerProgram()
{
    return QLibraryInfo::location(QLibraryInfo::BinariesPath) + QDir::separator() +
           QStringLiteral("assistant");
}

QString ExternalPrograms::UpdateServerAddress()
{
    return QStringLiteral(VANTREL_UPDATE_SERVER);
}

bool ExternalPrograms::IsAllowedPackageSource(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

ExternalPrograms& ExternalPrograms::Current()
{
    static ExternalPrograms realPrograms;
    return Installed<ExternalPrograms> ? *Installed<ExternalPrograms> : realPrograms;
}

void ExternalPrograms::Install(ExternalPrograms* programs)
{
    Installed<ExternalPrograms> = programs;
}
