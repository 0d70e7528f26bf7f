#pragma once
// Argument checks, error throwing and value texts shared by the expression
// engines. Errors are thrown as a const char* into a scratch buffer; the
// catcher copies or shows the text at once.

#include "ScriptValue.h"
#include "tq.h"

#include <cstdint>

// The trace class of the expression engines.
extern Halvo::TQCLASS tqScript;

struct ANTLR3_BASE_TREE_struct;
struct LibsFuncsData;

class ScriptTracer
{
public:
    // message, then name (when given), then the line (unless it is -999).
    [[noreturn]] static void ThrowWarning(const char* message, const char* name, int line);
    [[noreturn]] static void ThrowError(const char* message, const char* name, int line);
    // Checks a call's arguments against its row in CodeParserBase::ActiveLibs.
    static void CheckArguments(int row, int library, int line, VarArgs* arguments);
    // The same against a row the caller has already found.
    static void CheckArguments(const LibsFuncsData& function, int line, const VarArgs* arguments);
    // Whether those checks pass.
    static bool ArgumentsFit(const LibsFuncsData& function, const VarArgs* arguments);
    // Whether a value of type actual passes for an argument declared so.
    static bool TypeFits(uint32_t declared, uint32_t actual);
    static int64_t ArgInt(int index, VarArgs* arguments, int line);
    static double ArgDouble(int index, VarArgs* arguments, int line);
    // The text of a value for traces and printing.
    static const char* GetVarValString(const VarTypeValue& value, int line);
    // A debug trace of one syntax-tree node ("SYS", level 2).
    static void PrintTreeInfo(ANTLR3_BASE_TREE_struct* node, int depth);

private:
    [[noreturn]] static void ThrowArgType(int index, const VarTypeValue* value, int line);
};
