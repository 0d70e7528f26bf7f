/*
 * Creates both library lists together and passes them to ScriptMath::Init; once both pointers are
 * set, further calls return early.
 */
#include "ScriptLibs.h"

#include "CodeParserBase.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptMath.h"

void ScriptCreateLibraryLists()
{
    if (CodeParserBase::ActiveLibs && ScriptLogicalExpParser::ActiveLibs) return;
    CodeParserBase::ActiveLibs = new ScriptBase();
    ScriptLogicalExpParser::ActiveLibs = new ScriptBase();
    ScriptMath::Init(CodeParserBase::ActiveLibs, ScriptLogicalExpParser::ActiveLibs);
}
