/*
 * Describes the table library to the interpreter and dispatches its calls. Init fills Functions
 * from rowSpecs and registers the library; afterwards Run receives the row number of the function
 * called. Rows that need no table are answered in Run itself, and the others first resolve their
 * handler to a table and then go to DataRun inside Guarded, which turns store exceptions into
 * script errors. RunJoined is a shortcut that reads a field straight from a table row without
 * making a record value.
 */
#include "ScriptTqTable.h"

#include "ScriptArgTypes.h"
#include "CodeParserBase.h"
#include "Fields.h"
#include "ScriptTracer.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <initializer_list>

ScriptTqTable ScriptTqTable::ScriptObj;
LibsFuncsData ScriptTqTable::Functions[ScriptTqTable::Rows];
int ScriptTqTable::LibIndex = -1;

namespace
{

// The values are positions in rowSpecs, and DataRun switches on the same numbers written out, so a
// function inserted in the middle shifts all three. The last one, TQROW_GET_VALUE, is 29, which
// matches Rows = 30.
enum DataRow
{
    TQ_OPEN_LL = 0,
    TQ_SIZE,
    TQ_NAME,
    TQ_SELECT,
    TQ_FILTER,
    TQ_CLEAR_FILTER,
    TQ_CLEAR_BOOKMARK,
    TQ_CLEAR_SELECT,
    TQ_BOOKMARK,
    TQ_SELECTED_COUNT,
    TQ_FILTERED_COUNT,
    TQ_SET_EXPRESSION,
    TQ_FIND_NEXT,
    TQ_FIND_PREV,
    TQ_GET_CUR_ROW,
    TQ_SET_CURRENT_REC,
    TQ_GET_CUR_RECORD,
    TQ_GET_RECORD,
    TQ_JUMP_NEXT,
    TQ_JUMP_PREV,
    TQ_JUMP_NEXT_SELECTION,
    TQ_JUMP_PREV_SELECTION,
    TQ_JUMP_NEXT_BOOKMARK,
    TQ_JUMP_PREV_BOOKMARK,
    TQ_JUMP_NEXT_D_ERROR,
    TQ_JUMP_PREV_D_ERROR,
    TQ_JUMP_NEXT_P_ERROR,
    TQ_JUMP_PREV_P_ERROR,
    TQROW_GET_INDEX,
    TQROW_GET_VALUE,
};

using ScriptArgTypes::H;
using ScriptArgTypes::I;
using ScriptArgTypes::R;
using ScriptArgTypes::S;

// Types may list more entries than MinArgs, and the surplus ones are optional:
// "tqtable.set_expression" needs 2 arguments and describes 4.
struct RowSpec
{
    const char* Name;
    uint32_t Result;
    int MinArgs;
    std::initializer_list<uint32_t> Types;
};

const RowSpec rowSpecs[ScriptTqTable::Rows] = {
    {"tqtable.open_ll", H, 2, {S, I}},
    {"tqtable.size", I, 1, {H}},
    {"tqtable.name", S, 1, {H}},
    {"tqtable.select", I, 3, {H, I, I}},
    {"tqtable.filter", I, 1, {H}},
    {"tqtable.clear_filter", I, 1, {H}},
    {"tqtable.clear_bookmark", I, 1, {H}},
    {"tqtable.clear_select", I, 1, {H}},
    {"tqtable.bookmark", I, 1, {H}},
    {"tqtable.selected_count", I, 1, {H}},
    {"tqtable.filtered_count", I, 1, {H}},
    {"tqtable.set_expression", I, 2, {H, S, I, I}},
    {"tqtable.find_next", I, 1, {H, S}},
    {"tqtable.find_prev", I, 1, {H, S}},
    {"tqtable.get_cur_row", I, 1, {H}},
    {"tqtable.set_current_rec", I, 2, {H, I}},
    {"tqtable.get_cur_record", R, 1, {H}},
    {"tqtable.get_record", R, 2, {H, I}},
    {"tqtable.jump_next", I, 1, {H, S}},
    {"tqtable.jump_prev", I, 1, {H, S}},
    {"tqtable.jump_next_selection", I, 1, {H}},
    {"tqtable.jump_prev_selection", I, 1, {H}},
    {"tqtable.jump_next_bookmark", I, 1, {H}},
    {"tqtable.jump_prev_bookmark", I, 1, {H}},
    {"tqtable.jump_next_d_error", I, 1, {H}},
    {"tqtable.jump_prev_d_error", I, 1, {H}},
    {"tqtable.jump_next_p_error", I, 1, {H}},
    {"tqtable.jump_prev_p_error", I, 1, {H}},
    {"tqrow.get_index", I, 1, {R}},
    {"tqrow.get_value", S, 2, {R, I}},
};

struct NamedColor
{
    const char* Name;
    int Value;
};

// The colours scripts name for selections and pins.
const NamedColor PredefinedColors[12] = {
    {"COLOR_GRAY", 0xC5CABD},    {"COLOR_CYAN", 0x00FFFF},   {"COLOR_BLUE", 0x67BCDB},
    {"COLOR_TEAL", 0x00B4B4},    {"COLOR_GREEN", 0x14A55C},  {"COLOR_LIME", 0x00FF00},
    {"COLOR_OLIVE", 0xA2AB58},   {"COLOR_ORANGE", 0xFFA22F}, {"COLOR_YELLOW", 0xFFFF00},
    {"COLOR_MAGENTA", 0xFF40FF}, {"COLOR_RED", 0xFF6464},    {"COLOR_BROWN", 0xDD9451},
};

// The position is the constant's value, so CONVERSION_INT is 0 and CONVERSION_DATE_TIME is 8;
// reordering the names changes what scripts pass.
const char* const conversionNames[9] = {
    "CONVERSION_INT",        "CONVERSION_FLOAT",       "CONVERSION_IP_ADDR",
    "CONVERSION_DATE",       "CONVERSION_TIME",        "CONVERSION_TIME_MICRO",
    "CONVERSION_TIME_MILLI", "CONVERSION_TIME_SECOND", "CONVERSION_DATE_TIME",
};

void addConstants()
{
    // Each field constant has its index in enumTable_FIELD as its value, so the table must hold at
    // least FIELD_Nums entries.
    for (int f = 0; f < FIELD_Nums; ++f)
        ScriptBase::AddConstant(enumTable_FIELD[f].Key, f);
    for (int i = 0; i < 12; ++i)
    {
        ScriptBase::AddConstant(PredefinedColors[i].Name, PredefinedColors[i].Value);
        Halvo::TQ::Print(tqScript, 0, 1, "Init", "Color%02d %s = %06X", i, PredefinedColors[i].Name,
                         PredefinedColors[i].Value);
    }
    for (int i = 0; i < 9; ++i)
        ScriptBase::AddConstant(conversionNames[i], i);
    ScriptBase::AddConstant("SEARCHMODE_AUTO", 0);
    ScriptBase::AddConstant("SEARCHMODE_COMPLEX", 1);
    ScriptBase::AddConstant("SEARCHMODE_SIMPLE", 2);
}

bool isRegistered(const ScriptBase* list)
{
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptTqTable::ScriptObj) return true;
    return false;
}

} // namespace

void ScriptTqTable::Init(ScriptBase* list)
{
    // Filled even when list is null or already holds the library, so Functions is usable without a
    // registration.
    for (int i = 0; i < Rows; ++i)
        Functions[i].Set(rowSpecs[i].Name, rowSpecs[i].Result, rowSpecs[i].MinArgs, rowSpecs[i].Types);
    if (!list || isRegistered(list)) return;
    addConstants();
    // A new library lands at the end, so its index is the count before the call: with two
    // libraries present it becomes 2. If the count has not grown afterwards, the registration was
    // refused and the index goes back to -1.
    LibIndex = list->Count;
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
    if (list->Count == LibIndex) LibIndex = -1;
}

int ScriptTqTable::Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments)
{
    // Guards the table bounds; 0 tells the caller that the row is not one of this library's
    // functions.
    if (row < 0 || row >= Rows) return 0;
    if (row == TQ_OPEN_LL)
    {
        // The handler has no table, so passing it to a function that needs one ends in the handler
        // error below.
        MakeHandler(result, library, nullptr);
        return 1;
    }
    if (row == TQROW_GET_INDEX)
    {
        // The row number is read from the value itself and not from the record, so it is still
        // available after a reshape.
        result.Int = arguments->Items[0].Ptr->Int;
        return 1;
    }
    if (row == TQROW_GET_VALUE)
    {
        const TqRecordValue* value = RecordOf(arguments->Items[0].Ptr);
        // Null for a value that is no record, and also for a record value whose table was reshaped
        // since; both end in the same error instead of reading a moved or freed record.
        const TqdRecord* record = value ? value->Record() : nullptr;
        if (!record) ScriptTracer::ThrowError("Record error ", " line ", line);
        GetFieldData(result, *record, ScriptTracer::ArgInt(1, arguments, line));
        return 1;
    }
    TqTable* table = HandlerTable(arguments->Items[0].Ptr);
    if (!table) ScriptTracer::ThrowError("TqTable handler error ", " line ", line);
    return Guarded([&] { return DataRun(result, row, table, line, arguments); });
}

bool ScriptTqTable::Joins(int row, int innerRow) const
{
    // The order matters: row is the outer function, innerRow the one that supplies its first
    // argument.
    return row == TQROW_GET_VALUE && innerRow == TQ_GET_RECORD;
}

// Only the pair Joins names reaches here.
int ScriptTqTable::RunJoined(VarTypeValue& result, int, int, int line, VarArgs* innerArguments,
                             VarArgs* arguments)
{
    // The table and row number come from the arguments of "tqtable.get_record", while the field
    // index is still argument 1 of "tqrow.get_value".
    TqTable* table = HandlerTable(innerArguments->Items[0].Ptr);
    if (!table) ScriptTracer::ThrowError("TqTable handler error ", " line ", line);
    const TqdRecord& record = Guarded(
        [&]() -> const TqdRecord&
        {
            // RecordAt has to report the original position, but only a record value would need it,
            // so it is dropped here.
            int32_t original = 0;
            return RecordAt(table, ScriptTracer::ArgInt(1, innerArguments, line), line, original);
        });
    GetFieldData(result, record, ScriptTracer::ArgInt(1, arguments, line));
    return 1;
}
