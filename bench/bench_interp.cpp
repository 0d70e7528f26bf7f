<<<<<<< HEAD
// The script front end: parsing a large script beside its lexer alone over
// the same text, refusing deep nesting, and a million statements.
//
// Data: a generated script of 10,000 lines: user functions with every kind
// of parameter, nested blocks, for, while and do loops, labels and gotos,
// declarations with arrays, calls of library functions, and expressions
// of 2 to 9 operators on all three levels with one of 30 in each function. Goals: parsing at most 4 times
// the lexer, and under 100 ms; refusing 100,000 nested "(" under 50 ms.

#include "TqScriptFront.h"
#include "antlr_tq.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
=======
// Speed of the script interpreter, each figure beside the bare loop measured
// in the same run, and its goal.
//
// Scripts: the bare loop "s += i" of 1,000,000 passes; the same loop by label
// and goto; with a call of a small user function; with a call of math.floor;
// "=~" with the pattern in a variable and as a literal; 1,000,000 joins of two
// 50-byte texts into one variable (peak memory beside 100,000 joins); and
// 1,000,000 csv.add_line calls of 5 values. Then the cost of a paused run
// and the time a stop takes to reach a busy loop.

#include "CodeParser.h"
#include "ScriptExport.h"
#include "ScriptLibs.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>
>>>>>>> interp

namespace
{

<<<<<<< HEAD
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

// Lexing and parsing with the tree, then releasing it. Beside it, measured
// in the same run over the same text: "lexer_ms", the lexer alone with its
// hidden tokens (blanks and comments), and "lexer_parser_ms", the lexer
// alone as it feeds the parser, without them; "x_lexer" and
// "x_lexer_parser" are the ratios (goal: at most 4, and under 100 ms).
void BM_ParseBigScript(benchmark::State& state)
{
    const std::string& text = bigScript();
    double lexer = 1e30, lexerForParser = 1e30;
    for (int i = 0; i < 5; ++i)
    {
        lexer = std::min(lexer, lexOnce(text));
        lexerForParser = std::min(lexerForParser, lexOnce(text, false));
    }
    double best = 1e30;
    uint32_t errors = 0;
    for (auto _ : state)
        best = std::min(best, parseOnce(text, &errors));
    if (errors) state.SkipWithError("the generated script does not parse");
    state.counters["lexer_ms"] = lexer;
    state.counters["lexer_parser_ms"] = lexerForParser;
    state.counters["parse_ms"] = best;
    state.counters["x_lexer"] = best / lexer;
    state.counters["x_lexer_parser"] = best / lexerForParser;
}
BENCHMARK(BM_ParseBigScript)->Unit(benchmark::kMillisecond);

// Parses a script that must be refused, each iteration; "lexer_ms" is the
// lexer alone over the same text.
void refuse(benchmark::State& state, const std::string& text)
{
    uint32_t errors = 0;
    for (auto _ : state)
        parseOnce(text, &errors);
    if (!errors) state.SkipWithError("not refused");
    state.counters["lexer_ms"] = lexOnce(text);
}

// Refusing 100,000 nested "(" (goal: under 50 ms).
void BM_RefuseDeepNesting(benchmark::State& state)
{
    refuse(state, "x = " + std::string(100000, '('));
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
=======
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The best of three runs, in seconds.
double timeScript(const std::string& text)
{
    double best = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText(text));
        if (!parser)
        {
            fprintf(stderr, "script refused: %s\n", text.c_str());
            exit(1);
        }
        const Clock::time_point start = Clock::now();
        try
        {
            parser->Run();
        }
        catch (const char* error)
        {
            fprintf(stderr, "script failed: %s\n", error);
            exit(1);
        }
        best = std::min(best, seconds(Clock::now() - start));
    }
    return best;
}

long peakKb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void report(const char* name, double value, double reference, const char* goal)
{
    printf("%-44s %9.3f s   %6.2f x bare loop   goal %s\n", name, value, value / reference, goal);
}

double cpuSeconds()
{
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main()
{
    ScriptCreateLibraryLists();
    ScriptExport::Init(CodeParserBase::ActiveLibs);

    const std::string loopHead = "var s = 0; for (var i = 0; i < 1000000; i++) { ";
    const double bare = timeScript(loopHead + "s += i; }");
    printf("%-44s %9.3f s   goal under 3 s\n", "bare loop, 1,000,000 passes", bare);
    report("label and goto",
           timeScript("var s = 0; var i = 0;\nL: s += i; i++; if (i < 1000000) { goto L; }"), bare, "<= 2 x");
    report("small user function",
           timeScript("function add(a, b) { return a + b; }\n" + loopHead + "s = add(s, i); }"), bare,
           "<= 4 x");
    report("math.floor", timeScript(loopHead + "s += math.floor(1.5); }"), bare, "<= 3 x");
    const double literal = timeScript(loopHead + "s += 'abc123' =~ '[a-z]+([0-9]+)'; }");
    const double variable = timeScript("var p = '[a-z]+([0-9]+)';\n" + loopHead + "s += 'abc123' =~ p; }");
    report("=~ with a literal pattern", literal, bare, "(reference of the next)");
    printf("%-44s %9.3f s   %6.2f x literal pattern  goal <= 1.5 x\n", "=~ with the pattern in a variable",
           variable, variable / literal);

    const std::string joins = "var a = '01234567890123456789012345678901234567890123456789';\n"
                              "var b = 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij'; var t;\n"
                              "for (var i = 0; i < N; i++) { t = a + b; }";
    auto withCount = [&](const char* n)
    {
        std::string text = joins;
        text.replace(text.find('N'), 1, n);
        return text;
    };
    timeScript(withCount("100000"));
    const long after100k = peakKb();
    const double joinTime = timeScript(withCount("1000000"));
    const long after1m = peakKb();
    report("1,000,000 joins of two 50-byte texts", joinTime, bare, "(memory below)");
    printf("%-44s %9ld KB after 100,000, %ld KB after 1,000,000: %.3f x  goal <= 1.2 x\n", "peak memory",
           after100k, after1m, static_cast<double>(after1m) / static_cast<double>(after100k));

    char csvPath[] = "/tmp/bench_interp_XXXXXX";
    const int fd = mkstemp(csvPath);
    if (fd >= 0) close(fd);
    const double csv = timeScript("var f = csv.open('" + std::string(csvPath) + "', 5);\n" + loopHead +
                                  "csv.add_line(f, i, 2.5, 'text', 'a,b', s); }\ncsv.close(f);");
    unlink(csvPath);
    report("1,000,000 csv.add_line of 5 values", csv, bare, "under 2 s");

    // Paused: the callback blocks on the next event, here a 20 ms wait.
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("while (1) { }"));
        double pausedCpu = 0, pausedWall = 0;
        double cpuAtPause = 0;
        Clock::time_point wallAtPause;
        int events = 0;
        CodeParser::EventCallback = [&]
        {
            if (++events == 1)
            {
                parser->RequestPause();
                cpuAtPause = cpuSeconds();
                wallAtPause = Clock::now();
            }
        };
        ScriptBase::ScriptPauseCallback = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
        static CodeParser* current = nullptr;
        current = parser.get();
        std::thread stopper(
            [&]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1100));
                current->StopScript();
            });
        try
        {
            parser->Run();
        }
        catch (const CodeParser::ExitCode&)
        {
        }
        pausedCpu = cpuSeconds() - cpuAtPause;
        pausedWall = seconds(Clock::now() - wallAtPause);
        stopper.join();
        printf("%-44s %9.2f %% of one core over %.2f s     goal under 2 %%\n", "paused run",
               100.0 * pausedCpu / pausedWall, pausedWall);
    }
    // A stop reaches a busy loop through the event hook.
    {
        std::unique_ptr<CodeParser> parser(CodeParser::CreateFromText("L: goto L;"));
        ScriptBase::ScriptPauseCallback = nullptr;
        Clock::time_point requested{};
        const Clock::time_point start = Clock::now();
        CodeParser::EventCallback = [&]
        {
            if (requested == Clock::time_point() && Clock::now() - start > std::chrono::milliseconds(200))
            {
                requested = Clock::now();
                parser->StopScript();
            }
        };
        try
        {
            parser->Run();
        }
        catch (const CodeParser::ExitCode&)
        {
        }
        printf("%-44s %9.3f ms after the request (events every %.0f ms)   goal under 100 ms\n",
               "stop of a busy loop", 1000.0 * seconds(Clock::now() - requested), 50.0);
        CodeParser::EventCallback = nullptr;
    }
>>>>>>> interp
    return 0;
}
