/*
 * Offers scripts the functions gui.input and gui.message as a library. Init describes them in the
 * function table and registers it with the constants scripts pass to them; Run then picks the
 * function by its row in that table.
 */
#include "ScriptBaseGui.h"

#include "ScriptTracer.h"

ScriptBaseGui ScriptBaseGui::ScriptObj;
LibsFuncsData ScriptBaseGui::Functions[ScriptBaseGui::Rows];
QWidget* ScriptBaseGui::ParentWindow = nullptr;

namespace
{

void fillRow(LibsFuncsData& f, const char* name, int minArgs, uint32_t a, uint32_t b, uint32_t c)
{
    f = LibsFuncsData();
    f.Name = name;
    f.ResultType = VAR_TYPE_INTEGER;
    f.MinArgs = minArgs;
    f.ArgTypes[0] = a;
    f.ArgTypes[1] = b;
    f.ArgTypes[2] = c;
}

} // namespace

void ScriptBaseGui::Init(QWidget* parent, ScriptBase* list)
{
    fillRow(Functions[0], "gui.input", 3, VAR_TYPE_ANY, VAR_TYPE_STRING, VAR_TYPE_ANY);
    fillRow(Functions[1], "gui.message", 1, VAR_TYPE_STRING, VAR_TYPE_INTEGER, 0);
    // Stored before the list is checked, so a call without a list still sets the parent.
    ParentWindow = parent;
    if (!list) return;
    // A list that already holds this library gets neither the constants nor the library again.
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptObj) return;
    ScriptBase::AddConstant("DLG_INPUT_INTEGER", 0);
    ScriptBase::AddConstant("DLG_INPUT_DOUBLE", 1);
    ScriptBase::AddConstant("DLG_INPUT_STRING", 2);
    ScriptBase::AddConstant("BUTTON_OK", 0);
    ScriptBase::AddConstant("BUTTON_YES_NO", 1);
    list->RegisterLibrary(&ScriptObj, Functions, Rows);
}

int ScriptBaseGui::Run(VarTypeValue& result, int row, int&, int line, VarArgs* arguments)
{
    result.Int = 0;
    if (row == 0) InputBox(arguments, line);
    // The second argument is optional, so the count is checked before it is read; without it the
    // flag is false.
    if (row == 1)
        result.Int = Message(arguments->Items[0].Ptr->Str,
                             arguments->Count > 1 && ScriptTracer::ArgInt(1, arguments, line) != 0);
    return row == 0 || row == 1 ? 1 : 0;
}

void ScriptBaseGui::InputBox(VarArgs*, int) {}

int ScriptBaseGui::Message(const char*, bool)
{
    return 0;
}
