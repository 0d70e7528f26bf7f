#include "RunScript.h"

#include "CodeParser.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"

#include <memory>

namespace
{

std::vector<std::string>* printed = nullptr;

class CapturePrint : public ScriptLibRun
{
public:
    int Run(VarTypeValue& result, int, int&, int, VarArgs* arguments) override
    {
        const VarTypeValue* text = arguments->Items[0].Ptr;
        if (printed) printed->push_back(text->Str ? text->Str : "");
        result.Int = 0;
        return 1;
    }
};

CapturePrint capturePrint;
LibsFuncsData printRow[1];

} // namespace

void installScriptLibraries()
{
    ScriptCreateLibraryLists();
    ScriptExport::Init(CodeParserBase::ActiveLibs);
    ScriptBase* libs = CodeParserBase::ActiveLibs;
    for (int i = 0; i < libs->Count; ++i)
        if (libs->Libs[i].Library == &capturePrint) return;
    printRow[0].Name = "gui.print";
    printRow[0].ResultType = VAR_TYPE_INTEGER;
    printRow[0].MinArgs = 1;
    printRow[0].ArgTypes[0] = VAR_TYPE_ANY;
    libs->RegisterLibrary(&capturePrint, printRow, 1);
}

ScriptResult runScript(const std::string& text)
{
    installScriptLibraries();
    ScriptResult result;
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(text));
    if (!parser)
    {
        result.End = "# refused";
        return result;
    }
    printed = &result.Lines;
    try
    {
        parser->Run();
        result.End = "# completed";
    }
    catch (const CodeParser::ExitCode& code)
    {
        result.End = code.Code == 0 ? "# exit" : "# stopped";
    }
    catch (const char* error)
    {
        result.End = std::string("# error: ") + (error ? error : "");
    }
    printed = nullptr;
    return result;
}

std::string runText(const std::string& text)
{
    const ScriptResult result = runScript(text);
    std::string joined;
    for (const std::string& line : result.Lines)
        joined += line + "|";
    return joined + result.End;
}
