/*
 * Makes table tabs available to scripts as the library of tqtable functions and gui.print. Init
 * fills one static table with the name, result type and arguments of each function, then registers
 * it; the row constants index that table and are also the numbers Run receives. Run passes a valid
 * row to RunFunction, turns a store exception into a script error, and after most functions lets
 * pending Qt events run. TabOf finds the tab behind a call's first argument.
 */
#include "ScriptTqView.h"

#include "ScriptTqViewRows.h"
#include "ScriptTracer.h"
#include "ScriptViewHandles.h"
#include "ShellWindow.h"
#include "TabTable.h"
#include "TqTable.h"
#include "tqexcept.h"

#include <QCoreApplication>
#include <QPointer>

#include <initializer_list>

ScriptTqView ScriptTqView::ScriptObj;
LibsFuncsData ScriptTqView::Functions[ScriptTqView::Rows];
// The index of the table library in the list, as given to Init; -1 until then.
int ScriptTqView::ScriptTqTable_Lib_Idx = -1;

namespace
{

// Types may list more arguments than minArgs, and those past the minimum are optional. The list
// must fit in ArgTypes, as its length is not checked; the longest one used here has seven entries.
void setRow(LibsFuncsData& f, const char* name, uint32_t result, int minArgs,
            std::initializer_list<uint32_t> types)
{
    f = LibsFuncsData();
    f.Name = name;
    f.ResultType = result;
    f.MinArgs = minArgs;
    int i = 0;
    for (uint32_t t : types)
        f.ArgTypes[i++] = t;
}

// Short names for the signatures in Init: {H, S, I} is a handle, then a text, then an integer.
constexpr uint32_t S = VAR_TYPE_STRING;
constexpr uint32_t I = VAR_TYPE_INTEGER;
constexpr uint32_t H = VAR_TYPE_HANDLER;
constexpr uint32_t R = VAR_TYPE_RECORD;

// Functions after which the pending events do not run before Run returns:
// a selection, the current row, and the jumps, which let them run before the
// tab is updated.
bool processesEventsAfter(int row)
{
    using namespace ScriptTqViewRows;
    // The jumps are tested as a range, so their row numbers must stay together: a row numbered
    // between these two ends would skip the events too.
    return row != TQV_SELECT && row != TQV_CURRENT_ROW &&
           (row < TQV_JUMP_NEXT_SELECTION || row > TQV_JUMP_PREV_P_ERROR);
}

} // namespace

// Can be called again: the rows and the table library's index are written each time, but a list
// takes the library only once.
void ScriptTqView::Init(ScriptBase* list, int tableLibrary)
{
    using namespace ScriptTqViewRows;
    LibsFuncsData* f = Functions;
    setRow(f[TQV_OPEN], "tqtable.open", H, 2, {S, I});
    setRow(f[TQV_SIZE], "tqtable.size", I, 1, {H});
    setRow(f[TQV_NAME], "tqtable.name", S, 1, {H});
    setRow(f[TQV_SELECT], "tqtable.select", I, 3, {H, I, I});
    setRow(f[TQV_FILTER], "tqtable.filter", I, 1, {H});
    setRow(f[TQV_CLEAR_FILTER], "tqtable.clear_filter", I, 1, {H});
    setRow(f[TQV_CLEAR_BOOKMARK], "tqtable.clear_bookmark", I, 1, {H});
    setRow(f[TQV_CLEAR_SELECT], "tqtable.clear_select", I, 1, {H});
    setRow(f[TQV_BOOKMARK], "tqtable.bookmark", I, 1, {H});
    setRow(f[TQV_SELECTED_COUNT], "tqtable.selected_count", I, 1, {H});
    setRow(f[TQV_FILTERED_COUNT], "tqtable.filtered_count", I, 1, {H});
    // Needs the handle and the text; the last integer may be left out, as 2 of 3 arguments are
    // required.
    setRow(f[TQV_SET_EXPRESSION], "tqtable.set_expression", I, 2, {H, S, I});
    setRow(f[TQV_FIND_NEXT], "tqtable.find_next", I, 1, {H, S});
    setRow(f[TQV_FIND_PREV], "tqtable.find_prev", I, 1, {H, S});
    setRow(f[TQV_CURRENT_ROW], "tqtable.current_row", I, 1, {H});
    setRow(f[TQV_SET_CURRENT_REC], "tqtable.set_current_rec", I, 2, {H, I});
    setRow(f[TQV_GET_CUR_RECORD], "tqtable.get_cur_record", R, 1, {H});
    setRow(f[TQV_GET_RECORD], "tqtable.get_record", R, 2, {H, I});
    setRow(f[TQV_JUMP_NEXT], "tqtable.jump_next", I, 1, {H, S});
    setRow(f[TQV_JUMP_PREV], "tqtable.jump_prev", I, 1, {H, S});
    setRow(f[TQV_JUMP_NEXT_SELECTION], "tqtable.jump_next_selection", I, 1, {H});
    setRow(f[TQV_JUMP_PREV_SELECTION], "tqtable.jump_prev_selection", I, 1, {H});
    setRow(f[TQV_JUMP_NEXT_BOOKMARK], "tqtable.jump_next_bookmark", I, 1, {H});
    setRow(f[TQV_JUMP_PREV_BOOKMARK], "tqtable.jump_prev_bookmark", I, 1, {H});
    setRow(f[TQV_JUMP_NEXT_D_ERROR], "tqtable.jump_next_d_error", I, 1, {H});
    setRow(f[TQV_JUMP_PREV_D_ERROR], "tqtable.jump_prev_d_error", I, 1, {H});
    setRow(f[TQV_JUMP_NEXT_P_ERROR], "tqtable.jump_next_p_error", I, 1, {H});
    setRow(f[TQV_JUMP_PREV_P_ERROR], "tqtable.jump_prev_p_error", I, 1, {H});
    setRow(f[TQV_PRINT], "gui.print", I, 1, {S});
    setRow(f[TQV_SET_OUTLINE_FILTER], "tqtable.set_outline_filter", I, 1, {H});
    setRow(f[TQV_PIN_PHRASE], "tqtable.pin_phrase", I, 1, {H, I});
    setRow(f[TQV_UNPIN_PHRASE], "tqtable.unpin_phrase", I, 2, {H, I});
    // All seven arguments are required here, the handle and six integers.
    setRow(f[TQV_SET_OUTLINE_CONDITIONS], "tqtable.set_outline_conditions", I, 7, {H, I, I, I, I, I, I});
    setRow(f[TQV_SET_JUMP_CONDITIONS], "tqtable.set_jump_conditions", I, 7, {H, I, I, I, I, I, I});
    setRow(f[TQV_SHOW_IN_TABLE], "tqtable.show_in_table", I, 1, {H});
    // Takes no arguments, so there is no handle from which TabOf could find a tab.
    setRow(f[TQV_GET_CUR_TABLE], "tqtable.get_cur_table", H, 0, {});
    setRow(f[TQV_GET_TABLE], "tqtable.get_table", H, 1, {S});
    setRow(f[TQV_GET_CUR_TABLE_LL], "tqtable.get_cur_table_ll", H, 0, {});
    setRow(f[TQV_GET_TABLE_LL], "tqtable.get_table_ll", H, 1, {S});
    setRow(f[TQV_COPY], "tqtable.copy", I, 1, {H});
    setRow(f[TQV_PASTE], "tqtable.paste", I, 1, {H});
    setRow(f[TQV_COPY_ALL], "tqtable.copy_all", I, 1, {H});
    setRow(f[TQV_PASTE_TO_ROW], "tqtable.paste_to_row", I, 2, {H, I});
    setRow(f[TQV_OPEN_GRAPH], "tqtable.open_graph", I, 1, {H});
    setRow(f[TQV_SET_ACTIVE], "tqtable.set_active", I, 1, {H});
    setRow(f[TQV_SHOW_INFO_PANEL], "tqtable.show_info_panel", I, 1, {H});
    setRow(f[TQV_SHOW_OUTLINE_PANEL], "tqtable.show_outline_panel", I, 1, {H});
    setRow(f[TQV_SET_IMMEDIATE_REFRESH], "tqtable.set_immediate_refresh", I, 1, {I});
    // Only the last integer is optional, with 3 of 4 arguments required.
    setRow(f[TQV_PIN_EXPRESSION_SET], "tqtable.pin_expression_set", I, 3, {H, I, S, I});
    setRow(f[TQV_PIN_EXPRESSION_SHOW_ALL], "tqtable.pin_expression_show_all", I, 1, {H});
    // Set before the list is checked, so a call without a list updates it as well.
    ScriptTqTable_Lib_Idx = tableLibrary;
    if (!list) return;
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptObj) return;
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
}

// A call without arguments goes on as a null value, so the lookup is made in every case and a
// missing tab is reported with the script's line.
TabTable* ScriptTqView::TabOf(VarArgs* arguments, int line)
{
    const VarTypeValue* first = arguments && arguments->Count > 0 ? arguments->Items[0].Ptr : nullptr;
    TabTable* tab = ScriptViewHandle::TabOf(first);
    if (!tab) ScriptTracer::ThrowError("TqView handler error ", " line ", line);
    return tab;
}

int ScriptTqView::Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments)
{
    // Row numbers index the function table, so one outside it is turned away before anything runs,
    // events included.
    if (row < 0 || row >= Rows) return 0;
    int done = 0;
    try
    {
        // If this throws, done is still 0.
        done = RunFunction(result, row, library, line, arguments);
    }
    catch (const Halvo::TqExcept& fault)
    {
        // The store found its own data inconsistent: the run ends, the
        // program goes on.
        ScriptTracer::ThrowError(fault.What(), nullptr, -999);
    }
    // Outside the try block, so a store exception from an event handler is not turned into a
    // script error here. Handlers may change or close tabs, so no tab found earlier should be used
    // past this point; only done is read after it.
    if (processesEventsAfter(row)) QCoreApplication::processEvents();
    return done;
}
