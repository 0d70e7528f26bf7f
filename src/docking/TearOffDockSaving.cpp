/*
 * Builds a list of records describing where the docks sit, one for each placed dock that has a
 * name to save. CollectDockSavings goes through the main window's TabDockList, savedName decides
 * whether and under what name a dock is kept, and dockNumber gives its dock widget's place within
 * the outer window. Nothing is written to disk here.
 */
#include "TearOffDockSaving.h"

#include "TearOffMain.h"
#include "TearOffTabDock.h"

#include <QFile>

namespace
{

constexpr int GraphTab = 1;

// Empty text is blank as well, since the loop then finds no other character. Line breaks do not
// count as blank.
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
    // The two special docks are tested first, so they are saved under fixed names even without a
    // document path.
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

// Counts the dock widgets listed earlier with the same outer window. For outer windows A, B, A, A
// the last entry gets 2; an unlisted dock widget gets -1.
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
        if (!dock->IsPlaced() || !dockWidget || !dockWidget->InnerWindow || !dockWidget->OuterWindow)
            continue;
        TearOffDockSaving saving;
        if (!savedName(dock, systemDock, debugDock, saving.Name)) continue;
        saving.Format = dock->ImportFormat();
        const QMainWindow* window = dockWidget->OuterWindow;
        saving.MAX = window->isMaximized();
        saving.MIN = window->isMinimized();
        const QRect geometry = window->geometry();
        saving.X = geometry.left();
        saving.Y = geometry.top();
        saving.H = geometry.height();
        saving.W = geometry.width();
        // Skips the eight characters of "LRCtmWin", so "LRCtmWin3" gives 3. A name without a
        // number after them gives 0.
        saving.Window_number = window->objectName().mid(8).toInt();
        saving.Dock_number = dockNumber(main, dockWidget);
        saving.Tab_number = dock->TabWidget->indexOf(const_cast<TearOffTabDock*>(dock));
        saving.Dock_area = static_cast<int>(
            dockWidget->InnerWindow->dockWidgetArea(const_cast<TearOffDockWidget*>(dockWidget)));
        savings.append(saving);
    }
    return savings;
}
