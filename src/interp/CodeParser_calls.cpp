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
    if (args > 0 && MayJoin(call))
    {
        CallJoined(call);
        return;
    }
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

// A literal number, or a named constant.
bool CodeParser::IsConstantArgument(const ScriptNode* node) const
{
    if (node->Type == TQS_NUMBER) return !node->BadNumber;
    return IsPlainName(node) && Vars.Constant(node->Sym) >= 0;
}

// The call's row was found by its name before, its first argument is a call
// of the same library that named a handler of it last time, the library
// joins the two rows, and the other arguments are constants: evaluating
// them before the inner call runs can neither fail nor change anything, so
// the joined run says and does what the two calls would.
bool CodeParser::MayJoin(ScriptNode* call)
{
    if (call->LibRow < 0) return false;
    const ScriptNode* inner = call->Kids[1];
    if (inner->Type != TQS_USER_CALL || inner->Kids.size() < 2 || inner->HandlerLib != call->LibIndex ||
        Vars.Function(inner->Sym) >= 0)
        return false;
    if (call->ConstantRest < 0)
    {
        call->ConstantRest = 1;
        for (size_t i = 2; i < call->Kids.size(); ++i)
            if (!IsConstantArgument(call->Kids[i])) call->ConstantRest = 0;
    }
    return call->ConstantRest == 1 &&
           CodeParserBase::ActiveLibs->Libs[call->LibIndex].Library->Joins(call->LibRow, inner->HandlerRow);
}

// The value of an argument that is a literal number, a named constant or a
// defined plain variable, read where it lies; false for any other (the walk
// evaluates it, and says what is wrong with it).
bool CodeParser::ArgumentInPlace(ScriptNode* node, ScriptArgument& argument)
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
    VarValue* var = Vars.Find(node->Sym, false);
    if (!var || var->IsUndefined()) return false;
    argument = {var, var, -1, node->Sym};
    return true;
}

bool CodeParser::ArgumentsInPlace(const ScriptNode* call, int first, int count, ScriptArgument* arguments)
{
    for (int i = first; i < count; ++i)
        if (!ArgumentInPlace(call->Kids[static_cast<size_t>(i) + 1], arguments[i])) return false;
    return true;
}

void CodeParser::CallJoined(ScriptNode* call)
{
    ScriptNode* inner = call->Kids[1];
    const int args = static_cast<int>(call->Kids.size()) - 1;
    const int innerArgs = static_cast<int>(inner->Kids.size()) - 1;
    // What evaluating the inner call as an argument would do first.
    Tick();
    if (inner->Line) Line = inner->Line;
    // Arguments that read a variable, a constant or a number are read where
    // they lie: none of them can change another, so the order the walk
    // would take does not matter. So is the usual loop over a table's rows,
    // and the value stack is not needed.
    ScriptArgument innerArguments[LIBFUNC_MAX_ARGS];
    ScriptArgument arguments[LIBFUNC_MAX_ARGS];
    if (innerArgs <= LIBFUNC_MAX_ARGS && args <= LIBFUNC_MAX_ARGS &&
        ArgumentsInPlace(inner, 0, innerArgs, innerArguments) && ArgumentsInPlace(call, 1, args, arguments))
    {
        int library = -1;
        const int innerRow = Libraries.Find(inner, innerArguments[0].Value, library);
        if (innerRow >= 0 && library == call->LibIndex &&
            CodeParserBase::ActiveLibs->Libs[library].Library->Joins(call->LibRow, innerRow))
        {
            VarValue result;
            Libraries.CallJoined(result, library, innerRow, innerArguments, innerArgs, call->LibRow,
                                 arguments, args);
            if (!ScriptProgram::StandsAsStatement(call)) Push(std::move(result));
            return;
        }
    }
    CallJoinedOnStack(call);
}

// The same with arguments the walk evaluates, in its order.
void CodeParser::CallJoinedOnStack(ScriptNode* call)
{
    ScriptNode* inner = call->Kids[1];
    const int args = static_cast<int>(call->Kids.size()) - 1;
    const int innerArgs = static_cast<int>(inner->Kids.size()) - 1;
    const char* innerName = Vars.Name(inner->Sym).c_str();
    const size_t base = Stack.size();
    MainCycle(inner->Kids[1]);
    ExpectPushed(base, 1, "Arguments error in function", innerName);
    int library = -1;
    const int innerRow = Libraries.Find(inner, &Stack[base].Value, library);
    const ScriptLibRun* run = library >= 0 && library < CodeParserBase::ActiveLibs->Count
                                  ? CodeParserBase::ActiveLibs->Libs[library].Library
                                  : nullptr;
    if (innerRow < 0 || library != call->LibIndex || !run || !run->Joins(call->LibRow, innerRow))
    {
        // Another handler this time: the two calls one after the other.
        RunLibraryCall(inner, base);
        ExpectPushed(base, 1, "Arguments error in function", Vars.Name(call->Sym).c_str());
        RunLibraryCall(call, base);
        return;
    }
    const LibsFuncsData* f = CodeParserBase::ActiveLibs->Row(library, innerRow);
    const bool saved = AllowUndefined;
    AllowUndefined = f && f->ArgFlag;
    if (innerArgs > 1) MakeBackTreeCall(inner, 2);
    AllowUndefined = saved;
    ExpectPushed(base, static_cast<size_t>(innerArgs), "Arguments error in function", innerName);
    const int innerLine = Line;
    const size_t rest = Stack.size();
    if (args > 1) MakeBackTreeCall(call, 2);
    ExpectPushed(rest, static_cast<size_t>(args - 1), "Arguments error in function",
                 Vars.Name(call->Sym).c_str());
    Line = innerLine;
    const int innerCount = std::min(innerArgs, LIBFUNC_MAX_ARGS);
    const int count = std::min(args, LIBFUNC_MAX_ARGS);
    ScriptArgument innerArguments[LIBFUNC_MAX_ARGS];
    ScriptArgument arguments[LIBFUNC_MAX_ARGS];
    auto place = [](const Slot& slot) { return ScriptArgument{&slot.Value, slot.Var, slot.Index, slot.Sym}; };
    for (int i = 0; i < innerCount; ++i)
        innerArguments[i] = place(Stack[i == 0 ? base : base + static_cast<size_t>(innerArgs - i)]);
    // The first of the call's own arguments is the inner call's value.
    for (int i = 1; i < count; ++i)
        arguments[i] = place(Stack[rest - 1 + static_cast<size_t>(args - i)]);
    VarValue result;
    try
    {
        Libraries.CallJoined(result, library, innerRow, innerArguments, innerCount, call->LibRow, arguments,
                             count);
    }
    catch (...)
    {
        Stack.resize(base);
        throw;
    }
    Stack.resize(base);
    if (!ScriptProgram::StandsAsStatement(call)) Push(std::move(result));
}
