// The member operations the view library shares: error jumps and the search
// expression.
#include "ScriptTqTable.h"

#include "ScriptTracer.h"
#include "TqTable.h"
#include "TqTableSearch.h"

#include <algorithm>

namespace
{

bool levelError(const TqdRecord& record)
{
    return record.Level < 0;
}

bool recordError(const TqdRecord& record)
{
    return record.Error != 0;
}

// The nearest row after (step 1) or before (step -1) the current one whose
// record passes test; it becomes the current row. -1 when there is none:
// row 0 is a row like any other.
template <class Test> int jumpTo(TqTable* table, int step, Test test)
{
    // A reference into the table's preferences, so the assignment in the loop moves the current
    // row itself.
    int& current = table->Prefs.CurPossition;
    const int size = table->Size;
    // Clamps the start into the table: from -1 a forward jump begins at row 0, and from 50 in a
    // table of 10 rows a backward jump begins at row 9. An empty table fails the loop condition at
    // once in both directions.
    int i = step > 0 ? std::max(current + 1, 0) : std::min(current - 1, size - 1);
    for (; i >= 0 && i < size; i += step)
        if (test((*table)[i]))
        {
            current = i;
            return i;
        }
    return -1;
}

} // namespace

int ScriptTqTable::JumpNext_error_d(TqTable* table)
{
    return jumpTo(table, 1, levelError);
}

int ScriptTqTable::JumpBack_error_d(TqTable* table)
{
    return jumpTo(table, -1, levelError);
}

int ScriptTqTable::JumpNext_error_p(TqTable* table)
{
    return jumpTo(table, 1, recordError);
}

int ScriptTqTable::JumpBack_error_p(TqTable* table)
{
    return jumpTo(table, -1, recordError);
}

int ScriptTqTable::SetSearchExp(TqTable* table, const char* text, int flags)
{
    // Bit 4 wins over bit 2, and bit 1 is independent of both: flags 7 means expression mode with
    // match case.
    int mode = (flags & 4)   ? TqTableSearch::SEARCH_EXPRESSION
               : (flags & 2) ? TqTableSearch::SEARCH_SIMPLE
                             : TqTableSearch::SEARCH_AUTO;
    if (!TableSearchOf(*table).SearchSetExpression(*table, text ? text : "", (flags & 1) != 0, mode))
        ScriptTracer::ThrowError("Search expression error: ", text ? text : "", -999);
    return 1;
}

int ScriptTqTable::SearchModeOf(const VarArgs* arguments, int index)
{
    // An absent argument means automatic, so callers need not check the count first.
    if (arguments->Count <= index) return TqTableSearch::SEARCH_AUTO;
    const int64_t value = arguments->Items[index].Ptr->Int;
    switch (value)
    {
        case -999:
        case 0:
            return TqTableSearch::SEARCH_AUTO;
        case 1:
            return TqTableSearch::SEARCH_EXPRESSION;
        case 2:
            return TqTableSearch::SEARCH_SIMPLE;
        default:
            // The value is passed in the int parameter that elsewhere carries the line, so it is
            // clamped first: 5000000000 is shown as 2147483647 instead of a wrapped number.
            ScriptTracer::ThrowError("Third parameter 'Search mode' error: ", nullptr,
                                     static_cast<int>(std::clamp<int64_t>(value, INT32_MIN + 1, INT32_MAX)));
    }
}

bool ScriptTqTable::GraphOpen(const TqTable* table)
{
    return table->OpenGraphs() > 0;
}
