// The context menu of the graph: over error icons their commands, elsewhere
// the line, navigation, mark and bookmark commands of the graph tab. It is
// built apart from being shown, so tests read it, and it pops up without
// blocking.
#include "GraphContextMenu.h"

#include "ComActionId.h"
#include "GraphBookmarks.h"
#include "GraphCursor.h"
#include "GraphHost.h"
#include "GraphProbe.h"
#include "PrefTable.h"
#include "QSimpleGraph.h"
#include "TqTable.h"

#include <QAction>
#include <QMenu>

namespace
{
QString bookmarkText(bool present, const char* where)
{
    return QString::fromLatin1(present ? "Remove " : "Add ") + QString::fromLatin1(where);
}
} // namespace

GraphContextMenu::GraphContextMenu(QSimpleGraph& view, TqTable& table, GraphHost& host)
    : View(view), Table(table), Host(host)
{
}

QMenu* GraphContextMenu::Build(QPoint p)
{
    View.Probe().FindThreadsAt(p);
    View.SetLastMousePos(p);
    auto* menu = new QMenu(&View);
    const auto add = [&](int command) -> QAction*
    {
        QAction* action = Host.GraphAction(command);
        if (action) menu->addAction(action);
        return action;
    };
    if (View.Probe().FindErrorsAt(p) > 0)
    {
        add(PrintToSystemLogCommand);
        menu->addSeparator();
        if (QAction* errors = add(ShowPresentationErrorsCommand))
        {
            errors->setCheckable(true);
            errors->setChecked(Host.TablePrefs().ShowPresErrors);
        }
        return menu;
    }
    if (!View.Probe().Threads().isEmpty()) add(SelectTidsInTreeCommand);
    menu->addSeparator();
    for (int command :
         {LineInfoToSystemLogCommand, NavigateBackCommand, RestoreZoomCommand, GoToMyCursorCommand})
        add(command);
    menu->addSeparator();
    add(MarkInCommand);
    add(MarkOutCommand);
    menu->addSeparator();
    AddRoutedActions(menu, p);
    return menu;
}

// The bookmark entries say what a click on them would do; the stop points
// need a bookmark to stop at.
void GraphContextMenu::AddRoutedActions(QMenu* menu, QPoint p)
{
    if (QAction* atCursor = Host.GraphAction(BookmarkAtGraphCursorCommand))
    {
        atCursor->setText(bookmarkText(View.Bookmarks().IsNear(View.Cursor().Time()), "bookmark at cursor"));
        menu->addAction(atCursor);
    }
    if (QAction* here = Host.GraphAction(BookmarkCommand))
    {
        here->setText(bookmarkText(View.Scale.HasRange() && View.Bookmarks().IsNear(View.Scale.TimeAt(p.x())),
                                   "bookmark here"));
        menu->addAction(here);
    }
    menu->addSeparator();
    const bool anyBookmark = !Table.Bkmarks.IsEmpty();
    for (int command : {PreviousStopPointCommand, NextStopPointCommand})
        if (QAction* stop = Host.GraphAction(command))
        {
            stop->setEnabled(anyBookmark);
            menu->addAction(stop);
        }
}

void GraphContextMenu::Popup(QPoint p)
{
    QMenu* menu = Build(p);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(View.mapToGlobal(p));
}
