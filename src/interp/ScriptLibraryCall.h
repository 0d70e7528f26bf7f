#pragma once
// Calls into the libraries of CodeParserBase::ActiveLibs: finds the library
// and row a call names, lends the arguments and takes back the result and
// what the library wrote into arguments that name variables.

#include "ScriptNode.h"
#include "VarValue.h"

#include <memory>
#include <vector>

class ScriptVariables;
struct LibsFuncsData;

// An argument read where it lies (a variable, a constant, a literal), or
// from the value stack: its value, and the variable it names (written back
// when the library changes it).
// Plain data on purpose: a call fills as many as it has arguments, and
// leaves the rest of its array unwritten.
struct ScriptArgument
{
    const VarValue* Value;
    VarValue* Var;
    int64_t Index;
    int Sym;
};

class ScriptLibraryCall
{
public:
    // Errors are reported at the run's current line; written-back arguments
    // go into the variables.
    ScriptLibraryCall(ScriptVariables& vars, const int& line);
    ~ScriptLibraryCall();
    ScriptLibraryCall(const ScriptLibraryCall&) = delete;
    ScriptLibraryCall& operator=(const ScriptLibraryCall&) = delete;

    // The row of the function the call names and its library, or -1. A
    // first argument that is a handler restricts the search to its library.
    // The answer is kept in the call's node.
    int Find(ScriptNode* call, const VarValue* first, int& library);
    // Runs the library function with the arguments (the first at index 0).
    void Call(VarValue& result, int row, int library, ScriptSlot* const* arguments, int count);
    // Runs row over the value of innerRow (both of library) as one step, as
    // CodeParser::MayJoin allows it; arguments[0] is not read, the value
    // standing there is never made.
    void CallJoined(VarValue& result, int library, int innerRow, const ScriptArgument* innerArguments,
                    int innerCount, int row, const ScriptArgument* arguments, int count);

private:
    VarArgs& TakeLentArgs();
    void GiveBackLentArgs(VarArgs& lent, int used);
    // Defined in line where they are used: every library call takes them.
    const LibsFuncsData& RowOf(int library, int row) const;
    void TakeResult(VarValue& result, const VarTypeValue& raw, const LibsFuncsData& f, int library) const;
    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const
    {
        ScriptFail(message, name, Line);
    }

    ScriptVariables& Vars;
    const int& Line;
    // The argument blocks lent to library calls, made once and reused (a
    // call runs once per row in a script's loops); one per call in progress.
    std::vector<std::unique_ptr<VarArgs>> LentArgs;
    size_t LentDepth = 0;
};
