/*
 * Holds the names and parameters of the fields and formats in tables indexed by their enum values,
 * and finds a field by its key.
 */
#include "Fields.h"

#include <cstring>

// Rows must follow FIELD exactly. One left out would shift those after it and leave a null Key at
// the end, which the strcmp in fieldFromKey cannot take.
const EnumTableRow enumTable_FIELD[FIELD_Nums] = {
    {"STIME", "Server Time"}, {"IP", "IP addr"},      {"PROT", "Protocol"}, {"HOST", "Host"},
    {"FLAGS", "Flags"},       {"TIME", "Time"},       {"SEQ", "Seq#"},      {"NODE", "Node"},
    {"PID", "PID"},           {"PNAME", "Process"},   {"TID", "TID"},       {"TNAME", "Thread"},
    {"LEVEL", "Level"},       {"TQNAME", "TQ Name"},  {"TQKEY", "TQ Key"},  {"FILE", "File"},
    {"LINE", "Line"},         {"FUNC", "Function"},   {"TEXT", "Text"},     {"STR1", "Str1"},
    {"NEST", "Nesting"},      {"ETIME", "Exec Time"}, {"COUNT", "Count"},   {"NUM1", "Num1"},
    {"NUM2", "Num2"},
};

const EnumTableRow enumTable_FIELDFORMAT[FIELDFORMAT_Nums] = {
    {"STR", "String"},
    {"INT", "Integer"},
    {"HEX", "Hexadecimal: 0x123ABC"},
    {"IP", "IP4 addr: 192.168.1.2"},
    {"MINUTES", "Time: [DATE] hh:mm"},
    {"SECONDS", "Time: [DATE] hh:mm:ss"},
    {"MILLISECONDS", "Time: [DATE] hh:mm:ss.xxx"},
    {"MICROSECONDS", "Time: [DATE] hh:mm:ss.xxxxxx"},
    {"DECIMAL1", "Decimal-1: 123456789.0"},
    {"DECIMAL2", "Decimal-2: 12345678.90"},
    {"DECIMAL3", "Decimal-3: 1234567.890"},
    {"DECIMAL4", "Decimal-4: 123456.7890"},
    {"DECIMAL5", "Decimal-5: 12345.67890"},
    {"DECIMAL6", "Decimal-6: 1234.567890"},
};

// Rows follow FIELD, and string slots follow TQFLD: row 9, PNAME, is {0, 2, 14}, a string in slot
// 2, 14 characters wide.
const FieldParams fieldsParams[FIELD_Nums] = {
    {2, -1, 29}, {1, -1, 16}, {1, -1, 4},  {0, 0, 14},  {1, -1, 7}, {2, -1, 32}, {1, -1, 12},
    {0, 1, 14},  {2, -1, 22}, {0, 2, 14},  {2, -1, 22}, {0, 3, 14}, {1, -1, 4},  {0, 4, 14},
    {2, -1, 22}, {0, 5, 20},  {1, -1, 8},  {0, 6, 20},  {0, 7, 90}, {0, 8, 16},  {1, -1, 4},
    {1, -1, 8},  {1, -1, 4},  {1, -1, 10}, {1, -1, 10},
};

int fieldFromKey(const char* key)
{
    if (!key) return -1;
    // The row index is the field, and case matters: PID gives 8, pid gives -1.
    for (int f = 0; f < FIELD_Nums; ++f)
        if (strcmp(enumTable_FIELD[f].Key, key) == 0) return f;
    return -1;
}
