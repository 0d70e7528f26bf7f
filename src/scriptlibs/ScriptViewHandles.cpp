/*
 * Wraps a tab in a reference-counted script object and finds the tab again from a script value.
 */
#include "ScriptViewHandles.h"

#include "TabTable.h"
#include "TqTable.h"

ScriptViewHandle::ScriptViewHandle(TabTable* tab) : Tracked(tab), Table(tab ? tab->RecordTable() : nullptr)
{
    if (Table) Table->AddRef();
}

ScriptViewHandle::~ScriptViewHandle()
{
    if (Table) Table->Release();
}

void ScriptViewHandle::Make(VarTypeValue& result, TabTable* tab)
{
    result.Ptr = new ScriptViewHandle(tab);
    result.Counted = 1;
}

TabTable* ScriptViewHandle::TabOf(const VarTypeValue* value)
{
    if (!value || value->Type != VAR_TYPE_HANDLER || !value->Counted || !value->Handle ||
        !value->Handle->Object)
        return nullptr;
    // A handler value may hold another kind of counted object; the checked cast turns that case
    // into null.
    auto* handle = dynamic_cast<ScriptViewHandle*>(static_cast<ScriptCounted*>(value->Handle->Object));
    return handle ? handle->Tab() : nullptr;
}
