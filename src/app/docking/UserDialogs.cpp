/*
 * Passes questions to a Qt message box unless another instance has been installed; Current decides
 * this anew on each call.
 */
#include "UserDialogs.h"

namespace
{
UserDialogs* installed = nullptr;
}

QMessageBox::StandardButton UserDialogs::Question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

UserDialogs& UserDialogs::Current()
{
    static UserDialogs messageBoxes;
    return installed ? *installed : messageBoxes;
}

void UserDialogs::Install(UserDialogs* dialogs)
{
    // The pointer is used until replaced, so install null before destroying the object.
    installed = dialogs;
}
