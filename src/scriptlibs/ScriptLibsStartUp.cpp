/*
 * Registers the libraries after the interpreter's own start-up has run. ScriptTqTable goes first
 * because ScriptTqView::Init is given its LibIndex, and finding ScriptTqTable in the list ends a
 * repeated call.
 */
#include "ScriptLibsStartUp.h"

#include "CodeParserBase.h"
#include "CodeParserRunner.h"
#include "ScriptBaseGui.h"
#include "ScriptTqTable.h"
#include "ScriptTqView.h"

void ScriptLibrariesStartUp()
{
    ScriptInterpreterStartUp();
    ScriptBase* list = CodeParserBase::ActiveLibs;
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptTqTable::ScriptObj) return;
    ScriptTqTable::Init(list);
    ScriptTqView::Init(list, ScriptTqTable::LibIndex);
    ScriptBaseGui::Init(ScriptBaseGui::ParentWindow, list);
}

void ScriptLibrariesSetFormParent(QWidget* parent)
{
    ScriptBaseGui::ParentWindow = parent;
}
