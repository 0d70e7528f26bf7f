// Statements: blocks and scopes, conditionals and loops, declarations and
// assignments, goto, return, exit, undef, defined, fix, free, print, debug.

#include "CodeParser.h"

#include "MainParser.h"
#include "ScriptTracer.h"
#include "TqScriptTypes.h"
#include "str.h"

#include <algorithm>

// Runs one node of the tree, and the methods below come back here for their children. An
// expression leaves its result on Stack, while the returned Flow says whether the caller goes on
// (FLOW_NEXT) or must pass a goto or return further up.
CodeParser::Flow CodeParser::MainCycle(ScriptNode* node)
{
    Tick();
    if (node->Line) Line = node->Line;
    switch (node->Type)
    {
        case TQS_BLOCK:
        case TQS_PROGRAM:
            return RunBlock(node);
        case TQS_IF_COND:
            return RunIf(node);
        case TQS_WHILE_CYCLE:
        case TQS_DO_CYCLE:
            return RunLoop(node);
        case TQS_FOR_CYCLE:
            return RunFor(node);
        case TQS_STMT_VAR:
            RunVar(node);
            break;
        case TQS_STMT_ASSIGN:
            MakeAssign(node, false);
            break;
        case TQS_STMT_PLUS_PLUS_POST:
        case TQS_STMT_PLUS_PLUS_PREF:
        case TQS_STMT_MINUS_MINUS_POST:
        case TQS_STMT_MINUS_MINUS_PREF:
            RunIncrement(node);
            break;
        case TQS_STMT_GOTO:
            // Flow says only that a jump is under way; the target travels in PendingGoto until the
            // block that holds the label picks it up.
            PendingGoto = node->Goto;
            return FLOW_GOTO;
        case TQS_STMT_RETURN:
            return RunReturn(node);
        case TQS_STMT_EXIT:
            PauseFlag = false;
            throw ExitCode{0};
        case TQS_STMT_UNDEF:
            RunUndef(node);
            break;
        case TQS_STMT_DEFINED:
            RunDefined(node);
            break;
        case TQS_STMT_FIX:
            RunFix(node);
            break;
        case TQS_STMT_FREE:
            RunFree(node);
            break;
        case TQS_STMT_PRINT:
        case TQS_STMT_DEBUG:
            RunPrint(node, node->Type == TQS_STMT_DEBUG);
            break;
        case TQS_USER_CALL:
        {
            // A symbol with a script function goes to CallUser and is not looked up in the
            // libraries. Either way the call itself yields FLOW_NEXT, so a return inside the
            // function does not end the calling block.
            const int function = Vars.Function(node->Sym);
            if (function >= 0)
                CallUser(node, function);
            else
                CallLibrary(node);
            break;
        }
        case TQS_NUMBER:
        case TQS_STRINGS:
        case TQS_COMA_STRINGS:
            EvalLiteral(node);
            break;
        case TQS_IDENT:
        case TQS_IDENT_STMT:
            EvalIdent(node);
            break;
        case TQS_ARRAY_SIZE:
            EvalArraySize(node);
            break;
        case TQS_GF_INT:
        case TQS_GF_DOUBLE:
        case TQS_GF_IPADDR:
        case TQS_GF_DATETIME:
        case TQS_GF_DATE:
        case TQS_GF_TIME:
        case TQS_GF_MILLI:
        case TQS_GF_SECOND:
            EvalConversion(node);
            break;
        case TQS_GF_TOSTRING:
            EvalToString(node);
            break;
        case TQS_NOT:
        case TQS_UNARY:
            EvalUnary(node);
            break;
        case TQS_AND:
        case TQS_OR:
        case TQS_BIT_AND:
        case TQS_BIT_OR:
        case TQS_EQUAL:
        case TQS_NOT_EQUAL:
        case TQS_GREATER:
        case TQS_GREATER_OR_EQUAL:
        case TQS_LESS:
        case TQS_LESS_OR_EQUAL:
        case TQS_ONLY_PLUS:
        case TQS_ONLY_MINUS:
        case TQS_ONLY_MUL:
        case TQS_ONLY_DIV:
        case TQS_ONLY_MOD:
        case TQS_ONLY_POWER:
        case TQS_REGEXP:
        case TQS_SUBST:
        case TQS_WILDCMP:
            EvalBinary(node);
            break;
        default:
            break;
    }
    return FLOW_NEXT;
}

// Runs the children in source order, starting at 0 or, after a goto, at the label's index.
// Function definitions are skipped, so reaching one does not run its body.
CodeParser::Flow CodeParser::MakeTreeCall(ScriptNode* node, size_t first)
{
    for (size_t i = first; i < node->Kids.size(); ++i)
    {
        ScriptNode* kid = node->Kids[i];
        if (kid->Type == TQS_FUNC_DEF) continue;
        const size_t before = Stack.size();
        const Flow flow = MainCycle(kid);
        // This test comes before the trim below: a return leaves its value on Stack, and cutting
        // the stack back here would lose it.
        if (flow != FLOW_NEXT) return flow;
        // A statement's value is not used.
        if (Stack.size() > before) Stack.resize(before);
    }
    return FLOW_NEXT;
}

// Evaluates the children last to first, so that callers can pop the values in source order: for a,
// b, c it runs c, b, a, and the pops give a, b, c. The result is the number of values pushed,
// which callers compare with the number they expect.
int CodeParser::MakeBackTreeCall(ScriptNode* node, size_t first)
{
    const size_t before = Stack.size();
    for (size_t i = node->Kids.size(); i-- > first;)
        if (node->Kids[i]->Type != TQS_FUNC_DEF) MainCycle(node->Kids[i]);
    return static_cast<int>(Stack.size() - before);
}

// Runs a block in its own scope and resolves gotos whose label is a direct child of it. For
// another label it closes the scope and returns FLOW_GOTO, and the enclosing block makes the same
// test in turn.
CodeParser::Flow CodeParser::RunBlock(ScriptNode* node)
{
    const int level = Vars.ScopeDepth();
    Vars.OpenScope();
    const bool body = node->Parent && node->Parent->Type == TQS_FUNC_DEF;
    if (body && !node->Parent->Kids.empty()) BindParameters(node->Parent->Kids[0]);
    size_t start = 0;
    Flow flow;
    for (;;)
    {
        flow = MakeTreeCall(node, start);
        if (flow != FLOW_GOTO) break;
        if (PendingGoto->Label->Parent != node)
        {
            // No enclosing block is left to search, as a jump cannot leave a function body. Line
            // goes back to the goto's own line so that the error points there.
            if (!node->Parent || node->Parent->Type == TQS_FUNC_DEF)
            {
                Line = PendingGoto->Line;
                Fail("Goto label found error");
            }
            break;
        }
        // Resuming inside the same scope keeps the variables declared so far. With the label at
        // Index 2, the next pass starts at Kids[2] and skips 0 and 1.
        start = static_cast<size_t>(PendingGoto->Label->Index);
    }
    // This must come before CloseScope, as the parameters read here were bound inside the scope
    // about to close.
    if (body && flow != FLOW_GOTO)
    {
        // OUT and IN/OUT parameters go back to the caller's variables.
        for (const WriteBack& back : Frames.back())
            Vars.SetElement(back.Target, *back.Parameter, back.Index, back.Sym);
    }
    Vars.CloseScope();
    if (Vars.ScopeDepth() != level) Fail("Error in variable stack");
    return flow;
}

// Takes one value off Stack as the condition of an if or a loop. A type outside the four listed
// counts as false and raises no error.
bool CodeParser::CheckCondExpr(ScriptNode* node)
{
    const size_t before = Stack.size();
    MainCycle(node);
    ExpectPushed(before, 1, "Cycle condition error");
    const VarValue value = PopValue();
    switch (value.Type)
    {
        case VAR_TYPE_INTEGER:
        case VAR_TYPE_DOUBLE:
        case VAR_TYPE_RECORD:
        case VAR_TYPE_STRING:
            return value.Int != 0;
        default:
            return false;
    }
}

CodeParser::Flow CodeParser::RunIf(ScriptNode* node)
{
    if (node->Kids.size() < 2) return FLOW_NEXT;
    if (CheckCondExpr(node->Kids[0])) return MainCycle(node->Kids[1]);
    if (node->Kids.size() > 2) return MainCycle(node->Kids[2]);
    return FLOW_NEXT;
}

// Both loop kinds keep the condition in Kids[0] and the body in Kids[1], and differ in when the
// test comes. A Flow other than FLOW_NEXT ends the loop at once and goes to the caller.
CodeParser::Flow CodeParser::RunLoop(ScriptNode* node)
{
    if (node->Kids.size() < 2) return FLOW_NEXT;
    if (node->Type == TQS_DO_CYCLE)
    {
        do
        {
            const Flow flow = MainCycle(node->Kids[1]);
            if (flow != FLOW_NEXT) return flow;
        } while (CheckCondExpr(node->Kids[0]));
        return FLOW_NEXT;
    }
    while (CheckCondExpr(node->Kids[0]))
    {
        const Flow flow = MainCycle(node->Kids[1]);
        if (flow != FLOW_NEXT) return flow;
    }
    return FLOW_NEXT;
}

// The children are stored as start, condition, step, body, so each pass runs Kids[1], then
// Kids[3], then Kids[2].
CodeParser::Flow CodeParser::RunFor(ScriptNode* node)
{
    if (node->Kids.size() < 4) return FLOW_NEXT;
    Flow flow = MainCycle(node->Kids[0]);
    if (flow != FLOW_NEXT) return flow;
    while (CheckCondExpr(node->Kids[1]))
    {
        flow = MainCycle(node->Kids[3]);
        if (flow != FLOW_NEXT) return flow;
        const size_t before = Stack.size();
        flow = MainCycle(node->Kids[2]);
        if (flow != FLOW_NEXT) return flow;
        // Drops what the step expression pushed; otherwise Stack could grow with each pass.
        if (Stack.size() > before) Stack.resize(before);
    }
    return FLOW_NEXT;
}

// ---- declarations and assignments ----

void CodeParser::RunVar(ScriptNode* node)
{
    for (ScriptNode* kid : node->Kids)
    {
        // The entries are handled here without going through MainCycle, so its tick and line
        // update are repeated for each of them.
        Tick();
        if (kid->Line) Line = kid->Line;
        if (kid->Type == TQS_IDENT_STMT)
            RunDeclare(kid);
        else if (kid->Type == TQS_STMT_ASSIGN)
            MakeAssign(kid, true);
        else if (kid->Type == TQS_STMT_ARRAY_ASSIGN)
            RunArrayAssign(kid);
    }
}

void CodeParser::RunDeclare(ScriptNode* node)
{
    const ScriptNode* tail = node->Kids.size() > 1 ? node->Kids[1] : nullptr;
    if (!tail || tail->Kids.empty())
    {
        Vars.Set(node->Sym, VarValue(), true, ScriptVariables::VAR_DECLARE, -1);
        return;
    }
    const int64_t n = EvalIndex(node->Kids[1]);
    VarValue* var = Vars.Find(node->Sym, true);
    if (!var) Vars.Set(node->Sym, VarValue::EmptyArray(), true, ScriptVariables::VAR_BIND, -1);
    Vars.Set(node->Sym, VarValue::EmptyArray(), true, ScriptVariables::VAR_BIND, n);
}

// Expects the node that holds the brackets, with at least one child; the callers test that first.
// Only an integer is accepted, so a double such as 2.0 fails instead of being converted.
int64_t CodeParser::EvalIndex(ScriptNode* arrayStmt)
{
    const size_t before = Stack.size();
    MainCycle(arrayStmt->Kids[0]);
    ExpectPushed(before, 1, "Array index not calculated");
    const VarValue index = PopValue();
    if (index.Type != VAR_TYPE_INTEGER)
        Fail("Array index wrong type: ", CodeParserBase::TypeName(index.Type));
    return index.Int;
}

// Builds an array from a list of initialisers. Kids[0] is not a value: four children mean three
// elements, and a single child gives an empty array.
void CodeParser::RunArrayAssign(ScriptNode* node)
{
    Vars.Set(node->Sym, VarValue::EmptyArray(), true, ScriptVariables::VAR_DECLARE, -1);
    const int values = static_cast<int>(node->Kids.size()) - 1;
    if (MakeBackTreeCall(node, 1) != values) Fail("Array arguments error");
    // Looked up only now, so that no pointer to the variable is held while the initialisers run.
    VarValue* var = Vars.Find(node->Sym, true);
    std::vector<VarValue>& items = var->Elements();
    items.reserve(static_cast<size_t>(values));
    for (int i = 0; i < values; ++i)
        items.push_back(PopValue());
}

void CodeParser::ReadTarget(ScriptNode* target)
{
    const ScriptNode* tail = target->Kids.size() > 1 ? target->Kids[1] : nullptr;
    if (tail && !tail->Kids.empty())
        GetVar(target->Sym, true, EvalIndex(target->Kids[1]));
    else
        GetVar(target->Sym, false, -1);
}

// Kids are the target, the operator and the value. The value is computed first, so in a
// declaration it is worked out before the new variable is set up.
void CodeParser::MakeAssign(ScriptNode* node, bool underVar)
{
    if (node->Kids.size() < 3) return;
    ScriptNode* target = node->Kids[0];
    const uint32_t op = node->Kids[1]->Type;
    VarValue value = EvalOne(node->Kids[2], "Too few arguments for assign");
    if (op != TQS_ONLY_EQUAL)
    {
        ReadTarget(target);
        const VarValue current = PopValue();
        // Maps each compound operator to its arithmetic one, with the current value as left
        // operand: for x = 7, x -= 2 becomes Numeric(TQS_ONLY_MINUS, 7, 2) and stores 5.
        static const uint32_t operators[][2] = {{TQS_EQ_PLUS, TQS_ONLY_PLUS},
                                                {TQS_EQ_MINUS, TQS_ONLY_MINUS},
                                                {TQS_EQ_MUL, TQS_ONLY_MUL},
                                                {TQS_EQ_DIV, TQS_ONLY_DIV},
                                                {TQS_EQ_MOD, TQS_ONLY_MOD}};
        uint32_t numberOp = TQS_ONLY_PLUS;
        for (const auto& pair : operators)
            if (pair[0] == op) numberOp = pair[1];
        value = Operators.Numeric(numberOp, current, value);
    }
    // The target has three forms: no tail is a plain name, a tail without children is name[], and
    // a tail with a child is name[index].
    const ScriptNode* tail = target->Kids.size() > 1 ? target->Kids[1] : nullptr;
    if (tail && tail->Kids.empty())
    {
        // name[]: a whole array.
        if (underVar) Vars.Set(target->Sym, VarValue::EmptyArray(), true, ScriptVariables::VAR_DECLARE, -1);
        if (value.Type != VAR_TYPE_ARRAY && value.Type != VAR_TYPE_RECORD)
            Fail("You can not assign value to array variable ", Vars.Name(target->Sym).c_str());
        Vars.Set(target->Sym, std::move(value), underVar,
                 underVar ? ScriptVariables::VAR_BIND : ScriptVariables::VAR_ASSIGN, -1);
        return;
    }
    const int64_t index = tail ? EvalIndex(target->Kids[1]) : -1;
    Vars.Set(target->Sym, std::move(value), underVar,
             underVar ? ScriptVariables::VAR_BIND : ScriptVariables::VAR_ASSIGN, index);
}

// Prefix and postfix forms do the same here, because neither leaves a value on Stack; only the
// variable changes.
void CodeParser::RunIncrement(ScriptNode* node)
{
    GetVar(node->Sym, false, -1);
    const VarValue current = PopValue();
    const bool up = node->Type == TQS_STMT_PLUS_PLUS_POST || node->Type == TQS_STMT_PLUS_PLUS_PREF;
    VarValue result = Operators.Numeric(up ? TQS_ONLY_PLUS : TQS_ONLY_MINUS, current, VarValue::Integer(1));
    Vars.Set(node->Sym, std::move(result), false, ScriptVariables::VAR_ASSIGN, -1);
}

// The value stays on Stack for the code that called the function; a bare return pushes nothing.
CodeParser::Flow CodeParser::RunReturn(ScriptNode* node)
{
    if (!node->Kids.empty()) MainCycle(node->Kids[0]);
    return FLOW_RETURN;
}

// ---- undef, defined, fix, free ----

void CodeParser::RunUndef(ScriptNode* node)
{
    for (ScriptNode* kid : node->Kids)
    {
        // Entries without a symbol and names of constants are passed over silently, whereas an
        // unknown variable is an error.
        if (kid->Sym < 0 || Vars.Constant(kid->Sym) >= 0) continue;
        VarValue* var = Vars.Find(kid->Sym, false);
        if (!var) Fail("Unknown variable", Vars.Name(kid->Sym).c_str());
        var->Clear();
    }
}

void CodeParser::RunDefined(ScriptNode* node)
{
    // The old setting is put back, not simply false, so that a defined() nested in the argument of
    // another leaves the outer one's permission on.
    const bool saved = AllowUndefined;
    AllowUndefined = true;
    const size_t before = Stack.size();
    if (!node->Kids.empty()) MainCycle(node->Kids[0]);
    AllowUndefined = saved;
    ExpectPushed(before, 1, "Function arguments error");
    const bool defined = !PopValue().IsUndefined();
    Push(VarValue::Integer(defined ? 1 : 0));
}

// Returns a copy of the string and takes one more reference to its text for the Fixed list. That
// reference keeps the text alive after the script's own values are gone, until RunFree releases
// it.
void CodeParser::RunFix(ScriptNode* node)
{
    if (node->Kids.empty()) Fail("Function arguments error");
    const VarValue value = EvalOne(node->Kids[0], "Function arguments error");
    if (value.Type != VAR_TYPE_STRING) Fail("Argument of fix() must be a string");
    if (FixCount >= SCRIPT_MAX_FIXED) Fail("Allocation overflow");
    ++FixCount;
    VarValue copy = VarValue::String(value.Str(), value.Len());
    ++copy.Text->Refs;
    Fixed.push_back(copy.Text);
    Push(std::move(copy));
}

void CodeParser::RunFree(ScriptNode* node)
{
    if (node->Kids.empty()) Fail("Function arguments error");
    const size_t before = Stack.size();
    MainCycle(node->Kids[0]);
    ExpectPushed(before, 1, "Function arguments error");
    // The whole slot is taken instead of the value alone, because Var and Index are needed below
    // to clear the variable the argument came from.
    Slot slot = std::move(Stack.back());
    Stack.pop_back();
    if (slot.Value.Type != VAR_TYPE_STRING) Fail("Argument of free() must be a string");
    // Compared by text pointer, not by content: an equal string with a text block of its own is
    // refused.
    auto fixed = std::find(Fixed.begin(), Fixed.end(), slot.Value.Text);
    if (!slot.Value.Text || fixed == Fixed.end()) Fail("String is not fixed");
    CountedText::Release(*fixed);
    Fixed.erase(fixed);
    if (slot.Var)
    {
        if (slot.Index < 0)
            slot.Var->Clear();
        else if (static_cast<uint64_t>(slot.Index) < slot.Var->Count())
            slot.Var->Elements()[static_cast<size_t>(slot.Index)].Clear();
    }
}

// ---- print and debug ----

std::string CodeParser::SubtreeText(const ScriptNode* node) const
{
    // A leaf yields its bare text, an inner node a bracketed prefix form: a node + with leaves a
    // and 1 gives (+ a 1).
    if (node->Kids.empty()) return node->Text;
    std::string text = "(" + node->Text;
    for (const ScriptNode* kid : node->Kids)
        text += " " + SubtreeText(kid);
    return text + ")";
}

// Strings are copied by length and bypass the tracer. Other types are lent to it, and the loan
// must end on both the normal and the throwing path; the shown text is copied before that.
std::string CodeParser::ValueText(const VarValue& value)
{
    if (value.Type == VAR_TYPE_STRING) return std::string(value.Str(), value.Len());
    VarTypeValue lent;
    std::vector<VarArray*> arrays;
    value.Lend(lent, arrays);
    std::string text;
    try
    {
        const char* shown = ScriptTracer::GetVarValString(lent, Line);
        text = shown ? shown : "";
    }
    catch (...)
    {
        VarValueEndLend(arrays);
        throw;
    }
    VarValueEndLend(arrays);
    return text;
}

// For print the pieces are joined without separators; debug puts the expression before each value
// and a comma between them. Prints gets the pieces one by one, the GUI gets them as one string.
void CodeParser::RunPrint(ScriptNode* node, bool debug)
{
    const int count = static_cast<int>(node->Kids.size());
    if (MakeBackTreeCall(node, 0) != count) Fail("Function arguments error");
    std::string output;
    for (int i = 0; i < count; ++i)
    {
        const VarValue value = PopValue();
        std::string piece;
        if (debug)
        {
            // For (+ a 1) with value 7, opening brackets become blanks and the ends are trimmed,
            // giving + a 1). Only then do closing brackets become blanks, so the piece reads + a 1
            // = 7.
            std::string tree = SubtreeText(node->Kids[static_cast<size_t>(i)]);
            for (char& c : tree)
                if (c == '(') c = ' ';
            const size_t from = tree.find_first_not_of(" \t");
            const size_t to = tree.find_last_not_of(" \t");
            tree = from == std::string::npos ? std::string() : tree.substr(from, to - from + 1);
            for (char& c : tree)
                if (c == ')') c = ' ';
            piece = tree + "= " + ValueText(value);
            if (i + 1 < count) piece += ", ";
        }
        else
            piece = ValueText(value);
        Halvo::TQ::Prints(tqScript, 0, 2, "MainCycle", piece.c_str());
        output += piece;
    }
    PrintToGui(output);
}

// Does nothing when no active library offers gui.print, so a script can print without it.
// FindLibFunc sets library along with the row, and the call's result is dropped.
void CodeParser::PrintToGui(const std::string& text)
{
    int library = -1;
    const int row =
        CodeParserBase::ActiveLibs ? CodeParserBase::ActiveLibs->FindLibFunc("gui.print", library) : -1;
    if (row < 0) return;
    Slot argument;
    argument.Value = VarValue::String(text.data(), text.size());
    VarValue result;
    Slot* const slots[1] = {&argument};
    Libraries.Call(result, row, library, slots, 1);
}
