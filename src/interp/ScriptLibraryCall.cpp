// Library calls: the library and row a call names (looked up once per call
// site, or per handler's library), and the arguments lent to it.

#include "ScriptLibraryCall.h"

#include "CodeParserBase.h"
#include "ScriptTracer.h"
#include "ScriptVariables.h"

ScriptLibraryCall::ScriptLibraryCall(ScriptVariables& vars, const int& line) : Vars(vars), Line(line) {}

ScriptLibraryCall::~ScriptLibraryCall() = default;

int ScriptLibraryCall::Find(ScriptNode* call, const VarValue* first, int& library)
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

VarArgs& ScriptLibraryCall::TakeLentArgs()
{
    if (LentDepth == LentArgs.size()) LentArgs.push_back(std::make_unique<VarArgs>());
    VarArgs& lent = *LentArgs[LentDepth++];
    lent.Count = 0;
    return lent;
}

// Leaves the block as a fresh one: a library reading past its arguments
// finds undefined values, never an earlier call's.
void ScriptLibraryCall::GiveBackLentArgs(VarArgs& lent, int used)
{
    for (int i = 0; i < used; ++i)
    {
        lent.Items[i].Value = VarTypeValue{};
        lent.Items[i].Ptr = &lent.Items[i].Value;
    }
    lent.Count = 0;
    --LentDepth;
}

namespace
{

// The two forms of an argument: a slot of the value stack, or read in place.
const VarValue& valueOf(const ScriptSlot* slot)
{
    return slot->Value;
}
const VarValue& valueOf(const ScriptArgument& argument)
{
    return *argument.Value;
}
ScriptArgument placeOf(const ScriptSlot* slot)
{
    return {&slot->Value, slot->Var, slot->Index, slot->Sym};
}
ScriptArgument placeOf(const ScriptArgument& argument)
{
    return argument;
}

// An argument that names a variable is lent as a reference (its slot aims
// outside itself, at a copy in referred), so that a library can tell it from
// a computed value; what the library writes there goes back to the variable
// (writeBack). Arguments from first to count.
template <class Arguments>
void lend(VarArgs& lent, const Arguments& arguments, int first, int count, VarTypeValue* referred,
          std::vector<VarArray*>& arrays)
{
    for (int i = first; i < count; ++i)
        valueOf(arguments[i]).Lend(lent.Items[i].Value, arrays);
    for (int i = first; i < count; ++i)
    {
        if (!placeOf(arguments[i]).Var) continue;
        copyLent(referred[i], lent.Items[i].Value);
        lent.Items[i].Ptr = &referred[i];
    }
    lent.Count = count;
}

// A library may write through an argument that names a variable; the
// argument itself still holds what was lent.
template <class Arguments>
void writeBack(ScriptVariables& vars, const VarArgs& lent, const Arguments& arguments, int first, int count)
{
    for (int i = first; i < count; ++i)
    {
        const ScriptArgument a = placeOf(arguments[i]);
        if (a.Var && !sameLent(lent.Items[i].Value, *lent.Items[i].Ptr))
            vars.SetElement(a.Var, VarValue::FromLibrary(*lent.Items[i].Ptr), a.Index, a.Sym);
    }
}

} // namespace

inline const LibsFuncsData& ScriptLibraryCall::RowOf(int library, int row) const
{
    const LibsFuncsData* f = CodeParserBase::ActiveLibs->Row(library, row);
    if (!f) Fail("Unknown function call");
    return *f;
}

inline void ScriptLibraryCall::TakeResult(VarValue& result, const VarTypeValue& raw, const LibsFuncsData& f,
                                          int library) const
{
    if (raw.Type == 10) Fail("Return error in function ", f.Name);
    if (f.ResultType == VAR_TYPE_HANDLER)
    {
        result.Clear();
        result.Type = VAR_TYPE_HANDLER;
        result.Handle.LibIndex = library;
        result.HoldObject(raw.Ptr, raw.Counted);
    }
    else
        result = VarValue::FromLibrary(raw);
}

void ScriptLibraryCall::Call(VarValue& result, int row, int library, ScriptSlot* const* arguments, int count)
{
    VarArgs& lent = TakeLentArgs();
    // Raw bytes, filled for the arguments that name variables only.
    alignas(VarTypeValue) unsigned char referredBytes[sizeof(VarTypeValue) * LIBFUNC_MAX_ARGS];
    std::vector<VarArray*> arrays;
    try
    {
        lend(lent, arguments, 0, count, reinterpret_cast<VarTypeValue*>(referredBytes), arrays);
        const LibsFuncsData& f = RowOf(library, row);
        ScriptTracer::CheckArguments(f, Line, &lent);
        VarTypeValue raw;
        raw.Type = f.ResultType;
        int libraryAfter = library;
        CodeParserBase::ActiveLibs->Libs[library].Library->Run(raw, row, libraryAfter, Line, &lent);
        TakeResult(result, raw, f, libraryAfter);
        writeBack(Vars, lent, arguments, 0, count);
    }
    catch (...)
    {
        VarValueEndLend(arrays);
        GiveBackLentArgs(lent, count);
        throw;
    }
    // Only an array argument lends a block; most calls have none.
    if (!arrays.empty()) VarValueEndLend(arrays);
    GiveBackLentArgs(lent, count);
}

void ScriptLibraryCall::CallJoined(VarValue& result, int library, int innerRow,
                                   const ScriptArgument* innerArguments, int innerCount, int row,
                                   const ScriptArgument* arguments, int count)
{
    const LibsFuncsData& inner = RowOf(library, innerRow);
    const LibsFuncsData& f = RowOf(library, row);
    VarArgs& innerLent = TakeLentArgs();
    VarArgs& lent = TakeLentArgs();
    alignas(VarTypeValue) unsigned char innerReferred[sizeof(VarTypeValue) * LIBFUNC_MAX_ARGS];
    alignas(VarTypeValue) unsigned char referred[sizeof(VarTypeValue) * LIBFUNC_MAX_ARGS];
    std::vector<VarArray*> arrays;
    try
    {
        lend(innerLent, innerArguments, 0, innerCount, reinterpret_cast<VarTypeValue*>(innerReferred),
             arrays);
        // The stand-in of the inner call's value: its type only.
        lent.Items[0].Value.Type = inner.ResultType;
        lend(lent, arguments, 1, count, reinterpret_cast<VarTypeValue*>(referred), arrays);
        ScriptTracer::CheckArguments(inner, Line, &innerLent);
        VarTypeValue raw;
        raw.Type = f.ResultType;
        CodeParserBase::ActiveLibs->Libs[library].Library->RunJoined(raw, row, innerRow, Line, &innerLent,
                                                                     &lent);
        TakeResult(result, raw, f, library);
        writeBack(Vars, innerLent, innerArguments, 0, innerCount);
    }
    catch (...)
    {
        VarValueEndLend(arrays);
        GiveBackLentArgs(lent, count);
        GiveBackLentArgs(innerLent, innerCount);
        throw;
    }
    if (!arrays.empty()) VarValueEndLend(arrays);
    GiveBackLentArgs(lent, count);
    GiveBackLentArgs(innerLent, innerCount);
}
