/*
 * Loads a script from a file or from text, turns its parse tree into a program of nodes and runs
 * that on a value stack. Both factories go through PrepareInputParser, and a parser reaches the
 * caller only when that succeeds. Run makes a first pass over the nodes, checks the user functions
 * and then executes. Errors and stops travel as exceptions through Run, which clears the shared
 * Running pointer before passing them on. During a run EventPoll lets the interface work now and
 * then and acts on a pause or stop.
 */
#include "CodeParser.h"

#include "MainParser.h"
#include "ScriptExport.h"
#include "ScriptTracer.h"
#include "TqScriptFront.h"
#include "TqScriptTypes.h"
#include "regexp.h"
#include "str.h"

#include <QByteArray>

#include <cstdio>
#include <new>

// The parser whose Run is in progress, or null. Being static, it limits the whole process to one
// running script.
CodeParser* CodeParser::Running = nullptr;
// May stay empty; EventPoll then still looks at the pause and stop flags.
std::function<void()> CodeParser::EventCallback;

namespace
{

// Node steps between two looks at the clock.
constexpr int EVENT_CHECK_STEPS = 256;
// Run time after which pending interface events are processed.
constexpr auto EVENT_INTERVAL = std::chrono::milliseconds(50);

} // namespace

CodeParser::CodeParser()
{
    Stack.reserve(SCRIPT_MAX_STACK);
    SymMatchCount = Vars.Intern("$n");
    // SymGroups[0] stands for $1 and SymGroups[9] for $10.
    for (int k = 0; k < 10; ++k)
        SymGroups[k] = Vars.Intern("$" + std::to_string(k + 1));
    SymArgsList = Vars.Intern("args_list");
    LastEvents = std::chrono::steady_clock::now();
}

CodeParser::~CodeParser()
{
    Stack.clear();
    Vars.CloseAllScopes();
    for (CountedText* text : Fixed)
        CountedText::Release(text);
    ForgetDynamicRegexps();
    // The nodes refer to the parser's tree only for traces; they go first.
    Program.Clear();
    Source.reset();
}

CodeParser* CodeParser::CreateFileScript(const char* path, std::string* reason)
{
    // The unique_ptr frees the half-built parser on a failed return; on success release() hands it
    // to the caller, who then owns it.
    std::unique_ptr<CodeParser> parser(new CodeParser());
    parser->Source = std::make_unique<TqScriptSource>();
    if (!path)
        Halvo::TQ::Error(Halvo::TQ::Sys, 0, __FILE__, __LINE__, "CreateFileScript", "Input stream error!");
    // The path's bytes are used as they stand: a name that is not UTF-8
    // would not survive a detour through QString.
    std::string bytes;
    // A null path takes the Missing status, so it ends in the same failure branch as a file that
    // is not there.
    const TqScriptFileStatus status =
        path ? TqScriptReadFile(QByteArray(path), bytes) : TqScriptFileStatus::Missing;
    // Preset to a failure, and replaced only when the file was read; a null from OpenBytes means
    // it opened.
    const char* failed = "Input stream error";
    if (status == TqScriptFileStatus::OK) failed = parser->Source->OpenBytes(std::move(bytes), path);
    if (parser->PrepareInputParser(failed) != 0)
    {
        // A file that could not be read gets its status text; one that was read but failed to open
        // or parse gets the general message.
        if (reason)
            *reason = status != TqScriptFileStatus::OK ? TqScriptFileStatusText(status)
                                                       : "Script compilation error";
        return nullptr;
    }
    return parser.release();
}

CodeParser* CodeParser::CreateFromText(const std::string& text, std::string* reason)
{
    std::unique_ptr<CodeParser> parser(new CodeParser());
    parser->Source = std::make_unique<TqScriptSource>();
    const char* failed = parser->Source->OpenBytes(text, "script");
    if (parser->PrepareInputParser(failed) != 0)
    {
        if (reason) *reason = "Script compilation error";
        return nullptr;
    }
    return parser.release();
}

// Returns 0 on success, 2 when there was no input stream and 1 for other opening or parse
// failures. Both factories only test for nonzero.
int CodeParser::PrepareInputParser(const char* openFailure)
{
    if (openFailure)
    {
        // Compares the text itself, so it must stay identical to the message preset in
        // CreateFileScript.
        const bool noStream = !strcmp(openFailure, "Input stream error");
        Halvo::TQ::Warning(tqScript, 0, __FILE__, __LINE__, "PrepareInputParser", "%s", openFailure);
        return noStream ? 2 : 1;
    }
    Source->Parse();
    // A missing tree counts as a failure even when no errors were counted.
    if (Source->Errors() != 0 || !Source->Tree)
    {
        Halvo::TQ::Warning(tqScript, 0, __FILE__, __LINE__, "PrepareInputParser",
                           "The parser returned %d errors, tree walking aborted",
                           static_cast<int>(Source->Errors()));
        return 1;
    }
    Program.Build(Source->Tree);
    return 0;
}

void ScriptFail(const char* message, const char* name, int line)
{
    throw static_cast<const char*>(MainParser::BuildErrorString(message, name, line));
}

void CodeParser::StopScript()
{
    // Only flags are set here; the run ends when PausePoll next sees StopFlag and throws.
    PauseFlag = false;
    StopFlag = true;
}

void CodeParser::PausePoll()
{
    if (StopFlag) throw ExitCode{1};
    if (!PauseFlag) return;
    // The flag has two meanings. Set on entry it asks for a pause and is cleared; set again during
    // the loop below it asks to resume.
    PauseFlag = false;
    // Without a callback nothing could ever resume the run: no pause then.
    if (!ScriptBase::ScriptPauseCallback) return;
    Paused = true;
    while (!StopFlag && !PauseFlag)
        ScriptBase::ScriptPauseCallback();
    Paused = false;
    PauseFlag = false;
    // Restarts the clock, so time spent paused does not count towards the event interval.
    LastEvents = std::chrono::steady_clock::now();
    if (StopFlag) throw ExitCode{1};
}

void CodeParser::EventPoll()
{
    Countdown = EVENT_CHECK_STEPS;
    const auto now = std::chrono::steady_clock::now();
    // LastEvents stays as it is on this return, so short stretches add up: looks at 20, 40 and 60
    // ms call back only at the third.
    if (now - LastEvents < EVENT_INTERVAL) return;
    LastEvents = now;
    if (EventCallback) EventCallback();
    // Tested after the callback, since the interface events it processes may have asked for a
    // pause or stop.
    if (PauseFlag || StopFlag) PausePoll();
}

void CodeParser::Run()
{
    ScriptNode* const root = Program.Root();
    if (!root) return;
    // Thrown before the try block, so the handlers below do not clear Running or end the run of
    // the script already in progress.
    if (Running)
        throw static_cast<const char*>(
            MainParser::BuildErrorString("A script is already running", nullptr, 0));
    Running = this;
    StopFlag = false;
    LastEvents = std::chrono::steady_clock::now();
    try
    {
        Program.FirstCycle(root, 0);
        Program.CheckUserFunctions();
        if (MainCycle(root) == FLOW_GOTO)
        {
            // A goto that gets this far found its label at no level. Line is moved to the goto so
            // that the error names its place.
            Line = PendingGoto ? PendingGoto->Line : Line;
            Fail("Goto label found error");
        }
    }
    catch (const std::bad_alloc&)
    {
        // Memory that cannot be had ends the run like any script error.
        Running = nullptr;
        // What Fail throws from this handler does not reach the catch (...) beside it, so the run
        // is ended here first.
        ScriptExport::ScriptObj.EndRun(false);
        Fail("Allocation overflow");
    }
    catch (...)
    {
        Running = nullptr;
        ScriptExport::ScriptObj.EndRun(false);
        throw;
    }
    Running = nullptr;
    ScriptExport::ScriptObj.EndRun(true);
}

// ---- reading variables ----

void CodeParser::GetVar(int sym, bool hasIndex, int64_t index)
{
    const int constant = Vars.Constant(sym);
    // Constants are looked up first, so a constant hides a variable of the same name, and an index
    // is not applied to it.
    if (constant >= 0)
    {
        Push(VarValue::Integer(ScriptBase::ConstantsArray.Items[constant].Slot.Value.Int));
        return;
    }
    VarValue* var = Vars.Find(sym, false);
    if (!var) Fail("Unknown variable", Vars.Name(sym).c_str());
    if (hasIndex && index >= 0 && (var->Type == VAR_TYPE_RECORD || var->Type == VAR_TYPE_ARRAY))
    {
        GetElement(sym, *var, index);
        return;
    }
    if (var->IsUndefined() && !AllowUndefined) Fail("Variable is undefined", Vars.Name(sym).c_str());
    PushSlot(*var, var, -1, sym);
}

// Apart from GetVar, which reads every plain variable of every expression and
// should not pay for this one's frame.
void CodeParser::GetElement(int sym, VarValue& var, int64_t index)
{
    if (var.Type == VAR_TYPE_RECORD)
    {
        int library = -1;
        const int row = CodeParserBase::ActiveLibs
                            ? CodeParserBase::ActiveLibs->FindLibFunc("tqrow.get_value", library)
                            : -1;
        if (row < 0) Fail("No get field data function ");
        Slot args[2];
        // The record and the index are put into local slots, and the library function is given
        // pointers to these.
        args[0].Value = var;
        args[1].Value = VarValue::Integer(index);
        VarValue result;
        Slot* const slots[2] = {&args[0], &args[1]};
        Libraries.Call(result, row, library, slots, 2);
        Push(std::move(result));
        return;
    }
    // As unsigned, a negative index would become huge and fail the same test. With 3 elements,
    // index 2 passes and 3 fails.
    if (static_cast<uint64_t>(index) >= var.Count())
    {
        Halvo::AutoStr message;
        message.Print("An array index %lld exceeds size %zu of array ", static_cast<long long>(index),
                      var.Count());
        Fail(message.Str, Vars.Name(sym).c_str());
    }
    const VarValue& element = var.Element(static_cast<size_t>(index));
    if (element.IsUndefined() && !AllowUndefined) Fail("Variable is undefined", Vars.Name(sym).c_str());
    PushSlot(element, &var, index, sym);
}

// ---- the value stack ----

void CodeParser::FailPushed(size_t before, const char* error, const char* name)
{
    // The min makes this only ever shrink the stack: with before at 5, a stack of 7 drops to 5 and
    // one of 4 stays.
    Stack.resize(std::min(Stack.size(), before));
    Fail(error, name);
}

VarValue CodeParser::EvalOne(ScriptNode* node, const char* error)
{
    // The size is noted first so that ExpectPushed can check that the node left one value: from 4
    // the stack must reach 5.
    const size_t before = Stack.size();
    MainCycle(node);
    ExpectPushed(before, 1, error);
    return PopValue();
}
