#pragma once
// Small pieces the dialogs of this library share: a titled group box around
// a layout.

#include <QGroupBox>
#include <QLayout>

namespace DialogParts
{
inline QGroupBox* Group(const char* title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}
} // namespace DialogParts
