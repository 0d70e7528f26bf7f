#pragma once
// The interpreter's form of the syntax tree, shared by the pre-pass that
// prepares it and the run that walks it; the capacities of one run and the
// slot of its value stack.

#include "VarValue.h"

#include <cstdint>
#include <string>
#include <vector>

struct ANTLR3_BASE_TREE_struct;
template <class CHART> class CRegexpT;

// Capacities of one run.
constexpr int SCRIPT_MAX_SCOPES = 10;
constexpr int SCRIPT_MAX_SCOPE_VARS = 200;
constexpr int SCRIPT_MAX_STACK = 200;
constexpr int SCRIPT_MAX_FUNCTIONS = 200;
constexpr int SCRIPT_MAX_USER_CALLS = 200;
constexpr int SCRIPT_MAX_GOTO_LISTS = 200;
constexpr int SCRIPT_MAX_GOTOS = 20;
constexpr int SCRIPT_MAX_LABELS = 20;
constexpr int SCRIPT_MAX_REGEXPS = 200;
constexpr int SCRIPT_MAX_FIXED = 200;
// Elements one array may have: 16 Mi values stay well within what the
// program can always allocate; a script index beyond is refused.
constexpr int64_t SCRIPT_MAX_ARRAY_ELEMENTS = int64_t(1) << 24;

struct ScriptNode;

// A goto or label of one function (or of the main program).
struct GotoData
{
    ScriptNode* Parent = nullptr;
    ScriptNode* Label = nullptr;
    std::string Name;
    int Line = 0;
};

// One syntax-tree node in the interpreter's form.
struct ScriptNode
{
    uint32_t Type = 0;
    int Line = 0;
    int Index = 0; // among the parent's children
    std::string Text;
    ScriptNode* Parent = nullptr;
    std::vector<ScriptNode*> Kids;
    // The symbol of a name: the node's own text for IDENT, else its first
    // child's text; -1 when neither is a name.
    int Sym = -1;
    // NUMBER, STRINGS, COMA_STRINGS: the value, made once.
    VarValue Literal;
    bool BadNumber = false;
    CRegexpT<char>* Regex = nullptr; // REGEXP with a literal pattern
    // REGEXP with a computed pattern: the last pattern text and its compiled
    // form (owned by the interpreter's pattern cache).
    CountedText* LastPattern = nullptr;
    CRegexpT<char>* LastRegex = nullptr;
    GotoData* Goto = nullptr; // STMT_GOTO
    int Function = -1;        // FUNC_DEF: its user function
    // USER_CALL of a library: the row and library found without a handler.
    int LibRow = -2;
    int LibIndex = -1;
    // The same with a handler: the library the last handler named and the
    // row found there, so that a loop over a handler looks the name up once.
    int HandlerLib = -1;
    int HandlerRow = -1;
    ANTLR3_BASE_TREE_struct* Source = nullptr;
};

// A value-stack slot: a value, and the variable (and element) it was read
// from when it is a reference.
struct ScriptSlot
{
    ScriptSlot() = default;
    ScriptSlot(const VarValue& value, VarValue* var, int64_t index, int sym)
        : Value(value), Var(var), Index(index), Sym(sym)
    {
    }
    VarValue Value;
    VarValue* Var = nullptr;
    int64_t Index = -1;
    int Sym = -1;
};

// Ends a run with the error text of a script at the line (what a script's
// caller catches as const char*).
[[noreturn]] void ScriptFail(const char* message, const char* name, int line);
