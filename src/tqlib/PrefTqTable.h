#pragma once
// The data preferences of one record table: current row, time origin, the
// outline fields and one display format per field. The settings store loads
// and saves them; the record store only reads and updates them.

#include "Fields.h"

#include <cstdint>

struct PrefTqTableAuxTree
{
    int32_t TreeLevel1Field = FIELD_TNAME;
    int32_t TreeLevel2Field = FIELD_TQNAME;
};

struct PrefTqTableFields
{
    FIELDFORMAT format[FIELD_Nums];
};

struct PrefTqTable
{
    int32_t CurPossition = -1;
    bool Editable = false;
    bool NormalizeTime = true;
    int64_t Time0 = 0;
    int32_t Time0Index = -1;
    PrefTqTableAuxTree AuxTree;
    PrefTqTableFields Fields = DefaultFormats();

    static constexpr PrefTqTableFields DefaultFormats()
    {
        return {{FIELDFORMAT_MILLISECONDS, FIELDFORMAT_INT,          FIELDFORMAT_INT, FIELDFORMAT_STR,
                 FIELDFORMAT_HEX,          FIELDFORMAT_MICROSECONDS, FIELDFORMAT_INT, FIELDFORMAT_STR,
                 FIELDFORMAT_INT,          FIELDFORMAT_STR,          FIELDFORMAT_INT, FIELDFORMAT_STR,
                 FIELDFORMAT_INT,          FIELDFORMAT_STR,          FIELDFORMAT_HEX, FIELDFORMAT_STR,
                 FIELDFORMAT_INT,          FIELDFORMAT_STR,          FIELDFORMAT_STR, FIELDFORMAT_STR,
                 FIELDFORMAT_INT,          FIELDFORMAT_DECIMAL6,     FIELDFORMAT_INT, FIELDFORMAT_INT,
                 FIELDFORMAT_INT}};
    }
};

// The program's default table preferences, copied into every new table;
// constant-initialized, so nothing runs before main.
extern PrefTqTable prefTqTable;
