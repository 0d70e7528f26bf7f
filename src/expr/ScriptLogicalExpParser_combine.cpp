// Combining the two operands of a binary operator, and the hits that a true
// test records for highlighting. Two integers stay exact: they compare and
// compute as signed 64-bit values, so that keys above 2^53 keep apart.

#include "ScriptLogicalExpParser.h"

#include "LogicalExpTokens.h"
#include "MainParser.h"
#include "regexp.h"
#include "str.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

namespace
{

// Decides what a binary operator does with two walked operands and which field's cell a true
// result highlights. Combine brings the operands to a common form, changing a and b in place, then
// sends comparisons to Compare and arithmetic, && and || to Numeric; joining and text matching it
// does itself. RecordHit has to come after Combine, since it reads the converted operands and the
// note Combine filled. In a string value Int is no number but the quoting flag that Compare tests:
// 1 from a single-quoted literal, 0 from a double-quoted one or a converted number.
bool isValue(const VarTypeValue& v)
{
    return v.Type == VAR_TYPE_STRING || v.Type == VAR_TYPE_INTEGER || v.Type == VAR_TYPE_DOUBLE;
}

VarTypeValue intValue(int64_t v)
{
    VarTypeValue r;
    r.SetInt(v);
    return r;
}

} // namespace

// Turns a number into text in place. A number that already carries a text, such as a field's
// display string or a literal's prepared one, takes that, so a comparison sees what the cell
// shows. A computed number is formatted here, 1.5 as "1.500000".
void ScriptLogicalExpParser::ToText(VarTypeValue& v) const
{
    if (v.Type == VAR_TYPE_STRING) return;
    if (v.Str)
    {
        v.SetString(v.Str, 0);
        return;
    }
    Halvo::AutoStr text;
    if (v.Type == VAR_TYPE_DOUBLE)
        text.Print("%lf", v.Dbl);
    else
        text.Print("%" PRId64, v.Int);
    v.SetString(text.Str, 0);
}

// Two integers give an integer or fail on overflow; one double operand moves the arithmetic to
// double, so 7 / 2 gives 3 while 7 / 2.0 gives 3.5.
VarTypeValue ScriptLogicalExpParser::Numeric(uint32_t op, const VarTypeValue& a, const VarTypeValue& b) const
{
    if (!a.IsNumber() || !b.IsNumber()) Fail("This operation only with numbers");
    const bool ints = a.Type == VAR_TYPE_INTEGER && b.Type == VAR_TYPE_INTEGER;
    switch (op)
    {
        // For && and || WalkBinary comes here when the left operand did not settle the result.
        // That is why 0.5 && 1 fails on the floating operand, while 0.5 || 1 was answered before.
        case LE_AND:
        case LE_OR:
        case LE_BIT_AND:
        case LE_BIT_OR:
            if (!ints) Fail("Operand cannot be floating number");
            if (op == LE_BIT_AND) return intValue(a.Int & b.Int);
            if (op == LE_BIT_OR) return intValue(a.Int | b.Int);
            if (op == LE_AND) return intValue(a.Int != 0 && b.Int != 0);
            return intValue(a.Int != 0 || b.Int != 0);
        default:
            break;
    }
    if (ints)
    {
        int64_t r = 0;
        bool overflow = false;
        switch (op)
        {
            case LE_ONLY_PLUS:
                overflow = __builtin_add_overflow(a.Int, b.Int, &r);
                break;
            case LE_ONLY_MINUS:
                overflow = __builtin_sub_overflow(a.Int, b.Int, &r);
                break;
            case LE_ONLY_MUL:
                overflow = __builtin_mul_overflow(a.Int, b.Int, &r);
                break;
            case LE_ONLY_DIV:
            case LE_ONLY_MOD:
                // Has to precede the division below: dividing an integer by zero is undefined
                // behaviour.
                if (b.Int == 0) Fail("Divide by zero");
                if (b.Int == -1)
                {
                    // INT64_MIN / -1 does not fit; x % -1 is always 0.
                    overflow = op == LE_ONLY_DIV && a.Int == INT64_MIN;
                    r = op == LE_ONLY_DIV ? (overflow ? 0 : -a.Int) : 0;
                }
                else
                    r = op == LE_ONLY_DIV ? a.Int / b.Int : a.Int % b.Int;
                break;
            // Computed in double and converted back, 2 to the power 10 giving 1024; a result that
            // does not convert ends as "Number error".
            case LE_ONLY_POWER:
                overflow = !MainParser::DoubleToInt64(
                    pow(static_cast<double>(a.Int), static_cast<double>(b.Int)), r);
                break;
            default:
                break;
        }
        if (overflow) Fail("Number error");
        return intValue(r);
    }
    const double x = a.AsDouble();
    const double y = b.AsDouble();
    double r = 0.0;
    switch (op)
    {
        case LE_ONLY_PLUS:
            r = x + y;
            break;
        case LE_ONLY_MINUS:
            r = x - y;
            break;
        case LE_ONLY_MUL:
            r = x * y;
            break;
        case LE_ONLY_DIV:
            if (y == 0.0) Fail("Divide by zero");
            r = x / y;
            break;
        case LE_ONLY_MOD:
            if (y == 0.0) Fail("Divide by zero");
            r = fmod(x, y);
            break;
        case LE_ONLY_POWER:
            r = pow(x, y);
            break;
        default:
            break;
    }
    VarTypeValue v;
    v.SetDouble(r);
    return v;
}

// Reduces the operands to a sign, negative, zero or positive, which the operator then reads; NaN
// and == between texts return earlier. Combine has made both operands numbers or both strings, so
// the else branch means two strings.
VarTypeValue ScriptLogicalExpParser::Compare(uint32_t op, const VarTypeValue& a, const VarTypeValue& b) const
{
    int sign = 0;
    if (a.IsNumber() && b.IsNumber())
    {
        if (a.Type == VAR_TYPE_INTEGER && b.Type == VAR_TYPE_INTEGER)
            sign = a.Int < b.Int ? -1 : (a.Int > b.Int ? 1 : 0);
        else
        {
            const double x = a.AsDouble();
            const double y = b.AsDouble();
            if (op == LE_NOT_EQUAL) return intValue(x != y);
            // Without this return a NaN would leave sign at 0, and ==, <= and >= would hold.
            if (!(x == y || x < y || x > y)) return intValue(0); // NaN: only != holds
            sign = x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    else
    {
        const char* s = a.Str ? a.Str : "";
        const char* t = b.Str ? b.Str : "";
        if (op == LE_EQUAL)
        {
            // Double-quoted texts are patterns; a single-quoted literal on
            // either side asks for the exact text.
            if (a.Int == 0 && b.Int == 0) return intValue(Halvo::StrBase::wildcmp(s, t, MatchCaseFlag));
            return intValue((MatchCaseFlag ? strcmp(s, t) : Halvo::StrBase::strcicmp(s, t)) == 0);
        }
        sign = MatchCaseFlag ? strcmp(s, t) : Halvo::StrBase::strcicmp(s, t);
    }
    switch (op)
    {
        case LE_EQUAL:
            return intValue(sign == 0);
        case LE_NOT_EQUAL:
            return intValue(sign != 0);
        case LE_LESS:
            return intValue(sign < 0);
        case LE_LESS_OR_EQUAL:
            return intValue(sign <= 0);
        case LE_GREATER:
            return intValue(sign > 0);
        default:
            return intValue(sign >= 0);
    }
}

VarTypeValue ScriptLogicalExpParser::Combine(const Node& n, VarTypeValue& a, VarTypeValue& b,
                                             HitNote& note) const
{
    if (!isValue(a) || !isValue(b)) Fail("Invalid arguments types");
    const uint32_t op = n.Type;
    const bool textOp = LogicalExpIsTextMatch(op);
    // A text operator takes both sides as text, even two numbers. Otherwise conversion happens
    // when exactly one side is a string: 5 == "5" compares texts, and "12" + 3 joins to "123"
    // instead of giving 15.
    if (textOp || (a.Type == VAR_TYPE_STRING) != (b.Type == VAR_TYPE_STRING))
    {
        ToText(a);
        ToText(b);
    }
    if (LogicalExpIsComparison(op)) return Compare(op, a, b);
    if (op == LE_ONLY_PLUS && a.Type == VAR_TYPE_STRING && b.Type == VAR_TYPE_STRING)
    {
        Halvo::AutoStr text;
        text.Add(a.Str ? a.Str : "");
        text.Add(b.Str ? b.Str : "");
        VarTypeValue r;
        r.SetString(text.Str, 0);
        return r;
    }
    if (!textOp) return Numeric(op, a, b);
    if (a.Type != VAR_TYPE_STRING || b.Type != VAR_TYPE_STRING) Fail("This operation only with strings");
    const char* s = a.Str ? a.Str : "";
    const char* t = b.Str ? b.Str : "";
    bool matched = false;
    if (op == LE_SUBST)
    {
        // Prepare built the finder for a literal right side; a computed one is searched for
        // directly. The result points into s: "plor" in "explorer" is noted at offset 2 with
        // length 4.
        const char* found = n.Finder ? n.Finder->Find(s) : TextFinder::Find(s, t, MatchCaseFlag);
        if (found)
        {
            matched = true;
            note.Source = found;
            note.Length = static_cast<int32_t>(n.Finder ? n.Finder->Length() : strlen(t));
        }
    }
    else if (op == LE_WILDCMP)
        matched = Halvo::StrBase::wildcmp(s, t, MatchCaseFlag);
    else if (n.Entry && n.Entry->Regex)
    {
        const MatchResult result = n.Entry->Regex->MatchExact(s, static_cast<int>(strlen(s)));
        // neither a match nor a no-match: the whole operation must stop, so
        // this is no walk error that the plain search would then decide
        if (result.GaveUp()) throw RegexGaveUp();
        matched = result.IsMatched() != 0;
    }
    // These operators mark the whole cell, so the note takes s from its start and Length stays -1,
    // meaning the full text.
    if (matched && op != LE_SUBST) note.Source = s;
    return intValue(matched ? 1 : 0);
}

// Called after each combined operation, arithmetic included; nodes without a field as direct child
// leave at the first check, which also keeps a Field of -1 from being used as an index. A later
// true test on the same field overwrites the earlier hit.
void ScriptLogicalExpParser::RecordHit(int node, const VarTypeValue& result, const VarTypeValue& a,
                                       const VarTypeValue& b, const HitNote& note)
{
    const Node& n = Nodes[node];
    if (result.Int == 0 || !n.Entry || n.Entry->FieldNode < 0) return;
    // Directly under a NOT, a true test counts against the record, so there is nothing to
    // highlight.
    if (n.Parent >= 0 && Nodes[n.Parent].Type == LE_NOT) return;
    HitEntry& h = Hits[n.Entry->Field];
    HitMask |= 1u << n.Entry->Field;
    h.Hit = 1;
    // Drops the text built for an earlier hit, so that HitText makes it anew from the new source.
    h.Text = nullptr;
    if (LogicalExpIsTextMatch(n.Type))
    {
        h.Kind = n.Type == LE_SUBST ? SCRIPT_HIT_PART : SCRIPT_HIT_CELL;
        h.Source = note.Source;
        h.Length = note.Length;
        return;
    }
    // The operand that came from the field, as it stands after conversion.
    const VarTypeValue& operand = n.Entry->FieldNode == Children[static_cast<size_t>(n.FirstChild)] ? a : b;
    h.Kind = SCRIPT_HIT_CELL;
    if (operand.Type == VAR_TYPE_STRING)
    {
        h.Source = operand.Str ? operand.Str : "";
        h.Length = -1;
    }
    else
    {
        h.Source = nullptr;
        h.Number = operand;
    }
}
