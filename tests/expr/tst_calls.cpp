// Calls by name from search expressions, through a library registered in
// both lists at the same index (the interpreter's list checks the rows).

#include "CodeParserBase.h"
#include "ScriptLibs.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

namespace
{

// "twice" doubles a double; "bad" declares a result type that no value has.
class TestLib : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int row, int&, int, VarArgs* arguments) override
    {
        if (row == 0) result.Dbl = 2.0 * arguments->Items[0].Ptr->AsDouble();
        return 1;
    }
};

TestLib testLib;
LibsFuncsData testRows[2];

void registerTestLib()
{
    ScriptCreateLibraryLists();
    if (ScriptLogicalExpParser::ActiveLibs->Count > 1) return;
    testRows[0].Name = "twice";
    testRows[0].ResultType = VAR_TYPE_DOUBLE;
    testRows[0].MinArgs = 1;
    testRows[0].ArgTypes[0] = VAR_TYPE_DOUBLE;
    testRows[1].Name = "bad";
    testRows[1].ResultType = 10;
    ASSERT_EQ(CodeParserBase::ActiveLibs->Count, 1);
    CodeParserBase::ActiveLibs->RegisterLibrary(&testLib, testRows, 2);
    ScriptLogicalExpParser::ActiveLibs->RegisterLibrary(&testLib, testRows, 2);
}

} // namespace

TEST(ScriptCalls, ByName)
{
    registerTestLib();
    TestMsg rec;
    rec.Num(FIELD_PID, 21).Str(TQFLD_TEXT, "none");
    struct Case
    {
        const char* Expr;
        bool Match;
        const char* Error;
    } cases[] = {
        {"twice(PID) == 42", true, ""},
        {"twice(1.25) == 2.5", true, ""},
        {"twice() == 0", false, "Error: Arguments count error in function twice, Line: 1"},
        {"twice(\"a\") == 0", false,
         "Error: Argument 0 has incorrect type STRING TYPE in function  twice, Line: 1"},
        {"twice(1, 2, 3) == 2", true, ""}, // arguments beyond the declared ones are not checked
        {"bad() == 0", false, "Error: Return error in function  bad, Line: 1"},
        {"cos(0) == 1", false, "Error: Unknown function call cos, Line: 1"},
        {"twice(gui.print(1)) == 0", false, "Error: Arguments error in function twice, Line: 1"},
        {"twice(2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1) == 4", true, ""},
    };
    for (const Case& c : cases)
    {
        Eval e = makeEval(c.Expr);
        ASSERT_EQ(e->GetMode(), 1) << c.Expr;
        EXPECT_EQ(e->Match(rec.Msg()), c.Match) << c.Expr;
        EXPECT_STREQ(e->WalkError(), c.Error) << c.Expr;
    }
}
