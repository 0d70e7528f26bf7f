#include "LineEdit.h"

#include "ComActionId.h"
#include "TabBase.h"
#include "TabPins.h"

#include <QAction>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

QString LineEdit::StrBuffer;

LineEdit::LineEdit(TabBase* tab, QWidget* parent) : QLineEdit(parent), Tab(tab)
{
    // Painting leaves the command alone while the user edits; the command
    // follows the text all the same, or a click on Pin after typing a new
    // phrase would only release the button of the phrase pinned before.
    if (Tab) connect(this, &QLineEdit::textChanged, &Tab->Pins(), &TabPins::FollowFindText);
}

void LineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    const QString current = text();
    StrBuffer = current;
    if (Editing) return;
    QAction* pin = Tab->Action(PinPhraseCommand);
    const PinnedStruct* found = nullptr;
    for (const PinnedStruct& phrase : Tab->Pins().Phrases())
        if (phrase.Phrase == current)
        {
            found = &phrase;
            break;
        }
    if (pin) pin->setChecked(found != nullptr);
    if (!found) return;

    // over the text exactly where the normal painting put it: found from
    // the cursor, whose place the line edit knows with its margins and
    // scrolling
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    const QFontMetrics metrics = fontMetrics();
    const int left = cursorRect().center().x() - metrics.horizontalAdvance(current.left(cursorPosition()));
    const int top = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    const QRect line(left, top, contents.right() - left, metrics.height());
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.setFont(font());
    painter.fillRect(
        QRect(line.left(), contents.top(), metrics.horizontalAdvance(current), contents.height()),
        found->Color);
    painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, current);
}
