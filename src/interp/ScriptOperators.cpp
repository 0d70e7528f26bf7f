// The operators on values: comparisons, arithmetic in 64-bit integers or
// doubles (a result that does not fit is "Number error"), joins and the
// text matches. A number meeting a text, or a text operator, is used as its
// text.

#include "ScriptOperators.h"

#include "MainParser.h"
#include "TqScriptTypes.h"
#include "str.h"

#include <cinttypes>
#include <cmath>
#include <cstring>

VarValue ScriptOperators::NumberText(const VarValue& number) const
{
    // The new value shares the existing text, so its reference count goes up before Adopt takes a
    // reference over. Without that, two values would own one reference.
    if (number.Text) return VarValue::Adopt((++number.Text->Refs, number.Text), 1);
    char buffer[64];
    // Doubles print with six decimals, so 2.5 without a text of its own becomes "2.500000".
    if (number.Type == VAR_TYPE_DOUBLE)
        snprintf(buffer, sizeof(buffer), "%lf", number.Dbl);
    else
        snprintf(buffer, sizeof(buffer), "%" PRId64, number.Int);
    return VarValue::String(buffer, strlen(buffer), 1);
}

// Changes the operands in place, so the caller sees the texts afterwards. Anything but a text or a
// number ends the run here, before an operator looks at it.
bool ScriptOperators::PrepareOperands(uint32_t op, VarValue& left, VarValue& right) const
{
    const bool leftOk = left.Type == VAR_TYPE_STRING || left.IsNumber();
    const bool rightOk = right.Type == VAR_TYPE_STRING || right.IsNumber();
    if (!leftOk || !rightOk) Fail("Invalid arguments types");
    const bool textOperator = op == TQS_REGEXP || op == TQS_SUBST || op == TQS_WILDCMP;
    bool numberText = false;
    // A left number facing a text becomes text even for plus: 5 and "a" reach the join in
    // Calculate as "5" and "a" and give "5a".
    if (left.IsNumber() && (right.Type == VAR_TYPE_STRING || textOperator))
    {
        left = NumberText(left);
        numberText = true;
    }
    if (right.IsNumber() && (op == TQS_SUBST || op == TQS_WILDCMP))
    {
        right = NumberText(right);
        numberText = true;
    }
    return numberText;
}

// Prepares the operands first, because the later choices depend on their types. Comparisons, the
// join and the text matches are settled here, and what is left goes to Numeric, which refuses
// texts.
VarValue ScriptOperators::Calculate(uint32_t op, VarValue& left, VarValue& right) const
{
    const bool numberText = PrepareOperands(op, left, right);
    switch (op)
    {
        case TQS_EQUAL:
        case TQS_NOT_EQUAL:
        case TQS_GREATER:
        case TQS_GREATER_OR_EQUAL:
        case TQS_LESS:
        case TQS_LESS_OR_EQUAL:
            return Compare(op, left, right, numberText);
        case TQS_ONLY_PLUS:
            // The type of the left operand decides between join and sum. A left number before a
            // text has already been turned, so a left number here means that both are numbers, and
            // the case falls out to Numeric.
            if (left.Type == VAR_TYPE_STRING)
            {
                // A right number is rebuilt from its bare value, so NumberText prints it instead
                // of reusing the text it was read from. A double literal 1.50 therefore joins as
                // "1.500000" on the right, but as "1.50" on the left if it still has its text.
                const VarValue tail =
                    right.IsNumber()
                        ? NumberText(VarValue(right.Type == VAR_TYPE_DOUBLE ? VarValue::Double(right.Dbl)
                                                                            : VarValue::Integer(right.Int)))
                        : right;
                // The block is sized by both lengths and the tail goes in behind the left text:
                // "ab" and "cde" need 5 characters, with the tail copied to offset 2. Adopt then
                // takes over the new block's reference.
                CountedText* joined = CountedText::Allocate(left.Len() + tail.Len());
                if (!joined) Fail("Allocation overflow");
                memcpy(joined->Chars, left.Str(), left.Len());
                memcpy(joined->Chars + left.Len(), tail.Str(), tail.Len());
                return VarValue::Adopt(joined);
            }
            break;
        case TQS_SUBST:
        case TQS_WILDCMP:
            if (left.Type != VAR_TYPE_STRING || right.Type != VAR_TYPE_STRING)
                Fail("This operation only with strings");
            // Looks for the right text inside the left one, with case always significant. An empty
            // right text is found in any left text and gives 1.
            if (op == TQS_SUBST) return VarValue::Integer(strstr(left.Str(), right.Str()) ? 1 : 0);
            return VarValue::Integer(Halvo::StrBase::wildcmp(left.Str(), right.Str(), MatchCase) ? 1 : 0);
        default:
            break;
    }
    return Numeric(op, left, right);
}

// Reduces both operands to a sign of -1, 0 or 1, then lets the operator read that sign. Mixed
// operands that PrepareOperands left as a text and a number are refused.
VarValue ScriptOperators::Compare(uint32_t op, const VarValue& left, const VarValue& right,
                                  bool numberText) const
{
    int sign = 0;
    if (left.IsNumber() && right.IsNumber())
    {
        // Two integers are compared as they are, since a double cannot tell 9007199254740993 from
        // 9007199254740992.
        if (left.Type == VAR_TYPE_INTEGER && right.Type == VAR_TYPE_INTEGER)
            sign = left.Int < right.Int ? -1 : left.Int > right.Int ? 1 : 0;
        else
        {
            const double l = left.AsDouble(), r = right.AsDouble();
            sign = l < r ? -1 : l > r ? 1 : 0;
            // NaN compares equal to nothing.
            if (l != l || r != r) return VarValue::Integer(op == TQS_NOT_EQUAL ? 1 : 0);
        }
    }
    else if (left.Type == VAR_TYPE_STRING && right.Type == VAR_TYPE_STRING)
    {
        // Equality of two plain texts is a wildcard match, but once a number is involved it is an
        // exact comparison. Only TQS_EQUAL takes the wildcard path, so TQS_NOT_EQUAL is not simply
        // its opposite.
        const bool carriesNumber = numberText || left.Int != 0 || right.Int != 0;
        if (op == TQS_EQUAL && !carriesNumber)
            return VarValue::Integer(Halvo::StrBase::wildcmp(left.Str(), right.Str(), MatchCase) ? 1 : 0);
        // Texts are ordered by their characters, not by numeric value: "10" comes before "9".
        sign = strcmp(left.Str(), right.Str());
        sign = sign < 0 ? -1 : sign > 0 ? 1 : 0;
    }
    else
        Fail("Invalid arguments types");
    bool result = false;
    switch (op)
    {
        case TQS_EQUAL:
            result = sign == 0;
            break;
        case TQS_NOT_EQUAL:
            result = sign != 0;
            break;
        case TQS_GREATER:
            result = sign > 0;
            break;
        case TQS_GREATER_OR_EQUAL:
            result = sign >= 0;
            break;
        case TQS_LESS:
            result = sign < 0;
            break;
        default:
            result = sign <= 0;
            break;
    }
    return VarValue::Integer(result ? 1 : 0);
}

// Stays in integers only when both operands are integers; one double moves the whole operation to
// doubles. So 7 / 2 gives 3 and 7 / 2.0 gives 3.5.
VarValue ScriptOperators::Numeric(uint32_t op, const VarValue& left, const VarValue& right) const
{
    if (!left.IsNumber() || !right.IsNumber()) Fail("This operation only with numbers");
    const bool integers = left.Type == VAR_TYPE_INTEGER && right.Type == VAR_TYPE_INTEGER;
    // Both operands are already values here, so nothing is short-circuited. The logical pair gives
    // 0 or 1 and the bit pair gives the bits: for 6 and 3, TQS_AND gives 1 and TQS_BIT_AND gives
    // 2.
    if (op == TQS_AND || op == TQS_OR || op == TQS_BIT_AND || op == TQS_BIT_OR)
    {
        if (!integers) Fail("Operand cannot be floating number");
        switch (op)
        {
            case TQS_AND:
                return VarValue::Integer(left.Int != 0 && right.Int != 0 ? 1 : 0);
            case TQS_OR:
                return VarValue::Integer(left.Int != 0 || right.Int != 0 ? 1 : 0);
            case TQS_BIT_AND:
                return VarValue::Integer(left.Int & right.Int);
            default:
                return VarValue::Integer(left.Int | right.Int);
        }
    }
    if (integers)
    {
        const int64_t a = left.Int, b = right.Int;
        int64_t r = 0;
        switch (op)
        {
            case TQS_ONLY_PLUS:
                // The checked builtins report a result outside 64 bits, where plain signed
                // arithmetic would be undefined.
                if (__builtin_add_overflow(a, b, &r)) Fail("Number error");
                return VarValue::Integer(r);
            case TQS_ONLY_MINUS:
                if (__builtin_sub_overflow(a, b, &r)) Fail("Number error");
                return VarValue::Integer(r);
            case TQS_ONLY_MUL:
                if (__builtin_mul_overflow(a, b, &r)) Fail("Number error");
                return VarValue::Integer(r);
            case TQS_ONLY_DIV:
                if (b == 0) Fail("Divide by zero");
                // The quotient would be 2^63, one more than the largest int64_t.
                if (a == INT64_MIN && b == -1) Fail("Number error");
                return VarValue::Integer(a / b);
            case TQS_ONLY_MOD:
                if (b == 0) Fail("Divide by zero");
                // Any integer modulo -1 is 0. Answering directly avoids INT64_MIN % -1, which is
                // undefined in C++.
                return VarValue::Integer(b == -1 ? 0 : a % b);
            default:
            {
                // Operators not listed above are taken as a power. It is computed in double, so
                // large results carry only a double's precision, and one that DoubleToInt64
                // rejects ends the run.
                int64_t power;
                if (!MainParser::DoubleToInt64(pow(static_cast<double>(a), static_cast<double>(b)), power))
                    Fail("Number error");
                return VarValue::Integer(power);
            }
        }
    }
    const double a = left.AsDouble(), b = right.AsDouble();
    switch (op)
    {
        case TQS_ONLY_PLUS:
            return VarValue::Double(a + b);
        case TQS_ONLY_MINUS:
            return VarValue::Double(a - b);
        case TQS_ONLY_MUL:
            return VarValue::Double(a * b);
        case TQS_ONLY_DIV:
            // Refused by hand, since floating-point division would give infinity or NaN instead of
            // an error; -0.0 is caught as well.
            if (b == 0.0) Fail("Divide by zero");
            return VarValue::Double(a / b);
        case TQS_ONLY_MOD:
            if (b == 0.0) Fail("Divide by zero");
            return VarValue::Double(fmod(a, b));
        default:
            return VarValue::Double(pow(a, b));
    }
}
