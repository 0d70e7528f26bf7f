/*
 * Connects the table view functions to the script engine. Init fills one row of the function table
 * per function and registers the library; Run then takes such a row number, hands the call to
 * RunFunction and turns an exception of the record store into a script error. After most functions
 * it lets the waiting interface events run before it returns. The rows index both the table and
 * the dispatch, so the two must stay in step.
 */
#include "ScriptTqView.h"

#include "ScriptArgTypes.h"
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
// Stays -1 until Init stores the index that its caller passes for the data library.
int ScriptTqView::ScriptTqTable_Lib_Idx = -1;

// Never returns, so callers use it as a guard and need no return after it.
void ScriptTqView::Refuse(const char* text)
{
    ScriptTracer::ThrowError(text, nullptr, -999);
}

namespace
{

using ScriptArgTypes::H;
using ScriptArgTypes::I;
using ScriptArgTypes::R;
using ScriptArgTypes::S;

// Functions after which the pending events do not run before Run returns:
// a selection, the current row, and the jumps, which let them run before the
// tab is updated.
bool processesEventsAfter(int row)
{
    using namespace ScriptTqViewRows;
    // The range test covers the eight jumps from next_selection to prev_p_error, so their
    // constants must stay consecutive with no other function between them. RunJump has already run
    // the events for these.
    return row != TQV_SELECT && row != TQV_CURRENT_ROW &&
           (row < TQV_JUMP_NEXT_SELECTION || row > TQV_JUMP_PREV_P_ERROR);
}

} // namespace

// May be called again: the table and the index are then written anew, but the library is not
// registered twice.
void ScriptTqView::Init(ScriptBase* list, int tableLibrary)
{
    using namespace ScriptTqViewRows;
    LibsFuncsData* f = Functions;
    f[TQV_OPEN].Set("tqtable.open", H, 2, {S, I});
    f[TQV_SIZE].Set("tqtable.size", I, 1, {H});
    f[TQV_NAME].Set("tqtable.name", S, 1, {H});
    f[TQV_SELECT].Set("tqtable.select", I, 3, {H, I, I});
    f[TQV_FILTER].Set("tqtable.filter", I, 1, {H});
    f[TQV_CLEAR_FILTER].Set("tqtable.clear_filter", I, 1, {H});
    f[TQV_CLEAR_BOOKMARK].Set("tqtable.clear_bookmark", I, 1, {H});
    f[TQV_CLEAR_SELECT].Set("tqtable.clear_select", I, 1, {H});
    f[TQV_BOOKMARK].Set("tqtable.bookmark", I, 1, {H});
    f[TQV_SELECTED_COUNT].Set("tqtable.selected_count", I, 1, {H});
    f[TQV_FILTERED_COUNT].Set("tqtable.filtered_count", I, 1, {H});
    // Declares 2 arguments but lists three types: the flags may be left out, and RunOnTab then
    // reads them as 0.
    f[TQV_SET_EXPRESSION].Set("tqtable.set_expression", I, 2, {H, S, I});
    f[TQV_FIND_NEXT].Set("tqtable.find_next", I, 1, {H, S});
    f[TQV_FIND_PREV].Set("tqtable.find_prev", I, 1, {H, S});
    f[TQV_CURRENT_ROW].Set("tqtable.current_row", I, 1, {H});
    f[TQV_SET_CURRENT_REC].Set("tqtable.set_current_rec", I, 2, {H, I});
    f[TQV_GET_CUR_RECORD].Set("tqtable.get_cur_record", R, 1, {H});
    f[TQV_GET_RECORD].Set("tqtable.get_record", R, 2, {H, I});
    f[TQV_JUMP_NEXT].Set("tqtable.jump_next", I, 1, {H, S});
    f[TQV_JUMP_PREV].Set("tqtable.jump_prev", I, 1, {H, S});
    f[TQV_JUMP_NEXT_SELECTION].Set("tqtable.jump_next_selection", I, 1, {H});
    f[TQV_JUMP_PREV_SELECTION].Set("tqtable.jump_prev_selection", I, 1, {H});
    f[TQV_JUMP_NEXT_BOOKMARK].Set("tqtable.jump_next_bookmark", I, 1, {H});
    f[TQV_JUMP_PREV_BOOKMARK].Set("tqtable.jump_prev_bookmark", I, 1, {H});
    f[TQV_JUMP_NEXT_D_ERROR].Set("tqtable.jump_next_d_error", I, 1, {H});
    f[TQV_JUMP_PREV_D_ERROR].Set("tqtable.jump_prev_d_error", I, 1, {H});
    f[TQV_JUMP_NEXT_P_ERROR].Set("tqtable.jump_next_p_error", I, 1, {H});
    f[TQV_JUMP_PREV_P_ERROR].Set("tqtable.jump_prev_p_error", I, 1, {H});
    f[TQV_PRINT].Set("gui.print", I, 1, {S});
    f[TQV_SET_OUTLINE_FILTER].Set("tqtable.set_outline_filter", I, 1, {H});
    f[TQV_PIN_PHRASE].Set("tqtable.pin_phrase", I, 1, {H, I});
    f[TQV_UNPIN_PHRASE].Set("tqtable.unpin_phrase", I, 2, {H, I});
    // Seven arguments are the handler and one switch for each of the six kinds.
    f[TQV_SET_OUTLINE_CONDITIONS].Set("tqtable.set_outline_conditions", I, 7, {H, I, I, I, I, I, I});
    f[TQV_SET_JUMP_CONDITIONS].Set("tqtable.set_jump_conditions", I, 7, {H, I, I, I, I, I, I});
    f[TQV_SHOW_IN_TABLE].Set("tqtable.show_in_table", I, 1, {H});
    f[TQV_GET_CUR_TABLE].Set("tqtable.get_cur_table", H, 0, {});
    f[TQV_GET_TABLE].Set("tqtable.get_table", H, 1, {S});
    f[TQV_GET_CUR_TABLE_LL].Set("tqtable.get_cur_table_ll", H, 0, {});
    f[TQV_GET_TABLE_LL].Set("tqtable.get_table_ll", H, 1, {S});
    f[TQV_COPY].Set("tqtable.copy", I, 1, {H});
    f[TQV_PASTE].Set("tqtable.paste", I, 1, {H});
    f[TQV_COPY_ALL].Set("tqtable.copy_all", I, 1, {H});
    f[TQV_PASTE_TO_ROW].Set("tqtable.paste_to_row", I, 2, {H, I});
    f[TQV_OPEN_GRAPH].Set("tqtable.open_graph", I, 1, {H});
    f[TQV_SET_ACTIVE].Set("tqtable.set_active", I, 1, {H});
    f[TQV_SHOW_INFO_PANEL].Set("tqtable.show_info_panel", I, 1, {H});
    f[TQV_SHOW_OUTLINE_PANEL].Set("tqtable.show_outline_panel", I, 1, {H});
    f[TQV_SET_IMMEDIATE_REFRESH].Set("tqtable.set_immediate_refresh", I, 1, {I});
    f[TQV_PIN_EXPRESSION_SET].Set("tqtable.pin_expression_set", I, 3, {H, I, S, I});
    f[TQV_PIN_EXPRESSION_SHOW_ALL].Set("tqtable.pin_expression_show_all", I, 1, {H});
    // Stored before the null check, so a call without a list still leaves the table and the index
    // ready.
    ScriptTqTable_Lib_Idx = tableLibrary;
    if (!list) return;
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptObj) return;
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
}

// Takes the tab from the first argument. A call without arguments gives a null value and ends in
// the same handler error as a bad handler, so the returned tab is never null.
TabTable* ScriptTqView::TabOf(VarArgs* arguments, int line)
{
    const VarTypeValue* first = arguments && arguments->Count > 0 ? arguments->Items[0].Ptr : nullptr;
    TabTable* tab = ScriptViewHandle::TabOf(first);
    if (!tab) ScriptTracer::ThrowError("TqView handler error ", " line ", line);
    return tab;
}

int ScriptTqView::Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments)
{
    // Keeps the row inside Functions; 0 tells the caller that nothing was run.
    if (row < 0 || row >= Rows) return 0;
    int done = 0;
    try
    {
        done = RunFunction(result, row, library, line, arguments);
    }
    catch (const Halvo::TqExcept& fault)
    {
        // The store found its own data inconsistent: the run ends, the
        // program goes on.
        ScriptTracer::ThrowError(fault.What(), nullptr, -999);
    }
    // Reached only when the call raised no error. The events may close the tab, so nothing after
    // this point may use it.
    if (processesEventsAfter(row)) QCoreApplication::processEvents();
    return done;
}
