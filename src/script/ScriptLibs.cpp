/*
 * Creates the library list of each of the two parsers and passes both to ScriptMath::Init; once
 * both exist, calls do nothing.
 */
#include "ScriptLibs.h"

#include "CodeParser.h"
#include "ScriptLogicalExpParser.h"
#include "ScriptMath.h"

void ScriptCreateLibraryLists()
{
    if (CodeParser::ActiveLibs && ScriptLogicalExpParser::ActiveLibs) return;
    CodeParser::ActiveLibs = new ScriptBase();
    ScriptLogicalExpParser::ActiveLibs = new ScriptBase();
    ScriptMath::Init(CodeParser::ActiveLibs, ScriptLogicalExpParser::ActiveLibs);
}
