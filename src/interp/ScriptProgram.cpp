// The tree's copy in the interpreter's form, the pre-pass over it
// (functions, calls, gotos, labels, literal patterns) and the checks that
// refuse a script before its first statement.

#include "ScriptProgram.h"

#include "CodeParserBase.h"
#include "MainParser.h"
#include "ScriptTracer.h"
#include "ScriptVariables.h"
#include "TqScriptFront.h"
#include "TqScriptTypes.h"
#include "regexp.h"
#include "str.h"

ScriptProgram::ScriptProgram(ScriptVariables& vars, int& line) : Vars(vars), Line(line) {}

// Defined here, where regexp.h is included: the header only declares CRegexpT, and deleting the
// owned patterns needs the complete type.
ScriptProgram::~ScriptProgram() = default;

// Works in two passes: the first copies and links the nodes, the second interns names and makes
// literals. FirstCycle relies on both, so Build has to come before it.
void ScriptProgram::Build(ANTLR3_BASE_TREE_struct* root)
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
        // Each node has its own allocation, so the raw Parent and Kids pointers stay valid while
        // AllNodes grows.
        AllNodes.push_back(std::make_unique<ScriptNode>());
        ScriptNode* node = AllNodes.back().get();
        node->Source = p.From;
        node->Type = TqScriptNodeType(p.From);
        node->Line = static_cast<int>(TqScriptNodeLine(p.From));
        node->Text = TqScriptNodeText(p.From);
        node->Parent = p.Parent;
        node->Index = p.Index;
        // The parent sized its Kids when it was copied, so the child goes straight into its place.
        // The node without a parent is the root.
        if (p.Parent)
            p.Parent->Kids[p.Index] = node;
        else
            RootNode = node;
        const uint32_t count = TqScriptChildCount(p.From);
        node->Kids.assign(count, nullptr);
        // Pushed last to first, because the stack hands back the newest entry: children 2, 1, 0 go
        // in and 0, 1, 2 come out. AllNodes thus follows the order of the script.
        for (uint32_t i = count; i-- > 0;)
            todo.push_back({TqScriptChild(p.From, i), node, static_cast<int>(i)});
    }
    // Needs all nodes in place, since a node may take its symbol from its first child, which is
    // copied after it.
    for (auto& owned : AllNodes)
    {
        ScriptNode& node = *owned;
        if (node.Type == TQS_IDENT)
            node.Sym = Vars.Intern(node.Text);
        else if (!node.Kids.empty() && node.Kids[0]->Type == TQS_IDENT)
            node.Sym = Vars.Intern(node.Kids[0]->Text);
        PrepareLiteral(node);
    }
}

void ScriptProgram::PrepareLiteral(ScriptNode& node)
{
    if (node.Type == TQS_STRINGS || node.Type == TQS_COMA_STRINGS)
    {
        // The quotes are removed in a copy, so the node's Text keeps them.
        std::string text = node.Text;
        MainParser::RemoveQuotes(&text[0], node.Type == TQS_STRINGS ? '"' : '\'');
        node.Literal = VarValue::String(text.c_str());
    }
    else if (node.Type == TQS_NUMBER)
    {
        VarTypeValue value;
        // A malformed number is only marked here and does not stop the build.
        if (!MainParser::NumberLiteral(node.Text.c_str(), value))
            node.BadNumber = true;
        else if (value.Type == VAR_TYPE_DOUBLE)
            node.Literal = VarValue::Double(value.Dbl);
        else
            node.Literal = VarValue::Integer(value.Int);
    }
}

bool ScriptProgram::StandsAsStatement(const ScriptNode* node)
{
    const ScriptNode* parent = node->Parent;
    return !parent || parent->Type == TQS_BLOCK || parent->Type == TQS_FOR_CYCLE ||
           parent->Type == TQS_PROGRAM;
}

// Recurses in turn with FirstCycleNode. Depth 0 handles the node itself and any other depth
// handles its children, so a call with the root at 0 leads to a second one with the root at 1.
void ScriptProgram::FirstCycle(ScriptNode* node, int depth)
{
    if (!node) return;
    if (depth == 0)
    {
        ScriptTracer::PrintTreeInfo(node->Source, 0);
        // A node without a line leaves the last known one standing, so an error still points near
        // its place.
        if (node->Line) Line = node->Line;
        FirstCycleNode(node, 0);
        return;
    }
    for (ScriptNode* kid : node->Kids)
    {
        ScriptTracer::PrintTreeInfo(kid->Source, depth);
        if (kid->Line) Line = kid->Line;
        FirstCycleNode(kid, depth);
    }
}

void ScriptProgram::FirstCycleNode(ScriptNode* node, int depth)
{
    switch (node->Type)
    {
        case TQS_PROGRAM:
            // List 0 belongs to the main program and functions take 1 onwards. The goto and label
            // lists share these indexes and must grow together.
            GotoLists.resize(1);
            LabelLists.resize(1);
            CurrentFunction = 0;
            break;
        case TQS_FUNC_DEF:
        {
            if (GotoLists.size() >= SCRIPT_MAX_GOTO_LISTS) Fail("Allocation overflow");
            // A definition inside another function's body returns the scan
            // to the enclosing function afterwards.
            FunctionStack.push_back({CurrentFunction, PendingReturn});
            // The marker is -1 until a return is seen, 0 after one with a value, and positive
            // after one without.
            PendingReturn = -1;
            CurrentFunction = static_cast<int>(GotoLists.size());
            GotoLists.emplace_back();
            LabelLists.emplace_back();
            FirstCycle(node, depth + 1);
            // The header among the children has set Function during the scan just done. The marker
            // is final only now, once the whole body has been seen.
            if (node->Function >= 0) Functions[node->Function].ReturnMarker = PendingReturn;
            CurrentFunction = FunctionStack.back().Function;
            PendingReturn = FunctionStack.back().Return;
            FunctionStack.pop_back();
            // Leaves directly, because the children have been scanned already; a break would scan
            // them a second time.
            return;
        }
        case TQS_FUNC_HDR:
        {
            const int sym = node->Sym;
            const std::string& name = Vars.Name(sym);
            if (Vars.Function(sym) >= 0) Fail("Found duplicate func name", name.c_str());
            if (Functions.size() >= SCRIPT_MAX_FUNCTIONS) Fail("Allocation overflow");
            // The definition is the header's parent. The marker 0 is provisional and is replaced
            // when the definition's scan ends.
            Functions.push_back({node->Parent, name, 0});
            Vars.SetFunction(sym, static_cast<int>(Functions.size() - 1));
            if (node->Parent) node->Parent->Function = Vars.Function(sym);
            break;
        }
        case TQS_STMT_RETURN:
            if (CurrentFunction == 0) Fail("<return> can be used only in function definition");
            PendingReturn = node->Kids.empty() ? Line + 1 : 0;
            break;
        case TQS_STMT_GOTO:
        {
            auto& list = GotoLists[CurrentFunction];
            if (list.size() >= SCRIPT_MAX_GOTOS) Fail("Allocation overflow");
            auto entry = std::make_unique<GotoData>();
            entry->Parent = node->Parent;
            entry->Name = node->Kids.empty() ? "" : node->Kids[0]->Text;
            entry->Line = Line;
            // The entry lives on the heap, so this pointer survives growth of the list.
            // CheckUserFunctions fills in its Label later.
            node->Goto = entry.get();
            list.push_back(std::move(entry));
            break;
        }
        case TQS_STMT_LABEL:
        {
            auto& list = LabelLists[CurrentFunction];
            const std::string name = node->Kids.empty() ? "" : node->Kids[0]->Text;
            // Label names need to be unique only within one function, as each has its own list.
            for (const GotoData& label : list)
                if (label.Name == name) Fail("Found duplicate label", name.c_str());
            if (list.size() < SCRIPT_MAX_LABELS) list.push_back({node->Parent, node, name, Line});
            break;
        }
        case TQS_REGEXP:
            PrepareRegexp(node);
            break;
        case TQS_USER_CALL:
        {
            int library = -1;
            const bool libraryFunction =
                CodeParserBase::ActiveLibs &&
                CodeParserBase::ActiveLibs->FindLibFunc(Vars.Name(node->Sym).c_str(), library) >= 0;
            // Names a library knows are left out. The rest are only noted, since the function may
            // be defined further down. A used line of 0 says that nobody takes the value.
            if (!libraryFunction)
            {
                if (Calls.size() >= SCRIPT_MAX_USER_CALLS) Fail("Allocation overflow");
                Calls.push_back({StandsAsStatement(node) ? 0 : Line, Line, Vars.Name(node->Sym)});
            }
            break;
        }
        default:
            break;
    }
    FirstCycle(node, depth + 1);
}

void ScriptProgram::PrepareRegexp(ScriptNode* node)
{
    if (node->Kids.size() != 2) Fail("Error arguments count");
    ScriptNode* pattern = node->Kids[1];
    // A computed pattern is not known yet, so Regex stays null and only literal patterns are
    // compiled here.
    if (pattern->Type != TQS_STRINGS && pattern->Type != TQS_COMA_STRINGS) return;
    if (Regexps.size() >= SCRIPT_MAX_REGEXPS) Fail("Allocation overflow");
    Regexps.push_back(std::make_unique<CRegexpT<char>>(pattern->Literal.Str(), 0));
    node->Regex = Regexps.back().get();
}

// Runs after the whole pre-pass, when every label and function is known. It returns 1 or does not
// return, since Fail ends the run.
int ScriptProgram::CheckUserFunctions()
{
    for (size_t list = 0; list < GotoLists.size(); ++list)
    {
        for (auto& entry : GotoLists[list])
        {
            // Moves the current line back to the goto, so that a failure is reported there and not
            // at the end of the script.
            Line = entry->Line;
            const GotoData* label = nullptr;
            for (const GotoData& candidate : LabelLists[list])
                if (candidate.Name == entry->Name) label = &candidate;
            if (!label) Fail("Goto without label: ", entry->Name.c_str());
            entry->Label = label->Label;
            bool enclosing = false;
            // Climbs from the goto's block towards the root until it meets the label's block. A
            // jump may stay in its block or leave it outwards, but cannot enter a block that does
            // not enclose the goto.
            for (const ScriptNode* n = entry->Parent; n && !enclosing; n = n->Parent)
                enclosing = n == label->Parent;
            if (!enclosing) Fail("Goto must be in it's label parent block: ", entry->Name.c_str());
        }
    }
    for (const UserCall& call : Calls)
    {
        Line = call.Line;
        const int function = Vars.Function(Vars.Intern(call.Name));
        if (function < 0) Fail("Unknown function call ", call.Name.c_str());
        const UserFunction& f = Functions[function];
        // What a function returns matters only to a call whose value is used, and a marker of 0
        // means its last return has a value.
        if (!call.UsedLine || f.ReturnMarker == 0) continue;
        Halvo::AutoStr message;
        if (f.ReturnMarker == -1)
            message.Print("Return not found in function: %s", f.Name.c_str());
        else
            message.Print("Return with no arguments in function: %s at Line: %d", f.Name.c_str(),
                          f.ReturnMarker);
        message.Printa(" But waiting for return at");
        Fail(message.Str);
    }
    return 1;
}
