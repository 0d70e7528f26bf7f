#pragma once
// The walk over the open windows that collects the saved window layout when
// the main window closes or a dock moves; the settings store writes it.

#include "DockSaving.h"

#include <QList>

class TearOffMain;
class TearOffTabDock;

// The layout of every placed tab dock of `main`, in the order of its tab dock
// list. `systemDock` and `debugDock` are the two system panels (either may be
// null); graph tabs, documents without a path and docks that are hidden or not
// yet placed are left out.
QList<TearOffDockSaving> CollectDockSavings(const TearOffMain& main, const TearOffTabDock* systemDock,
                                            const TearOffTabDock* debugDock);
