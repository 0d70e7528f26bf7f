// Placeholders of operations that other table-tab issues build (the
// informer and command states, the toolbars with the find box, the
// panes). Each keeps the smallest behaviour the selections, filter and
// history code relies on; the owners' versions replace this file.
#include "TabBase.h"

#include "TqTable.h"

#include <QAction>

#include <algorithm>

namespace
{
constexpr int FilterCommand = 77;
constexpr int ClearFilterCommand = 79;
} // namespace

void TabBase::RecalculateLocalInformer()
{
    Rows = Table->RecordCount;
    Filtered = Table->FilterOn ? Table->Size : 0;
    Selected = Table->NumSelected;
    RecalculatePressedButtons();
    if (QAction* filter = Action(FilterCommand)) filter->setChecked(Table->FilterOn);
    if (QAction* clear = Action(ClearFilterCommand)) clear->setEnabled(Table->FilterOn);
}

void TabBase::AddOrRemoveRowSelection(int from, int to, bool on, unsigned colour)
{
    const unsigned kind = colour != 0 ? colour : Prefs.ColorSelect;
    Table->SelRangeSet(std::min(from, to), std::max(from, to), on, kind);
    SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, from, to, on ? kind : 0);
    RecalculateLocalInformer();
    UpdateBase();
}

void TabBase::AddOrRemoveRecordSelection(int row, TqdRecord& record, bool on)
{
    if (on)
        Table->RecordSelectOrReselectHelper(row, record, Prefs.ColorSelect);
    else
        Table->RecordDeselectHelper(row, record);
    SaveOpearation(on ? OP_SELECT : OP_DESELECT, nullptr, nullptr, row, row, on ? Prefs.ColorSelect : 0);
    RecalculateLocalInformer();
    UpdateBase();
}

void TabBase::UpdatePanes() {}
void TabBase::AddToolBar(QMainWindow*, bool) {}
void TabBase::createPaneDocks() {}
