// Expressions: literals, variable references, conversions, tostring, the
// unary and binary operators and pattern matches. Integers are 64-bit; a
// result that does not fit is "Number error".

#include "CodeParser.h"

#include "MainParser.h"
#include "ScriptTracer.h"
#include "TqScriptTypes.h"
#include "regexp.h"
#include "str.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdlib>

// A number that could not be read fails only when it is evaluated, so one in a branch that is
// never taken does not end the run.
void CodeParser::EvalLiteral(ScriptNode* node)
{
    if (node->BadNumber) Fail("Number error");
    Push(node->Literal);
}

void CodeParser::EvalIdent(ScriptNode* node)
{
    if (node->Type == TQS_IDENT)
    {
        GetVar(node->Sym, false, -1);
        return;
    }
    // The second child is the index part and may be there but empty, which means the whole
    // variable. For a[3] the index is evaluated first, then GetVar receives it with hasIndex set.
    const ScriptNode* tail = node->Kids.size() > 1 ? node->Kids[1] : nullptr;
    if (tail && !tail->Kids.empty())
        GetVar(node->Sym, true, EvalIndex(node->Kids[1]));
    else
        GetVar(node->Sym, false, -1);
}

void CodeParser::EvalArraySize(ScriptNode* node)
{
    // A named constant hides a variable of the same name here, and so is reported as no array.
    VarValue* var = Vars.Constant(node->Sym) >= 0 ? nullptr : Vars.Find(node->Sym, false);
    if (!var || var->Type != VAR_TYPE_ARRAY)
    {
        const std::string message = Vars.Name(node->Sym) + " is not an array";
        Fail(message.c_str());
    }
    Push(VarValue::Integer(static_cast<int64_t>(var->Count())));
}

namespace
{

// "%li" of a text in 64 bits: 0 when no number starts it; false when the
// number does not fit.
bool readInteger(const char* text, int64_t& out)
{
    // strtoll sets errno only on failure, so an ERANGE left by an earlier call would otherwise
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" gives 16, "010" gives 8, and "12abc" stops at
    // 12.
    const long long v = strtoll(text, &end, 0);
    if (errno == ERANGE) return false;
    out = end == text ? 0 : v;
    return true;
}

bool checkedMultiply(int64_t a, int64_t b, int64_t& out)
{
    return !__builtin_mul_overflow(a, b, &out);
}

} // namespace

// Two of the conversions scale a number; the others read a string. Each pops its operand through
// EvalOne and pushes exactly one value.
void CodeParser::EvalConversion(ScriptNode* node)
{
    if (node->Kids.empty()) Fail("Too few arguments for operation");
    const VarValue operand = EvalOne(node->Kids[0], "Too few arguments for operation");
    const uint32_t type = node->Type;
    if (type == TQS_GF_MILLI || type == TQS_GF_SECOND)
    {
        if (!operand.IsNumber()) Fail("This operation is only for numbers");
        // An operand of 5 becomes 5000 or 5000000. An integer product is checked for overflow,
        // while a double is multiplied as it is and stays a double.
        const int64_t factor = type == TQS_GF_MILLI ? 1000 : 1000000;
        if (operand.Type == VAR_TYPE_DOUBLE)
        {
            Push(VarValue::Double(operand.Dbl * static_cast<double>(factor)));
            return;
        }
        int64_t product;
        if (!checkedMultiply(operand.Int, factor, product)) Fail("Number error");
        Push(VarValue::Integer(product));
        return;
    }
    if (operand.Type != VAR_TYPE_STRING) Fail("This operation is only for strings");
    const char* text = operand.Str();
    switch (type)
    {
        case TQS_GF_INT:
        {
            int64_t v;
            if (!readInteger(text, v)) Fail("Number error");
            Push(VarValue::Integer(v));
            break;
        }
        case TQS_GF_DOUBLE:
            // Text that does not start with a number gives 0.0, and anything after the number is
            // ignored.
            Push(VarValue::Double(strtod(text, nullptr)));
            break;
        case TQS_GF_IPADDR:
            Push(VarValue::Integer(static_cast<int64_t>(Halvo::StrBase::str2ip(text))));
            break;
        case TQS_GF_DATETIME:
            Push(VarValue::Integer(Halvo::StrBase::str2time(text)));
            break;
        case TQS_GF_DATE:
            Push(VarValue::Integer(Halvo::StrBase::str2time_dateonly(text)));
            break;
        default:
            Push(VarValue::Integer(Halvo::StrBase::str2time_timeonly(text)));
            break;
    }
}

// The format is evaluated before the value, so the value lies on top of the stack and is popped
// first. Swapping either pair alone would exchange the two.
void CodeParser::EvalToString(ScriptNode* node)
{
    if (node->Kids.size() < 2) Fail("Too few arguments for operation");
    const size_t before = Stack.size();
    MainCycle(node->Kids[1]);
    MainCycle(node->Kids[0]);
    ExpectPushed(before, 2, "Too few arguments for operation");
    const VarValue value = PopValue();
    const VarValue format = PopValue();
    if (!value.IsNumber() || !format.IsNumber()) Fail("Function arguments must be only numbers");
    int64_t code = format.Int;
    // A double format is turned into an integer; one that does not fit becomes -1, which lies
    // outside 0 to 8 and so yields an empty text rather than an error.
    if (format.Type == VAR_TYPE_DOUBLE && !MainParser::DoubleToInt64(format.Dbl, code)) code = -1;
    VarTypeValue raw;
    raw.Type = value.Type;
    raw.Int = value.Int;
    const char* text = code >= 0 && code <= 8 ? MainParser::ToString(&raw, static_cast<int>(code)) : nullptr;
    Push(VarValue::String(text ? text : ""));
}

// A number counts as true only above zero, so NOT of -5 gives 1 and NOT of 0.5 gives 0. A string
// is true when it is not empty, even "0".
void CodeParser::EvalUnary(ScriptNode* node)
{
    if (node->Kids.empty()) Fail("Too few arguments for operation");
    const VarValue operand = EvalOne(node->Kids[0], "Too few arguments for operation");
    if (node->Type == TQS_NOT)
    {
        switch (operand.Type)
        {
            case VAR_TYPE_DOUBLE:
                Push(VarValue::Integer(operand.Dbl <= 0.0 ? 1 : 0));
                return;
            case VAR_TYPE_INTEGER:
                Push(VarValue::Integer(operand.Int < 1 ? 1 : 0));
                return;
            case VAR_TYPE_STRING:
                Push(VarValue::Integer(operand.Len() == 0 ? 1 : 0));
                return;
            default:
                Fail("This operation only with numbers & strings");
        }
    }
    if (operand.Type == VAR_TYPE_DOUBLE)
        Push(VarValue::Double(-operand.Dbl));
    else if (operand.Type == VAR_TYPE_INTEGER)
    {
        // The lowest 64-bit integer has no positive counterpart, so negating it would overflow.
        if (operand.Int == INT64_MIN) Fail("Number error");
        Push(VarValue::Integer(-operand.Int));
    }
    else
        Fail("This operation only with numbers");
}

// OR and AND evaluate the right side only when the left has not settled the answer, so calls and
// matches on the right may not happen. With -2 on the left, AND pushes 0 at once, while OR goes on
// to the right side.
void CodeParser::EvalBinary(ScriptNode* node)
{
    if (node->Kids.size() < 2) Fail("Too few arguments for operation");
    VarValue left = EvalOne(node->Kids[0], "Too few arguments for operation");
    const uint32_t op = node->Type;
    if (op == TQS_OR || op == TQS_AND)
    {
        if (!left.IsNumber()) Fail("This operation only with numbers");
        const double l = left.AsDouble();
        if (op == TQS_OR && l > 0.0)
        {
            Push(VarValue::Integer(1));
            return;
        }
        if (op == TQS_AND && l <= 0.0)
        {
            Push(VarValue::Integer(0));
            return;
        }
    }
    VarValue right = EvalOne(node->Kids[1], "Too few arguments for operation");
    Push(CalculateAllOperations(node, left, right));
}

// A pattern match is kept apart from the other operators because it needs the node, which
// remembers its compiled pattern, and stores into script variables.
VarValue CodeParser::CalculateAllOperations(ScriptNode* node, VarValue& left, VarValue& right)
{
    if (node->Type != TQS_REGEXP) return Operators.Calculate(node->Type, left, right);
    Operators.PrepareOperands(TQS_REGEXP, left, right);
    if (left.Type != VAR_TYPE_STRING || right.Type != VAR_TYPE_STRING)
        Fail("This operation only with strings");
    return MatchRegexp(node, left, right);
}

// Nodes hold plain pointers to expressions that the map owns. They are cleared before the map is
// emptied, or a node meeting its last pattern again would use a destroyed expression.
void CodeParser::ForgetDynamicRegexps()
{
    for (auto& node : Program.Nodes())
    {
        CountedText::Release(node->LastPattern);
        node->LastPattern = nullptr;
        node->LastRegex = nullptr;
    }
    DynamicRegexps.clear();
}

// Looks for the compiled expression on the node first, then in the node's last pattern, then in
// the map for the whole run. The result is 1 or 0; the group texts and their count go into
// variables.
VarValue CodeParser::MatchRegexp(ScriptNode* node, const VarValue& left, const VarValue& right)
{
    const CRegexpT<char>* regex = node->Regex;
    // Compares the bytes, not the pointers, so a pattern built anew in each pass of a loop still
    // skips the map lookup.
    if (!regex && node->LastPattern && node->LastPattern->Len == right.Len() &&
        memcmp(node->LastPattern->Chars, right.Str(), right.Len()) == 0)
        regex = node->LastRegex;
    if (!regex)
    {
        // Each distinct pattern is compiled once per run.
        const std::string pattern(right.Str(), right.Len());
        auto found = DynamicRegexps.find(pattern);
        if (found == DynamicRegexps.end())
        {
            // A full map is emptied whole, and this pattern becomes its first new entry.
            if (DynamicRegexps.size() >= SCRIPT_MAX_REGEXPS) ForgetDynamicRegexps();
            found =
                DynamicRegexps.emplace(pattern, std::make_unique<CRegexpT<char>>(pattern.c_str(), 0)).first;
        }
        regex = found->second.get();
        CountedText::Release(node->LastPattern);
        // The node takes a reference of its own on the pattern text, given back when another
        // pattern replaces it or the expressions are forgotten. The expression's pointer stays
        // valid as the map grows, since the map holds it through a unique_ptr.
        node->LastPattern = right.Text;
        if (right.Text) ++right.Text->Refs;
        node->LastRegex = found->second.get();
    }
    // Set before matching, so a failed match leaves a count of 0, while the group variables keep
    // what an earlier match stored.
    Vars.Set(SymMatchCount, VarValue::Integer(0), true, ScriptVariables::VAR_ASSIGN, -1);
    const MatchResult match =
        regex->MatchExact(left.Str(), static_cast<int>(std::min<size_t>(left.Len(), INT32_MAX)));
    // A spent step budget says nothing about the text: answering "no match"
    // would send the script down the wrong branch without a word.
    if (match.GaveUp()) Fail("Regular expression is too complex");
    if (!match.IsMatched()) return VarValue::Integer(0);
    // All ten are made undefined first, so that a match with two groups does not leave the third
    // from an earlier one standing.
    for (int k = 0; k < 10; ++k)
        Vars.Set(SymGroups[k], VarValue(), true, ScriptVariables::VAR_ASSIGN, -1);
    const int groups = std::min(match.MaxGroupNumber(), 10);
    for (int k = 1; k <= groups; ++k)
    {
        const int start = match.GetGroupStart(k), end = match.GetGroupEnd(k);
        // A group that took no part in the match becomes an empty string, which scripts can tell
        // from the undefined value of a group beyond the count. A group from 3 to 7 gives the four
        // bytes starting at offset 3.
        const bool took = start >= 0 && end >= start;
        Vars.Set(
            SymGroups[k - 1],
            VarValue::String(took ? left.Str() + start : "", took ? static_cast<size_t>(end - start) : 0),
            true, ScriptVariables::VAR_ASSIGN, -1);
    }
    // The count is of groups, at most ten, not of matches: a pattern without groups leaves 0 here
    // although the operation returns 1.
    Vars.Set(SymMatchCount, VarValue::Integer(groups < 0 ? 0 : groups), true, ScriptVariables::VAR_ASSIGN,
             -1);
    return VarValue::Integer(1);
}
