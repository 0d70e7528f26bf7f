#pragma once
// One tab of the saved window layout, and the walk over the open windows that
// collects the layout when the main window closes or a dock moves.

#include <QByteArray>
#include <QList>

namespace Halvo
{
class IniParser;
}

class TearOffMain;
class TearOffTabDock;

struct TearOffDockSaving
{
    QByteArray Name; // the document's file path, or "SystemDock" / "DockDebug"
    bool MIN = false;
    bool MAX = false;
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    int Window_number = 0;
    int Dock_number = 0;
    int Tab_number = 0;
    int Dock_area = 0;
};

// The layout of every placed tab dock of `main`, in the order of its tab dock
// list. `systemDock` and `debugDock` are the two system panels (either may be
// null); graph tabs, documents without a path and docks that are hidden or not
// yet placed are left out.
QList<TearOffDockSaving> CollectDockSavings(const TearOffMain& main, const TearOffTabDock* systemDock,
                                            const TearOffTabDock* debugDock);

// Rewrites the sections "SaveDocks.Dock" + N of `ini` from `savings`, N from
// 0, and deletes the sections numbered beyond them left by a larger layout.
void WriteDockSavings(Halvo::IniParser& ini, const QList<TearOffDockSaving>& savings);
