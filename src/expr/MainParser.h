#pragma once
// Text helpers shared by the expression engines: error texts, quote removal,
// value clean-up and number-to-text conversions.

#include "ScriptValue.h"

// The conversions of tostring(); equal to the script constants CONVERSION_*.
enum ToStringFormat : int
{
    CONVERSION_INT = 0,
    CONVERSION_FLOAT = 1,
    CONVERSION_IP_ADDR = 2,
    CONVERSION_DATE = 3,
    CONVERSION_TIME = 4,
    CONVERSION_TIME_MICRO = 5,
    CONVERSION_TIME_MILLI = 6,
    CONVERSION_TIME_SECOND = 7,
    CONVERSION_DATE_TIME = 8,
};

class MainParser
{
public:
    // "Error: <message> <name>, Line: <line>" in a scratch buffer; the blank
    // after the message stands even without a name.
    static char* BuildErrorString(const char* message, const char* name, int line);
    // Deletes every occurrence of quote from text, in place.
    static char* RemoveQuotes(char* text, char quote);
    // Releases the array of the value the slot aims at and clears it; with
    // undefine the value becomes undefined. An undefined value is left alone.
    static void ClearPointerData(VarPointer& slot, bool undefine);
    // Releases the arrays of the scope's variables, then the scope.
    static void DeleteVarArray(VarScope* scope);
    // Releases an array object (elements with free, object with delete).
    static void ReleaseArray(VarArray* array);
    // The text of a number in a scratch buffer, or null for a format outside
    // 0 to 8, for a value that is no number, and for a double that has no
    // 64-bit integer value where the format needs one.
    static char* ToString(const VarTypeValue* value, int format);
    // The double truncated toward zero when it lies within the signed 64-bit
    // range (NaN does not); false otherwise.
    static bool DoubleToInt64(double d, int64_t& out);
    // A number literal as both languages write it: hexadecimal, decimal (a
    // leading 0 reads octal), with one dot a double, with three dots an IPv4
    // address (zero-extended). Integers keep all 64 bits; false for two or
    // four and more dots and for values beyond 64 bits.
    static bool NumberLiteral(const char* text, VarTypeValue& out);
};
