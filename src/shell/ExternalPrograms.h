#pragma once
// What the program starts or reaches outside itself: other programs (the
// updater, an installer, a compare program), the help viewer, and the update
// server. The real implementation starts real programs; tests install one
// that records the starts and points the viewer and the server at stand-ins.

#include <QString>
#include <QStringList>
#include <QUrl>

class ExternalPrograms
{
public:
    virtual ~ExternalPrograms() = default;

    // Starts `program` with `arguments` as a process of its own that outlives
    // whatever started it (closing a tab never ends a user's compare
    // program); true when it started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments);

    // The help viewer program: the toolkit's own viewer from its binaries
    // directory.
    virtual QString HelpViewerProgram();

    // The update server's base address; it ends in "/downloads/".
    virtual QString UpdateServerAddress();
    // Whether a package that the program will run may come from `url`: only
    // over https, so that no one on the way can hand over a program of
    // theirs. Applied to the first address and to every redirection.
    virtual bool IsAllowedPackageSource(const QUrl& url);

    // The instance in use: the installed one, else the real programs.
    static ExternalPrograms& Current();
    // Installs `programs` (not owned); null restores the real programs.
    static void Install(ExternalPrograms* programs);
};
