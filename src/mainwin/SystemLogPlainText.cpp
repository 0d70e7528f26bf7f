#include "SystemLogPlainText.h"

#include "PrefData.h"
#include "ShellMessages.h"
#include "SystemLogLayout.h"
#include "timer.h"

#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace
{
// Entries are numbered in the user state of their first block; the toolkit
// gives every other block -1.
const int NoEntry = -1;

const int TimeWidth = 60;
const int IconLeft = 62;
const int IconSize = 16;

// The whole text of a line whose block shows only its head.
class ElidedLine : public QTextBlockUserData
{
public:
    explicit ElidedLine(const QString& text) : Text(text) {}
    const QString Text;
};

const ElidedLine* elidedLineOf(const QTextBlock& block)
{
    return dynamic_cast<const ElidedLine*>(block.userData());
}

// The characters that end a block when the document takes a text in: a CR
// directly before LF ends it with the LF.
bool endsBlock(QChar c)
{
    return c == '\n' || c == '\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}
} // namespace

const QChar SystemLogPlainText::ElisionMark(0x2026);

SystemLogPlainText::SystemLogPlainText(QWidget* mainWindow) : QPlainTextEdit(mainWindow)
{
    auto* log = new QTextDocument(this);
    Layout = new SystemLogLayout(log);
    log->setDocumentLayout(Layout);
    setDocument(log);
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
    // The lines of a wrapped entry are counted only once it is laid out,
    // after the append that scrolled to the end: the log keeps its newest
    // entry in sight until the user scrolls away from it.
    QScrollBar* bar = verticalScrollBar();
    // Once per pass of the event loop: a burst of entries changes the range
    // at each of them, and scrolling at each cost more the longer the log.
    connect(bar, &QScrollBar::rangeChanged, this,
            [this, bar](int, int)
            {
                if (!FollowingEnd || EndPending) return;
                EndPending = true;
                QTimer::singleShot(0, this,
                                   [this, bar]
                                   {
                                       EndPending = false;
                                       if (FollowingEnd) bar->setValue(bar->maximum());
                                   });
            });
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { FollowingEnd = value == bar->maximum(); });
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
    int lineStart = 0;
    for (int i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && !endsBlock(text[i])) continue;
        insertLine(cursor, text.mid(lineStart, i - lineStart));
        if (i == text.size()) break;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        cursor.insertBlock();
        lineStart = i + 1;
    }
    if (!HasText) HasText = !text.trimmed().isEmpty();
    // The view's own cursor to the end, which shows the newest entry.
    moveCursor(QTextCursor::End);
    FollowingEnd = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    TimeList.append(time);
    const QSize size = icon.actualSize(QSize(IconSize, IconSize));
    ImageList.append(icon.pixmap(size, QIcon::Normal, QIcon::Off));
}

void SystemLogPlainText::insertLine(QTextCursor& cursor, const QString& line)
{
    if (line.size() <= ShownLineLength)
    {
        cursor.insertText(line);
        return;
    }
    int shown = ShownLineLength;
    // never half of a character outside the basic plane
    if (line[shown - 1].isHighSurrogate()) --shown;
    // The line may go on a block of white space that an earlier entry left.
    const QString before = cursor.block().text();
    cursor.insertText(line.left(shown) + ElisionMark);
    cursor.block().setUserData(new ElidedLine(before.isEmpty() ? line : before + line));
}

qint64 SystemLogPlainText::CharactersLaidOut() const
{
    return Layout->CharactersLaidOut();
}

QString SystemLogPlainText::FullText() const
{
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    {
        if (block != document()->begin()) text += '\n';
        const ElidedLine* elided = elidedLineOf(block);
        text += elided ? elided->Text : block.text();
    }
    return text;
}

QString SystemLogPlainText::fullTextBetween(int start, int end) const
{
    QString text;
    const QTextBlock last = document()->findBlock(end);
    for (QTextBlock block = document()->findBlock(start); block.isValid(); block = block.next())
    {
        if (block.position() > start) text += '\n';
        const QString shown = block.text();
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), static_cast<int>(shown.size()));
        const ElidedLine* elided = elidedLineOf(block);
        if (!elided)
            text += shown.mid(from, to - from);
        else
        {
            // Up to the mark a shown character is the line's own; the mark
            // stands for all the rest.
            const int mark = shown.size() - 1;
            const auto whole = [&](int at)
            { return at <= mark ? at : static_cast<int>(elided->Text.size()); };
            text += elided->Text.mid(whole(from), whole(to) - whole(from));
        }
        if (block == last) break;
    }
    return text;
}

QMimeData* SystemLogPlainText::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    bool anyElided = false;
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid() && !anyElided;
         block = block.next())
    {
        anyElided = elidedLineOf(block) != nullptr;
        if (block == last) break;
    }
    if (!anyElided) return QPlainTextEdit::createMimeDataFromSelection();
    auto* mime = new QMimeData;
    mime->setText(fullTextBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return mime;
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
