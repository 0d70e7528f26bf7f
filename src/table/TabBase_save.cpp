// The tab's save commands, closing a tab and moving it between dock panels
// and windows.

#include "TabBase.h"
#include "TearOffMain.h"
#include "TearOffTabBar.h"

#include <QCoreApplication>

namespace
{
bool holdsTabs(const QWidget* window)
{
    for (const TearOffTabWidget* tabs : window->findChildren<TearOffTabWidget*>())
        if (tabs->count() > 0) return true;
    return false;
}
} // namespace

void TabBase::Save()
{
    Saving().SaveDocument();
}

void TabBase::SaveAs()
{
    Saving().SaveDocumentAs();
}

bool TabBase::SaveData()
{
    return Saving().SaveDocument();
}

// A large save hands the window its events while it writes through this
// tab: the tab stays until the save ends, whatever would close it.
bool TabBase::CheckBeforCloseAsk()
{
    return Saving().AllowedNow();
}

// This tab, wherever it stands in its tab widget.
void TabBase::Close()
{
    if (!TabWidget) return;
    const int index = TabWidget->indexOf(this);
    if (index >= 0) TabWidget->TabBar->DoTabClose(index, true);
}

void TabBase::DockHorizontally()
{
    if (TearOffMain::Me) TearOffMain::Me->SplitOneTearOffDock(this, Qt::Horizontal);
}

void TabBase::DockVertically()
{
    if (TearOffMain::Me) TearOffMain::Me->SplitOneTearOffDock(this, Qt::Vertical);
}

void TabBase::DockDetach()
{
    if (TearOffMain::Me) TearOffMain::Me->AddSecondaryTearOffDock(Qt::TopDockWidgetArea, this, Kind);
}

// Joins the newest document tab of the main window; a secondary window left
// without tabs goes.
void TabBase::DockAttach()
{
    TearOffMain* main = TearOffMain::Me;
    if (!main || !IsPlaced()) return;
    QMainWindow* window = GetTearOffWindow(nullptr);
    if (!window || window == main) return;
    TearOffTabDock* target = nullptr;
    for (int i = main->TabDockList.size() - 1; i >= 2 && !target; --i)
    {
        TearOffTabDock* dock = main->TabDockList.at(i);
        if (dock != this && dock->IsPlaced() && dock->GetTearOffWindow(nullptr) == main) target = dock;
    }
    if (!target) return;
    main->TabifyTearOffDock(target, this);
    if (!holdsTabs(window))
    {
        window->close();
        main->DeleteLaterKeepingDocks(window);
    }
    QCoreApplication::processEvents();
    main->SetTabActive(this, false);
    QCoreApplication::processEvents();
}
