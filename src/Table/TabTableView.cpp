#include "TabTableView.h"

#include "ShellWindow.h"
#include "TabTable.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

TabTableView::TabTableView(TabTable* tab) : Tab(tab), Table(tab->Table)
{
    setMouseTracking(true);
    viewport()->installEventFilter(this);
    installEventFilter(this);
    setFrameShape(QFrame::NoFrame);
}

void TabTableView::Refresh(bool)
{
    viewport()->update();
    verticalHeader()->viewport()->update();
    verticalScrollBar()->update();
}

void TabTableView::OnColumnMoved(QPoint) {}

void TabTableView::OnColumnDropped() {}

void TabTableView::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (current.isValid()) Tab->SetCurrentPosition(current.row());
}

// A left press on a column header starts the shell's column drag; when a
// drag ran, the press is taken, otherwise (a press on a section border) the
// header resizes the column as usual.
bool TabTableView::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonPress)
    {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton &&
            ShellWindow::Current().StartHeaderDrag(press->pos(), header, this) == 1)
            return true;
    }
    return QTableView::eventFilter(watched, event);
}
