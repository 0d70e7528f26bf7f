/*
 * Shows white text on red in a frameless window until one timer event closes and deletes it, so an
 * instance must come from new.
 */
#include "ErrorLabel.h"

#include <QPalette>
#include <QTimerEvent>

ErrorLabel::ErrorLabel(int timeoutMs)
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget), Timeout(timeoutMs)
{
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    // Set for all three groups, so the colours hold whether or not the window is active.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        pal.setColor(group, QPalette::Window, Qt::red);
        pal.setColor(group, QPalette::WindowText, Qt::white);
    }
    setPalette(pal);
    setAutoFillBackground(true);
}

void ErrorLabel::showText(const QString& text, QPoint pos)
{
    setText(text);
    startTimer(Timeout, Qt::CoarseTimer);
    show();
    // Fits the label to the new text first, since the next line reads the resulting size.
    adjustSize();
    setGeometry(pos.x(), pos.y(), width() + 10, height() + 5);
}

void ErrorLabel::timerEvent(QTimerEvent* event)
{
    killTimer(event->timerId());
    close();
    deleteLater();
}
