#pragma once
// Helpers of the expression tests: records built in memory, evaluators made
// the way the table makes them, and capture of the "ANTLR" trace.

#include "ScriptLogicalExpParser.h"
#include "TqdMsg.h"

#include <memory>
#include <string>
#include <vector>

// A record image with its display strings, built field by field.
class TestMsg
{
public:
    TestMsg();
    TestMsg& Num(FIELD f, uint64_t v);
    TestMsg& Str(TQFLD slot, const char* text);
    // Builds the display strings in the default formats.
    const TqdMsg& Msg();

private:
    std::unique_ptr<TqdMsg> M;
    std::string Strings[TQFLD_Nums];
};

struct EvalDeleter
{
    void operator()(ScriptLogicalExpParser* p) const { p->Release(); }
};
using Eval = std::unique_ptr<ScriptLogicalExpParser, EvalDeleter>;

// Construct and Parse as the table does (expression mode unless simple).
Eval makeEval(const char* text, bool matchCase = true, bool simple = false, int* parseResult = nullptr);

// Records written to the "ANTLR" trace class while alive.
class AntlrCapture
{
public:
    AntlrCapture();
    ~AntlrCapture();
    std::vector<std::string> Lines;
};
