/*
 * Offers move and drop events to the window's own column-header drag first. Moves it does not take
 * go to the base class, and drops it does not take are handed to the main window as file URLs.
 */
#include "VantrelSecondary.h"

#include "MainWindow.h"

#include <QDropEvent>
#include <QMimeData>

VantrelSecondary::VantrelSecondary(QMainWindow* mainWindow) : TearOffSecondary(mainWindow)
{
    setAcceptDrops(true);
}

VantrelSecondary::~VantrelSecondary() = default;

int VantrelSecondary::CallHeaderDrag(QPoint pos, QHeaderView* header, TabTableView* view)
{
    return HeaderDragState.Start(this, pos, header, view);
}

void VantrelSecondary::dragEnterEvent(QDragEnterEvent* event)
{
    HeaderDragState.Enter(this, event);
}

void VantrelSecondary::dragMoveEvent(QDragMoveEvent* event)
{
    if (!HeaderDragState.Move(event)) TearOffSecondary::dragMoveEvent(event);
}

void VantrelSecondary::dropEvent(QDropEvent* event)
{
    if (HeaderDragState.Drop(event)) return;
    // The cast gives null when the main window is of another class; the drop is then ignored.
    if (auto* main = qobject_cast<MainWindow*>(TearOffMain::Me))
        main->Incoming().TakeDroppedUrls(event->mimeData()->urls(), this);
}
