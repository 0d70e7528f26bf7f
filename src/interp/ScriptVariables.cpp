/*
 * Keeps the variables of a running script in a stack of scopes and reaches them through interned
 * names. Each symbol has its own stack of bindings, which point at slots in the scopes, the newest
 * last. NewVar takes a slot from the top scope, so a scope must be open first. CloseScope removes
 * exactly the bindings its scope added. Set picks or creates the variable and leaves the type
 * checks and the store to SetElement.
 */
#include "ScriptVariables.h"

#include "CodeParserBase.h"
#include "str.h"

#include <new>

int ScriptVariables::Intern(const std::string& name)
{
    auto found = SymbolIndex.find(name);
    if (found != SymbolIndex.end()) return found->second;
    Symbol symbol;
    symbol.Name = name;
    const VarScope& constants = ScriptBase::ConstantsArray;
    // The constant is looked up once, at interning, so the constants have to be filled in before
    // their names are interned.
    for (int i = 0; i < constants.Count; ++i)
        if (constants.Items[i].Name && name == constants.Items[i].Name) symbol.Constant = i;
    Symbols.push_back(std::move(symbol));
    SymbolIndex.emplace(name, static_cast<int>(Symbols.size() - 1));
    return static_cast<int>(Symbols.size() - 1);
}

void ScriptVariables::OpenScope()
{
    if (ScopeCount >= SCRIPT_MAX_SCOPES) Fail("Error in variable stack");
    // A scope's storage is kept after closing and reused at the same depth.
    if (!Scopes[ScopeCount]) Scopes[ScopeCount] = std::make_unique<Scope>();
    Scopes[ScopeCount]->Count = 0;
    ++ScopeCount;
}

void ScriptVariables::CloseScope()
{
    Scope& scope = *Scopes[--ScopeCount];
    for (int i = scope.Count; i-- > 0;)
    {
        // Each NewVar pushed one binding, and inner scopes are closed first, so the last binding
        // is the one of this slot.
        Symbols[scope.Syms[i]].Bindings.pop_back();
        scope.Vars[i].Clear();
    }
    scope.Count = 0;
}

VarValue* ScriptVariables::NewVar(int sym)
{
    Scope& scope = *Scopes[ScopeCount - 1];
    if (scope.Count >= SCRIPT_MAX_SCOPE_VARS) Fail("Allocation overflow");
    const int i = scope.Count++;
    scope.Syms[i] = sym;
    scope.Vars[i].Clear();
    Symbols[sym].Bindings.push_back({ScopeCount - 1, &scope.Vars[i]});
    return &scope.Vars[i];
}

void ScriptVariables::Set(int sym, VarValue value, bool create, VAR_TYPE mode, int64_t index)
{
    const Symbol& symbol = Symbols[sym];
    if (symbol.Constant >= 0) Fail("You can not assign value to constant ", symbol.Name.c_str());
    VarValue* var = Find(sym, mode != VAR_ASSIGN);
    if (var)
    {
        if (mode == VAR_DECLARE) Fail("Variable redetermination", symbol.Name.c_str());
    }
    else
    {
        if (!create) Fail("Variable not defined", symbol.Name.c_str());
        var = NewVar(sym);
        // An element assignment to a new name starts from an empty array, otherwise SetElement
        // would refuse the index.
        if (index >= 0) *var = VarValue::EmptyArray();
    }
    SetElement(var, std::move(value), index, sym);
}

void ScriptVariables::SetElement(VarValue* var, VarValue value, int64_t index, int sym)
{
    const char* name = sym >= 0 ? Symbols[sym].Name.c_str() : "";
    const bool arrayLike = value.Type == VAR_TYPE_ARRAY || value.Type == VAR_TYPE_RECORD;
    // A negative index means the whole variable. Arrays and plain values do not replace each
    // other.
    if (index < 0)
    {
        if (var->Type == VAR_TYPE_ARRAY && !arrayLike)
            Fail("You can not assign value to array variable ", name);
        if (!var->IsUndefined() && var->Type != VAR_TYPE_ARRAY && arrayLike)
            Fail("You can not assign array to non array variable ", name);
        *var = std::move(value);
        return;
    }
    if (var->Type == VAR_TYPE_RECORD) Fail("Value of RECORD type can not be changed in this version");
    if (var->Type != VAR_TYPE_ARRAY)
    {
        Halvo::AutoStr message;
        message.Print("Variable %s is not an arrray", name);
        Fail(message.Str);
    }
    if (index >= SCRIPT_MAX_ARRAY_ELEMENTS) Fail("Allocation overflow");
    std::vector<VarValue>& items = var->Elements();
    try
    {
        // Grows just far enough: index 4 in an array of 2 makes 5 elements, with 2 and 3 left at
        // their default.
        if (static_cast<size_t>(index) >= items.size()) items.resize(static_cast<size_t>(index) + 1);
    }
    catch (const std::bad_alloc&)
    {
        Fail("Allocation overflow");
    }
    items[static_cast<size_t>(index)] = std::move(value);
}

void ScriptVariables::CloseAllScopes()
{
    while (ScopeCount > 0)
        CloseScope();
}
