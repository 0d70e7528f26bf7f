#pragma once
// The script interpreter: one object per run of one script file. It walks
// its own copy of the syntax tree (names resolved to symbols, literals
// converted once), keeps the value stack, the scopes, the user functions with
// their gotos and labels, and calls the libraries of CodeParserBase::ActiveLibs.
// Errors leave as an error text (const char*), the end of a run by exit or
// stop as CodeParser::ExitCode.

#include "CodeParserBase.h"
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

// Capacities of one run.
constexpr int SCRIPT_MAX_SCOPES = 10;
constexpr int SCRIPT_MAX_SCOPE_VARS = 200;
constexpr int SCRIPT_MAX_STACK = 200;
constexpr int SCRIPT_MAX_FUNCTIONS = 200;
constexpr int SCRIPT_MAX_USER_CALLS = 200;
constexpr int SCRIPT_MAX_GOTO_LISTS = 200;
constexpr int SCRIPT_MAX_GOTOS = 20;
constexpr int SCRIPT_MAX_LABELS = 20;
constexpr int SCRIPT_MAX_REGEXPS = 200;
constexpr int SCRIPT_MAX_FIXED = 200;
// Elements one array may have: 16 Mi values stay well within what the
// program can always allocate; a script index beyond is refused.
constexpr int64_t SCRIPT_MAX_ARRAY_ELEMENTS = int64_t(1) << 24;

struct ScriptNode;

// A goto or label of one function (or of the main program).
struct GotoData
{
    ScriptNode* Parent = nullptr;
    ScriptNode* Label = nullptr;
    std::string Name;
    int Line = 0;
};

// One syntax-tree node in the interpreter's form.
struct ScriptNode
{
    uint32_t Type = 0;
    int Line = 0;
    int Index = 0; // among the parent's children
    std::string Text;
    ScriptNode* Parent = nullptr;
    std::vector<ScriptNode*> Kids;
    // The symbol of a name: the node's own text for IDENT, else its first
    // child's text; -1 when neither is a name.
    int Sym = -1;
    // NUMBER, STRINGS, COMA_STRINGS: the value, made once.
    VarValue Literal;
    bool BadNumber = false;
    CRegexpT<char>* Regex = nullptr; // REGEXP with a literal pattern
    // REGEXP with a computed pattern: the last pattern text and its compiled
    // form (owned by the interpreter's pattern cache).
    CountedText* LastPattern = nullptr;
    CRegexpT<char>* LastRegex = nullptr;
    GotoData* Goto = nullptr; // STMT_GOTO
    int Function = -1;        // FUNC_DEF: its user function
    // USER_CALL of a library: the row and library found without a handler.
    int LibRow = -2;
    int LibIndex = -1;
    // The same with a handler: the library the last handler named and the
    // row found there, so that a loop over a handler looks the name up once.
    int HandlerLib = -1;
    int HandlerRow = -1;
    ANTLR3_BASE_TREE_struct* Source = nullptr;
};

class CodeParser : public CodeParserBase
{
public:
    // Thrown to end a run: 0 by exit, 1 by a stop.
    struct ExitCode
    {
        int Code;
    };
    // How a store finds or creates its variable.
    enum VAR_TYPE
    {
        VAR_ASSIGN = 0,
        VAR_BIND = 1,
        VAR_DECLARE = 2,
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

    // The pre-pass and the checks before the run.
    void FirstCycle(ScriptNode* node, int depth);
    int CheckUserFunctions();

    int CurrentLine() const { return Line; }

private:
    enum Flow
    {
        FLOW_NEXT,
        FLOW_GOTO,
        FLOW_RETURN,
    };

    struct Binding
    {
        int Scope;
        VarValue* Var;
    };
    struct Symbol
    {
        std::string Name;
        int Constant = -1; // index in ScriptBase::ConstantsArray
        int Function = -1; // user function of that name
        std::vector<Binding> Bindings;
    };
    struct Scope
    {
        int Count = 0;
        int Syms[SCRIPT_MAX_SCOPE_VARS];
        VarValue Vars[SCRIPT_MAX_SCOPE_VARS];
    };
    // A value-stack slot: a value, and the variable (and element) it was
    // read from when it is a reference.
    struct Slot
    {
        Slot() = default;
        Slot(const VarValue& value, VarValue* var, int64_t index, int sym)
            : Value(value), Var(var), Index(index), Sym(sym)
        {
        }
        VarValue Value;
        VarValue* Var = nullptr;
        int64_t Index = -1;
        int Sym = -1;
    };
    struct UserFunction
    {
        ScriptNode* Definition = nullptr;
        std::string Name;
        int ReturnMarker = 0;
    };
    struct UserCall
    {
        int UsedLine = 0;
        int Line = 0;
        std::string Name;
    };
    // An OUT or IN/OUT parameter's way back to the caller's variable.
    struct WriteBack
    {
        VarValue* Parameter;
        VarValue* Target;
        int64_t Index;
        int Sym;
    };

    // Tree.
    void BuildTree(ANTLR3_BASE_TREE_struct* root);
    int Intern(const std::string& name);
    void PrepareLiteral(ScriptNode& node);
    void FirstCycleNode(ScriptNode* node, int depth);
    void PrepareRegexp(ScriptNode* node);

    // Run control.
    void Tick()
    {
        if (PauseFlag || StopFlag) PausePoll();
        if (--Countdown <= 0) EventPoll();
    }
    void PausePoll();
    void EventPoll();
    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const;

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
    static bool StandsAsStatement(const ScriptNode* node);

    // Variables and scopes.
    void OpenScope();
    void CloseScope();
    VarValue* FindVar(int sym, bool innermostOnly);
    VarValue* NewVar(int sym);
    void GetVar(int sym, bool hasIndex, int64_t index);
    void GetElement(int sym, VarValue& var, int64_t index);
    void SetVarMain(int sym, VarValue value, bool create, VAR_TYPE mode, int64_t index);
    void SetElement(VarValue* variable, VarValue value, int64_t index, int sym);
    int64_t EvalIndex(ScriptNode* arrayStmt);
    void ReadTarget(ScriptNode* identStmt);

    // Calls.
    void CallUser(ScriptNode* call, int function);
    void BindParameters(ScriptNode* header);
    void CallLibrary(ScriptNode* call);
    void CallExternFunction(VarValue& result, int row, int library, Slot* const* arguments, int count);
    // The argument blocks lent to library calls, made once and reused (a
    // call runs once per row in a script's loops); one per call in progress.
    std::vector<std::unique_ptr<VarArgs>> LentArgs;
    size_t LentDepth = 0;
    VarArgs& TakeLentArgs();
    void GiveBackLentArgs(VarArgs& lent, int used);
    int FindLibrary(ScriptNode* call, const VarValue* first, int& library);
    void PrintToGui(const std::string& text);

    // Expressions.
    void Push(VarValue value);
    void PushSlot(const VarValue& value, VarValue* var, int64_t index, int sym);
    VarValue PopValue();
    // Fails with the error (and name) unless exactly count values were
    // pushed since the stack held before.
    void ExpectPushed(size_t before, size_t count, const char* error, const char* name = nullptr);
    VarValue EvalOne(ScriptNode* node, const char* error);
    void EvalLiteral(ScriptNode* node);
    void EvalIdent(ScriptNode* node);
    void EvalArraySize(ScriptNode* node);
    void EvalConversion(ScriptNode* node);
    void EvalToString(ScriptNode* node);
    void EvalUnary(ScriptNode* node);
    void EvalBinary(ScriptNode* node);
    VarValue CalculateAllOperations(ScriptNode* node, VarValue& left, VarValue& right);
    VarValue CalculateNumOperation(uint32_t op, const VarValue& left, const VarValue& right);
    VarValue Compare(uint32_t op, const VarValue& left, const VarValue& right, bool numberText);
    VarValue MatchRegexp(ScriptNode* node, const VarValue& left, const VarValue& right);
    VarValue NumberText(const VarValue& number) const;
    void ForgetDynamicRegexps();
    std::string SubtreeText(const ScriptNode* node) const;
    std::string ValueText(const VarValue& value);

    // Recogniser objects and tree.
    std::unique_ptr<TqScriptSource> Source;
    std::vector<std::unique_ptr<ScriptNode>> Nodes;
    ScriptNode* Root = nullptr;

    // Pre-pass state.
    int PendingReturn = -1;
    int CurrentFunction = 0;
    struct PendingFunction
    {
        int Function;
        int Return;
    };
    std::vector<PendingFunction> FunctionStack;

    // Flags.
    bool PauseFlag = false;
    bool StopFlag = false;
    bool Paused = false;
    bool AllowUndefined = false;
    const bool MatchCase = true;

    std::vector<Slot> Stack;
    std::unique_ptr<Scope> Scopes[SCRIPT_MAX_SCOPES];
    int ScopeCount = 0;
    std::vector<Symbol> Symbols;
    std::unordered_map<std::string, int> SymbolIndex;
    std::vector<UserFunction> Functions;
    std::vector<UserCall> Calls;
    std::vector<std::vector<std::unique_ptr<GotoData>>> GotoLists;
    std::vector<std::vector<GotoData>> LabelLists;
    std::vector<std::unique_ptr<CRegexpT<char>>> Regexps;
    std::unordered_map<std::string, std::unique_ptr<CRegexpT<char>>> DynamicRegexps;
    std::vector<CountedText*> Fixed;
    int FixCount = 0;
    std::vector<std::vector<WriteBack>> Frames;
    GotoData* PendingGoto = nullptr;
    int Line = 0;
    int Countdown = 256;
    std::chrono::steady_clock::time_point LastEvents;
    // Symbols the operators store into.
    int SymMatchCount = -1;
    int SymGroups[10] = {};
    int SymArgsList = -1;
};
