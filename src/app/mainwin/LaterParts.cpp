#include "LaterParts.h"

namespace LaterParts
{
// The script libraries other than math come with the script interpreter.
void RegisterScriptLibraries() {}
} // namespace LaterParts
