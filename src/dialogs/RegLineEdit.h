#pragma once
// The expression edit of one field row: its row's "..." button shows while
// it has the focus, and focusing it makes its row current.

#include <QLineEdit>

class QPushButton;
class QTableWidget;

class RegLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    RegLineEdit(QTableWidget* table, QPushButton* menuButton, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QTableWidget* Table;
    QPushButton* MenuButton;
};
