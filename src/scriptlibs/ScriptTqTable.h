#pragma once
// The table data library: "tqtable." functions on a document's record store
// directly (current row, selections, filter, bookmarks, search expression,
// jumps) and the "tqrow." functions on record values. It never touches a tab
// or a view; the view library offers the same names through a table tab and
// borrows the member operations below.
//
// Handlers and record values hold counted references (ScriptCounted): a table
// outlives every value that names it, and a record value never reads another
// record than the one it was made for.

#include "ScriptBase.h"
#include "tqexcept.h"

#include <cstdint>

class TqTable;
class TqdRecord;

// The object of a data-level handler: a counted reference to its table (none
// for the handler of "tqtable.open_ll").
class TqDataHandler final : public ScriptCounted
{
public:
    explicit TqDataHandler(TqTable* table);
    ~TqDataHandler() override;
    TqDataHandler(const TqDataHandler&) = delete;
    TqDataHandler& operator=(const TqDataHandler&) = delete;

    TqTable* Table() const { return Tab; }

private:
    TqTable* Tab;
};

// The object of a record value: its table (counted), the record's position in
// the unfiltered table, the row number it was made with and the table's
// Reshapes count then. Filters move rows without reshaping, so the position
// is kept rather than the row; the record itself stays put until a reshape.
class TqRecordValue final : public ScriptCounted
{
public:
    // The record at original (unfiltered) position, shown at row (from 1,
    // checked against the table's Size).
    TqRecordValue(TqTable* table, int32_t original, TqdRecord* record, int64_t row);
    ~TqRecordValue() override;
    TqRecordValue(const TqRecordValue&) = delete;
    TqRecordValue& operator=(const TqRecordValue&) = delete;

    // The record, or null once the table was reshaped (records moved or
    // freed) since the value was made.
    TqdRecord* Record() const;
    int64_t Row() const { return RowNumber; }
    TqTable* Table() const { return Tab; }

    // A loop over a table makes and drops one value per row: they come from
    // a small list of free ones.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

private:
    TqTable* Tab;
    int32_t Original;
    int64_t RowNumber;
    uint64_t Reshapes;
    // Stays where it is while Reshapes is unchanged.
    TqdRecord* Rec;
};

class ScriptTqTable : public ScriptLibRun
{
public:
    static constexpr int Rows = 30;

    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override;
    // "tqrow.get_value" of what "tqtable.get_record" returns: the field is
    // read from the row's record, and no record value is made.
    bool Joins(int row, int innerRow) const override;
    int RunJoined(VarTypeValue& result, int row, int innerRow, int line, VarArgs* innerArguments,
                  VarArgs* arguments) override;

    // Fills the function table, adds the library's named constants and
    // registers it in list (once). The program calls it right after the CSV
    // library, so its index is 2.
    static void Init(ScriptBase* list);

    static ScriptTqTable ScriptObj;
    static LibsFuncsData Functions[Rows];
    // The library's index in the list Init registered it in; -1 before.
    static int LibIndex;

    // ---- values, for this library and the view library ----

    // result becomes a handler of this library over table; library is set
    // to this library's index (the caller of Run passes it on).
    static void MakeHandler(VarTypeValue& result, int& library, TqTable* table);
    // The table of a data-level handler value; null for anything else
    // (another library's handler, the empty handler of open_ll).
    static TqTable* HandlerTable(const VarTypeValue* value);
    // The object of a record value made by either library; null otherwise.
    static TqRecordValue* RecordOf(const VarTypeValue* value);

    // ---- checks that end the run with an error text ----

    // The view index of row number row (from 1), or the error "Row number
    // %d out of range 1..%d" (the row as given, then Size).
    static int CheckRow(const TqTable* table, int64_t row, int line);
    // The current row, which must be a row in view (else the same error with
    // current + 1).
    static int CurrentRow(const TqTable* table, int line);
    // Whether a graph is open over the table: filters and pastes are then
    // refused, since the graph keeps the rows it was built from.
    static bool GraphOpen(const TqTable* table);

    // ---- member operations the view library uses ----

    // result becomes the record value of row number row; -999 is the current
    // row. Rows are checked first.
    static void GetRecord(VarTypeValue& result, TqTable* table, int64_t row, int line);
    // The record of row number row (checked as GetRecord does), its
    // original position in original.
    static TqdRecord& RecordAt(TqTable* table, int64_t row, int line, int32_t& original);
    // The level-error (d) and record-error (p) jumps: the row found, which
    // becomes the current row, or -1 when there is none (current row kept).
    static int JumpNext_error_d(TqTable* table);
    static int JumpBack_error_d(TqTable* table);
    static int JumpNext_error_p(TqTable* table);
    static int JumpBack_error_p(TqTable* table);
    // Sets the table's search expression. flags: 4 the logical-expression
    // mode, else 2 plain text, else the automatic mode; 1 match case. A
    // refusal is the error "Search expression error: " with the text.
    // Returns 1.
    static int SetSearchExp(TqTable* table, const char* text, int flags);
    // Runs a store operation: an exception of the record store (inconsistent
    // selection data) ends the run with its text instead of the program.
    template <class Operation> static auto Guarded(Operation operation) -> decltype(operation());
    // The search mode of set_expression's fourth argument: SEARCHMODE_AUTO
    // (or absent, or -999) automatic, SEARCHMODE_COMPLEX the logical
    // expression, SEARCHMODE_SIMPLE plain text; another value is the error
    // "Third parameter 'Search mode' error: " with the value.
    static int SearchModeOf(const VarArgs* arguments, int index);
    // The text of field (0-22) of a record: a string for a text field, an
    // integer (with its display text) for a numeric one; "Field index error"
    // for another field. The text lies in a buffer of the library, valid
    // until the next call.
    static void GetFieldData(VarTypeValue& result, const TqdRecord& record, int64_t field);

private:
    [[noreturn]] static void ThrowStoreError(const char* text);
    static int DataRun(VarTypeValue& result, int row, TqTable* table, int line, VarArgs* arguments);
};

template <class Operation> auto ScriptTqTable::Guarded(Operation operation) -> decltype(operation())
{
    try
    {
        return operation();
    }
    catch (const Halvo::TqExcept& exception)
    {
        ThrowStoreError(exception.What());
    }
}
