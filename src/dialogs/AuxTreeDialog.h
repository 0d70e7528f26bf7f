#pragma once
// The outline-levels dialog: the two fields the auxiliary tree groups by
// (field numbers, -1 for no level; a second level needs a first). It edits a
// working copy and writes it back on Ok; exec() gives 1 when the caller's
// pair changed, else 0.

#include "PrefTqTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TqTable;

class AuxTreeDialog : public QDialog
{
    Q_OBJECT

public:
    // table: the table whose outline is chosen, or null for the defaults.
    AuxTreeDialog(QWidget* parent, PrefTqTableAuxTree* pair, TqTable* table);

    QCheckBox* LevelBox(int level) const { return Boxes[level]; }
    QComboBox* LevelCombo(int level) const { return Combos[level]; }
    QPushButton* SwapButton() const { return Swap; }

public slots:
    void PressedOk();
    void PressedSwap();
    void PressedSetDefault();
    void OnFirstBoxChanged(int state);
    void OnSecondBoxChanged(int state);

private:
    void UpdateAuxTree();

    PrefTqTableAuxTree* Caller;
    PrefTqTableAuxTree Pair;
    bool SecondRemembered = false;
    QCheckBox* Boxes[2] = {};
    QComboBox* Combos[2] = {};
    QPushButton* Swap = nullptr;
};
