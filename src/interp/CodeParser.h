#pragma once
// The script interpreter: one object per run of one script file. It walks
// the prepared script (ScriptProgram) statement by statement, keeps the
// value stack, stores into the variables (ScriptVariables), calls the user
// functions and the libraries of CodeParserBase::ActiveLibs.
// Errors leave as an error text (const char*), the end of a run by exit or
// stop as CodeParser::ExitCode.

#include "CodeParserBase.h"
#include "ScriptLibraryCall.h"
#include "ScriptNode.h"
#include "ScriptOperators.h"
#include "ScriptProgram.h"
#include "ScriptVariables.h"
#include "TqScriptTypes.h"
#include "VarValue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ANTLR3_BASE_TREE_struct;
class TqScriptSource;
template <class CHART> class CRegexpT;

class CodeParser : public CodeParserBase
{
public:
    // Thrown to end a run: 0 by exit, 1 by a stop.
    struct ExitCode
    {
        int Code;
    };
    enum VAR_ASK_MODES
    {
        ASK_WHOLE_ARRAY = 0,
        ASK_TARGET = 1,
    };

    CodeParser();
    ~CodeParser();
    CodeParser(const CodeParser&) = delete;
    CodeParser& operator=(const CodeParser&) = delete;

    // A new interpreter for the script file, or null when it cannot be read
    // or parsed; reason (when given) then says why.
    static CodeParser* CreateFileScript(const char* path, std::string* reason = nullptr);
    // The same for a script held in memory.
    static CodeParser* CreateFromText(const std::string& text, std::string* reason = nullptr);
    // Parses the opened source: 0, 1 when an object could not be made or the
    // script has errors, 2 without an input stream (openFailure names the
    // step that failed).
    int PrepareInputParser(const char* openFailure);

    // Runs the whole script; leaves by returning or by throwing an error text
    // or an ExitCode. Only one run at a time.
    void Run();
    // A request: the run ends with ExitCode 1 at its next step or pause poll.
    void StopScript();
    // Pauses a running script; called again, resumes it.
    void RequestPause() { PauseFlag = true; }
    bool IsPaused() const { return Paused; }

    // The interpreter whose Run is in progress, or null.
    static CodeParser* Running;
    // Processes pending interface events without waiting; the shell installs
    // it, and the run calls it about every 50 ms of run time.
    static std::function<void()> EventCallback;

    int CurrentLine() const { return Line; }

private:
    enum Flow
    {
        FLOW_NEXT,
        FLOW_GOTO,
        FLOW_RETURN,
    };

    using Slot = ScriptSlot;
    // An OUT or IN/OUT parameter's way back to the caller's variable.
    struct WriteBack
    {
        VarValue* Parameter;
        VarValue* Target;
        int64_t Index;
        int Sym;
    };

    // Run control.
    void Tick()
    {
        if (PauseFlag || StopFlag) PausePoll();
        if (--Countdown <= 0) EventPoll();
    }
    void PausePoll();
    void EventPoll();
    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const
    {
        ScriptFail(message, name, Line);
    }

    // Statements.
    Flow MainCycle(ScriptNode* node);
    Flow MakeTreeCall(ScriptNode* node, size_t first);
    int MakeBackTreeCall(ScriptNode* node, size_t first);
    Flow RunBlock(ScriptNode* node);
    Flow RunIf(ScriptNode* node);
    Flow RunLoop(ScriptNode* node);
    Flow RunFor(ScriptNode* node);
    void RunVar(ScriptNode* node);
    void RunDeclare(ScriptNode* node);
    void RunArrayAssign(ScriptNode* node);
    void MakeAssign(ScriptNode* node, bool underVar);
    void RunIncrement(ScriptNode* node);
    Flow RunReturn(ScriptNode* node);
    void RunUndef(ScriptNode* node);
    void RunDefined(ScriptNode* node);
    void RunFix(ScriptNode* node);
    void RunFree(ScriptNode* node);
    void RunPrint(ScriptNode* node, bool debug);
    bool CheckCondExpr(ScriptNode* node);

    // Variables and scopes.
    void GetVar(int sym, bool hasIndex, int64_t index);
    void GetElement(int sym, VarValue& var, int64_t index);
    int64_t EvalIndex(ScriptNode* arrayStmt);
    void ReadTarget(ScriptNode* identStmt);

    // Calls.
    void CallUser(ScriptNode* call, int function);
    void BindParameters(ScriptNode* header);
    void CallLibrary(ScriptNode* call);
    // The rest of a library call whose first argument is at base.
    void RunLibraryCall(ScriptNode* call, size_t base);
    // A name without an index (an index is an expression of its own).
    static bool IsPlainName(const ScriptNode* node)
    {
        if (node->Sym < 0) return false;
        if (node->Type == TQS_IDENT) return true;
        return node->Type == TQS_IDENT_STMT && (node->Kids.size() < 2 || node->Kids[1]->Kids.empty());
    }
    // A call whose first argument is a call of the same library, run as one
    // step when that library joins the two rows: the library, the rows and
    // the arguments, read where they lie (Arguments[0] is left unwritten:
    // the inner call's value is never made).
    struct JoinedCall
    {
        int Library;
        int InnerRow;
        int Row;
        int InnerCount;
        int Count;
        ScriptArgument InnerArguments[LIBFUNC_MAX_ARGS];
        ScriptArgument Arguments[LIBFUNC_MAX_ARGS];
    };
    bool MayJoin(ScriptNode* call, JoinedCall& joined);
    // Runs call and its first argument as one step when MayJoin says so;
    // false, having done nothing, when it does not.
    bool CallJoined(ScriptNode* call);
    bool ArgumentInPlace(ScriptNode* node, bool constantOnly, ScriptArgument& argument);
    static int LineAfterLaterArguments(const ScriptNode* call, int line);
    void PrintToGui(const std::string& text);

    // Expressions. The stack's own steps are defined here, in line: a loop
    // over a table's rows takes each of them several times per row, and a
    // call to each cost more than the step.
    void Push(VarValue value)
    {
        // A full stack drops the value; the operation that expected it fails
        // with its own message.
        if (Stack.size() >= SCRIPT_MAX_STACK) return;
        Stack.emplace_back();
        Stack.back().Value = std::move(value);
    }
    // Made in place: every variable an expression reads comes through here.
    void PushSlot(const VarValue& value, VarValue* var, int64_t index, int sym)
    {
        if (Stack.size() >= SCRIPT_MAX_STACK) return;
        Stack.emplace_back(value, var, index, sym);
    }
    VarValue PopValue()
    {
        VarValue value = std::move(Stack.back().Value);
        Stack.pop_back();
        return value;
    }
    // Fails with the error (and name) unless exactly count values were
    // pushed since the stack held before.
    void ExpectPushed(size_t before, size_t count, const char* error, const char* name = nullptr)
    {
        if (Stack.size() != before + count) FailPushed(before, error, name);
    }
    [[noreturn]] void FailPushed(size_t before, const char* error, const char* name);
    VarValue EvalOne(ScriptNode* node, const char* error);
    void EvalLiteral(ScriptNode* node);
    void EvalIdent(ScriptNode* node);
    void EvalArraySize(ScriptNode* node);
    void EvalConversion(ScriptNode* node);
    void EvalToString(ScriptNode* node);
    void EvalUnary(ScriptNode* node);
    void EvalBinary(ScriptNode* node);
    VarValue CalculateAllOperations(ScriptNode* node, VarValue& left, VarValue& right);
    VarValue MatchRegexp(ScriptNode* node, const VarValue& left, const VarValue& right);
    void ForgetDynamicRegexps();
    std::string SubtreeText(const ScriptNode* node) const;
    std::string ValueText(const VarValue& value);

    // The recogniser, and the script as the run walks it. Line is where the
    // run (or its pre-pass) stands: every error reports it.
    std::unique_ptr<TqScriptSource> Source;
    int Line = 0;
    ScriptVariables Vars{Line};
    ScriptProgram Program{Vars, Line};
    ScriptOperators Operators{Line};
    ScriptLibraryCall Libraries{Vars, Line};

    // Flags.
    bool PauseFlag = false;
    bool StopFlag = false;
    bool Paused = false;
    bool AllowUndefined = false;

    std::vector<Slot> Stack;
    std::unordered_map<std::string, std::unique_ptr<CRegexpT<char>>> DynamicRegexps;
    std::vector<CountedText*> Fixed;
    int FixCount = 0;
    std::vector<std::vector<WriteBack>> Frames;
    GotoData* PendingGoto = nullptr;
    int Countdown = 256;
    std::chrono::steady_clock::time_point LastEvents;
    // Symbols the operators store into.
    int SymMatchCount = -1;
    int SymGroups[10] = {};
    int SymArgsList = -1;
};
