#pragma once
// The table view library ("tqtable." through a table tab, and "gui.print"):
// scripts drive the table tabs as the user does, so that the view, the side
// panes, the status bar and the search history follow. Its handlers name a
// tab; the two "_ll" functions hand out handlers of the table data library
// for work on the table alone. After most calls the pending interface events
// run, so that the screen follows the script step by step.

#include "ScriptBase.h"

#include <cstdint>

class QString;
class TabTable;
class TqTable;

class ScriptTqView : public ScriptLibRun
{
public:
    static constexpr int Rows = 50;

    int Run(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments) override;

    // Fills the function table, keeps the data library's index and registers
    // the library in the list (once).
    static void Init(ScriptBase* list, int tableLibrary);

    static ScriptTqView ScriptObj;
    static LibsFuncsData Functions[Rows];
    static int ScriptTqTable_Lib_Idx;

    // The operations behind Run, each on a live tab.
    static void PrintFunc(const char* text, bool withTime);
    static TabTable* OpenTable(const char* path);
    static TabTable* GetCurrentTable();
    static TabTable* GetTableByName(const char* name);
    static void SelectFunc(TabTable* tab, int from, int to, unsigned colour);
    static int FilterFunc(TabTable* tab);
    static int GoTo(TabTable* tab, int row);
    static void SetSearchExp(TabTable* tab, const char* text, int flags);
    static void ClearFilter(TabTable* tab);
    static int ClearBookmark(TabTable* tab);
    static void ClearSelect(TabTable* tab);
    static int Bookmark(TabTable* tab);
    static int SetFilterByOutline(TabTable* tab);
    static int PinPhrase(TabTable* tab, unsigned colour);
    static int UnPinPhrase(TabTable* tab, int);
    static void SetOutLineConditions(TabTable* tab, const bool on[6]);
    static void SetJumpConditions(TabTable* tab, const bool on[6]);
    static void JumpUpdateTable(TabTable* tab, int row);
    static void Paste(TabTable* tab);
    static void Paste_to_row(TabTable* tab, int64_t row);
    static void ShowInTable(TabTable* tab);
    static void OpenGraph(TabTable* tab);
    static void SetActive(TabTable* tab);
    static void ShowPanel(TabTable* tab, bool outline);
    static void SetImmediateRefresh(bool on);
    static void PinExprShowAll(TabTable* tab);
    static void PinExpr(TabTable* tab, unsigned colour, const char* text, int flags);

private:
    // Ends the run with the script error text.
    [[noreturn]] static void Refuse(const char* text);
    // The live tab of the call's handler; the handler error otherwise.
    static TabTable* TabOf(VarArgs* arguments, int line);
    // The row that a script gave (from 1) as a view row; rows outside 1 to
    // Size end the run before anything changes.
    static int RowOf(const TqTable& table, int64_t given);
    // The table's current row, which must be a row in view.
    static int CurrentRowOf(const TqTable& table);
    // Whether a graph is open on the tab's table: its rows must stay.
    static bool GraphOpen(const TabTable* tab);
    static int RunFunction(VarTypeValue& result, int row, int& library, int line, VarArgs* arguments);
    static int RunOnTab(VarTypeValue& result, int row, TabTable* tab, int line, VarArgs* arguments);
    static int RunJump(int row, TabTable* tab);
    // The row of the nearest bookmark after (before) the current row, or -1.
    static int BookmarkJump(TqTable& table, bool forward);
};
