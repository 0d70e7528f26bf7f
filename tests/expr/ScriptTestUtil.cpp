/*
 * Builds records and evaluators for the expression tests and collects trace lines. Num and Str
 * fill a TestMsg, and Msg must come last, as it turns the values into display strings.
 * AntlrCapture swaps global trace procs, so only one may live at a time.
 */
#include "ScriptTestUtil.h"

#include "PrefTqTable.h"
#include "ScriptLibs.h"
#include "ScriptTracer.h"
#include "antlr_tq.h"
#include "trace_text.h"

#include <cstring>

TestMsg::TestMsg() : M(new TqdMsg())
{
    memset(static_cast<void*>(M.get()), 0, sizeof(TqdMsg));
}

TestMsg& TestMsg::Num(FIELD f, uint64_t v)
{
    M->SetIntValue(f, v);
    return *this;
}

TestMsg& TestMsg::Str(TQFLD slot, const char* text)
{
    Strings[slot] = text;
    return *this;
}

const TqdMsg& TestMsg::Msg()
{
    const char* strings[TQFLD_Nums];
    for (int i = 0; i < TQFLD_Nums; ++i)
        strings[i] = Strings[i].c_str();
    M->SetTextValues(strings, nullptr);
    M->ConstructStrings(false, prefTqTable.Fields.format);
    return *M;
}

Eval makeEval(const char* text, bool matchCase, bool simple, int* parseResult)
{
    ScriptCreateLibraryLists();
    Eval e(new ScriptLogicalExpParser());
    const int constructed = e->Construct(text, matchCase, simple);
    // Parse runs only if Construct returned 1; otherwise the result is -1 and the evaluator is
    // still handed back.
    const int parsed = constructed == 1 ? e->Parse() : -1;
    if (parseResult) *parseResult = parsed;
    return e;
}

namespace
{

// The trace proc is a plain function and gets no object, so it finds the living capture's Lines
// through this pointer.
std::vector<std::string>* captured = nullptr;

void captureProc(Halvo::TRMSG* msg)
{
    if (captured) captured->push_back(vtltest::traceText(*msg));
}

void discardProc(Halvo::TRMSG*) {}

} // namespace

AntlrCapture::AntlrCapture()
{
    captured = &Lines;
    tqAntlr.Proc = captureProc;
    // The evaluator's own warnings are not the runtime's; keep them quiet.
    tqScript.Proc = discardProc;
}

AntlrCapture::~AntlrCapture()
{
    tqAntlr.Proc = &Halvo::TQCLASS::_NULLPROC_;
    tqScript.Proc = &Halvo::TQCLASS::_NULLPROC_;
    captured = nullptr;
}
