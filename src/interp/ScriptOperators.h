#pragma once
// The binary operators of the script language on values, apart from the
// pattern match (which stores its groups into variables). uint32_t op is the
// operator's token type.

#include "ScriptNode.h"
#include "VarValue.h"

#include <cstdint>

class ScriptOperators
{
public:
    // Errors are reported at the run's current line.
    explicit ScriptOperators(const int& line) : Line(line) {}

    // Checks the operand types and turns numbers into texts where the
    // operator takes texts; true when a number was turned.
    bool PrepareOperands(uint32_t op, VarValue& left, VarValue& right) const;
    // Any operator but the pattern match; its operands may be turned.
    VarValue Calculate(uint32_t op, VarValue& left, VarValue& right) const;
    // The arithmetic and logical operators on numbers.
    VarValue Numeric(uint32_t op, const VarValue& left, const VarValue& right) const;
    VarValue Compare(uint32_t op, const VarValue& left, const VarValue& right, bool numberText) const;
    // The number's text (the text it was read from, when it has one).
    VarValue NumberText(const VarValue& number) const;

private:
    [[noreturn]] void Fail(const char* message) const { ScriptFail(message, nullptr, Line); }

    const int& Line;
    const bool MatchCase = true;
};
