// PLACEHOLDERS for what other table-tab work brings (the find box, the
// keyboard modifiers of the replaceable interface, the table-exception
// guard, row selection). Remove at merge.
#include "TabBase.h"

#include "ShellMessages.h"
#include "TqTable.h"
#include "tqexcept.h"

#include <QGuiApplication>

QString TabBase::QuickSearchText() const
{
    return QString();
}

bool TabBase::ShiftHeld() const
{
    return QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
}

bool TabBase::RunTableGuarded(const std::function<bool()>& work)
{
    try
    {
        return work();
    }
    catch (const Halvo::TqExcept& e)
    {
        ShellMessages::Current().PrintToSystemLog(QString::fromUtf8(e.What()));
        UpdateBase();
        return false;
    }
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
