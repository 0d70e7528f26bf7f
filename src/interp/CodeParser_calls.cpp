// User-function calls with their parameter kinds and write-back, and the
// arguments of library calls.

#include "CodeParser.h"

#include "MainParser.h"
#include "ScriptTracer.h"
#include "TqScriptTypes.h"
#include "str.h"

#include <algorithm>
#include <new>

void CodeParser::CallUser(ScriptNode* call, int function)
{
    const int args = static_cast<int>(call->Kids.size()) - 1;
    const size_t base = Stack.size();
    const bool saved = AllowUndefined;
    AllowUndefined = true;
    const int pushed = MakeBackTreeCall(call, 1);
    AllowUndefined = saved;
    if (pushed != args || Stack.size() >= SCRIPT_MAX_STACK)
    {
        Stack.resize(std::min(Stack.size(), base));
        Fail("Function arguments error");
    }
    Push(VarValue::Integer(args));
    ScriptNode* definition = Program.Definition(function);
    const int callLine = Line;
    Frames.emplace_back();
    Vars.OpenScope();
    if (definition->Kids.size() > 1) MainCycle(definition->Kids[1]);
    Vars.CloseScope();
    Frames.pop_back();
    // What follows the call is reported at the call's line.
    Line = callLine;
    if (ScriptProgram::StandsAsStatement(call))
    {
        Stack.resize(std::min(Stack.size(), base));
        return;
    }
    ExpectPushed(base, 1, "Function do not return a value");
    // The value outlives the function's variables: it is no reference.
    Stack.back().Var = nullptr;
    Stack.back().Index = -1;
}

namespace
{

[[noreturn]] void parameterError(int line, const char* name, const char* what)
{
    Halvo::AutoStr message;
    message.Print("Parameter %s %s", name, what);
    throw static_cast<const char*>(MainParser::BuildErrorString(message.Str, nullptr, line));
}

} // namespace

void CodeParser::BindParameters(ScriptNode* header)
{
    if (Stack.empty() || Stack.back().Value.Type != VAR_TYPE_INTEGER) Fail("Function arguments error");
    const int64_t given = PopValue().Int;
    const size_t params = header->Kids.empty() ? 0 : header->Kids.size() - 1;
    bool multi = false;
    for (size_t i = 1; i <= params; ++i)
    {
        const ScriptNode* decl = header->Kids[i];
        if (!decl->Kids.empty() && decl->Kids[0]->Type == TQS_PARAM_MULTI)
        {
            if (i != params) Fail("... must be last parameter only");
            multi = true;
        }
    }
    const int64_t declared = static_cast<int64_t>(params) - (multi ? 1 : 0);
    if (given < declared) Fail("Arguments count in function call less than declared");
    if (given > declared && !multi) Fail("Arguments count in function call more than declared");
    for (int64_t i = 0; i < declared; ++i)
    {
        const ScriptNode* decl = header->Kids[static_cast<size_t>(i) + 1];
        const ScriptNode* nameNode = decl->Kids.back();
        const uint32_t kind = decl->Kids.size() > 1 ? decl->Kids[0]->Type : TQS_IDENT;
        const char* name = nameNode->Text.c_str();
        Slot arg = std::move(Stack.back());
        Stack.pop_back();
        const bool out = kind == TQS_PARAM_OUT || kind == TQS_PARAM_IN_OUT;
        if (out && !arg.Var) parameterError(Line, name, "must be a variable");
        if (kind != TQS_PARAM_OUT && arg.Value.IsUndefined()) parameterError(Line, name, "undefined");
        Vars.Set(nameNode->Sym, std::move(arg.Value), true, ScriptVariables::VAR_BIND, -1);
        if (out) Frames.back().push_back({Vars.Find(nameNode->Sym, true), arg.Var, arg.Index, arg.Sym});
    }
    if (given > declared)
    {
        Vars.Set(SymArgsList, VarValue::EmptyArray(), true, ScriptVariables::VAR_BIND, -1);
        std::vector<VarValue>& items = Vars.Find(SymArgsList, true)->Elements();
        items.reserve(static_cast<size_t>(given - declared));
        for (int64_t i = declared; i < given; ++i)
            items.push_back(PopValue());
    }
}

void CodeParser::CallLibrary(ScriptNode* call)
{
    const int args = static_cast<int>(call->Kids.size()) - 1;
    if (args > 0 && CallJoined(call)) return;
    const size_t base = Stack.size();
    if (args > 0)
    {
        // Evaluated once: it chooses the library and is kept as the first
        // argument.
        MainCycle(call->Kids[1]);
        ExpectPushed(base, 1, "Arguments error in function", Vars.Name(call->Sym).c_str());
    }
    RunLibraryCall(call, base);
}

void CodeParser::RunLibraryCall(ScriptNode* call, size_t base)
{
    const int args = static_cast<int>(call->Kids.size()) - 1;
    const char* name = Vars.Name(call->Sym).c_str();
    int library = -1;
    const int row = Libraries.Find(call, args > 0 ? &Stack[base].Value : nullptr, library);
    if (row < 0)
    {
        Stack.resize(base);
        Fail("Unknown function call", name);
    }
    const LibsFuncsData* f = CodeParserBase::ActiveLibs->Row(library, row);
    const bool saved = AllowUndefined;
    AllowUndefined = f && f->ArgFlag;
    if (args > 1) MakeBackTreeCall(call, 2);
    AllowUndefined = saved;
    ExpectPushed(base, static_cast<size_t>(std::max(args, 0)), "Arguments error in function", name);
    // The arguments stay where they were pushed, the first at the bottom and
    // the rest above it from the last down to the second (the stack never
    // moves: it is reserved whole). A call runs once per row in a script's
    // loops, and moving each argument out cost a fair share of it.
    const int count = std::min(args, LIBFUNC_MAX_ARGS);
    Slot* slots[LIBFUNC_MAX_ARGS];
    for (int i = 0; i < count; ++i)
        slots[i] = &Stack[i == 0 ? base : base + static_cast<size_t>(args - i)];
    VarValue result;
    try
    {
        Libraries.Call(result, row, library, slots, count);
    }
    catch (...)
    {
        Stack.resize(base);
        throw;
    }
    Stack.resize(base);
    if (!ScriptProgram::StandsAsStatement(call)) Push(std::move(result));
}

// ---- a call over the value of another call of its library ----

// The one place that says whether a call and the library call that is its
// first argument run as one step; src/interp/README.md lists the reasons.
// Deciding reads and changes nothing the walk would not: what it looks up is
// looked up again, with the same answer, when it says no.
bool CodeParser::MayJoin(ScriptNode* call, JoinedCall& joined)
{
    ScriptNode* inner = call->Kids[1];
    if (inner->Type != TQS_USER_CALL || inner->Kids.size() < 2 || Vars.Function(inner->Sym) >= 0)
        return false;
    joined.InnerCount = static_cast<int>(inner->Kids.size()) - 1;
    joined.Count = static_cast<int>(call->Kids.size()) - 1;
    if (joined.InnerCount > LIBFUNC_MAX_ARGS || joined.Count > LIBFUNC_MAX_ARGS) return false;
    // The inner call's library, as its first argument chooses it. A handler
    // without its object is an error the walk reports.
    if (!ArgumentInPlace(inner->Kids[1], false, joined.InnerArguments[0])) return false;
    const VarValue* first = joined.InnerArguments[0].Value;
    if (first->Type == VAR_TYPE_HANDLER && !first->Handle.Object) return false;
    joined.InnerRow = Libraries.Find(inner, first, joined.Library);
    const ScriptBase& libs = *CodeParserBase::ActiveLibs;
    const LibsFuncsData* innerRow = joined.InnerRow < 0 ? nullptr : libs.Row(joined.Library, joined.InnerRow);
    // The call's own library, chosen by its name: the inner call's value is
    // no handler, which would choose another. It must be the same library,
    // and that library must join the two rows.
    if (!innerRow || innerRow->ResultType == VAR_TYPE_HANDLER) return false;
    int library = -1;
    joined.Row = Libraries.Find(call, nullptr, library);
    if (joined.Row < 0 || library != joined.Library ||
        !libs.Libs[library].Library->Joins(joined.Row, joined.InnerRow))
        return false;
    // The other arguments are read where they lie, which can neither fail
    // nor change anything. The call's own are constants: the inner call may
    // write to a variable it is given, which the walk reads after it.
    for (int i = 1; i < joined.InnerCount; ++i)
        if (!ArgumentInPlace(inner->Kids[static_cast<size_t>(i) + 1], false, joined.InnerArguments[i]))
            return false;
    for (int i = 1; i < joined.Count; ++i)
        if (!ArgumentInPlace(call->Kids[static_cast<size_t>(i) + 1], true, joined.Arguments[i])) return false;
    // The call's own arguments pass its check: else its error comes after
    // the inner call has run, and the walk reports both in that order.
    const LibsFuncsData& row = *libs.Row(library, joined.Row);
    if (joined.Count < row.MinArgs) return false;
    for (int i = 0; i < joined.Count && row.ArgTypes[i]; ++i)
    {
        const uint32_t type = i == 0 ? innerRow->ResultType : joined.Arguments[i].Value->Type;
        if (!ScriptTracer::TypeFits(row.ArgTypes[i], type)) return false;
    }
    return true;
}

// The value of an argument that is a literal number, a named constant or
// (unless constantOnly) a defined plain variable, read where it lies; false
// for any other.
bool CodeParser::ArgumentInPlace(ScriptNode* node, bool constantOnly, ScriptArgument& argument)
{
    if (node->Type == TQS_NUMBER)
    {
        if (node->BadNumber) return false;
        argument = {&node->Literal, nullptr, -1, -1};
        return true;
    }
    if (!IsPlainName(node)) return false;
    const int constant = Vars.Constant(node->Sym);
    if (constant >= 0)
    {
        // A name's node holds no literal of its own: the constant's value
        // is kept there, made once.
        if (node->Literal.IsUndefined())
            node->Literal = VarValue::Integer(ScriptBase::ConstantsArray.Items[constant].Slot.Value.Int);
        argument = {&node->Literal, nullptr, -1, -1};
        return true;
    }
    if (constantOnly) return false;
    VarValue* var = Vars.Find(node->Sym, false);
    if (!var || var->IsUndefined()) return false;
    argument = {var, var, -1, node->Sym};
    return true;
}

// The line the walk has reached once it evaluated the arguments after the
// first, from the last down to the second, starting at line.
int CodeParser::LineAfterLaterArguments(const ScriptNode* call, int line)
{
    for (size_t i = call->Kids.size(); i-- > 2;)
        if (call->Kids[i]->Line) line = call->Kids[i]->Line;
    return line;
}

// Not in line: the room for the arguments is taken only while it runs, and
// the walk of a nested call never holds it.
[[gnu::noinline]] bool CodeParser::CallJoined(ScriptNode* call)
{
    JoinedCall joined;
    if (!MayJoin(call, joined)) return false;
    ScriptNode* inner = call->Kids[1];
    // What evaluating the inner call as an argument does first, and the line
    // its errors are reported at: past its first argument and the others.
    Tick();
    if (inner->Line) Line = inner->Line;
    if (inner->Kids[1]->Line) Line = inner->Kids[1]->Line;
    Line = LineAfterLaterArguments(inner, Line);
    VarValue result;
    Libraries.CallJoined(result, joined.Library, joined.InnerRow, joined.InnerArguments, joined.InnerCount,
                         joined.Row, joined.Arguments, joined.Count);
    Line = LineAfterLaterArguments(call, Line);
    if (!ScriptProgram::StandsAsStatement(call)) Push(std::move(result));
    return true;
}
