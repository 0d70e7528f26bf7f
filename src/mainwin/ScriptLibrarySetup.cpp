#include "ScriptLibrarySetup.h"

#include "ScriptLibsStartUp.h"

namespace ScriptLibrarySetup
{
// The CSV library and the interpreter behind the Scripts panel, then the
// table, view and dialog libraries.
void RegisterScriptLibraries()
{
    ScriptLibrariesStartUp();
}

void SetScriptFormParent(QWidget* window)
{
    ScriptLibrariesSetFormParent(window);
}
} // namespace ScriptLibrarySetup
