#pragma once
// One tab of the saved window layout and its form in the settings file. The
// walk over the open windows that collects the layout belongs to the docking
// framework; this side only writes and reads the sections.

#include <QByteArray>
#include <QList>

namespace Halvo
{
class IniParser;
}

struct TearOffDockSaving
{
    QByteArray Name; // the document's file path, or "SystemDock" / "DockDebug"
    // The name of the import format the document was read with; empty for
    // a native file, and in a settings file written before formats were kept.
    QByteArray Format;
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

// The names of the two system panels as the layout stores them.
constexpr const char* SystemDockName = "SystemDock";
constexpr const char* DebugDockName = "DockDebug";

// Orders documents by window, then dock, then tab.
bool DockSavingLessThan(const TearOffDockSaving& a, const TearOffDockSaving& b);

// Rewrites the sections "SaveDocks.Dock" + N of `ini` from `savings`, N from
// 0, and deletes the sections numbered beyond them left by a larger layout.
// An entry with a blank name (a table never saved) is left out. The key
// "ImportFormat" follows "Name" only for a document read through a format.
void WriteDockSavings(Halvo::IniParser& ini, const QList<TearOffDockSaving>& savings);

// The sections "SaveDocks.Dock" + N in number order, up to the first gap.
// Entries that cannot be replayed are dropped and bad values repaired, each
// with a warning: no "Name", a "Dock_area" that is no single dock area. The
// system panels come back in their canonical spelling whatever case the
// file had.
QList<TearOffDockSaving> ReadDockSavings(const Halvo::IniParser& ini);
