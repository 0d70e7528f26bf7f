// PLACEHOLDERS for what other table-tab work brings (the find box, row
// selection, the kind actions, the outline). Remove at merge.
#include "TabBase.h"

#include "TqTable.h"

#include <algorithm>

QString TabBase::QuickSearchText() const
{
    return QString();
}

void TabBase::AddOrRemoveRowSelection(int from, int to, bool select, uint32_t colour)
{
    if (!Table || Table->Size <= 0) return;
    const int first = std::max(0, std::min(from, to));
    const int last = std::min(Table->Size - 1, std::max(from, to));
    Table->SelRangeSet(first, last, select, colour ? colour : Prefs.ColorSelect);
}

QAction* TabBase::JumpKindAction(int) const
{
    return nullptr;
}

QAction* TabBase::OutlineKindAction(int) const
{
    return nullptr;
}

int TabBase::RefreshOutlineTable()
{
    return 0;
}
