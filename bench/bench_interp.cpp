// The script front end: parsing a large script beside its lexer alone over
// the same text, refusing deep nesting, and a million statements.
//
// Data: a generated script of 10,000 lines: user functions with every kind
// of parameter, nested blocks, for, while and do loops, labels and gotos,
// declarations with arrays, calls of library functions, and expressions
// of 2 to 9 operators on all three levels with one of 30 in each function. Goals: parsing at most 4 times
// the lexer, and under 100 ms; refusing 100,000 nested "(" under 50 ms.

#include "BenchGoals.h"
#include "TqScriptFront.h"
#include "antlr_tq.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace
{

std::string expression(unsigned seed, int operators)
{
    static const char* const OPS[] = {
        " + ", " - ", " * ", " / ", " == ", " < ", " && ", " || ", " % ", " ~ "};
    std::string e = "a" + std::to_string(seed % 7);
    for (int i = 0; i < operators; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        e += OPS[(seed >> 16) % 10];
        switch ((seed >> 8) % 5)
        {
            case 0:
                e += std::to_string(seed % 1000);
                break;
            case 1:
                e += "(b" + std::to_string(seed % 5) + " + 1)";
                break;
            case 2:
                e += "arr[i + " + std::to_string(seed % 9) + "]";
                break;
            case 3:
                e += "math.sin(x" + std::to_string(seed % 3) + ")";
                break;
            default:
                e += "\"text " + std::to_string(seed % 77) + "\"";
        }
    }
    return e;
}

// Lines of one function of about 50 lines.
std::string function(int n)
{
    const std::string id = std::to_string(n);
    std::string f = "// function " + id + "\n";
    f += "function f" + id + "(IN a, OUT b, IN/OUT c, d, ...)\n{\n";
    f += "    var i = 0, arr[10], s = 'x', list = {1, 2, 3};\n";
    f += "    for (i = 0; i < 10; i++)\n    {\n";
    f += "        if (i % 2 == 0)\n        {\n";
    f += "            arr[i] = " + expression(n * 7u + 1, 8) + ";\n";
    f += "        }\n        else\n        {\n";
    f += "            arr[i] += " + expression(n * 7u + 2, 30) + ";\n";
    f += "        }\n    }\n";
    f += "    while (i > 0)\n    {\n        i--\n";
    f += "        b = tostring(" + expression(n * 7u + 3, 4) + ", 16);\n";
    f += "    }\n";
    f += "    do\n    {\n        ++i;\n        c = int(float(i) * 1.5) + array_size(arr);\n";
    f += "    } while (i < 5);\n";
    f += "again" + id + ":\n";
    f += "    if (defined(d) && " + expression(n * 7u + 4, 6) + ")\n    {\n";
    f += "        print(\"value\", d, " + expression(n * 7u + 5, 5) + ");\n";
    f += "        goto again" + id + ";\n    }\n";
    for (int k = 0; k < 12; ++k)
        f += "    x" + std::to_string(k) + " = " + expression(n * 31u + k, 2 + k % 8) + ";\n";
    f += "    /* a block comment\n       over two lines */\n";
    f += "    {\n        { d = d + 1; }\n    }\n";
    f += "    return " + expression(n * 7u + 6, 6) + ";\n}\n\n";
    return f;
}

const std::string& bigScript()
{
    static std::string script;
    if (!script.empty()) return script;
    int lines = 0;
    for (int n = 0; lines < 10000; ++n)
    {
        const std::string f = function(n);
        for (char c : f)
            lines += c == '\n';
        script += f;
    }
    script += "r = f0(1, b, c, 4, 5, 6);\n";
    return script;
}

// The lexer alone: with its hidden tokens, or as it feeds the parser.
double lexOnce(const std::string& text, bool hidden = true)
{
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(TqScriptLexCount(text, hidden));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double parseOnce(const std::string& text, uint32_t* errors)
{
    const auto start = std::chrono::steady_clock::now();
    TqScriptSource source;
    source.OpenBytes(text, "bench");
    benchmark::DoNotOptimize(source.Parse());
    *errors = source.Errors();
    source.Close();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The lexer alone, as it feeds the parser: every token the runtime makes,
// without the blanks and comments that the parser never sees.
void BM_LexBigScript(benchmark::State& state)
{
    const std::string& text = bigScript();
    size_t tokens = 0;
    for (auto _ : state)
        tokens = TqScriptLexCount(text, false);
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LexBigScript)->Unit(benchmark::kMillisecond);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Lexing and parsing with the tree, then releasing it. Beside it, measured
// in the same run over the same text and alternated with the parses, so
// that a load on the machine weighs on both alike: "lexer_ms", the lexer
// alone with its hidden tokens (blanks and comments), and
// "lexer_parser_ms", the lexer alone as it feeds the parser, without them.
// Each figure is the median of its five rounds; "x_lexer" and "x_lexer_parser"
// are the ratios of the medians (goal: at most 4, and under 100 ms).
void BM_ParseBigScript(benchmark::State& state)
{
    const std::string& text = bigScript();
    std::vector<double> lexer, lexerForParser, parse;
    uint32_t errors = 0;
    for (auto _ : state)
    {
        lexer.push_back(lexOnce(text));
        lexerForParser.push_back(lexOnce(text, false));
        parse.push_back(parseOnce(text, &errors));
    }
    if (errors) state.SkipWithError("the generated script does not parse");
    const double parseMs = median(parse);
    state.counters["lexer_ms"] = median(lexer);
    state.counters["lexer_parser_ms"] = median(lexerForParser);
    state.counters["parse_ms_goal_100"] = parseMs;
    state.counters["x_lexer_goal_4"] = parseMs / median(lexer);
    state.counters["x_lexer_parser"] = parseMs / median(lexerForParser);
}
BENCHMARK(BM_ParseBigScript)->Unit(benchmark::kMillisecond)->Iterations(5);

// Parses a script that must be refused, each iteration; "lexer_ms" is the
// lexer alone over the same text; `goalMs`, if any, the most the median
// refusal may take.
void refuse(benchmark::State& state, const std::string& text, double goalMs = 0)
{
    uint32_t errors = 0;
    std::vector<double> refusals;
    for (auto _ : state)
        refusals.push_back(parseOnce(text, &errors));
    if (!errors) state.SkipWithError("not refused");
    state.counters["lexer_ms"] = lexOnce(text);
    if (goalMs > 0) state.counters["refuse_ms_goal_" + benchFormat(goalMs)] = median(refusals);
}

// Refusing 100,000 nested "(" (goal: under 50 ms).
void BM_RefuseDeepNesting(benchmark::State& state)
{
    refuse(state, "x = " + std::string(100000, '('), 50);
}
BENCHMARK(BM_RefuseDeepNesting)->Unit(benchmark::kMillisecond);

// Refusing a chain of 100,000 operators, too deep a tree.
void BM_RefuseLongChain(benchmark::State& state)
{
    std::string text = "x = 1";
    for (int i = 0; i < 100000; ++i)
        text += " + 1";
    refuse(state, text + ";");
}
BENCHMARK(BM_RefuseLongChain)->Unit(benchmark::kMillisecond);

// A million statements; "lexer_ms" the lexer alone over the same text.
void BM_MillionStatements(benchmark::State& state)
{
    std::string text;
    for (int i = 0; i < 1000000; ++i)
        text += "x" + std::to_string(i % 97) + " = x + " + std::to_string(i) + ";\n";
    uint32_t errors = 0;
    for (auto _ : state)
        parseOnce(text, &errors);
    if (errors) state.SkipWithError("does not parse");
    state.counters["lexer_ms"] = lexOnce(text);
}
BENCHMARK(BM_MillionStatements)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // The refused scripts' diagnostics go nowhere.
    tqAntlr.Construct(0);
    return benchRunWithGoals(argc, argv);
}
