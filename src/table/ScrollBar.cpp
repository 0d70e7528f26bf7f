#include "ScrollBar.h"

#include "PrefData.h"
#include "TabTable.h"
#include "TqTable.h"

#include <QPainter>

ScrollBar::ScrollBar(TabTable* tab) : QScrollBar(Qt::Vertical, tab), Tab(tab), Table(tab->RecordTable()) {}

// The current row moves with every step, so its bar is drawn each time; the
// range and bookmark marks come from the cache.
void ScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    const int span = pageStep() + maximum() - minimum();
    if (span <= 0) return;
    QPainter painter(this);
    const int h = height();
    const QImage& marks =
        Marks.Image(*Table, ScrollBarMarks::KeyOf(*Table, width(), h, pageStep(), minimum(), maximum()));
    if (!marks.isNull()) painter.drawImage(Marks.Left(), 0, marks);
    const int current = Table->Prefs.CurPossition;
    if (current >= 0)
    {
        const int y = MarkY(current, h, span);
        painter.fillRect(QRect(QPoint(1, y), QPoint(width() - 1, y + 2)),
                         PrefGlobal::TabTableCurrentPositionOnSliderColor);
    }
}
