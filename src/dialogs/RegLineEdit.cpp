/*
 * Keeps the focus, the visible "..." button and the table's current row in step: gaining focus
 * hides the other rows' buttons, shows its own and selects its row, and losing focus hides its own
 * again.
 */
#include "RegLineEdit.h"

#include <QPushButton>
#include <QTableWidget>

RegLineEdit::RegLineEdit(QTableWidget* table, QPushButton* menuButton, QWidget* parent)
    : QLineEdit(parent), Table(table), MenuButton(menuButton)
{
    QFont larger = font();
    larger.setPointSize(larger.pointSize() + 1);
    setFont(larger);
    setStyleSheet("border:0");
}

void RegLineEdit::focusInEvent(QFocusEvent* event)
{
    // The row is read from the dynamic property "Index"; an unset one reads as row 0.
    const int row = property("Index").toInt();
    for (int r = 0; r < Table->rowCount(); ++r)
        if (r != row)
            if (QWidget* box = Table->cellWidget(r, 2))
                if (auto* button = box->findChild<QPushButton*>()) button->hide();
    MenuButton->show();
    Table->setCurrentCell(row, 1);
    QLineEdit::focusInEvent(event);
}

void RegLineEdit::focusOutEvent(QFocusEvent* event)
{
    MenuButton->hide();
    QLineEdit::focusOutEvent(event);
}
