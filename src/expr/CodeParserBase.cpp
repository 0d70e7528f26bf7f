/*
 * Holds the library list, null until set elsewhere, and the type names, with a range check for
 * codes past the table.
 */
#include "CodeParserBase.h"

ScriptBase* CodeParserBase::ActiveLibs = nullptr;

const char* const CodeParserBase::VALUE_TYPE_STRING[10] = {
    "",
    "STRING TYPE",
    "INTEGER TYPE",
    "DOUBLE TYPE",
    "ARRAY TYPE",
    "HANDLER TYPE",
    "RECORD TYPE",
    "DIFFERENT TYPE",
    "ERROR TYPE",
    "",
};

const char* CodeParserBase::TypeName(uint32_t type)
{
    return type < 10 ? VALUE_TYPE_STRING[type] : "";
}
