/*
 * Turns a press on a column header into a drag and its drop into a column change. Prepare records
 * the window, view, header and the two rectangles; while the toolkit's drag loop runs in Start,
 * Move keeps Mode up to date and Drop acts on the last Mode. The rectangles are in header
 * coordinates, so event positions are converted before they are compared.
 */
#include "HeaderDrag.h"

#include "TabTableView.h"
#include "VtlGlobals.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>

QString HeaderDrag::SourceWindowName;

namespace
{
constexpr int BorderSlack = 3;

QPixmap sectionPicture(const QString& text, int w, int h)
{
    QLabel label(text);
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet(
        QStringLiteral("QLabel{background-color:rgb(220,220,220); color:black; border:1px solid gray}"));
    // A pixmap of zero width or height is null and could not be painted on, hence at least 1 by 1.
    label.resize(std::max(1, w), std::max(1, h));
    QPixmap picture(label.size());
    label.render(&picture);
    return picture;
}

QPixmap cursorFor(int mode)
{
    QPixmap* icon = VtlGlobals::DragHeaderIconArray[mode];
    // A null pixmap makes the drag fall back to the system's own cursor.
    return icon ? *icon : QPixmap();
}
} // namespace

HeaderDrag::DropMode HeaderDrag::ModeAt(const QRect& header, const QRect& section, QPoint p)
{
    // For a header 300 wide and a section covering x 100 to 149, x 120 is OwnSection and x 200
    // OtherSection; a point below the header is OutsideHeader whatever its x.
    if (!header.contains(p)) return OutsideHeader;
    return section.contains(p) ? OwnSection : OtherSection;
}

bool HeaderDrag::IsBorderPress(QPoint pos, int x0, int w, int h)
{
    if (pos.y() < 0 || pos.y() > h) return false;
    // With x0 100 and w 50, x from 97 to 103 and from 147 to 153 counts as border. A section up to
    // 7 pixels wide is all border and cannot be dragged.
    return std::abs(pos.x() - x0) <= BorderSlack || std::abs(pos.x() - (x0 + w)) <= BorderSlack;
}

int HeaderDrag::Start(QWidget* window, QPoint pos, QHeaderView* header, TabTableView* view)
{
    if (!Prepare(window, pos, header, view)) return 0;
    // Blocks until the drop or cancellation; Enter, Move and Drop are called from inside it.
    Drag->exec(Qt::CopyAction, Qt::CopyAction);
    End();
    return 1;
}

void HeaderDrag::End()
{
    delete Drag;
    Drag = nullptr;
}

bool HeaderDrag::Prepare(QWidget* window, QPoint pos, QHeaderView* header, TabTableView* view)
{
    End();
    Window = window;
    View = view;
    Header = header;
    SourceWindowName = window->objectName();
    const bool horizontal = header->orientation() == Qt::Horizontal;
    const int column = header->logicalIndexAt(horizontal ? pos.x() : pos.y());
    // a press past the last section has no column to drag
    if (column < 0) return false;
    view->DraggedColumn = column;
    const int x0 = header->sectionViewportPosition(column);
    const int w = header->sectionSize(column);
    const int h = header->height();
    // QRect's corners are inclusive, hence the -1: a section at 100 of width 50 spans 100 to 149.
    HeaderRect = QRect(QPoint(0, 0), QPoint(header->width() - 1, h - 1));
    SectionRect = QRect(QPoint(x0, 0), QPoint(x0 + w - 1, h - 1));
    if (IsBorderPress(pos, x0, w, h)) return false;

    const QString title = view->model()
                              ? view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()
                              : QString();
    auto* mime = new QMimeData;
    mime->setData(MimeType, QByteArray::number(pos.x() - x0) + ' ' + QByteArray::number(pos.y()));
    Drag = new QDrag(window);
    Drag->setMimeData(mime);
    Drag->setPixmap(sectionPicture(title, w, h));
    // Keeps the picture under the cursor at the point where it was grabbed: a press at x 130 in a
    // section starting at 100 gives 30.
    Drag->setHotSpot(QPoint(pos.x() - x0, pos.y()));
    Drag->setProperty("ColumnDrag", 1);
    Mode = OwnSection;
    return true;
}

QPoint HeaderDrag::InHeader(QPoint windowPos) const
{
    return Header->mapFromGlobal(Window->mapToGlobal(windowPos));
}

bool HeaderDrag::Enter(QWidget* window, QDragEnterEvent* event)
{
    event->setDropAction(Qt::CopyAction);
    // Files are taken only while no header drag of this object runs.
    if (!Running() && event->mimeData()->hasUrls())
        event->accept();
    else if (Running() && window->objectName() == SourceWindowName)
        event->accept();
    else
        event->ignore();
    return true;
}

bool HeaderDrag::Move(QDragMoveEvent* event)
{
    if (!Running() || !Header || !Window) return false;
    const QPoint p = InHeader(event->posF().toPoint());
    Mode = ModeAt(HeaderRect, SectionRect, p);
    Drag->setDragCursor(cursorFor(Mode), Qt::CopyAction);
    return true;
}

bool HeaderDrag::Drop(QDropEvent* event)
{
    if (!Running()) return false;
    // The pointers clear themselves if a widget is destroyed during the drag; the drop then
    // changes nothing.
    if (View && Header && Window)
    {
        if (Mode == OutsideHeader)
            View->OnColumnDropped();
        else if (Mode == OtherSection)
            View->OnColumnMoved(InHeader(event->posF().toPoint()));
    }
    Mode = OwnSection;
    return true;
}
