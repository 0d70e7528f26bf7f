#pragma once
// A red tool-tip window that shows an error of the import-format editor for
// a while and then deletes itself.

#include <QLabel>

class ErrorLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ErrorLabel(int timeoutMs);

    // Shows text with its top-left corner at pos, a little larger than the
    // text needs, and starts the life time.
    void showText(const QString& text, QPoint pos);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int Timeout;
};
