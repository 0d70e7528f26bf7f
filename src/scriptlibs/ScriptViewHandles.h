#pragma once
// The object behind a view library handler. A script may keep a handler
// while the user closes its tab (a paused script, or the events that every
// run lets through), so a handler tracks its tab instead of holding a raw
// pointer, and holds a counted reference to the tab's table so that the table
// stays whole for as long as a value names it.

#include "ScriptValue.h"

#include <QPointer>

class TabTable;
class TqTable;

class ScriptViewHandle : public ScriptCounted
{
public:
    explicit ScriptViewHandle(TabTable* tab);
    ~ScriptViewHandle() override;
    ScriptViewHandle(const ScriptViewHandle&) = delete;
    ScriptViewHandle& operator=(const ScriptViewHandle&) = delete;

    // The tab, or null once it has closed.
    TabTable* Tab() const { return Tracked.data(); }

    // result becomes a handler value holding a new handle of tab.
    static void Make(VarTypeValue& result, TabTable* tab);
    // The live tab of a view handler value; null for any other value and
    // once the tab has closed.
    static TabTable* TabOf(const VarTypeValue* value);

private:
    QPointer<TabTable> Tracked;
    TqTable* Table = nullptr;
};
