/*
 * Shows a load's progress in a dialog that lives from Show to Close; without one, SetValue does
 * nothing and WasCanceled answers false.
 */
#include "LoadProgressDialog.h"

#include <QCoreApplication>

LoadProgressDialog::~LoadProgressDialog()
{
    Close();
}

void LoadProgressDialog::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void LoadProgressDialog::Show(const QString& label)
{
    Close();
    Shown = new QProgressDialog(label, QStringLiteral("Abort"), 0, 100, Parent);
    Shown->setWindowModality(Qt::WindowModal);
    Shown->setMinimumDuration(0);
    // With these two off, reaching 100 neither resets nor hides the dialog before Close.
    Shown->setAutoClose(false);
    Shown->setAutoReset(false);
    Shown->setValue(0);
    Shown->show();
    QCoreApplication::processEvents();
}

void LoadProgressDialog::SetValue(int value)
{
    if (Shown) Shown->setValue(value);
}

bool LoadProgressDialog::WasCanceled()
{
    return Shown && Shown->wasCanceled();
}

void LoadProgressDialog::Close()
{
    if (!Shown) return;
    Shown->cancel();
    // Deleting nulls the QPointer, so a repeated Close returns early.
    delete Shown;
}
