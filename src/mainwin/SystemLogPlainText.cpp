#include "SystemLogPlainText.h"

#include "PrefData.h"
#include "ShellMessages.h"
#include "timer.h"

#include <QIcon>
#include <QPainter>
#include <QTextBlock>

namespace
{
// Entries are numbered in the user state of their first block; the toolkit
// gives every other block -1.
const int NoEntry = -1;

const int TimeWidth = 60;
const int IconLeft = 62;
const int IconSize = 16;
} // namespace

SystemLogPlainText::SystemLogPlainText(QWidget* mainWindow) : QPlainTextEdit(mainWindow)
{
    // A long entry wraps within the panel (at a blank, or anywhere in a
    // path without one): scrolling sideways for it would take the start of
    // every other entry out of sight. Its time and icon stay beside its
    // first line.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A log is never edited: an undo history would only hold every entry twice.
    setUndoRedoEnabled(false);
    Margin = new TimeIconArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &SystemLogPlainText::updateTimeIconAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &SystemLogPlainText::updateTimeIconArea);
    setFocusPolicy(Qt::ClickFocus);
    updateTimeIconAreaWidth(0);
}

QString SystemLogPlainText::TimeText(int64_t utcMicros)
{
    int64_t seconds = Halvo::TIMER::ToLocal(utcMicros) / 1000000;
    int64_t ofDay = seconds % 86400;
    if (ofDay < 0) ofDay += 86400;
    const int hours = static_cast<int>(ofDay / 3600);
    const int minutes = static_cast<int>(ofDay / 60 % 60);
    const int secs = static_cast<int>(ofDay % 60);
    return QString::asprintf("%2d:%02d:%02d", hours, minutes, secs);
}

QString SystemLogPlainText::TimeTextNow()
{
    return TimeText(Halvo::TIMER::NowMicros());
}

int SystemLogPlainText::EntryOfBlock(const QTextBlock& block)
{
    return block.userState();
}

void SystemLogPlainText::updateTimeIconAreaWidth(int)
{
    // Setting the margins lays the scroll area out again: only on a change,
    // not for every entry.
    const QMargins margins(timeIconAreaWidth(), 0, 0, 0);
    if (viewportMargins() != margins) setViewportMargins(margins);
}

void SystemLogPlainText::updateTimeIconArea(const QRect& rect, int dy)
{
    if (dy)
        Margin->scroll(0, dy);
    else
        Margin->update(0, rect.y(), Margin->width(), rect.height());
    if (rect.contains(viewport()->rect())) updateTimeIconAreaWidth(0);
}

void SystemLogPlainText::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    Margin->setGeometry(QRect(contents.left(), contents.top(), timeIconAreaWidth(), contents.height()));
}

void SystemLogPlainText::insertDataToText(const QString& time, const QIcon& icon, const QString& text)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (document()->isEmpty()) HasText = false;
    if (HasText) cursor.insertBlock();
    // The entry starts in the block the cursor stands in now: a fresh one, or
    // the last one when it held only white space, whose time it replaces.
    cursor.block().setUserState(TimeList.size());
    cursor.insertText(text);
    if (!HasText) HasText = !text.trimmed().isEmpty();
    // The view's own cursor to the end, which shows the newest entry.
    moveCursor(QTextCursor::End);
    TimeList.append(time);
    const QSize size = icon.actualSize(QSize(IconSize, IconSize));
    ImageList.append(icon.pixmap(size, QIcon::Normal, QIcon::Off));
}

void SystemLogPlainText::ClearContents()
{
    clear();
    HasText = false;
    TimeList.clear();
    ImageList.clear();
}

void SystemLogPlainText::timeIconAreaPaintEvent(QPaintEvent* event)
{
    QPainter painter(Margin);
    painter.fillRect(event->rect(), PrefGlobal::SystemLogPlainTextTimeAreaFillColor);
    QFont font = this->font();
    font.setPointSize(8);
    painter.setFont(font);
    if (TimeList.isEmpty()) return;

    const int lineHeight = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom())
    {
        const int entry = EntryOfBlock(block);
        if (bottom >= event->rect().top() && entry != NoEntry && entry < TimeList.size() &&
            entry < ImageList.size())
        {
            painter.setPen(Qt::black);
            painter.drawText(0, top + 2, TimeWidth, lineHeight, Qt::AlignRight, TimeList[entry]);
            const QPixmap& image = ImageList[entry];
            if (!image.isNull()) painter.drawPixmap(QRect(IconLeft, top, IconSize, IconSize), image);
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}
