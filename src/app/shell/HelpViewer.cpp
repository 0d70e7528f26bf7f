/*
 * Hands help requests to whichever viewer is installed; the base class only turns each page or
 * command into a trace record.
 */
#include "HelpViewer.h"

#include "ShellMessages.h"

namespace
{
HelpViewer* Installed = nullptr;
} // namespace

void HelpViewer::ShowDocumentation(const QString& page)
{
    Halvo::TQ::Print(tqGui, 0, 1, "ShowDocumentation", "Help page requested: %s", page.toUtf8().constData());
}

void HelpViewer::SendCommand(const QString& command)
{
    Halvo::TQ::Print(tqGui, 0, 1, "SendCommand", "Help command requested: %s", command.toUtf8().constData());
}

HelpViewer& HelpViewer::Current()
{
    static HelpViewer standIn;
    return Installed ? *Installed : standIn;
}

void HelpViewer::Install(HelpViewer* viewer)
{
    Installed = viewer;
}
