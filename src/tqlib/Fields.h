#pragma once
// The record fields, their display formats and their parameters.

#include <cstdint>

enum FIELD : int32_t
{
    FIELD_STIME,
    FIELD_IP,
    FIELD_PROT,
    FIELD_HOST,
    FIELD_FLAGS,
    FIELD_TIME,
    FIELD_SEQ,
    FIELD_NODE,
    FIELD_PID,
    FIELD_PNAME,
    FIELD_TID,
    FIELD_TNAME,
    FIELD_LEVEL,
    FIELD_TQNAME,
    FIELD_TQKEY,
    FIELD_FILE,
    FIELD_LINE,
    FIELD_FUNC,
    FIELD_TEXT,
    FIELD_STR1,
    FIELD_NEST,
    FIELD_ETIME,
    FIELD_COUNT,
    FIELD_NUM1,
    FIELD_NUM2,
    FIELD_Nums
};

// The ten string slots of a record image.
enum TQFLD : int32_t
{
    TQFLD_HOST,
    TQFLD_NODE,
    TQFLD_PNAME,
    TQFLD_TNAME,
    TQFLD_TQNAME,
    TQFLD_FILE,
    TQFLD_FUNC,
    TQFLD_TEXT,
    TQFLD_STR1,
    TQFLD_SPARE,
    TQFLD_Nums
};

enum FIELDFORMAT : int32_t
{
    FIELDFORMAT_STR,
    FIELDFORMAT_INT,
    FIELDFORMAT_HEX,
    FIELDFORMAT_IP,
    FIELDFORMAT_MINUTES,
    FIELDFORMAT_SECONDS,
    FIELDFORMAT_MILLISECONDS,
    FIELDFORMAT_MICROSECONDS,
    FIELDFORMAT_DECIMAL1,
    FIELDFORMAT_DECIMAL2,
    FIELDFORMAT_DECIMAL3,
    FIELDFORMAT_DECIMAL4,
    FIELDFORMAT_DECIMAL5,
    FIELDFORMAT_DECIMAL6,
    FIELDFORMAT_Nums
};

struct EnumTableRow
{
    const char* Key;
    const char* Text;
};

extern const EnumTableRow enumTable_FIELD[FIELD_Nums];
extern const EnumTableRow enumTable_FIELDFORMAT[FIELDFORMAT_Nums];

struct FieldParams
{
    int32_t Kind;  // 0 string, 1 number, 2 64-bit number
    int32_t Slot;  // string slot, -1 for numbers
    int32_t Width; // column width in characters
};

extern const FieldParams fieldsParams[FIELD_Nums];

inline bool fieldIsValid(int f)
{
    return f >= 0 && f < FIELD_Nums;
}
inline bool fieldIsString(int f)
{
    return fieldsParams[f].Kind == 0;
}

// The field whose key is exactly key, or -1.
int fieldFromKey(const char* key);
