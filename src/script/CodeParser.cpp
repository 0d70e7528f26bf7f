/*
 * Maps script value type codes to display names; codes of 10 and above give an empty string.
 */
#include "CodeParser.h"

ScriptBase* CodeParser::ActiveLibs = nullptr;

const char* const CodeParser::VALUE_TYPE_STRING[10] = {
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

const char* CodeParser::TypeName(uint32_t type)
{
    return type < 10 ? VALUE_TYPE_STRING[type] : "";
}
