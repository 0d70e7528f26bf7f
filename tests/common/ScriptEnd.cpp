/*
 * Compiles and runs a script, turning each way it can end, thrown exits and error texts included,
 * into a short string that tests can compare.
 */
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

std::string PrintedRun::Text() const
{
    std::string joined;
    for (const std::string& line : Lines)
        joined += line + "|";
    return joined + End;
}

PrintedRun runScriptPrinting(const std::string& text, std::vector<std::string>*& printed)
{
    PrintedRun run;
    // The caller's pointer refers to a local, so it is cleared before the return and is valid only
    // during the run.
    printed = &run.Lines;
    run.End = runScriptToEnd(text);
    printed = nullptr;
    return run;
}
