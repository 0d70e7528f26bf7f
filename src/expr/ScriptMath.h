#pragma once
// The math library: the one library that search expressions can call, and
// library 0 of the interpreter's list as well.

#include "ScriptBase.h"

class ScriptMath : public ScriptLibRun
{
public:
    static constexpr int Rows = 15;

    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override;

    // Fills the function table and registers the library in both lists.
    static void Init(ScriptBase* interpreterList, ScriptBase* expressionList);

    static ScriptMath ScriptObj;
    static LibsFuncsData Functions[Rows];
};
