#pragma once
// The progress of a document load as the user sees it: a window-modal
// progress dialog over the main window, labelled "Opening file " and the
// document's title, with the cancel button "Abort" (centred by the
// program's style) and the range 0 to 100. It exists only between Show and
// the end of the load.

#include "DocLoaderProgress.h"

#include <QPointer>
#include <QProgressDialog>

class LoadProgressDialog : public DocLoaderProgress
{
public:
    explicit LoadProgressDialog(QWidget* parent) : Parent(parent) {}
    ~LoadProgressDialog() override;

    void ProcessEvents() override;
    void Show(const QString& label) override;
    void SetValue(int value) override;
    bool WasCanceled() override;
    void Close() override;

    // The dialog while a load shows it, else null.
    QProgressDialog* Dialog() const { return Shown; }

private:
    QWidget* Parent;
    QPointer<QProgressDialog> Shown;
};
