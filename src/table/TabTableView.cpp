#include "TabTableView.h"

#include "Fields.h"
#include "ShellMessages.h"
#include "ShellServices.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TabTableDelegate.h"
#include "TabTableModel.h"
#include "TqTable.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>

TabTableView::TabTableView(TabTable* tab) : Tab(tab), Table(tab->RecordTable())
{
    setMouseTracking(true);
    viewport()->installEventFilter(this);
    installEventFilter(this);
    setFrameShape(QFrame::NoFrame);
}

void TabTableView::Refresh(bool)
{
    DropRowCache();
    viewport()->update();
    verticalHeader()->viewport()->update();
    verticalScrollBar()->update();
}

// A drop onto the dragged column itself or onto the next one leaves the
// order as it is: the column would land where it stands.
void TabTableView::OnColumnMoved(QPoint pos)
{
    const int target = horizontalHeader()->logicalIndexAt(pos.x());
    const int count = Tab->TableModel()->columnCount();
    if (target >= 0 && target < count && DraggedColumn >= 0 && DraggedColumn < count &&
        target != DraggedColumn && target != DraggedColumn + 1)
    {
        Halvo::TQ::Print(tqGui, 0, 1, "OnColumnMoved", "Column moved to %d", target);
        Tab->TableModel()->SwapColumns(DraggedColumn, target);
        Tab->RecalculateColumnsWidth();
        MakeTextColumnsResize(-1);
    }
    viewport()->update();
}

void TabTableView::OnColumnDropped()
{
    const int count = Tab->TableModel()->columnCount();
    if (count <= 1)
    {
        ShellServices::Information(QStringLiteral("Last column can`t be removed"), false);
        return;
    }
    if (DraggedColumn < 0 || DraggedColumn >= count) return;
    Tab->TableModel()->RemoveColumn(DraggedColumn);
    Tab->RecalculateColumnsWidth();
    MakeTextColumnsResize(-1);
    viewport()->update();
}

void TabTableView::onCurrentChanged(const QModelIndex& current, const QModelIndex&)
{
    if (current.isValid() && current.row() != Tab->RowBeingShown()) Tab->SetCurrentPosition(current.row());
}

void TabTableView::DropRowCache()
{
    if (auto* delegate = qobject_cast<TabTableDelegate*>(itemDelegate())) delegate->DropCache();
    Tab->ResetGroupWarning();
}

void TabTableView::MakeTextColumnsResize(int width)
{
    if (width == -1) width = viewport()->width();
    const TabTableModel* model = Tab->TableModel();
    const int columns = model ? model->columnCount() : 0;
    for (int t = 0; t < columns; ++t)
    {
        if (model->FieldOfColumn(t) != FIELD_TEXT) continue;
        if (Tab->ColumnsWidth() >= 1 && width > Tab->ColumnsWidth())
        {
            const int others = Tab->ColumnsWidth() - columnWidth(t);
            const int textDefault =
                TabTable::DefaultColumnWidth(FIELD_TEXT, Table->Prefs.NormalizeTime, QFontMetrics(font()));
            setColumnWidth(t, std::max(textDefault, width - others));
            Tab->SetColumnsWidth(others + columnWidth(t));
        }
        break;
    }
    SectionResized = false;
}

void TabTableView::updateSectionWidth(int, int, int)
{
    SectionResized = true;
}

// A scroll area gets the resize events of its viewport here: the width is
// the one the columns can fill.
void TabTableView::resizeEvent(QResizeEvent* event)
{
    if (!SectionResized)
    {
        Tab->RecalculateColumnsWidth();
        MakeTextColumnsResize(event->size().width());
    }
    SectionResized = false;
    QTableView::resizeEvent(event);
}

// A left press on a column header starts the shell's column drag; when a
// drag ran, the press is taken, otherwise (a press on a section border) the
// header resizes the column as usual.
bool TabTableView::eventFilter(QObject* watched, QEvent* event)
{
    SelectionGesture(watched, event);
    // the type first: a header being replaced still sends events here
    if (event->type() != QEvent::MouseButtonPress) return QTableView::eventFilter(watched, event);
    QHeaderView* header = horizontalHeader();
    if (watched == header->viewport())
    {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton &&
            ShellWindow::Current().StartHeaderDrag(press->pos(), header, this) == 1)
            return true;
    }
    return QTableView::eventFilter(watched, event);
}
