// The document's changed state as the tab shows it.

#include "TabBase.h"
#include "TabInfoPane.h"
#include "TabTable.h"
#include "TabTitle.h"
#include "TearOffTabDock.h"
#include "TqTable.h"

void TabBase::CheckWasEditForAsterisk()
{
    QString title = windowTitle();
    title.remove(QLatin1Char('*'));
    if (DocTable && DocTable->IsChanged()) title += QLatin1Char('*');
    if (title == windowTitle()) return;
    setWindowTitle(title);
    // this tab's own tab, which need not be the current one
    if (TabWidget)
    {
        const int index = TabWidget->indexOf(this);
        if (index >= 0) TabWidget->setTabText(index, TearOffTabWidget::TabLabel(title));
    }
}

void TabBase::ShowDocumentTitle()
{
    if (!DocTable) return;
    // the changed mark is added as an edit adds it
    setWindowTitle(WholeTabTitle(*DocTable) + TitleSuffix());
    if (TabWidget)
    {
        const int index = TabWidget->indexOf(this);
        if (index >= 0) TabWidget->setTabText(index, TearOffTabWidget::TabLabel(windowTitle()));
    }
    CheckWasEditForAsterisk();
}

QList<TabBase*> TabBase::DocumentTabs()
{
    QList<TabBase*> tabs{this};
    TabTable* table = qobject_cast<TabTable*>(this);
    if (!table) table = GraphSource();
    if (table && table != this) tabs << table;
    if (table && table->GraphTab() && !tabs.contains(table->GraphTab())) tabs << table->GraphTab();
    return tabs;
}

void TabBase::ShowDocumentTitleEverywhere()
{
    for (TabBase* tab : DocumentTabs())
    {
        if (tab->InfoPane().Table()) tab->InfoPane().Fill();
        tab->ShowDocumentTitle();
    }
}

// The idle steps' test: two comparisons when nothing changed.
bool TabBase::TakeMarksChanges()
{
    if (DocTable->SelectionChanges == LastSelectionChanges &&
        DocTable->BookmarkChanges == LastBookmarkChanges)
        return false;
    LastSelectionChanges = DocTable->SelectionChanges;
    LastBookmarkChanges = DocTable->BookmarkChanges;
    return true;
}
