/*
 * Provides the math functions that scripts and search expressions call by name. Init turns
 * MATH_ROWS into function descriptions and registers them with up to two library lists; Run later
 * computes one call from its row number. The row number is all that links a name to its
 * calculation, so MATH_ROWS and the switch in Run must keep the same order.
 */
#include "ScriptMath.h"

#include "ScriptTracer.h"

#include <cmath>

ScriptMath ScriptMath::ScriptObj;
LibsFuncsData ScriptMath::Functions[ScriptMath::Rows];

namespace
{

struct MathRow
{
    const char* Name;
    int Args;
};

// The position is the row number handed to Run: math.pow stands ninth, so it is row 8 and is
// computed by case 8.
const MathRow MATH_ROWS[ScriptMath::Rows] = {
    {"math.cos", 1},   {"math.sin", 1},   {"math.tan", 1},  {"math.acos", 1},  {"math.asin", 1},
    {"math.atan", 1},  {"math.atan2", 2}, {"math.sqrt", 1}, {"math.pow", 2},   {"math.ceil", 1},
    {"math.floor", 1}, {"math.exp", 1},   {"math.log", 1},  {"math.log10", 1}, {"math.fmod", 2},
};

double argument(VarArgs* arguments, int i)
{
    // A missing argument reads as 0.0, which lets Run fetch two arguments even for functions that
    // take one.
    if (!arguments || i >= arguments->Count) return 0.0;
    return arguments->Items[i].Ptr->AsDouble();
}

} // namespace

void ScriptMath::Init(ScriptBase* interpreterList, ScriptBase* expressionList)
{
    for (int row = 0; row < Rows; ++row)
    {
        LibsFuncsData& f = Functions[row];
        f = LibsFuncsData();
        f.Name = MATH_ROWS[row].Name;
        f.ResultType = VAR_TYPE_DOUBLE;
        f.MinArgs = MATH_ROWS[row].Args;
        for (int i = 0; i < MATH_ROWS[row].Args; ++i)
            f.ArgTypes[i] = VAR_TYPE_DOUBLE;
    }
    if (interpreterList) interpreterList->RegisterLibrary(&ScriptObj, Functions, Rows);
    if (expressionList) expressionList->RegisterLibrary(&ScriptObj, Functions, Rows);
}

int ScriptMath::Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments)
{
    // An unknown row returns 0 and leaves the result untouched.
    if (row < 0 || row >= Rows) return 0;
    const double a = argument(arguments, 0);
    const double b = argument(arguments, 1);
    double r = 0.0;
    switch (row)
    {
        case 0:
            r = cos(a);
            break;
        case 1:
            r = sin(a);
            break;
        case 2:
            r = tan(a);
            break;
        case 3:
            r = acos(a);
            break;
        case 4:
            r = asin(a);
            break;
        case 5:
            r = atan(a);
            break;
        case 6:
            r = atan2(a, b);
            break;
        case 7:
            // ThrowError does not return, so sqrt is not reached with a negative number. The other
            // functions pass on what the C library gives, such as NaN for acos(2).
            if (a < 0.0) ScriptTracer::ThrowError("Argument below zero ", "line ", line);
            r = sqrt(a);
            break;
        case 8:
            r = pow(a, b);
            break;
        case 9:
            r = ceil(a);
            break;
        case 10:
            r = floor(a);
            break;
        case 11:
            r = exp(a);
            break;
        case 12:
            r = log(a);
            break;
        case 13:
            r = log10(a);
            break;
        case 14:
            r = fmod(a, b);
            break;
    }
    // Only the number is stored. Its type is not set here; Init declares it in ResultType.
    result.Dbl = r;
    return 1;
}
