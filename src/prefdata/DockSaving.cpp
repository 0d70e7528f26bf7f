/*
 * Turns the saved window layout into numbered INI sections and back. Writing numbers the entries
 * from 0 without gaps, because reading stops at the first number that has no section. Reading is
 * forgiving: an entry without a name is dropped, a bad dock area is replaced, and both are logged
 * and counted as repairs in IniValues.
 */
#include "DockSaving.h"

#include "IniValues.h"
#include "ShellMessages.h"
#include "inifile.h"

#include <cstring>
#include <strings.h>

namespace
{

QByteArray sectionName(int number)
{
    return "SaveDocks.Dock" + QByteArray::number(number);
}

// The areas are single bits, so a combination such as 3 (1 and 2) is refused, and so is 0.
bool isDockArea(int area)
{
    return area == 1 || area == 2 || area == 4 || area == 8;
}

constexpr int BottomDockArea = 8;

// A document that was never saved has no path to reopen.
bool isBlank(const QByteArray& name)
{
    // An empty name never enters the loop and counts as blank too.
    for (const char c : name)
        if (c != ' ' && c != '\t') return false;
    return true;
}

// The entry of one section; false when it cannot be replayed.
bool readSaving(const Halvo::IniParser& ini, const char* section, TearOffDockSaving& saving)
{
    using namespace IniValues;
    std::string text;
    if (!ini.GetText(section, "Name", text) || text.empty())
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "LoadSavedDocks",
                           "Saved dock [%s] has no Name and is skipped", section);
        IniValues::NoteRepair();
        return false;
    }
    // Matched without regard to case and stored in the fixed spelling, so that later comparisons
    // can be exact.
    if (strcasecmp(text.c_str(), SystemDockName) == 0)
        saving.Name = SystemDockName;
    else if (strcasecmp(text.c_str(), DebugDockName) == 0)
        saving.Name = DebugDockName;
    else
        saving.Name = QByteArray::fromStdString(text);
    std::string format;
    if (ini.GetText(section, "ImportFormat", format)) saving.Format = QByteArray::fromStdString(format);
    // A key that is missing or does not convert leaves the default of the struct in place.
    ReadBool(ini, section, "MIN", saving.MIN);
    ReadBool(ini, section, "MAX", saving.MAX);
    ReadInt(ini, section, "X", saving.X);
    ReadInt(ini, section, "Y", saving.Y);
    ReadInt(ini, section, "H", saving.H);
    ReadInt(ini, section, "W", saving.W);
    ReadInt(ini, section, "Window_number", saving.Window_number);
    ReadInt(ini, section, "Dock_number", saving.Dock_number);
    ReadInt(ini, section, "Tab_number", saving.Tab_number);
    ReadInt(ini, section, "Dock_area", saving.Dock_area);
    // A missing Dock_area is still 0 here, so it also ends up as the bottom area.
    if (!isDockArea(saving.Dock_area))
    {
        Halvo::TQ::Warning(tqGui, 0, TQ_FILE_NAME, __LINE__, "LoadSavedDocks",
                           "Saved dock [%s] has Dock_area %d, taking %d", section, saving.Dock_area,
                           BottomDockArea);
        IniValues::NoteRepair();
        saving.Dock_area = BottomDockArea;
    }
    return true;
}

} // namespace

// Window 0, dock 2 sorts before window 1, dock 0. Equal positions give false both ways, as a sort
// requires.
bool DockSavingLessThan(const TearOffDockSaving& a, const TearOffDockSaving& b)
{
    if (a.Window_number != b.Window_number) return a.Window_number < b.Window_number;
    if (a.Dock_number != b.Dock_number) return a.Dock_number < b.Dock_number;
    return a.Tab_number < b.Tab_number;
}

void WriteDockSavings(Halvo::IniParser& ini, const QList<TearOffDockSaving>& savings)
{
    using IniValues::WriteBool;
    using IniValues::WriteInt;
    int number = 0;
    for (const TearOffDockSaving& saving : savings)
    {
        // skipped without a number, so that the numbering has no gap
        if (isBlank(saving.Name)) continue;
        // With the names A, blank, B, A becomes Dock0 and B becomes Dock1.
        const QByteArray section = sectionName(number++);
        const char* name = section.constData();
        // Written anew, so that the keys stand in their order whatever the
        // section held before.
        ini.DeleteSection(name);
        ini.SetStr(name, "Name", saving.Name.constData());
        if (!saving.Format.isEmpty()) ini.SetStr(name, "ImportFormat", saving.Format.constData());
        WriteBool(ini, name, "MAX", saving.MAX);
        WriteBool(ini, name, "MIN", saving.MIN);
        WriteInt(ini, name, "X", saving.X);
        WriteInt(ini, name, "Y", saving.Y);
        WriteInt(ini, name, "H", saving.H);
        WriteInt(ini, name, "W", saving.W);
        WriteInt(ini, name, "Window_number", saving.Window_number);
        WriteInt(ini, name, "Dock_number", saving.Dock_number);
        WriteInt(ini, name, "Tab_number", saving.Tab_number);
        WriteInt(ini, name, "Dock_area", saving.Dock_area);
    }
    // The counter now equals the number of sections written: after two entries, Dock2 and
    // everything numbered above it go.
    IniValues::DeleteNumberedSections(ini, "SaveDocks.Dock", number);
}

QList<TearOffDockSaving> ReadDockSavings(const Halvo::IniParser& ini)
{
    QList<TearOffDockSaving> savings;
    for (int number = 0;; ++number)
    {
        const QByteArray section = sectionName(number);
        // Only a missing section ends the loop. One that is present but cannot be read is skipped,
        // and the entries after it are still loaded.
        if (!ini.FindSection(section.constData())) break;
        TearOffDockSaving saving;
        if (readSaving(ini, section.constData(), saving)) savings.append(saving);
    }
    return savings;
}
