/*
 * Gives the panel an object per script run: it owns one interpreter, starts it, and turns the ways
 * a run can end into an outcome and an error text. Create parses the file before anything runs and
 * passes the interpreter's reason on when that fails. Run holds its caller until the script ends,
 * so pause and stop requests can only arrive from within it, through the event callback. They go
 * straight to the interpreter and do nothing once it has been dropped.
 */
#include "CodeParserRunner.h"

#include "CodeParser.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"

CodeParserRunner CodeParserRunner::Instance;

namespace
{

class CodeParserRun : public ScriptRun
{
public:
    explicit CodeParserRun(CodeParser* parser) : Parser(parser) {}

    Outcome Run() override
    {
        // A new interpreter serves one run: the next run reads the file again.
        if (!Parser)
        {
            Error = "Script compilation error";
            return Outcome::Error;
        }
        Outcome outcome = Outcome::Completed;
        try
        {
            Parser->Run();
        }
        catch (const CodeParser::ExitCode& code)
        {
            // Code 1 is a stop; exit's 0 counts as a normal completion.
            outcome = code.Code == 1 ? Outcome::Stopped : Outcome::Completed;
        }
        catch (const char* text)
        {
            // The text lies in the scratch ring: copied at once.
            Error = text ? text : "";
            outcome = Outcome::Error;
        }
        // Running still naming this interpreter means its Run is in progress further up the stack,
        // so it must outlive this call.
        if (CodeParser::Running != Parser.get()) Parser.reset();
        return outcome;
    }
    const std::string& ErrorText() const override { return Error; }
    void TogglePause() override
    {
        if (Parser) Parser->RequestPause();
    }
    bool IsPaused() const override { return Parser && Parser->IsPaused(); }
    void Stop() override
    {
        if (Parser) Parser->StopScript();
    }

private:
    std::unique_ptr<CodeParser> Parser;
    std::string Error;
};

} // namespace

std::unique_ptr<ScriptRun> CodeParserRunner::Create(const std::string& path, std::string& reason)
{
    CodeParser* parser = CodeParser::CreateFileScript(path.c_str(), &reason);
    if (!parser) return nullptr;
    return std::make_unique<CodeParserRun>(parser);
}

void CodeParserRunner::SetEventCallback(std::function<void()> callback)
{
    CodeParser::EventCallback = std::move(callback);
}

void ScriptInterpreterStartUp()
{
    ScriptCreateLibraryLists();
    ScriptExport::Init(CodeParserBase::ActiveLibs);
    ScriptRunner::Installed = &CodeParserRunner::Instance;
}
