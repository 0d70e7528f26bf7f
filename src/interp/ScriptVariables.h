#pragma once
// The names and variables of one run: one symbol per distinct name (the
// constant and the user function it names, the variables bound to it) and
// the nested scopes that hold the variables. A name reads the innermost
// variable bound to it; closing a scope unbinds what it declared.

#include "ScriptNode.h"
#include "VarValue.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ScriptVariables
{
public:
    // How a store finds or creates its variable.
    enum VAR_TYPE
    {
        VAR_ASSIGN = 0,
        VAR_BIND = 1,
        VAR_DECLARE = 2,
    };

    // Errors are reported at the run's current line.
    explicit ScriptVariables(const int& line) : Line(line) {}
    ScriptVariables(const ScriptVariables&) = delete;
    ScriptVariables& operator=(const ScriptVariables&) = delete;

    // Symbols: the same name always gives the same symbol.
    int Intern(const std::string& name);
    const std::string& Name(int sym) const { return Symbols[sym].Name; }
    // The index in ScriptBase::ConstantsArray of the name, or -1.
    int Constant(int sym) const { return Symbols[sym].Constant; }
    // The user function of the name, or -1.
    int Function(int sym) const { return Symbols[sym].Function; }
    void SetFunction(int sym, int function) { Symbols[sym].Function = function; }

    // Scopes.
    void OpenScope();
    void CloseScope();
    void CloseAllScopes();
    int ScopeDepth() const { return ScopeCount; }
    // The variable the name reads (in the innermost scope only, when asked),
    // or null.
    VarValue* Find(int sym, bool innermostOnly)
    {
        const std::vector<Binding>& b = Symbols[sym].Bindings;
        if (b.empty()) return nullptr;
        if (innermostOnly && b.back().Scope != ScopeCount - 1) return nullptr;
        return b.back().Var;
    }
    // A new variable of the name in the innermost scope.
    VarValue* NewVar(int sym);

    // Stores: the value into the name's variable, or into its element index
    // when index is not negative.
    void Set(int sym, VarValue value, bool create, VAR_TYPE mode, int64_t index);
    void SetElement(VarValue* variable, VarValue value, int64_t index, int sym);

private:
    struct Binding
    {
        int Scope;
        VarValue* Var;
    };
    struct Symbol
    {
        std::string Name;
        int Constant = -1;
        int Function = -1;
        std::vector<Binding> Bindings;
    };
    struct Scope
    {
        int Count = 0;
        int Syms[SCRIPT_MAX_SCOPE_VARS];
        VarValue Vars[SCRIPT_MAX_SCOPE_VARS];
    };

    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const
    {
        ScriptFail(message, name, Line);
    }

    const int& Line;
    std::vector<Symbol> Symbols;
    std::unordered_map<std::string, int> SymbolIndex;
    std::unique_ptr<Scope> Scopes[SCRIPT_MAX_SCOPES];
    int ScopeCount = 0;
};
