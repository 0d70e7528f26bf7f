/*
 * Checks call arguments against their declared types, throws errors as text and renders script
 * values for traces and printing. CheckArguments asks ArgumentsFit for a plain yes or no, and goes
 * through the arguments again only after a no, to name the one at fault. ArgInt and ArgDouble
 * instead fetch a single argument by position and report a bad one through ThrowArgType.
 */
#include "ScriptTracer.h"

#include "CodeParserBase.h"
#include "MainParser.h"
#include "str.h"

#include <antlr3.h>

#include <cinttypes>

Halvo::TQCLASS tqScript("SCRIPT");

void ScriptTracer::ThrowWarning(const char* message, const char* name, int line)
{
    Halvo::AutoStr text;
    text.Add(message ? message : "");
    if (name) text.Add(name);
    if (line != -999) text += line;
    throw static_cast<const char*>(text.Str);
}

// Throws exactly what ThrowWarning throws, so a catcher cannot tell the two apart.
void ScriptTracer::ThrowError(const char* message, const char* name, int line)
{
    ThrowWarning(message, name, line);
}

// Finds the function's row first and leaves the checking to the other overload. Having no active
// library list counts the same as an unknown row: both throw.
void ScriptTracer::CheckArguments(int row, int library, int line, VarArgs* arguments)
{
    const LibsFuncsData* f =
        CodeParserBase::ActiveLibs ? CodeParserBase::ActiveLibs->Row(library, row) : nullptr;
    if (!f)
        throw static_cast<const char*>(MainParser::BuildErrorString("Unknown function call", nullptr, line));
    CheckArguments(*f, line, arguments);
}

// An integer passes for a declared double, so math.cos accepts 1 as well as 1.0. The reverse does
// not hold: a double is refused where an integer is declared.
bool ScriptTracer::TypeFits(uint32_t declared, uint32_t actual)
{
    return actual == declared || declared == VAR_TYPE_ANY ||
           (declared == VAR_TYPE_DOUBLE && actual == VAR_TYPE_INTEGER);
}

// Declared types end at the first 0; arguments past them, or past the
// declared ones, are not checked.
bool ScriptTracer::ArgumentsFit(const LibsFuncsData& function, const VarArgs* arguments)
{
    // A null argument list counts as empty, so it fits a function whose MinArgs is 0.
    const int count = arguments ? arguments->Count : 0;
    if (count < function.MinArgs) return false;
    for (int i = 0; i < count && function.ArgTypes[i]; ++i)
        if (!TypeFits(function.ArgTypes[i], arguments->Items[i].Ptr->Type)) return false;
    return true;
}

void ScriptTracer::CheckArguments(const LibsFuncsData& function, int line, const VarArgs* arguments)
{
    if (ArgumentsFit(function, arguments)) return;
    const int count = arguments ? arguments->Count : 0;
    // The built message already holds the function name and line, so null and -999 keep
    // ThrowWarning from adding them a second time.
    if (count < function.MinArgs)
        ThrowWarning(MainParser::BuildErrorString("Arguments count error in function", function.Name, line),
                     nullptr, -999);
    // The count is sufficient here, so ArgumentsFit failed on a type and this loop meets the same
    // argument. Positions in the message start at 0: a string as the second argument of math.pow
    // is reported as argument 1.
    for (int i = 0; i < count && function.ArgTypes[i]; ++i)
    {
        const uint32_t actual = arguments->Items[i].Ptr->Type;
        if (TypeFits(function.ArgTypes[i], actual)) continue;
        Halvo::AutoStr message;
        message.Print("Argument %d has incorrect type %s in function ", i, CodeParserBase::TypeName(actual));
        throw static_cast<const char*>(MainParser::BuildErrorString(message.Str, function.Name, line));
    }
}

void ScriptTracer::ThrowArgType(int index, const VarTypeValue* value, int line)
{
    Halvo::AutoStr message;
    message.Print("Argument #%d has incorrect type", index);
    throw static_cast<const char*>(MainParser::BuildErrorString(
        message.Str, value ? CodeParserBase::TypeName(value->Type) : nullptr, line));
}

// Records are accepted too, because they keep their row index in Int. A position outside the list
// leaves v null and throws without a type name.
int64_t ScriptTracer::ArgInt(int index, VarArgs* arguments, int line)
{
    const VarTypeValue* v =
        arguments && index >= 0 && index < arguments->Count ? arguments->Items[index].Ptr : nullptr;
    if (v && (v->Type == VAR_TYPE_INTEGER || v->Type == VAR_TYPE_RECORD)) return v->Int;
    ThrowArgType(index, v, line);
}

double ScriptTracer::ArgDouble(int index, VarArgs* arguments, int line)
{
    const VarTypeValue* v =
        arguments && index >= 0 && index < arguments->Count ? arguments->Items[index].Ptr : nullptr;
    // Dbl and Int share storage, so an integer must not be read here: its bits would be taken for
    // a double. It throws instead.
    if (v && v->Type == VAR_TYPE_DOUBLE) return v->Dbl;
    ThrowArgType(index, v, line);
}

const char* ScriptTracer::GetVarValString(const VarTypeValue& value, int line)
{
    Halvo::AutoStr text;
    switch (value.Type)
    {
        case VAR_TYPE_STRING:
            return value.Str;
        // Integers are shown whole: a 32-bit cut misprints trace keys and times.
        case VAR_TYPE_INTEGER:
            text.Print("%" PRId64, value.Int);
            break;
        case VAR_TYPE_DOUBLE:
            text.Print("%f", value.Dbl);
            // %f writes large numbers out in full: 1e300 takes 301 digits before the point. Only
            // the first 50 characters are kept.
            if (text.Len > 50)
            {
                text.Str[50] = 0;
                text.SetLen(50);
            }
            break;
        case VAR_TYPE_ARRAY:
            if (!value.Array)
                text.Copy("Array type.Size:0");
            else
                text.Print("Array type.Size:%d", value.Array->Count);
            break;
        case VAR_TYPE_HANDLER:
            // A handler value without its handle throws instead of giving a text; the next line
            // relies on that.
            if (!value.Handle) ThrowWarning("Main handler error ", " line ", line);
            text.Print("Handler type. Lib index:%d", value.Handle->LibIndex);
            break;
        case VAR_TYPE_RECORD:
            text.Print("Record type.Row index:%" PRId64, value.Int);
            break;
        case VAR_TYPE_CSV_FILE:
            text.Print("Csv file type.File path:%s", value.Csv && value.Csv->Path ? value.Csv->Path : "");
            break;
        default:
            return value.Str;
    }
    return text.Str;
}

void ScriptTracer::PrintTreeInfo(ANTLR3_BASE_TREE_struct* node, int depth)
{
    // Reading a node's text makes a string in the parser's factory, so the
    // texts are fetched only when the record is written.
    if (!node || !Halvo::TQ::Sys.Passes(2)) return;
    pANTLR3_STRING text = node->getText(node);
    // The empty string padded to depth * 4 makes the indent, so a node at depth 3 starts 12 spaces
    // in.
    Halvo::TQ::Print(Halvo::TQ::Sys, 0, 2, "PrintTreeInfo", "%*s Type: %u Line: %u Index: %d Text: %s",
                     depth * 4, "", node->getType(node), node->getLine(node),
                     static_cast<int>(node->getChildIndex(node)),
                     text && text->chars ? reinterpret_cast<const char*>(text->chars) : "");
}
