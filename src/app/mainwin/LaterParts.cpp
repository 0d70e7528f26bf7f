#include "LaterParts.h"

#include "CodeParserRunner.h"

namespace LaterParts
{
// The CSV library and the interpreter behind the Scripts panel; the table,
// view and dialog libraries come with their own parts.
void RegisterScriptLibraries()
{
    ScriptInterpreterStartUp();
}
} // namespace LaterParts
