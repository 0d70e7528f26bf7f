#pragma once
// The help viewer as the shell asks for it: show a page, or send the viewer a
// command. The viewer itself is a separate program driven by an
// implementation installed at start-up; until one is installed the requests
// only become trace records, which tests read back by installing their own.

#include <QString>

class HelpViewer
{
public:
    virtual ~HelpViewer() = default;

    virtual void ShowDocumentation(const QString& page);
    virtual void SendCommand(const QString& command);

    // The instance in use: the installed one, else the program's own viewer,
    // else the tracing stand-in.
    static HelpViewer& Current();
    // Installs `viewer` (not owned); null restores the program's own viewer.
    static void Install(HelpViewer* viewer);
    // The program's own viewer (not owned; the main window's); null: none.
    static void SetProgramViewer(HelpViewer* viewer);
};
