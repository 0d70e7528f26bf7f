// The cover over a tab marked with Ctrl+click.
#include "TearOffMain.h"
#include "TearOffTabBar.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

TabCoverWidget::TabCoverWidget(TearOffTabBar* bar, int index, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), TabBar(bar), TabIndex(index)
{
}

// Recolours the two grey tab backgrounds to pale yellow and leaves other pixels, such as the text,
// as they were. Matching is exact: a pixel of f3f3f3 changes, one of f2f2f2 does not. Both masks
// come from the untouched tabImage, so the first pass cannot affect the second.
QPixmap TabCoverWidget::Highlighted(const QPixmap& tabImage)
{
    QPixmap picture = tabImage;
    QPainter painter(&picture);
    painter.setPen(QColor(0xff, 0xf2, 0x9d));
    for (const QColor& background : {QColor(0xf3, 0xf3, 0xf3), QColor(0xd7, 0xd7, 0xd7)})
    {
        // A bitmap is drawn in the pen's colour where its bits are set.
        const QBitmap mask = tabImage.createMaskFromColor(background, Qt::MaskOutColor);
        painter.drawPixmap(picture.rect(), mask, mask.rect());
    }
    return picture;
}

void TabCoverWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture);
}

void TabCoverWidget::mousePressEvent(QMouseEvent* event)
{
    TearOffMain* main = TearOffMain::Me;
    if (!main) return;
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier))
    {
        for (int i = 0; i < main->SelectedTabList.size(); ++i)
        {
            // Ctrl+click on a marked tab takes back this one mark and returns before ClearMarks,
            // so the others stay. deleteLater is used because the cover is still handling its own
            // event.
            if (main->SelectedTabList.at(i).Cover == this)
            {
                main->SelectedTabList.removeAt(i);
                deleteLater();
                return;
            }
        }
    }
    if (event->button() == Qt::LeftButton && TabBar)
        TabBar->setCurrentIndex(TabIndex);
    else if (event->button() == Qt::RightButton && TabBar)
        TabBar->showContextMenu(TabBar->mapFromGlobal(event->globalPos()));
    main->ClearMarks();
}

// The right press has already opened the tab bar's menu; accepting the event keeps it from being
// passed on to the parent.
void TabCoverWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}
