#pragma once
// The script as a run walks it: the interpreter's own copy of the syntax
// tree (names interned, literals made once) and what the pre-pass finds in
// it: the user functions, the calls to them, the gotos with their labels and
// the literal patterns. Its checks refuse a script before its first
// statement runs.

#include "ScriptNode.h"

#include <memory>
#include <string>
#include <vector>

class ScriptVariables;

class ScriptProgram
{
public:
    // The pre-pass reports its errors at the line it reached, the run's
    // current line, which it moves along.
    ScriptProgram(ScriptVariables& vars, int& line);
    ~ScriptProgram();
    ScriptProgram(const ScriptProgram&) = delete;
    ScriptProgram& operator=(const ScriptProgram&) = delete;

    // The tree.
    void Build(ANTLR3_BASE_TREE_struct* root);
    ScriptNode* Root() const { return RootNode; }
    const std::vector<std::unique_ptr<ScriptNode>>& Nodes() const { return AllNodes; }
    // Drops the tree (before the recogniser's tree it refers to goes).
    void Clear()
    {
        AllNodes.clear();
        RootNode = nullptr;
    }
    // A call or expression whose value nobody takes.
    static bool StandsAsStatement(const ScriptNode* node);

    // The pre-pass and the checks before the run.
    void FirstCycle(ScriptNode* node, int depth);
    int CheckUserFunctions();
    // The FUNC_DEF node of a user function.
    ScriptNode* Definition(int function) const { return Functions[function].Definition; }

private:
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
    struct PendingFunction
    {
        int Function;
        int Return;
    };

    void PrepareLiteral(ScriptNode& node);
    void FirstCycleNode(ScriptNode* node, int depth);
    void PrepareRegexp(ScriptNode* node);
    [[noreturn]] void Fail(const char* message, const char* name = nullptr) const
    {
        ScriptFail(message, name, Line);
    }

    ScriptVariables& Vars;
    int& Line;
    std::vector<std::unique_ptr<ScriptNode>> AllNodes;
    ScriptNode* RootNode = nullptr;
    std::vector<UserFunction> Functions;
    std::vector<UserCall> Calls;
    std::vector<std::vector<std::unique_ptr<GotoData>>> GotoLists;
    std::vector<std::vector<GotoData>> LabelLists;
    std::vector<std::unique_ptr<CRegexpT<char>>> Regexps;
    // Where the scan stands: the function it is in and its return.
    int PendingReturn = -1;
    int CurrentFunction = 0;
    std::vector<PendingFunction> FunctionStack;
};
