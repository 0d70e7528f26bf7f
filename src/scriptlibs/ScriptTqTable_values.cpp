// The values of the table libraries (handlers, records) and the checks that
// keep a script from reaching the record store's fatal accesses.
#include "ScriptTqTable.h"

#include "ScriptTracer.h"
#include "TqTable.h"
#include "str.h"

#include <cinttypes>
#include <cstddef>
#include <typeinfo>

TqDataHandler::TqDataHandler(TqTable* table) : Tab(table)
{
    if (Tab) Tab->AddRef();
}

TqDataHandler::~TqDataHandler()
{
    if (Tab) Tab->Release();
}

TqRecordValue::TqRecordValue(TqTable* table, int32_t original, TqdRecord* record, int64_t row)
    : Tab(table), Original(original), RowNumber(row), Reshapes(table->Reshapes), Rec(record)
{
    Tab->AddRef();
}

TqRecordValue::~TqRecordValue()
{
    Tab->Release();
}

namespace
{

// Freed record values kept for reuse, linked through their first bytes.
struct FreeValue
{
    FreeValue* Next;
};
FreeValue* freeValues = nullptr;
int freeCount = 0;
constexpr int MaxFreeValues = 256;

} // namespace

void* TqRecordValue::operator new(size_t size)
{
    if (size != sizeof(TqRecordValue) || !freeValues) return ::operator new(size);
    FreeValue* value = freeValues;
    freeValues = value->Next;
    --freeCount;
    return value;
}

void TqRecordValue::operator delete(void* memory)
{
    if (!memory) return;
    if (freeCount >= MaxFreeValues)
    {
        ::operator delete(memory);
        return;
    }
    auto* value = static_cast<FreeValue*>(memory);
    value->Next = freeValues;
    freeValues = value;
    ++freeCount;
}

TqdRecord* TqRecordValue::Record() const
{
    if (Tab->Reshapes != Reshapes || Original < 0 || Original >= Tab->RecordCount) return nullptr;
    return Rec;
}

void ScriptTqTable::MakeHandler(VarTypeValue& result, int& library, TqTable* table)
{
    result.Type = VAR_TYPE_HANDLER;
    result.Ptr = static_cast<ScriptCounted*>(new TqDataHandler(table));
    result.Counted = 1;
    library = LibIndex;
}

TqTable* ScriptTqTable::HandlerTable(const VarTypeValue* value)
{
    if (!value || value->Type != VAR_TYPE_HANDLER || !value->Handle || !value->Counted) return nullptr;
    // typeid, not dynamic_cast: a loop over a table makes this check twice
    // per row, and the classes have no subclasses.
    auto* object = static_cast<ScriptCounted*>(value->Handle->Object);
    return typeid(*object) == typeid(TqDataHandler) ? static_cast<TqDataHandler*>(object)->Table() : nullptr;
}

TqRecordValue* ScriptTqTable::RecordOf(const VarTypeValue* value)
{
    if (!value || value->Type != VAR_TYPE_RECORD || !value->Counted || !value->Ptr) return nullptr;
    auto* object = static_cast<ScriptCounted*>(value->Ptr);
    return typeid(*object) == typeid(TqRecordValue) ? static_cast<TqRecordValue*>(object) : nullptr;
}

int ScriptTqTable::CheckRow(const TqTable* table, int64_t row, int)
{
    if (row >= 1 && row <= table->Size) return static_cast<int>(row - 1);
    Halvo::AutoStr text;
    text.Print("Row number %" PRId64 " out of range 1..%d", row, table->Size);
    ScriptTracer::ThrowError(text.Str, nullptr, -999);
}

int ScriptTqTable::CurrentRow(const TqTable* table, int line)
{
    return CheckRow(table, static_cast<int64_t>(table->Prefs.CurPossition) + 1, line);
}

namespace
{

// Scripts walk a table row by row, reading each record right after asking
// for it, and records lie hundreds of bytes apart: without a hint, every row
// would wait for memory twice (the display offsets at the end of the record,
// then its strings). Asking now for the lines of the row two ahead lets the
// wait pass behind the script's own work (one ahead leaves too little time).
void prefetchRecord(const TqdRecord* record)
{
    const char* bytes = reinterpret_cast<const char*>(record);
    constexpr size_t strings = offsetof(TqdProt, Strings);
    __builtin_prefetch(bytes + strings);
    __builtin_prefetch(bytes + strings + 64);
    // The display offsets close the message part of the record.
    __builtin_prefetch(bytes + sizeof(TqdMsg) - sizeof(uint16_t) * FIELD_Nums);
    __builtin_prefetch(bytes + sizeof(TqdMsg) - 1);
}

void prefetchRowAfterNext(const TqTable* table, int view, const TqTblock& block, int offset)
{
    // Unfiltered, the row two ahead mostly lies in the same block.
    if (!table->FilterOn && offset + 2 < block.Count)
        prefetchRecord(&block.Records[offset + 2]);
    else if (view + 2 < table->Size)
        prefetchRecord(&(*table)[view + 2]);
}

} // namespace

TqdRecord& ScriptTqTable::RecordAt(TqTable* table, int64_t row, int line, int32_t& original)
{
    const int view = row == -999 ? CurrentRow(table, line) : CheckRow(table, row, line);
    const OriginalIndex at = table->ViewToOriginal(ViewIndex(view));
    int offset = 0;
    TqTblock* block = table->FindTblock(at, &offset);
    if (!block) ThrowStoreError("Table error");
    prefetchRowAfterNext(table, view, *block, offset);
    original = at.get();
    return block->Records[offset];
}

void ScriptTqTable::GetRecord(VarTypeValue& result, TqTable* table, int64_t row, int line)
{
    int32_t original = 0;
    TqdRecord& record = RecordAt(table, row, line, original);
    const int64_t number = row == -999 ? table->Prefs.CurPossition + 1 : row;
    result.Type = VAR_TYPE_RECORD;
    result.Ptr = static_cast<ScriptCounted*>(new TqRecordValue(table, original, &record, number));
    result.Counted = 1;
    result.Int = number;
}

void ScriptTqTable::GetFieldData(VarTypeValue& result, const TqdRecord& record, int64_t field)
{
    // NUM1 and NUM2 (23, 24) have no display text of their own.
    if (field < 0 || field > FIELD_COUNT) ScriptTracer::ThrowError("Field index error", nullptr, -999);
    static char number[FIELDTEXT_MAX];
    const FIELD f = static_cast<FIELD>(field);
    const char* text = record.DisplayText(f, number);
    if (fieldsParams[f].Kind == 0)
        result.SetString(const_cast<char*>(text ? text : ""));
    else
        result.SetInt(record.Int64(f), const_cast<char*>(text ? text : ""));
}

void ScriptTqTable::ThrowStoreError(const char* text)
{
    ScriptTracer::ThrowError(text && *text ? text : "Table error", nullptr, -999);
}
