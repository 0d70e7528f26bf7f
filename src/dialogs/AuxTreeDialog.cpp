/*
 * Builds a check box, a label and a combo for either level and edits the copy in Pair until a
 * button ends the dialog. The check boxes drive the rest: their slots enable the combos and Swap,
 * and the first box holds the second one off while it is off itself. Picking another combo item
 * runs no slot here, so Pair can lag behind the widgets; UpdateAuxTree reads them again before
 * Pair becomes the default or is compared with the caller's pair.
 */
#include "AuxTreeDialog.h"

#include "Fields.h"
#include "PrefData.h"
#include "TqTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QPushButton* fixedButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Never narrower than its text: a wide font would cut "Set as default".
    button->setFixedWidth(std::max(80, button->sizeHint().width()));
    return button;
}

// Items go in by table order, so an item's index is its field number and UpdateAuxTree can store
// currentIndex() unchanged. The box has no parent yet; it gets one when the constructor adds it to
// the grid.
QComboBox* fieldCombo(int level)
{
    auto* box = new QComboBox;
    for (const EnumTableRow& row : enumTable_FIELD)
        box->addItem(QString::fromUtf8(row.Text));
    // A level outside 0 to 24 (from a file) shows the first item, as -1 does.
    box->setCurrentIndex(fieldIsValid(level) ? level : 0);
    // Just a negative level greys the combo. A level of 30 shows the first item, enabled and with
    // its check box ticked, so Ok would store 0 for it and report a change.
    box->setEnabled(level >= 0);
    return box;
}
} // namespace

AuxTreeDialog::AuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* pair, TqTable* table)
    : QDialog(parent), Caller(pair), Pair(*pair)
{
    auto* group = new QGroupBox(this);
    group->setStyleSheet("QGroupBox{border:0}");
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    const int levels[2] = {Pair.TreeLevel1Field, Pair.TreeLevel2Field};
    const char* const labels[2] = {"1<sup>st</sup> level: ", "2<sup>nd</sup> level: "};
    for (int i = 0; i < 2; ++i)
    {
        Boxes[i] = new QCheckBox;
        Boxes[i]->setFixedWidth(15);
        Boxes[i]->setChecked(levels[i] >= 0);
        auto* label = new QLabel(labels[i]);
        QFont font = label->font();
        font.setPointSize(10);
        label->setFont(font);
        // Measured after the font is set, because the size hint depends on it.
        label->setFixedWidth(std::max(50, label->sizeHint().width()));
        Combos[i] = fieldCombo(levels[i]);
        grid->addWidget(Boxes[i], i, 0);
        grid->addWidget(label, i, 1);
        grid->addWidget(Combos[i], i, 2);
    }
    Boxes[1]->setEnabled(levels[0] >= 0);
    // Connected after the boxes have their starting state: the slots use Swap, which is still null
    // at this point.
    connect(Boxes[0], &QCheckBox::stateChanged, this, &AuxTreeDialog::OnFirstBoxChanged);
    connect(Boxes[1], &QCheckBox::stateChanged, this, &AuxTreeDialog::OnSecondBoxChanged);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (table)
    {
        QPushButton* store = fixedButton("Set as default", this);
        connect(store, &QPushButton::clicked, this, &AuxTreeDialog::PressedSetDefault);
        buttons->addWidget(store);
    }
    Swap = fixedButton("Swap", this);
    QPushButton* ok = fixedButton("Ok", this);
    QPushButton* cancel = fixedButton("Cancel", this);
    ok->setDefault(true);
    Swap->setEnabled(Combos[1]->isEnabled());
    connect(Swap, &QPushButton::clicked, this, &AuxTreeDialog::PressedSwap);
    connect(ok, &QPushButton::clicked, this, &AuxTreeDialog::PressedOk);
    // close() rejects the dialog, so exec() gives 0 and the caller's pair stays as it was. A
    // default stored before that stays stored.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(Swap);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    QString title = "Select Auxiliary Tree fields";
    if (table) title += " for table '" + QString::fromUtf8(table->Title()) + "'";
    setWindowTitle(title);
    setFixedWidth(table ? 435 : 350);
}

void AuxTreeDialog::UpdateAuxTree()
{
    Pair.TreeLevel1Field = Boxes[0]->isChecked() ? Combos[0]->currentIndex() : -1;
    Pair.TreeLevel2Field = Boxes[1]->isChecked() ? Combos[1]->currentIndex() : -1;
}

// Turning the first level off also turns the second off, since a second level needs a first;
// turning it on brings back the second level's earlier state.
void AuxTreeDialog::OnFirstBoxChanged(int state)
{
    const bool checked = state == Qt::Checked;
    Combos[0]->setEnabled(checked);
    if (checked)
    {
        Pair.TreeLevel1Field = Combos[0]->currentIndex();
        // When this ticks the box, OnSecondBoxChanged runs at once, enabling the second combo and
        // setting TreeLevel2Field, so the Swap line at the end sees the new state.
        Boxes[1]->setChecked(SecondRemembered);
        Boxes[1]->setEnabled(true);
    }
    else
    {
        Pair.TreeLevel1Field = -1;
        // Read before the box is cleared, or turning the first level on again could not restore
        // the second.
        SecondRemembered = Boxes[1]->isChecked();
        Boxes[1]->setChecked(false);
        Boxes[1]->setEnabled(false);
    }
    Swap->setEnabled(Combos[1]->isEnabled());
}

void AuxTreeDialog::OnSecondBoxChanged(int state)
{
    const bool checked = state == Qt::Checked;
    Combos[1]->setEnabled(checked);
    Pair.TreeLevel2Field = checked ? Combos[1]->currentIndex() : -1;
    Swap->setEnabled(Combos[1]->isEnabled());
}

void AuxTreeDialog::PressedSwap()
{
    // With one level off there is nothing to exchange. Otherwise fields 3 and 7 become 7 and 3 in
    // the combos, and Pair follows at the next UpdateAuxTree.
    if (!Boxes[0]->isChecked() || !Boxes[1]->isChecked()) return;
    const int first = Combos[0]->currentIndex();
    Combos[0]->setCurrentIndex(Combos[1]->currentIndex());
    Combos[1]->setCurrentIndex(first);
}

void AuxTreeDialog::PressedSetDefault()
{
    UpdateAuxTree();
    prefTqTable.AuxTree = Pair;
}

void AuxTreeDialog::PressedOk()
{
    UpdateAuxTree();
    // Compared by value, so changes that were undone again, such as two swaps, count as no change.
    if (Pair.TreeLevel1Field == Caller->TreeLevel1Field && Pair.TreeLevel2Field == Caller->TreeLevel2Field)
    {
        done(0);
        return;
    }
    *Caller = Pair;
    done(1);
}
