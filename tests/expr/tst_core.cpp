// The value model, the library lists, the math library and the text helpers,
// called directly.

#include "CodeParserBase.h"
#include "MainParser.h"
#include "ScriptBase.h"
#include "ScriptLibs.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptMath.h"
#include "ScriptTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// The order of the values is the argument index, counted from 0, that the error texts name.
VarArgs args(std::initializer_list<VarTypeValue> values)
{
    VarArgs a;
    for (const VarTypeValue& v : values)
    {
        VarPointer slot;
        slot.Value = v;
        a.Add(slot);
    }
    return a;
}

VarTypeValue dbl(double d)
{
    VarTypeValue v;
    v.SetDouble(d);
    return v;
}

VarTypeValue integer(int64_t i)
{
    VarTypeValue v;
    v.SetInt(i);
    return v;
}

// SetString takes a plain char pointer, hence the cast; the tests pass literals, so nothing may
// write through it.
VarTypeValue str(const char* s)
{
    VarTypeValue v;
    v.SetString(const_cast<char*>(s));
    return v;
}

// Calls a function by name through the interpreter's list, as the engines
// dispatch: find, check, prepare the result, run. Returns the error text or "".
std::string call(const char* name, VarArgs a, VarTypeValue& result)
{
    ScriptCreateLibraryLists();
    ScriptBase* libs = CodeParserBase::ActiveLibs;
    // -1 asks for a search of all libraries; FindLibFunc then sets it to the index of the one that
    // has the name, and returns the row within it.
    int library = -1;
    const int row = libs->FindLibFunc(name, library);
    if (row < 0) return "not found";
    try
    {
        // Throws its error text on a wrong count or type, so Run is not reached. The 7 is the line
        // number that the expected texts repeat.
        ScriptTracer::CheckArguments(row, library, 7, &a);
        result = VarTypeValue();
        // The type comes from the function's table row before the call, because Run may write only
        // the value, as CountingLib does with Int.
        result.Type = libs->Libs[library].Table[row].ResultType;
        libs->Libs[library].Library->Run(result, row, library, 7, &a);
    }
    catch (const char* e)
    {
        // The thrown text becomes a std::string here, so callers compare contents and not
        // pointers.
        return e;
    }
    return "";
}

// FindAndRegister only needs an object to register: it looks up names and counts entries, and runs
// no function.
class CountingLib : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int row, int&, int, VarArgs*) override
    {
        result.Int = row;
        return 1;
    }
};

} // namespace

TEST(ScriptLibraries, MathIsLibraryZeroOfBothLists)
{
    ScriptCreateLibraryLists();
    ScriptBase* first = CodeParserBase::ActiveLibs;
    ScriptCreateLibraryLists(); // a second call keeps the lists
    ASSERT_EQ(CodeParserBase::ActiveLibs, first);
    ASSERT_NE(ScriptLogicalExpParser::ActiveLibs, nullptr);
    for (ScriptBase* list : {CodeParserBase::ActiveLibs, ScriptLogicalExpParser::ActiveLibs})
    {
        // At least one, not exactly one: the lists are shared by the whole program and may hold
        // further libraries. The assertion also guards the reads of Libs[0].
        ASSERT_GE(list->Count, 1);
        EXPECT_EQ(list->Libs[0].Library, &ScriptMath::ScriptObj);
        EXPECT_EQ(list->Libs[0].Rows, 15);
    }
}

TEST(ScriptLibraries, FindAndRegister)
{
    static LibsFuncsData rowsA[1];
    static LibsFuncsData rowsB[2];
    rowsA[0].Name = "a.one";
    rowsB[0].Name = "b.zero";
    rowsB[1].Name = "b.one";
    CountingLib lib;
    ScriptBase list;
    // The order of registration gives the indexes used below: math is 0, rowsA is 1 and rowsB is
    // 2.
    list.RegisterLibrary(&lib, ScriptMath::Functions, ScriptMath::Rows);
    list.RegisterLibrary(&lib, rowsA, 1);
    list.RegisterLibrary(&lib, rowsB, 2);

    int library = -1;
    EXPECT_EQ(list.FindLibFunc("nothing", library), -1);
    // After a miss the index has run past the last of the three libraries, so callers must go by
    // the returned row and not by this value.
    EXPECT_EQ(library, 3);
    library = -1;
    EXPECT_EQ(list.FindLibFunc("b.one", library), 1);
    EXPECT_EQ(library, 2);
    library = 1;
    EXPECT_EQ(list.FindLibFunc("b.one", library), -1); // only library 1
    library = -1;
    EXPECT_EQ(list.FindLibFunc("B.ONE", library), -1); // names are case-sensitive

    // Three libraries are in the list already, so seven of these ten fit and the last three are
    // turned away, leaving Count at 10.
    for (int i = 0; i < 10; ++i)
        list.RegisterLibrary(&lib, rowsA, 1);
    EXPECT_EQ(list.Count, 10);
}

TEST(ScriptLibraries, Constants)
{
    // The constants are shared by the whole program, so the test compares with the count it found
    // and not with a fixed number.
    const int before = ScriptBase::ConstantsArray.Count;
    EXPECT_TRUE(ScriptBase::AddConstant("TEST_CONST", 42));
    ASSERT_EQ(ScriptBase::ConstantsArray.Count, before + 1);
    const VarData& c = ScriptBase::ConstantsArray[before];
    // The stored slot must point at its own value inside the array; a pointer copied from a
    // temporary would dangle.
    EXPECT_EQ(c.Slot.Ptr, &c.Slot.Value);
    EXPECT_EQ(c.Slot.Ptr->Int, 42);
}

TEST(ScriptMath, Calls)
{
    struct Case
    {
        const char* Name;
        VarArgs Args;
        double Result;
    };
    // Integers are accepted where the functions work on doubles, and the result is still a double:
    // sqrt of the integer 16 gives 4.0. The -1.5 rows tell floor from ceil, as floor goes down to
    // -2 and ceil up to -1.
    const Case cases[] = {
        {"math.sqrt", args({dbl(0)}), 0.0},
        {"math.sqrt", args({integer(16)}), 4.0},
        {"math.pow", args({integer(2), integer(10)}), 1024.0},
        {"math.atan2", args({dbl(1), dbl(1)}), atan2(1.0, 1.0)},
        {"math.fmod", args({dbl(7.5), dbl(2)}), 1.5},
        {"math.floor", args({dbl(-1.5)}), -2.0},
        {"math.ceil", args({dbl(-1.5)}), -1.0},
        {"math.log10", args({integer(1000)}), 3.0},
        {"math.cos", args({integer(0)}), 1.0},
    };
    for (const Case& c : cases)
    {
        VarTypeValue r;
        EXPECT_EQ(call(c.Name, c.Args, r), "") << c.Name;
        EXPECT_EQ(r.Type, VAR_TYPE_DOUBLE) << c.Name;
        EXPECT_DOUBLE_EQ(r.Dbl, c.Result) << c.Name;
    }
    VarTypeValue r;
    EXPECT_EQ(call("math.log", args({dbl(-1)}), r), ""); // out of domain: not an error
    EXPECT_TRUE(std::isnan(r.Dbl));
}

TEST(ScriptMath, Errors)
{
    VarTypeValue r;
    // The arguments pass the check here; sqrt itself refuses the value, which is why the text has
    // another form than the ones below.
    EXPECT_EQ(call("math.sqrt", args({dbl(-1)}), r), "Argument below zero line 7");
    EXPECT_EQ(call("math.atan2", args({dbl(1)}), r),
              "Error: Arguments count error in function math.atan2, Line: 7");
    EXPECT_EQ(call("math.cos", args({str("x")}), r),
              "Error: Argument 0 has incorrect type STRING TYPE in function  math.cos, Line: 7");
    EXPECT_EQ(call("math.pow", args({dbl(1), str("x")}), r),
              "Error: Argument 1 has incorrect type STRING TYPE in function  math.pow, Line: 7");
    // Extra arguments are not checked.
    EXPECT_EQ(call("math.cos", args({dbl(0), str("x")}), r), "");
    int library = 0;
    // The 15 rows are numbered 0 to 14, so 15 is the first unknown one. Run answers 0 without
    // touching the arguments, which are null here.
    EXPECT_EQ(ScriptMath::ScriptObj.Run(r, 15, library, 1, nullptr), 0);
}

TEST(ScriptTracerTexts, ArgumentsAndTexts)
{
    VarArgs a = args({integer(5), dbl(2.5), str("s")});
    EXPECT_EQ(ScriptTracer::ArgInt(0, &a, 1), 5);
    EXPECT_EQ(ScriptTracer::ArgDouble(1, &a, 1), 2.5);
    try
    {
        // ArgDouble does not convert: the integer 5 is refused, although the check before a
        // library call lets integers through for the math functions.
        ScriptTracer::ArgDouble(0, &a, 3);
        FAIL() << "an integer is refused";
    }
    catch (const char* e)
    {
        EXPECT_STREQ(e, "Error: Argument #0 has incorrect type INTEGER TYPE, Line: 3");
    }
    try
    {
        ScriptTracer::ArgInt(2, &a, 4);
        FAIL();
    }
    catch (const char* e)
    {
        EXPECT_STREQ(e, "Error: Argument #2 has incorrect type STRING TYPE, Line: 4");
    }

    EXPECT_STREQ(ScriptTracer::GetVarValString(integer(5000000000LL), 1), "5000000000");
    EXPECT_STREQ(ScriptTracer::GetVarValString(dbl(1.5), 1), "1.500000");
    // Written out with six decimals, 1e300 takes 308 characters (301 digits, the point and 6
    // more), so the text is cut at 50.
    EXPECT_EQ(strlen(ScriptTracer::GetVarValString(dbl(1e300), 1)), 50u);
    VarTypeValue arr;
    arr.Type = VAR_TYPE_ARRAY;
    EXPECT_STREQ(ScriptTracer::GetVarValString(arr, 1), "Array type.Size:0");
    VarTypeValue rec;
    rec.Type = VAR_TYPE_RECORD;
    // For a record the row index is read from Int.
    rec.Int = 12;
    EXPECT_STREQ(ScriptTracer::GetVarValString(rec, 1), "Record type.Row index:12");
    VarTypeValue handler;
    handler.Type = VAR_TYPE_HANDLER;
    try
    {
        ScriptTracer::GetVarValString(handler, 9);
        FAIL();
    }
    catch (const char* e)
    {
        EXPECT_STREQ(e, "Main handler error  line 9");
    }
    try
    {
        ScriptTracer::ThrowWarning("msg", nullptr, -999);
    }
    catch (const char* e)
    {
        EXPECT_STREQ(e, "msg");
    }
}

TEST(ScriptMainParser, ErrorStringAndQuotes)
{
    // Without a name the space before it stays, which is why the expected text has a blank in
    // front of the comma.
    EXPECT_STREQ(MainParser::BuildErrorString("Divide by zero", nullptr, 3),
                 "Error: Divide by zero , Line: 3");
    EXPECT_STREQ(MainParser::BuildErrorString("Unknown function call", "f", 1),
                 "Error: Unknown function call f, Line: 1");
    // Arrays and not literals, as RemoveQuotes takes a writable pointer. Each quote is dropped,
    // wherever it stands.
    char text[] = "a\"b\"c";
    EXPECT_STREQ(MainParser::RemoveQuotes(text, '"'), "abc");
    char empty[] = "";
    EXPECT_STREQ(MainParser::RemoveQuotes(empty, '"'), "");
}

TEST(ScriptMainParser, ToString)
{
    struct Case
    {
        VarTypeValue Value;
        int Format;
        const char* Text;
    };
    // Times are in microseconds. -1500 is -1.5 ms, cut toward zero to -0.001; 3725000000 is 3725
    // s, or 1 h 2 min 5 s. A double shown as an integer is cut toward zero too, so -2.9 gives -2.
    // An address is read from its lowest byte up: 0x0100007F has 7F, 00, 00, 01, which is
    // 127.0.0.1.
    const Case cases[] = {
        {integer(-1500), CONVERSION_TIME_MILLI, "-0.001"},
        {integer(3725000000LL), CONVERSION_TIME_SECOND, "1:02:05"},
        {integer(-3725000000LL), CONVERSION_TIME_SECOND, "-1:02:05"},
        {integer(1500000), CONVERSION_TIME_MICRO, "1.500000"},
        {integer(-1500000), CONVERSION_TIME_MICRO, "-1.500000"},
        {dbl(2.9), CONVERSION_INT, "2"},
        {dbl(-2.9), CONVERSION_INT, "-2"},
        {dbl(2.5), CONVERSION_FLOAT, "2.500000"},
        {integer(7), CONVERSION_FLOAT, "7"},
        {integer(0x0100007F), CONVERSION_IP_ADDR, "127.0.0.1"},
        // Seconds beyond 32 bits keep their value.
        {integer(5000000000LL * 1000000LL), CONVERSION_TIME_MICRO, "5000000000.000000"},
        {integer(INT64_MIN), CONVERSION_INT, "-9223372036854775808"},
        // a date at the ends of the range: the last one is its year, a time
        // with no date says so
        {integer(INT64_MAX), CONVERSION_DATE, "294247-01-10  4:00:54.775807"},
        {integer(INT64_MAX), CONVERSION_DATE_TIME, "294247-01-10 04:00:54"},
        {integer(INT64_MIN), CONVERSION_DATE, "out of range"},
    };
    for (const Case& c : cases)
    {
        const char* t = MainParser::ToString(&c.Value, c.Format);
        // ToString returns null when it cannot convert, so this has to stop the test before the
        // texts are compared.
        ASSERT_NE(t, nullptr) << c.Text;
        EXPECT_STREQ(t, c.Text);
    }
    const VarTypeValue one = integer(1);
    // Neither 9 nor -1 is a known format; the answer is null and not some default text.
    EXPECT_EQ(MainParser::ToString(&one, 9), nullptr);
    EXPECT_EQ(MainParser::ToString(&one, -1), nullptr);
    const VarTypeValue huge = dbl(1e300);
    EXPECT_EQ(MainParser::ToString(&huge, CONVERSION_INT), nullptr); // no 64-bit value
    // NaN has no integer value, and casting it to one is undefined in C++, so it has to be refused
    // before any cast.
    const VarTypeValue nan = dbl(NAN);
    EXPECT_EQ(MainParser::ToString(&nan, CONVERSION_INT), nullptr);
}

TEST(ScriptValues, StackAndSlots)
{
    auto stack = std::make_unique<VarStack>();
    VarPointer temp;
    temp.Value.SetInt(5);
    EXPECT_EQ(stack->Push(temp), 1);
    temp.Value.SetInt(6); // the pushed copy keeps its own value
    EXPECT_EQ(stack->Top().Ptr->Int, 5);
    // Push points the copy at its own Value. Had it kept a pointer to temp, the check above would
    // have read 6.
    EXPECT_EQ(stack->Top().Ptr, &stack->Top().Value);

    VarTypeValue variable = integer(9);
    VarPointer ref;
    ref.Ptr = &variable;
    EXPECT_EQ(stack->Push(ref), 1);
    EXPECT_EQ(stack->Top().Ptr, &variable); // a reference stays a reference

    // Two slots are taken, so this adds 198 to reach the capacity of 200. The next push must
    // return 0 and leave both Count and the bottom slot as they were.
    while (stack->Count < VarStack::Capacity)
        stack->Push(temp);
    EXPECT_EQ(stack->Push(temp), 0);
    EXPECT_EQ(stack->Count, 200);
    EXPECT_EQ(stack->Items[0].Ptr->Int, 5);
}

TEST(ScriptValues, ClearPointerData)
{
    VarPointer slot;
    slot.Value.Type = VAR_TYPE_ARRAY;
    slot.Value.Array = new VarArray();
    slot.Value.Array->Count = 2;
    // Elements come from calloc and the VarArray from new, so the cleanup has to use free for the
    // one and delete for the other.
    slot.Value.Array->Elements = static_cast<VarTypeValue*>(calloc(2, sizeof(VarTypeValue)));
    MainParser::ClearPointerData(slot, true);
    // Pointer and type are both reset, so the slot no longer refers to the freed array.
    EXPECT_EQ(slot.Value.Array, nullptr);
    EXPECT_EQ(slot.Value.Type, VAR_TYPE_UNDEFINED);

    // DeleteVarArray takes over the scope along with the arrays of its variables, so the test
    // deletes nothing and must not use scope after the call.
    auto* scope = new VarScope();
    VarData v;
    v.Slot.Value.Type = VAR_TYPE_ARRAY;
    v.Slot.Value.Array = new VarArray();
    scope->Add(v);
    MainParser::DeleteVarArray(scope); // the sanitizer build checks nothing leaks
}
