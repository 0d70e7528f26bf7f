#pragma once
// The interpreter's program-wide holders that the expression core needs: its
// library list and the value-type names used in messages.

#include "ScriptBase.h"

class CodeParserBase
{
public:
    // The interpreter's library list; library 0 is the math library. Created
    // by ScriptCreateLibraryLists at start-up.
    static ScriptBase* ActiveLibs;
    // Value-type names by type code; code 9 (undefined) has none.
    static const char* const VALUE_TYPE_STRING[10];
    // The name of a type code, or "" where it has none.
    static const char* TypeName(uint32_t type);
};
