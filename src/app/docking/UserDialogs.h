#pragma once
// The questions the program puts to the user. Everything that would open a
// modal box goes through the installed instance, so that tests answer from a
// script instead of blocking on a dialog.

#include <QMessageBox>
#include <QString>

class UserDialogs
{
public:
    virtual ~UserDialogs() = default;

    virtual QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);

    // The instance in use: the installed one, else one that shows message boxes.
    static UserDialogs& Current();
    // Installs `dialogs` (not owned); null restores the message boxes.
    static void Install(UserDialogs* dialogs);
};
