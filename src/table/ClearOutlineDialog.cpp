/*
 * Asks which marks to clear with two check boxes, both ticked at the start, and hands their states
 * to the outline pane of the tab when Ok is pressed. Cancel goes straight to reject, so the
 * outline is left alone. The tab is held by a plain pointer that the dialog does not own, so it
 * has to outlive the dialog.
 */
#include "ClearOutlineDialog.h"

#include "TabBase.h"
#include "TabOutlinePane.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Starts as 2, the asking mode, until something else is stored here.
int ClearOutlineDialog::OutlineClearMode = 2;

namespace
{
QGroupBox* borderless(QWidget* parent)
{
    auto* box = new QGroupBox(parent);
    box->setStyleSheet(QStringLiteral("QGroupBox{border:0}"));
    return box;
}
} // namespace

ClearOutlineDialog::ClearOutlineDialog(TabBase* tab, QWidget* parent) : QDialog(parent), Tab(tab)
{
    setWindowTitle(QStringLiteral("Choose clear"));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* choices = borderless(this);
    auto* choicesLayout = new QVBoxLayout(choices);
    Selection = new QCheckBox(QStringLiteral("Selection"), choices);
    Bookmark = new QCheckBox(QStringLiteral("Bookmark"), choices);
    Selection->setChecked(true);
    Bookmark->setChecked(true);
    choicesLayout->addWidget(Selection);
    choicesLayout->addWidget(Bookmark);
    QGroupBox* buttons = borderless(this);
    auto* buttonsLayout = new QHBoxLayout(buttons);
    auto* ok = new QPushButton(QStringLiteral("Ok"), buttons);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    ok->setFixedWidth(100);
    cancel->setFixedWidth(100);
    buttonsLayout->addStretch(1);
    buttonsLayout->addWidget(ok);
    buttonsLayout->addWidget(cancel);
    layout->addWidget(choices);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, &ClearOutlineDialog::OkPressed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ClearOutlineDialog::OkPressed()
{
    // The states are read while the dialog is still open, and accept() follows the clearing. With
    // both boxes unticked the call is still made, with false twice.
    Tab->OutlinePane().ClearMarks(Selection->isChecked(), Bookmark->isChecked());
    accept();
}
