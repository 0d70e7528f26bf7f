#pragma once
// Small pieces the dialogs of this library share: the command rows whose
// icons their list buttons show, and a titled group box around a layout.

#include <QGroupBox>
#include <QLayout>

namespace DialogParts
{
constexpr int ActionPreferences = 8;
constexpr int ActionErase = 70;
constexpr int ActionNavigateDown = 135;
constexpr int ActionJumpDown = 136;
constexpr int ActionNavigateUp = 137;
constexpr int ActionJumpUp = 138;

inline QGroupBox* Group(const char* title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}
} // namespace DialogParts
