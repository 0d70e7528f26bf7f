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

void ScriptLibraryCall::Call(VarValue& result, int row, int library, ScriptSlot* const* arguments, int count)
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
                Vars.SetElement(arguments[i]->Var, VarValue::FromLibrary(*lent.Items[i].Ptr),
                                arguments[i]->Index, arguments[i]->Sym);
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
