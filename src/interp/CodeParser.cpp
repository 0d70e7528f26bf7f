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

CodeParser* CodeParser::Running = nullptr;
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
    SymMatchCount = Intern("$n");
    for (int k = 0; k < 10; ++k)
        SymGroups[k] = Intern("$" + std::to_string(k + 1));
    SymArgsList = Intern("args_list");
    LastEvents = std::chrono::steady_clock::now();
}

CodeParser::~CodeParser()
{
    Stack.clear();
    while (ScopeCount > 0)
        CloseScope();
    for (CountedText* text : Fixed)
        CountedText::Release(text);
    ForgetDynamicRegexps();
    // The nodes refer to the parser's tree only for traces; they go first.
    Nodes.clear();
    Source.reset();
}

CodeParser* CodeParser::CreateFileScript(const char* path, std::string* reason)
{
    std::unique_ptr<CodeParser> parser(new CodeParser());
    parser->Source = std::make_unique<TqScriptSource>();
    if (!path)
        Halvo::TQ::Error(Halvo::TQ::Sys, 0, __FILE__, __LINE__, "CreateFileScript", "Input stream error!");
    // The path's bytes are used as they stand: a name that is not UTF-8
    // would not survive a detour through QString.
    std::string bytes;
    const TqScriptFileStatus status =
        path ? TqScriptReadFile(QByteArray(path), bytes) : TqScriptFileStatus::Missing;
    const char* failed = "Input stream error";
    if (status == TqScriptFileStatus::OK) failed = parser->Source->OpenBytes(std::move(bytes), path);
    if (parser->PrepareInputParser(failed) != 0)
    {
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

int CodeParser::PrepareInputParser(const char* openFailure)
{
    if (openFailure)
    {
        const bool noStream = !strcmp(openFailure, "Input stream error");
        Halvo::TQ::Warning(tqScript, 0, __FILE__, __LINE__, "PrepareInputParser", "%s", openFailure);
        return noStream ? 2 : 1;
    }
    Source->Parse();
    if (Source->Errors() != 0 || !Source->Tree)
    {
        Halvo::TQ::Warning(tqScript, 0, __FILE__, __LINE__, "PrepareInputParser",
                           "The parser returned %d errors, tree walking aborted",
                           static_cast<int>(Source->Errors()));
        return 1;
    }
    BuildTree(Source->Tree);
    return 0;
}

int CodeParser::Intern(const std::string& name)
{
    auto found = SymbolIndex.find(name);
    if (found != SymbolIndex.end()) return found->second;
    Symbol symbol;
    symbol.Name = name;
    const VarScope& constants = ScriptBase::ConstantsArray;
    for (int i = 0; i < constants.Count; ++i)
        if (constants.Items[i].Name && name == constants.Items[i].Name) symbol.Constant = i;
    Symbols.push_back(std::move(symbol));
    SymbolIndex.emplace(name, static_cast<int>(Symbols.size() - 1));
    return static_cast<int>(Symbols.size() - 1);
}

void CodeParser::BuildTree(ANTLR3_BASE_TREE_struct* root)
{
    // Without recursion: the tree may be as deep as the grammar allows.
    struct Pending
    {
        ANTLR3_BASE_TREE_struct* From;
        ScriptNode* Parent;
        int Index;
    };
    std::vector<Pending> todo{{root, nullptr, 0}};
    while (!todo.empty())
    {
        const Pending p = todo.back();
        todo.pop_back();
        Nodes.push_back(std::make_unique<ScriptNode>());
        ScriptNode* node = Nodes.back().get();
        node->Source = p.From;
        node->Type = TqScriptNodeType(p.From);
        node->Line = static_cast<int>(TqScriptNodeLine(p.From));
        node->Text = TqScriptNodeText(p.From);
        node->Parent = p.Parent;
        node->Index = p.Index;
        if (p.Parent)
            p.Parent->Kids[p.Index] = node;
        else
            Root = node;
        const uint32_t count = TqScriptChildCount(p.From);
        node->Kids.assign(count, nullptr);
        for (uint32_t i = count; i-- > 0;)
            todo.push_back({TqScriptChild(p.From, i), node, static_cast<int>(i)});
    }
    for (auto& owned : Nodes)
    {
        ScriptNode& node = *owned;
        if (node.Type == TQS_IDENT)
            node.Sym = Intern(node.Text);
        else if (!node.Kids.empty() && node.Kids[0]->Type == TQS_IDENT)
            node.Sym = Intern(node.Kids[0]->Text);
        PrepareLiteral(node);
    }
}

void CodeParser::PrepareLiteral(ScriptNode& node)
{
    if (node.Type == TQS_STRINGS || node.Type == TQS_COMA_STRINGS)
    {
        std::string text = node.Text;
        MainParser::RemoveQuotes(&text[0], node.Type == TQS_STRINGS ? '"' : '\'');
        node.Literal = VarValue::String(text.c_str());
    }
    else if (node.Type == TQS_NUMBER)
    {
        VarTypeValue value;
        if (!MainParser::NumberLiteral(node.Text.c_str(), value))
            node.BadNumber = true;
        else if (value.Type == VAR_TYPE_DOUBLE)
            node.Literal = VarValue::Double(value.Dbl);
        else
            node.Literal = VarValue::Integer(value.Int);
    }
}

void CodeParser::Fail(const char* message, const char* name) const
{
    throw static_cast<const char*>(MainParser::BuildErrorString(message, name, Line));
}

void CodeParser::StopScript()
{
    PauseFlag = false;
    StopFlag = true;
}

void CodeParser::PausePoll()
{
    if (StopFlag) throw ExitCode{1};
    if (!PauseFlag) return;
    PauseFlag = false;
    // Without a callback nothing could ever resume the run: no pause then.
    if (!ScriptBase::ScriptPauseCallback) return;
    Paused = true;
    while (!StopFlag && !PauseFlag)
        ScriptBase::ScriptPauseCallback();
    Paused = false;
    PauseFlag = false;
    LastEvents = std::chrono::steady_clock::now();
    if (StopFlag) throw ExitCode{1};
}

void CodeParser::EventPoll()
{
    Countdown = EVENT_CHECK_STEPS;
    const auto now = std::chrono::steady_clock::now();
    if (now - LastEvents < EVENT_INTERVAL) return;
    LastEvents = now;
    if (EventCallback) EventCallback();
    if (PauseFlag || StopFlag) PausePoll();
}

void CodeParser::Run()
{
    if (!Root) return;
    if (Running)
        throw static_cast<const char*>(
            MainParser::BuildErrorString("A script is already running", nullptr, 0));
    Running = this;
    StopFlag = false;
    LastEvents = std::chrono::steady_clock::now();
    try
    {
        FirstCycle(Root, 0);
        CheckUserFunctions();
        if (MainCycle(Root) == FLOW_GOTO)
        {
            Line = PendingGoto ? PendingGoto->Line : Line;
            Fail("Goto label found error");
        }
    }
    catch (const std::bad_alloc&)
    {
        // Memory that cannot be had ends the run like any script error.
        Running = nullptr;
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

// ---- scopes and variables ----

void CodeParser::OpenScope()
{
    if (ScopeCount >= SCRIPT_MAX_SCOPES) Fail("Error in variable stack");
    if (!Scopes[ScopeCount]) Scopes[ScopeCount] = std::make_unique<Scope>();
    Scopes[ScopeCount]->Count = 0;
    ++ScopeCount;
}

void CodeParser::CloseScope()
{
    Scope& scope = *Scopes[--ScopeCount];
    for (int i = scope.Count; i-- > 0;)
    {
        Symbols[scope.Syms[i]].Bindings.pop_back();
        scope.Vars[i].Clear();
    }
    scope.Count = 0;
}

VarValue* CodeParser::FindVar(int sym, bool innermostOnly)
{
    const std::vector<Binding>& b = Symbols[sym].Bindings;
    if (b.empty()) return nullptr;
    if (innermostOnly && b.back().Scope != ScopeCount - 1) return nullptr;
    return b.back().Var;
}

VarValue* CodeParser::NewVar(int sym)
{
    Scope& scope = *Scopes[ScopeCount - 1];
    if (scope.Count >= SCRIPT_MAX_SCOPE_VARS) Fail("Allocation overflow");
    const int i = scope.Count++;
    scope.Syms[i] = sym;
    scope.Vars[i].Clear();
    Symbols[sym].Bindings.push_back({ScopeCount - 1, &scope.Vars[i]});
    return &scope.Vars[i];
}

void CodeParser::GetVar(int sym, bool hasIndex, int64_t index)
{
    const Symbol& symbol = Symbols[sym];
    if (symbol.Constant >= 0)
    {
        Push(VarValue::Integer(ScriptBase::ConstantsArray.Items[symbol.Constant].Slot.Value.Int));
        return;
    }
    VarValue* var = FindVar(sym, false);
    if (!var) Fail("Unknown variable", symbol.Name.c_str());
    if (hasIndex && index >= 0 && (var->Type == VAR_TYPE_RECORD || var->Type == VAR_TYPE_ARRAY))
    {
        GetElement(sym, *var, index);
        return;
    }
    if (var->IsUndefined() && !AllowUndefined) Fail("Variable is undefined", symbol.Name.c_str());
    PushSlot(*var, var, -1, sym);
}

// Apart from GetVar, which reads every plain variable of every expression and
// should not pay for this one's frame.
void CodeParser::GetElement(int sym, VarValue& var, int64_t index)
{
    const Symbol& symbol = Symbols[sym];
    if (var.Type == VAR_TYPE_RECORD)
    {
        int library = -1;
        const int row = CodeParserBase::ActiveLibs
                            ? CodeParserBase::ActiveLibs->FindLibFunc("tqrow.get_value", library)
                            : -1;
        if (row < 0) Fail("No get field data function ");
        Slot args[2];
        args[0].Value = var;
        args[1].Value = VarValue::Integer(index);
        VarValue result;
        Slot* const slots[2] = {&args[0], &args[1]};
        CallExternFunction(result, row, library, slots, 2);
        Push(std::move(result));
        return;
    }
    if (static_cast<uint64_t>(index) >= var.Count())
    {
        Halvo::AutoStr message;
        message.Print("An array index %lld exceeds size %zu of array ", static_cast<long long>(index), var.Count());
        Fail(message.Str, symbol.Name.c_str());
    }
    const VarValue& element = var.Element(static_cast<size_t>(index));
    if (element.IsUndefined() && !AllowUndefined) Fail("Variable is undefined", symbol.Name.c_str());
    PushSlot(element, &var, index, sym);
}

void CodeParser::SetVarMain(int sym, VarValue value, bool create, VAR_TYPE mode, int64_t index)
{
    const Symbol& symbol = Symbols[sym];
    if (symbol.Constant >= 0) Fail("You can not assign value to constant ", symbol.Name.c_str());
    VarValue* var = FindVar(sym, mode != VAR_ASSIGN);
    if (var)
    {
        if (mode == VAR_DECLARE) Fail("Variable redetermination", symbol.Name.c_str());
    }
    else
    {
        if (!create) Fail("Variable not defined", symbol.Name.c_str());
        var = NewVar(sym);
        if (index >= 0) *var = VarValue::EmptyArray();
    }
    SetElement(var, std::move(value), index, sym);
}

void CodeParser::SetElement(VarValue* var, VarValue value, int64_t index, int sym)
{
    const char* name = sym >= 0 ? Symbols[sym].Name.c_str() : "";
    const bool arrayLike = value.Type == VAR_TYPE_ARRAY || value.Type == VAR_TYPE_RECORD;
    if (index < 0)
    {
        if (var->Type == VAR_TYPE_ARRAY && !arrayLike)
            Fail("You can not assign value to array variable ", name);
        if (!var->IsUndefined() && var->Type != VAR_TYPE_ARRAY && arrayLike)
            Fail("You can not assign array to non array variable ", name);
        *var = std::move(value);
        return;
    }
    if (var->Type == VAR_TYPE_RECORD) Fail("Value of RECORD type can not be changed in this version");
    if (var->Type != VAR_TYPE_ARRAY)
    {
        Halvo::AutoStr message;
        message.Print("Variable %s is not an arrray", name);
        Fail(message.Str);
    }
    if (index >= SCRIPT_MAX_ARRAY_ELEMENTS) Fail("Allocation overflow");
    std::vector<VarValue>& items = var->Elements();
    try
    {
        if (static_cast<size_t>(index) >= items.size()) items.resize(static_cast<size_t>(index) + 1);
    }
    catch (const std::bad_alloc&)
    {
        Fail("Allocation overflow");
    }
    items[static_cast<size_t>(index)] = std::move(value);
}

// ---- the value stack ----

void CodeParser::Push(VarValue value)
{
    // A full stack drops the value; the operation that expected it fails
    // with its own message.
    if (Stack.size() >= SCRIPT_MAX_STACK) return;
    Stack.emplace_back();
    Stack.back().Value = std::move(value);
}

// Made in place: every variable an expression reads comes through here.
void CodeParser::PushSlot(const VarValue& value, VarValue* var, int64_t index, int sym)
{
    if (Stack.size() >= SCRIPT_MAX_STACK) return;
    Stack.emplace_back(value, var, index, sym);
}

VarValue CodeParser::PopValue()
{
    VarValue value = std::move(Stack.back().Value);
    Stack.pop_back();
    return value;
}

void CodeParser::ExpectPushed(size_t before, size_t count, const char* error, const char* name)
{
    if (Stack.size() == before + count) return;
    Stack.resize(std::min(Stack.size(), before));
    Fail(error, name);
}

VarValue CodeParser::EvalOne(ScriptNode* node, const char* error)
{
    const size_t before = Stack.size();
    MainCycle(node);
    ExpectPushed(before, 1, error);
    return PopValue();
}
