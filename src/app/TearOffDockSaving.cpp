/*
 * Turns the open tab docks into a list of layout records and writes that list to numbered ini
 * sections. CollectDockSavings walks the main window's tab docks, asks savedName whether and under
 * which name each is kept, and reads the geometry from the outer window and the position from the
 * dock widget and tab widget. WriteDockSavings then gives each record its own section in list
 * order. Collecting changes nothing, so the two steps meet only in the list.
 */
#include "TearOffDockSaving.h"

#include "TearOffMain.h"
#include "TearOffTabDock.h"
#include "inifile.h"

#include <QFile>

namespace
{

constexpr int GraphTab = 1;

// Only spaces and tabs count as blank; an empty text is blank too, since the loop finds nothing to
// reject.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
    {
        if (c != ' ' && c != '\t') return false;
    }
    return true;
}

// False when the dock is not saved.
bool savedName(const TearOffTabDock* dock, const TearOffTabDock* systemDock, const TearOffTabDock* debugDock,
               QByteArray& name)
{
    // The two panels are tested first, so they are saved whatever their graph role or path. A null
    // panel pointer matches no dock.
    if (dock == systemDock)
        name = "SystemDock";
    else if (dock == debugDock)
        name = "DockDebug";
    else if (dock->GraphRole() == GraphTab || isBlank(dock->DocumentPath()))
        return false;
    else
        name = QFile::encodeName(dock->DocumentPath());
    return true;
}

QByteArray sectionName(int number)
{
    return "SaveDocks.Dock" + QByteArray::number(number);
}

void writeNumber(Halvo::IniParser& ini, const char* section, const char* key, int value)
{
    ini.SetStr(section, key, QByteArray::number(value).constData());
}

// The position among the dock widgets of the same outer window, counted in DockList order. With
// outer windows A, B, A, A, the last entry has two A entries before it and gets 2. A widget not in
// the list gives -1.
int dockNumber(const TearOffMain& main, const TearOffDockWidget* dockWidget)
{
    const int index = main.DockList.indexOf(const_cast<TearOffDockWidget*>(dockWidget));
    if (index < 0) return -1;
    int before = 0;
    for (int i = 0; i < index; ++i)
    {
        if (main.DockList.at(i)->OuterWindow == dockWidget->OuterWindow) ++before;
    }
    return before;
}

} // namespace

QList<TearOffDockSaving> CollectDockSavings(const TearOffMain& main, const TearOffTabDock* systemDock,
                                            const TearOffTabDock* debugDock)
{
    QList<TearOffDockSaving> savings;
    for (const TearOffTabDock* dock : main.TabDockList)
    {
        const TearOffDockWidget* dockWidget = dock->DockWidget();
        // The inner and outer windows are dereferenced below, so a dock lacking either must be
        // skipped here.
        if (!dock->IsPlaced() || !dockWidget || !dockWidget->InnerWindow || !dockWidget->OuterWindow)
            continue;
        TearOffDockSaving saving;
        if (!savedName(dock, systemDock, debugDock, saving.Name)) continue;
        const QMainWindow* window = dockWidget->OuterWindow;
        saving.MAX = window->isMaximized();
        saving.MIN = window->isMinimized();
        const QRect geometry = window->geometry();
        saving.X = geometry.left();
        saving.Y = geometry.top();
        saving.H = geometry.height();
        saving.W = geometry.width();
        // The number is what follows the first eight characters of the object name; toInt gives 0
        // when nothing numeric is left.
        saving.Window_number = window->objectName().mid(8).toInt();
        saving.Dock_number = dockNumber(main, dockWidget);
        saving.Tab_number = dock->TabWidget->indexOf(const_cast<TearOffTabDock*>(dock));
        saving.Dock_area = static_cast<int>(
            dockWidget->InnerWindow->dockWidgetArea(const_cast<TearOffDockWidget*>(dockWidget)));
        savings.append(saving);
    }
    return savings;
}

void WriteDockSavings(Halvo::IniParser& ini, const QList<TearOffDockSaving>& savings)
{
    int number = 0;
    for (const TearOffDockSaving& saving : savings)
    {
        const QByteArray section = sectionName(number++);
        const char* name = section.constData();
        // Written anew, so that the keys stand in their order whatever the
        // section held before.
        ini.DeleteSection(name);
        ini.SetStr(name, "Name", saving.Name.constData());
        writeNumber(ini, name, "MAX", saving.MAX ? 1 : 0);
        writeNumber(ini, name, "MIN", saving.MIN ? 1 : 0);
        writeNumber(ini, name, "X", saving.X);
        writeNumber(ini, name, "Y", saving.Y);
        writeNumber(ini, name, "H", saving.H);
        writeNumber(ini, name, "W", saving.W);
        writeNumber(ini, name, "Window_number", saving.Window_number);
        writeNumber(ini, name, "Dock_number", saving.Dock_number);
        writeNumber(ini, name, "Tab_number", saving.Tab_number);
        writeNumber(ini, name, "Dock_area", saving.Dock_area);
    }
    // number already stands one past the last section written. With two savings over five old
    // sections, this deletes Dock2, Dock3 and Dock4 and stops at Dock5, the first that
    // DeleteSection refuses. A gap in the numbering would end it early.
    while (ini.DeleteSection(sectionName(number++).constData()))
    {
    }
}
