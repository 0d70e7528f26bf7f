#pragma once
// The two library lists of the program: the interpreter's and the search
// expressions'. Start-up and the tests create them through one function.

#include "ScriptBase.h"

// Creates both lists once (later calls do nothing) and registers the math
// library first, so that it is library 0 of both. The interpreter registers
// its further libraries on CodeParserBase::ActiveLibs afterwards. The lists live
// until the program ends.
void ScriptCreateLibraryLists();
