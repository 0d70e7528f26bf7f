/*
 * Registers the table, view and dialog libraries, in that order, after the interpreter's own
 * start-up. The order matters because a library is known by its index in the list, and the view
 * library is told the table library's.
 */
#include "ScriptLibsStartUp.h"

#include "CodeParserBase.h"
#include "CodeParserRunner.h"
#include "ScriptBaseGui.h"
#include "ScriptTqTable.h"

#if __has_include("ScriptTqView.h")
#include "ScriptTqView.h"
#define VANTREL_HAS_VIEW_LIBRARY 1
#endif

namespace
{

#ifndef VANTREL_HAS_VIEW_LIBRARY
// Holds the view library's place while it is not built, so that the
// dialog library keeps its index.
ScriptLibRun viewPlace;
LibsFuncsData viewPlaceRows[1];
#endif

void registerViewLibrary(ScriptBase* list, int dataIndex)
{
#ifdef VANTREL_HAS_VIEW_LIBRARY
    ScriptTqView::Init(list, dataIndex);
#else
    (void)dataIndex;
    list->RegisterLibrary(&viewPlace, viewPlaceRows, 0);
#endif
}

} // namespace

void ScriptLibrariesStartUp()
{
    ScriptInterpreterStartUp();
    ScriptBase* list = CodeParserBase::ActiveLibs;
    // The table library is registered first, so finding it means an earlier call has already been
    // here.
    for (int i = 0; i < list->Count; ++i)
        if (list->Libs[i].Library == &ScriptTqTable::ScriptObj) return;
    ScriptTqTable::Init(list);
    registerViewLibrary(list, ScriptTqTable::LibIndex);
    ScriptBaseGui::Init(ScriptBaseGui::ParentWindow, list);
}

void ScriptLibrariesSetFormParent(QWidget* parent)
{
    // May be set before start-up, which passes the stored parent back to Init.
    ScriptBaseGui::ParentWindow = parent;
}
