#include "InterpTestUtil.h"

#include "TqScriptFront.h"
#include "antlr_tq.h"
#include "trace_text.h"

namespace
{

std::vector<std::string>* captured = nullptr;

void captureProc(Halvo::TRMSG* msg)
{
    if (captured) captured->push_back(vtltest::traceText(*msg));
}

} // namespace

AntlrLines::AntlrLines() : Outer(captured)
{
    captured = &Lines;
    tqAntlr.Proc = captureProc;
}

AntlrLines::~AntlrLines()
{
    // A capture inside another hands its lines on to it.
    captured = Outer;
    if (Outer)
        Outer->insert(Outer->end(), Lines.begin(), Lines.end());
    else
        tqAntlr.Proc = &Halvo::TQCLASS::_NULLPROC_;
}

std::string parseScript(const std::string& text)
{
    AntlrLines lines;
    TqScriptSource source;
    if (source.OpenBytes(text, "test")) return "OPEN FAILED";
    source.Parse();
    if (const uint32_t errors = source.Errors())
        return lines.Lines.empty() ? "ERRORS WITHOUT REPORT" : "ERRORS " + std::to_string(errors);
    const std::string tree = TqScriptTreeString(source.Tree);
    // The linear form is the runtime's own (which ends a text at a NUL byte).
    const bool comparable = tree.size() < 100000 && tree.find('\0') == std::string::npos;
    if (comparable && tree != TqScriptRuntimeTreeString(source.Tree)) return "TREE TEXTS DIFFER";
    return tree;
}
