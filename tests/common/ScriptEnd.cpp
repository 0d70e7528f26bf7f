#include "ScriptEnd.h"

#include "CodeParser.h"

#include <memory>

std::string runScriptToEnd(const std::string& text)
{
    std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(text));
    if (!parser) return "# refused";
    try
    {
        parser->Run();
        return "# completed";
    }
    catch (const CodeParser::ExitCode& code)
    {
        return code.Code == 0 ? "# exit" : "# stopped";
    }
    catch (const char* error)
    {
        return std::string("# error: ") + (error ? error : "");
    }
}
