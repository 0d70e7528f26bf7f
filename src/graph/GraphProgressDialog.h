#pragma once
// The building's progress in the program: a window-modal progress dialog
// over the graph tab, whose cancel button abandons the building.

#include "GraphBuild.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

class GraphProgressDialog : public GraphBuildProgress
{
public:
    explicit GraphProgressDialog(QWidget* parent) : Parent(parent) {}

    void Show(const QString& label, const QString& cancelText) override;
    void SetValue(int value) override;
    bool WasCanceled() override;
    void ProcessEvents() override;
    void Close() override;

    QProgressDialog* Dialog() const { return Shown.get(); }

private:
    QPointer<QWidget> Parent;
    std::unique_ptr<QProgressDialog> Shown;
};
