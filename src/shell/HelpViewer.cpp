/*
 * Turns help requests into trace records by default, and picks the viewer that gets them from two
 * unowned pointers, read afresh at each Current() call.
 */
#include "HelpViewer.h"

#include "Installed.h"

#include "ShellMessages.h"

namespace
{
HelpViewer* ProgramViewer = nullptr;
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
    // Tested first, so a replacement hides the program's viewer without unsetting it, and
    // Install(nullptr) uncovers it again.
    if (Installed<HelpViewer>) return *Installed<HelpViewer>;
    return ProgramViewer ? *ProgramViewer : standIn;
}

void HelpViewer::SetProgramViewer(HelpViewer* viewer)
{
    ProgramViewer = viewer;
}

void HelpViewer::Install(HelpViewer* viewer)
{
    Installed<HelpViewer> = viewer;
}
