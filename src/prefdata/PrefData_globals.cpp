// The plain global settings: the sections "Upgrade" and "Global".
#include "PrefData.h"

#include "IniValues.h"

#include <QDir>
#include <QStandardPaths>

using namespace IniValues;

namespace
{

// Moves a fixed set of settings between the file behind Ini() and the members of PrefGlobal. Each
// key is spelled out where it is read and again where it is written, so both places must change
// together. Reading is split over four methods, while SaveGlobals alone writes what LoadGlobals,
// LoadToolbars and LoadSaveDirs read. The working directories have their own pair, which also sets
// and reads the current directory of the process.
constexpr const char* Upgrade = "Upgrade";
constexpr const char* Global = "Global";
// MM is the month and mm the minute. Loading and saving share this format: after a change, times
// already stored no longer parse.
constexpr const char* UpgradeFormat = "dd.MM.yyyy-HH.mm.ss";

QByteArray toolbarKey(const char* prefix, int index)
{
    return prefix + QByteArray::number(index);
}

} // namespace

void PrefGlobal::LoadGlobals()
{
    QString next;
    if (ReadText(Ini(), Upgrade, "NextUpgradeCheck", next))
    {
        const QDateTime parsed = QDateTime::fromString(next, UpgradeFormat);
        // A text that does not fit the format leaves the time as it was, rather than replacing it
        // with an invalid one.
        if (parsed.isValid()) NextUpgradeCheckDateTime() = parsed;
    }
    ReadBool(Ini(), Upgrade, "AutoUpgrade", AutoUpgrade);

    ReadBool(Ini(), Global, "CreateLogFile", CreateLogFile);
    ReadInt(Ini(), Global, "PanesStartDock", PanesStartDock);
    ReadBool(Ini(), Global, "MainMenuShown", MainMenuShown);
    ReadBool(Ini(), Global, "MainToolbarShown", MainToolbarShown);
    ReadBool(Ini(), Global, "LargeIcons", LargeIcons);
    ReadBool(Ini(), Global, "OpenInSavedWindows", OpenInSavedWindows);
    ReadBool(Ini(), Global, "PanelDebug", PanelDebug);
    ReadBool(Ini(), Global, "PanelSystemLog", PanelSystemLog);
    ReadBool(Ini(), Global, "GlobalShowOnStartup", ShowOnStartup);
    ReadInt(Ini(), Global, "ForceUpgradeFromGui", ForceUpgradeFromGui);
    ReadInt(Ini(), Global, "DebugLevel", DebugLevel);
    ReadBool(Ini(), Global, "RDebugMode", RDebugMode);
}

void PrefGlobal::LoadToolbars()
{
    // The array index is part of the key, "GlobalToolbars0" first, so reordering the array would
    // give a toolbar the stored visibility of another.
    for (int i = 0; i < GlobalToolbarsCount; ++i)
        ReadBool(Ini(), Global, toolbarKey("GlobalToolbars", i).constData(), GlobalToolbars[i].Visible);
    for (int i = 0; i < BaseToolbarsCount; ++i)
        ReadBool(Ini(), Global, toolbarKey("BaseToolbars", i).constData(), BaseToolbars[i].Visible);
}

void PrefGlobal::LoadSaveDirs()
{
    ReadText(Ini(), Global, "CompareProgramm", CompareProgramm);
    ReadPath(Ini(), Global, "DefaultSaveDir", DefaultSaveDir);
    // Without a stored directory the user's documents folder gets one, made at once with its
    // missing parents.
    if (DefaultSaveDir.isEmpty())
    {
        DefaultSaveDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Vantrel/";
        QDir().mkpath(DefaultSaveDir);
    }
}

void PrefGlobal::LoadWorkingDirs()
{
    ReadPath(Ini(), Global, "ScriptDir", ScriptDirectory);
    // The start path is the fallback where ReadPath leaves current alone; an empty result keeps
    // the process where it is.
    QString current = ProgrammStartPath;
    ReadPath(Ini(), Global, "DefaultDir", current);
    if (!current.isEmpty()) QDir::setCurrent(current);
}

void PrefGlobal::SaveGlobals()
{
    WriteText(Ini(), Upgrade, "NextUpgradeCheck", NextUpgradeCheckDateTime().toString(UpgradeFormat));
    WriteBool(Ini(), Upgrade, "AutoUpgrade", AutoUpgrade);

    WriteBool(Ini(), Global, "CreateLogFile", CreateLogFile);
    WriteInt(Ini(), Global, "PanesStartDock", PanesStartDock);
    WriteBool(Ini(), Global, "MainMenuShown", MainMenuShown);
    WriteBool(Ini(), Global, "MainToolbarShown", MainToolbarShown);
    WriteBool(Ini(), Global, "LargeIcons", LargeIcons);
    WriteBool(Ini(), Global, "OpenInSavedWindows", OpenInSavedWindows);
    WriteBool(Ini(), Global, "PanelSystemLog", PanelSystemLog);
    WriteBool(Ini(), Global, "PanelDebug", PanelDebug);
    WriteBool(Ini(), Global, "GlobalShowOnStartup", ShowOnStartup);
    WriteInt(Ini(), Global, "ForceUpgradeFromGui", ForceUpgradeFromGui);
    WriteInt(Ini(), Global, "DebugLevel", DebugLevel);
    WriteText(Ini(), Global, "CompareProgramm", CompareProgramm);
    WritePath(Ini(), Global, "DefaultSaveDir", DefaultSaveDir);
    for (int i = 0; i < GlobalToolbarsCount; ++i)
        WriteBool(Ini(), Global, toolbarKey("GlobalToolbars", i).constData(), GlobalToolbars[i].Visible);
    for (int i = 0; i < BaseToolbarsCount; ++i)
        WriteBool(Ini(), Global, toolbarKey("BaseToolbars", i).constData(), BaseToolbars[i].Visible);
}

void PrefGlobal::SaveWorkingDirs()
{
    // Stores wherever the process stands at this moment, so any QDir::setCurrent during the run
    // decides where the next start begins.
    WritePath(Ini(), Global, "DefaultDir", QDir::currentPath());
    WritePath(Ini(), Global, "ScriptDir", ScriptDirectory);
}
