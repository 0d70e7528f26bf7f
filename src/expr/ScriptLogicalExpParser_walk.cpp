// Walking the prepared tree for one record: every node leaves its value on
// the value stack; errors are thrown as texts and decided by Match.

#include "ScriptLogicalExpParser.h"

#include "CodeParserBase.h"
#include "LogicalExpTokens.h"
#include "MainParser.h"
#include "ScriptTracer.h"
#include "TqdMsg.h"
#include "str.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Evaluates the prepared tree on a value stack: Walk dispatches on the node type, and a handler
// walks its children, pops what they pushed and pushes its own result. Handlers compare the stack
// count before and after their children, so a missing operand, or a push dropped on a full stack,
// turns into a failure there. Record must be set before a walk, since field nodes read it. Binary
// nodes pass through Combine and then RecordHit, which fills the hit table on the way. CurrentLine
// follows the nodes and goes into the error text that Fail throws.
void ScriptLogicalExpParser::Fail(const char* message, const char* name) const
{
    throw static_cast<const char*>(MainParser::BuildErrorString(message, name, CurrentLine));
}

// A child of -1 adds nothing and so fails, as does one that leaves no value, such as a print.
void ScriptLogicalExpParser::WalkOne(int child, const char* message)
{
    // Judged by what this child's walk added, not by the stack's total.
    const int32_t before = Stack.Count;
    if (child >= 0) Walk(child);
    if (Stack.Count != before + 1) Fail(message);
}

void ScriptLogicalExpParser::Walk(int node)
{
    const Node& n = Nodes[node];
    // Once children have been walked, CurrentLine is that of the last node that had one, so an
    // error raised after them names that line.
    if (n.Line) CurrentLine = n.Line;
    switch (n.Type)
    {
        case LE_STRINGS:
        case LE_COMA_STRINGS:
            PushValue(n.Literal);
            break;
        case LE_NUMBER:
            if (n.NumberError) Fail("Number error");
            PushValue(n.Literal);
            break;
        case LE_IDENT:
            WalkField(n);
            break;
        case LE_NOT:
            WalkNot(n);
            break;
        case LE_UNARY:
            WalkUnary(n);
            break;
        case LE_GF_DATE:
        case LE_GF_TIME:
        case LE_GF_DATETIME:
        case LE_GF_DOUBLE:
        case LE_GF_INT:
        case LE_GF_IPADDR:
        case LE_GF_MILLI:
        case LE_GF_SECOND:
            WalkConvert(n);
            break;
        case LE_GF_TOSTRING:
            WalkToString(n);
            break;
        case LE_STMT_DEBUG:
        case LE_STMT_PRINT:
            WalkPrint(n);
            break;
        case LE_USER_CALL:
            WalkCall(n);
            break;
        default:
            if (LogicalExpIsBinary(n.Type)) WalkBinary(node);
            break;
    }
}

void ScriptLogicalExpParser::WalkField(const Node& n)
{
    VarTypeValue v;
    if (!n.Entry || n.FieldKind < 0)
    {
        v.SetString(n.Text, 0);
    }
    else
    {
        const int f = n.Entry->Field;
        // A text field gives its display string. Other kinds carry the number for computing and
        // the display string for ToText, so a comparison with a text sees the cell as shown; null
        // goes in where NeedsText found that no text will be asked for.
        if (n.FieldKind == 0)
            v.SetString(const_cast<char*>(FieldDisplay(f)), 0);
        else
            v.SetInt(Record->Int64(static_cast<FIELD>(f)),
                     n.NeedsText ? const_cast<char*>(FieldDisplay(f)) : nullptr);
    }
    PushValue(v);
}

VarTypeValue ScriptLogicalExpParser::PopOnlyChild(const Node& n)
{
    WalkOne(n.ChildCount ? Children[static_cast<size_t>(n.FirstChild)] : -1,
            "Too few arguments for operation");
    return PopValue();
}

// Follows the same truth rule as && and ||: a number is true above zero, so NOT of -3 gives 1 and
// of 0.5 gives 0. An empty or null text gives 1.
void ScriptLogicalExpParser::WalkNot(const Node& n)
{
    const VarTypeValue v = PopOnlyChild(n);
    VarTypeValue r;
    switch (v.Type)
    {
        case VAR_TYPE_DOUBLE:
            r.SetInt(v.Dbl <= 0.0 ? 1 : 0);
            break;
        case VAR_TYPE_INTEGER:
            r.SetInt(v.Int < 1 ? 1 : 0);
            break;
        case VAR_TYPE_STRING:
            r.SetInt(!v.Str || !*v.Str ? 1 : 0);
            break;
        default:
            Fail("This operation only with numbers & strings");
    }
    PushValue(r);
}

void ScriptLogicalExpParser::WalkUnary(const Node& n)
{
    const VarTypeValue v = PopOnlyChild(n);
    VarTypeValue r;
    if (v.Type == VAR_TYPE_DOUBLE)
        r.SetDouble(-v.Dbl);
    else if (v.Type == VAR_TYPE_INTEGER)
    {
        // INT64_MIN has no positive counterpart in 64 bits, and negating it would be undefined.
        if (v.Int == INT64_MIN) Fail("Number error");
        r.SetInt(-v.Int);
    }
    else
        Fail("This operation only with numbers");
    PushValue(r);
}

// The two scaling conversions multiply a number, 5 becoming 5000 or 5000000; the others parse a
// text. The value's type decides, not an attached string, so a numeric field fails in the second
// group even though it may carry its display text.
void ScriptLogicalExpParser::WalkConvert(const Node& n)
{
    const VarTypeValue v = PopOnlyChild(n);
    VarTypeValue r;
    if (n.Type == LE_GF_MILLI || n.Type == LE_GF_SECOND)
    {
        const int64_t scale = n.Type == LE_GF_MILLI ? 1000 : 1000000;
        if (v.Type == VAR_TYPE_INTEGER)
        {
            int64_t product = 0;
            if (__builtin_mul_overflow(v.Int, scale, &product)) Fail("Number error");
            r.SetInt(product);
        }
        else if (v.Type == VAR_TYPE_DOUBLE)
            r.SetDouble(v.Dbl * static_cast<double>(scale));
        else
            Fail("This operation is only for numbers");
        PushValue(r);
        return;
    }
    if (v.Type != VAR_TYPE_STRING) Fail("This operation is only for strings");
    const char* s = v.Str ? v.Str : "";
    switch (n.Type)
    {
        case LE_GF_DATE:
            r.SetInt(Halvo::StrBase::str2time_dateonly(s));
            break;
        case LE_GF_TIME:
            r.SetInt(Halvo::StrBase::str2time_timeonly(s));
            break;
        case LE_GF_DATETIME:
            r.SetInt(Halvo::StrBase::str2time(s));
            break;
        case LE_GF_DOUBLE:
            // Takes the leading number and ignores what follows: "12abc" gives 12, and a text that
            // starts with no number gives 0.
            r.SetDouble(strtod(s, nullptr));
            break;
        case LE_GF_IPADDR:
            r.SetInt(static_cast<int64_t>(Halvo::StrBase::str2ip(s)));
            break;
        case LE_GF_INT:
        {
            // All 64 bits, as number literals; a text beyond them is no number.
            errno = 0;
            // strtoll does not clear errno on success, hence the reset before it. Base 0 follows
            // the prefix: "0x1F" gives 31 and "010" gives 8.
            const long long value = strtoll(s, nullptr, 0);
            if (errno == ERANGE) Fail("Number error");
            r.SetInt(value);
            break;
        }
        default:
            break;
    }
    PushValue(r);
}

void ScriptLogicalExpParser::WalkToString(const Node& n)
{
    const int32_t before = Stack.Count;
    // Walked last to first, so that the first argument lies on top of the stack and is popped
    // first.
    for (int i = n.ChildCount - 1; i >= 0; --i)
        Walk(Children[static_cast<size_t>(n.FirstChild + i)]);
    if (Stack.Count != before + 2) Fail("Too few arguments for operation");
    const VarTypeValue value = PopValue();
    const VarTypeValue format = PopValue();
    if (!value.IsNumber() || !format.IsNumber()) Fail("Function arguments must be only numbers");
    int64_t code = format.Int;
    // A double that does not convert becomes code -1, which fails the range check below, so the
    // result is an empty text rather than an error.
    if (format.Type == VAR_TYPE_DOUBLE && !MainParser::DoubleToInt64(format.Dbl, code)) code = -1;
    const char* text = nullptr;
    if (code >= CONVERSION_INT && code <= CONVERSION_DATE_TIME)
    {
        int64_t whole = 0;
        // The converted value is not used: the call is made to refuse a double that does not
        // convert before ToString is asked for a form other than floating.
        if (value.Type == VAR_TYPE_DOUBLE && code != CONVERSION_FLOAT &&
            !MainParser::DoubleToInt64(value.Dbl, whole))
            Fail("Number error");
        text = MainParser::ToString(&value, static_cast<int>(code));
    }
    VarTypeValue r;
    r.SetString(const_cast<char*>(text ? text : ""), 0);
    PushValue(r);
}

void ScriptLogicalExpParser::WalkPrint(const Node& n)
{
    const int32_t before = Stack.Count;
    for (int i = n.ChildCount - 1; i >= 0; --i)
        Walk(Children[static_cast<size_t>(n.FirstChild + i)]);
    if (Stack.Count - before != n.ChildCount) Fail("Function arguments error");
    const bool traced = tqScript.Passes(2);
    for (int i = 0; i < n.ChildCount; ++i)
    {
        // Popped even when nothing is traced, so that the stack returns to its height before the
        // print.
        const VarTypeValue v = PopValue();
        if (!traced) continue;
        Halvo::AutoStr piece;
        piece.Add(Nodes[Children[static_cast<size_t>(n.FirstChild + i)]].Text);
        piece += ':';
        const char* value = ScriptTracer::GetVarValString(v, CurrentLine);
        piece.Add(value ? value : "");
        if (i + 1 < n.ChildCount) piece.Add(", ");
        Halvo::TQ::Prints(tqScript, 0, 2, "MainCycle", piece.Str);
    }
    // The expression list holds no "gui.print": nothing more happens and no
    // value is left.
}

// The first child names the function and the rest are its arguments. FindLibFunc gives the row as
// its result and the library through its second parameter; the two together select the function to
// check and run.
void ScriptLogicalExpParser::WalkCall(const Node& n)
{
    const char* name = n.ChildCount ? Nodes[Children[static_cast<size_t>(n.FirstChild)]].Text : "";
    int library = -1;
    const int row = ActiveLibs ? ActiveLibs->FindLibFunc(name, library) : -1;
    if (row < 0) Fail("Unknown function call", name);
    const int arguments = n.ChildCount - 1;
    const int32_t before = Stack.Count;
    for (int i = n.ChildCount - 1; i >= 1; --i)
        Walk(Children[static_cast<size_t>(n.FirstChild + i)]);
    if (Stack.Count - before != arguments) Fail("Arguments error in function", name);
    VarArgs args;
    for (int i = 0; i < arguments; ++i)
    {
        VarPointer& slot = Stack.Pop();
        // Arguments beyond the capacity of VarArgs are popped but not passed on, which keeps the
        // stack balanced.
        if (args.Count < VarArgs::Capacity) args.Add(slot);
    }
    ScriptTracer::CheckArguments(row, library, CurrentLine, &args);
    const ScriptBase::Entry& lib = ActiveLibs->Libs[library];
    VarTypeValue result;
    result.Type = lib.Table[row].ResultType;
    lib.Library->Run(result, row, library, CurrentLine, &args);
    if (result.Type == 10) Fail("Return error in function ", name);
    PushValue(result);
}

void ScriptLogicalExpParser::WalkBinary(int node)
{
    const Node& n = Nodes[node];
    const int left = n.ChildCount > 0 ? Children[static_cast<size_t>(n.FirstChild)] : -1;
    const int right = n.ChildCount > 1 ? Children[static_cast<size_t>(n.FirstChild + 1)] : -1;
    WalkOne(left, "Too few arguments for operation");
    VarTypeValue a = PopValue();
    // The left operand can settle the result; the right one is then not walked, so it raises no
    // error and records no hit. 0 && x gives 0 and 2 || x gives 1, whatever x is.
    if (n.Type == LE_AND || n.Type == LE_OR)
    {
        if (!a.IsNumber()) Fail("This operation only with numbers");
        const double d = a.AsDouble();
        VarTypeValue r;
        if (n.Type == LE_AND && d <= 0.0)
        {
            r.SetInt(0);
            PushValue(r);
            return;
        }
        if (n.Type == LE_OR && d > 0.0)
        {
            r.SetInt(1);
            PushValue(r);
            return;
        }
    }
    WalkOne(right, "Too few arguments for operation");
    VarTypeValue b = PopValue();
    HitNote note;
    // Combine converts a and b in place and fills note, so RecordHit has to follow it and take
    // these same variables.
    const VarTypeValue r = Combine(n, a, b, note);
    PushValue(r);
    RecordHit(node, r, a, b, note);
}
