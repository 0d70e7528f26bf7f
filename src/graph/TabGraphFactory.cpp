/*
 * Makes graph tabs on request, bringing a table tab's existing graph forward instead of building a
 * second, and registers that maker for the table tab to call.
 */
#include "TabGraphFactory.h"

#include "GraphLink.h"
#include "TabGraph.h"
#include "TabTable.h"
#include "TearOffTabDock.h"

namespace
{
void makeCurrent(TabBase& tab)
{
    if (tab.TabWidget)
    {
        const int index = tab.TabWidget->indexOf(&tab);
        // indexOf gives -1 when the widget does not hold the tab.
        if (index >= 0) tab.TabWidget->setCurrentIndex(index);
    }
    tab.SetTabDockFocus();
}
} // namespace

TabBase* MakeGraphTab(TabTable* source, QWidget* parent)
{
    if (!source || !source->RecordTable()) return nullptr;
    if (source->GraphTab())
    {
        makeCurrent(*source->GraphTab());
        return nullptr;
    }
    return new TabGraph(source, parent);
}

void RegisterGraphTab()
{
    RegisterGraphTabMaker(&MakeGraphTab);
}
