// User-function calls with their parameter kinds and write-back, and library
// calls through the library list.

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

int CodeParser::FindLibrary(ScriptNode* call, const VarValue* first, int& library)
{
    library = -1;
    if (first && first->Type == VAR_TYPE_HANDLER)
    {
        if (!first->Handle.Object) ScriptTracer::ThrowWarning("Main handler error ", " line ", Line);
        library = first->Handle.LibIndex;
        if (call->HandlerLib == library) return call->HandlerRow;
    }
    else if (call->LibRow != -2)
    {
        library = call->LibIndex;
        return call->LibRow;
    }
    const int restricted = library;
    const int row = CodeParserBase::ActiveLibs
                        ? CodeParserBase::ActiveLibs->FindLibFunc(Vars.Name(call->Sym).c_str(), library)
                        : -1;
    if (restricted < 0)
    {
        // Without a handler the choice depends on the name only.
        call->LibRow = row;
        call->LibIndex = library;
    }
    else
    {
        call->HandlerLib = restricted;
        call->HandlerRow = row;
    }
    return row;
}

void CodeParser::CallLibrary(ScriptNode* call)
{
    const int args = static_cast<int>(call->Kids.size()) - 1;
    const char* name = Vars.Name(call->Sym).c_str();
    const size_t base = Stack.size();
    if (args > 0)
    {
        // Evaluated once: it chooses the library and is kept as the first
        // argument.
        MainCycle(call->Kids[1]);
        ExpectPushed(base, 1, "Arguments error in function", name);
    }
    int library = -1;
    const int row = FindLibrary(call, args > 0 ? &Stack[base].Value : nullptr, library);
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
        CallExternFunction(result, row, library, slots, count);
    }
    catch (...)
    {
        Stack.resize(base);
        throw;
    }
    Stack.resize(base);
    if (!ScriptProgram::StandsAsStatement(call)) Push(std::move(result));
}

namespace
{

// Copied field by field on purpose: the lent values were written a moment
// before, field by field, and a wider copy would wait on those stores.
void copyLent(VarTypeValue& to, const VarTypeValue& from)
{
    to.Type = from.Type;
    to.Counted = from.Counted;
    to.Ptr = from.Ptr;
    to.Int = from.Int;
    to.Array = from.Array;
}

bool sameLent(const VarTypeValue& a, const VarTypeValue& b)
{
    return a.Type == b.Type && a.Ptr == b.Ptr && a.Int == b.Int && a.Array == b.Array;
}

} // namespace

VarArgs& CodeParser::TakeLentArgs()
{
    if (LentDepth == LentArgs.size()) LentArgs.push_back(std::make_unique<VarArgs>());
    VarArgs& lent = *LentArgs[LentDepth++];
    lent.Count = 0;
    return lent;
}

// Leaves the block as a fresh one: a library reading past its arguments
// finds undefined values, never an earlier call's.
void CodeParser::GiveBackLentArgs(VarArgs& lent, int used)
{
    for (int i = 0; i < used; ++i)
    {
        lent.Items[i].Value = VarTypeValue{};
        lent.Items[i].Ptr = &lent.Items[i].Value;
    }
    lent.Count = 0;
    --LentDepth;
}

void CodeParser::CallExternFunction(VarValue& result, int row, int library, Slot* const* arguments, int count)
{
    VarArgs& lent = TakeLentArgs();
    // An argument that names a variable is lent as a reference (its slot
    // aims outside itself, at a copy), so that a library can tell it from a
    // computed value; what the library writes there goes back to the
    // variable. Raw bytes, filled for those arguments only.
    alignas(VarTypeValue) unsigned char referredBytes[sizeof(VarTypeValue) * LIBFUNC_MAX_ARGS];
    VarTypeValue* referred = reinterpret_cast<VarTypeValue*>(referredBytes);
    std::vector<VarArray*> arrays;
    try
    {
        for (int i = 0; i < count; ++i)
            arguments[i]->Value.Lend(lent.Items[i].Value, arrays);
        for (int i = 0; i < count; ++i)
        {
            if (!arguments[i]->Var) continue;
            copyLent(referred[i], lent.Items[i].Value);
            lent.Items[i].Ptr = &referred[i];
        }
        lent.Count = count;
        ScriptTracer::CheckArguments(row, library, Line, &lent);
        const ScriptBase::Entry& entry = CodeParserBase::ActiveLibs->Libs[library];
        const LibsFuncsData* f = CodeParserBase::ActiveLibs->Row(library, row);
        VarTypeValue raw;
        raw.Type = f->ResultType;
        int libraryAfter = library;
        entry.Library->Run(raw, row, libraryAfter, Line, &lent);
        if (raw.Type == 10) Fail("Return error in function ", f->Name);
        if (f->ResultType == VAR_TYPE_HANDLER)
        {
            result.Clear();
            result.Type = VAR_TYPE_HANDLER;
            result.Handle.LibIndex = libraryAfter;
            result.HoldObject(raw.Ptr, raw.Counted);
        }
        else
            result = VarValue::FromLibrary(raw);
        // A library may write through an argument that names a variable;
        // the slot itself still holds what was lent.
        for (int i = 0; i < count; ++i)
            if (arguments[i]->Var && !sameLent(lent.Items[i].Value, *lent.Items[i].Ptr))
                Vars.SetElement(arguments[i]->Var, VarValue::FromLibrary(*lent.Items[i].Ptr), arguments[i]->Index,
                           arguments[i]->Sym);
    }
    catch (...)
    {
        VarValueEndLend(arrays);
        GiveBackLentArgs(lent, count);
        throw;
    }
    VarValueEndLend(arrays);
    GiveBackLentArgs(lent, count);
}
