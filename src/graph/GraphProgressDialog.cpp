/*
 * Drives a Qt progress dialog that exists only once Show has run; before that, values are dropped
 * and nothing counts as cancelled.
 */
#include "GraphProgressDialog.h"

#include <QCoreApplication>

void GraphProgressDialog::Show(const QString& label, const QString& cancelText)
{
    Shown = std::make_unique<QProgressDialog>(label, cancelText, 0, 100, Parent.data());
    Shown->setWindowModality(Qt::WindowModal);
    Shown->setMinimumDuration(0);
    // Reaching the maximum of 100 then neither resets nor hides the dialog.
    Shown->setAutoClose(false);
    Shown->setAutoReset(false);
    Shown->show();
}

void GraphProgressDialog::SetValue(int value)
{
    if (Shown) Shown->setValue(value);
}

bool GraphProgressDialog::WasCanceled()
{
    return Shown && Shown->wasCanceled();
}

void GraphProgressDialog::ProcessEvents()
{
    QCoreApplication::processEvents();
}

void GraphProgressDialog::Close()
{
    if (Shown) Shown->close();
}
