// Deep nesting, deep trees and bad input: refused or parsed, promptly, with
// no abort, overrun or stack overflow.

#include "InterpTestUtil.h"
#include "TqScriptFront.h"
#include "TqScriptLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace
{

std::string repeat(const std::string& piece, size_t n)
{
    std::string out;
    out.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

// One kind of nesting: a script with n levels of it.
struct Nesting
{
    const char* Kind;
    std::string (*Script)(size_t levels);
};

std::string parentheses(size_t n)
{
    return "x = " + repeat("(", n) + "1" + repeat(")", n) + ";";
}

std::string blocks(size_t n)
{
    return repeat("{", n) + "x = 1;" + repeat("}", n);
}

std::string calls(size_t n)
{
    return "x = " + repeat("f(", n) + "1" + repeat(")", n) + ";";
}

std::string conversions(size_t n)
{
    return "print(" + repeat("int(", n - 1) + "1" + repeat(")", n) + ";";
}

std::string brackets(size_t n)
{
    // One index bracket, the rest parentheses inside it.
    return "x = a[" + repeat("(", n - 1) + "i" + repeat(")", n - 1) + "];";
}

std::string mixed(size_t n)
{
    // A third blocks, then calls and parentheses in turn.
    const size_t blockLevels = n / 3;
    std::string open, close = ";";
    for (size_t i = blockLevels; i < n; ++i)
    {
        open += i % 2 ? "g(" : "(";
        close = ")" + close;
    }
    return repeat("while (c) {", blockLevels) + "x = " + open + "1" + close + repeat("}", blockLevels);
}

double millisecondsOf(const std::string& script, std::string* result)
{
    const auto start = std::chrono::steady_clock::now();
    *result = parseScript(script);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whether refusing script took time in proportion to lexing it: a few
// times the lexer alone over the same text, measured in the same run (so a
// loaded machine slows both), where the runtime's own recovery from deep
// nesting took minutes. The release benchmark holds the absolute figures.
bool refusedPromptly(const std::string& script, std::string* result)
{
    const double ms = millisecondsOf(script, result);
    const auto start = std::chrono::steady_clock::now();
    TqScriptLexCount(script, true);
    const double lexer =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const bool prompt = ms < 20 * lexer + 500;
    if (!prompt) printf("refusing took %.0f ms, the lexer %.0f ms\n", ms, lexer);
    return prompt;
}

} // namespace

TEST(ScriptLimits, NestingUpToTheLimitAndNotBeyond)
{
    const Nesting kinds[] = {{"parentheses", parentheses}, {"blocks", blocks},     {"calls", calls},
                             {"conversions", conversions}, {"brackets", brackets}, {"mixed", mixed}};
    for (const Nesting& k : kinds)
    {
        EXPECT_EQ(parseScript(k.Script(TQSCRIPT_MAX_NESTING)).rfind("(PROGRAM ", 0), 0u) << k.Kind;
        EXPECT_EQ(parseScript(k.Script(TQSCRIPT_MAX_NESTING + 1)), "ERRORS 1") << k.Kind;
    }
    // Levels closed again do not count: siblings are not nested.
    EXPECT_EQ(
        parseScript(repeat("{ }", 1000) + repeat("x = (1) + f(2) + a[(3)];", 1000)).rfind("(PROGRAM ", 0),
        0u);
    // Nor do levels that an error left: after a refused nesting the parser
    // counts from where it is.
    AntlrLines lines;
    EXPECT_EQ(parseScript(parentheses(TQSCRIPT_MAX_NESTING + 1) + parentheses(TQSCRIPT_MAX_NESTING)),
              "ERRORS 1");
}

TEST(ScriptLimits, DeepNestingIsRefusedPromptly)
{
    struct Deep
    {
        const char* Prefix;
        const char* Piece;
    };
    const Deep cases[] = {{"x = ", "("},   {"", "{"},      {"", "f("},
                          {"x = a[", "("}, {"x = ", "-("}, {"", "if (c) {"}};
    for (const Deep& c : cases)
    {
        AntlrLines lines;
        std::string result;
        EXPECT_TRUE(refusedPromptly(c.Prefix + repeat(c.Piece, 100000), &result)) << c.Piece;
        EXPECT_EQ(result.rfind("ERRORS ", 0), 0u) << c.Piece;
        bool named = false;
        for (const std::string& l : lines.Lines)
            named |= l.find("nesting deeper than 256 levels") != std::string::npos;
        EXPECT_TRUE(named) << c.Piece;
    }
    // Balanced, but too deep.
    std::string result;
    EXPECT_TRUE(refusedPromptly(parentheses(100000), &result));
    EXPECT_EQ(result, "ERRORS 1");
    // Brackets that cannot begin a statement are refused at once.
    EXPECT_EQ(parseScript(repeat("(", 100000)), "ERRORS 1");
    EXPECT_EQ(parseScript(repeat("[", 100000)), "ERRORS 1");
}

TEST(ScriptLimits, TreeDepthUpToTheLimitAndNotBeyond)
{
    // PROGRAM, STMT_ASSIGN, one level per operator, the last leaf.
    const size_t fits = TQSCRIPT_MAX_TREE_DEPTH - 3;
    EXPECT_EQ(parseScript("x = 1" + repeat(" + 1", fits) + ";")
                  .rfind("(PROGRAM (STMT_ASSIGN (IDENT_STMT x) = (+ ", 0),
              0u);
    AntlrLines lines;
    EXPECT_EQ(parseScript("x = 1" + repeat(" + 1", fits + 1) + ";"), "ERRORS 1");
    ASSERT_EQ(lines.Lines.size(), 1u);
    EXPECT_NE(lines.Lines[0].find("syntax tree deeper than 1024 levels"), std::string::npos);
    // Every operator level builds the chain.
    EXPECT_EQ(parseScript("x = 1" + repeat(" * 1 || 1", fits) + ";"), "ERRORS 1");
}

TEST(ScriptLimits, LongOperatorChainsAreRefusedPromptly)
{
    for (const char* op : {" + 1", " || 1", " * 1", " == 1", " - -1"})
    {
        std::string result;
        EXPECT_TRUE(refusedPromptly("x = 1" + repeat(op, 100000) + ";", &result)) << op;
        EXPECT_EQ(result, "ERRORS 1") << op;
    }
    // A long flat list is no deep tree.
    EXPECT_EQ(parseScript("print(" + repeat("1, ", 100000) + "1);").rfind("(PROGRAM (STMT_PRINT 1 1 1 ", 0),
              0u);
}

TEST(ScriptLimits, ManyStatements)
{
    std::string script;
    for (int i = 0; i < 100000; ++i)
        script += "x" + std::to_string(i % 97) + " = x + " + std::to_string(i) + ";\n";
    TqScriptSource source;
    ASSERT_EQ(source.OpenBytes(script, "many"), nullptr);
    ASSERT_NE(source.Parse(), nullptr);
    EXPECT_EQ(source.Errors(), 0u);
    EXPECT_EQ(TqScriptChildCount(source.Tree), 100000u);
    EXPECT_EQ(TqScriptNodeLine(TqScriptChild(source.Tree, 99999)), 100000u);
}

TEST(ScriptLimits, BadInput)
{
    struct BadCase
    {
        const char* What;
        std::string Script;
        bool Valid;
    };
    std::string binary;
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) & 0xFF);
    const BadCase cases[] = {
        {"binary", binary, false},
        {"NUL bytes", std::string("x = 1;\0\0y = 2;", 14), false},
        {"NUL inside a string", std::string("x = \"a\0b\";", 10), true},
        {"high bytes in strings", "x = '\x80\xFF';", true},
        {"high bytes outside", "x = 1; \xC3\xA9", false},
        {"lone carriage return", "x = 1;\ry = 2;", false},
        {"unterminated string", "x = \"abc", false},
        {"unterminated comment", "x = 1; /* abc", false},
        {"last-line comment", "x = 1; // no line break", true},
        {"megabyte line", "x = \"" + std::string(1 << 20, 'a') + "\"; y = 1" + repeat(" + 1", 100) + ";",
         true},
        {"megabyte of blanks", "x = 1;" + std::string(1 << 20, ' '), true},
        {"empty", "", false},
        {"comments only", "// a\n/* b */\n", false},
    };
    for (const BadCase& c : cases)
    {
        AntlrLines lines;
        const std::string result = parseScript(c.Script);
        EXPECT_EQ(result.rfind("(PROGRAM ", 0) == 0, c.Valid) << c.What << ": " << result.substr(0, 200);
        EXPECT_EQ(result.rfind("ERRORS ", 0) == 0, !c.Valid) << c.What;
    }
}

TEST(ScriptLimits, RandomInputIsParsedOrRefused)
{
    // Pieces of the language thrown together, then random bytes: every
    // script either parses or is refused with a report, and none crashes
    // the recovery.
    static const char* const PIECES[] = {
        "x",        "a[",     "]",    "(",     ")",     "{",        "}",     ";",          ",",   "=",
        "+=",       "++",     "--",   "-",     "!",     "+",        "*",     "==",         "&&",  "||",
        "1",        "0x1F",   "'s'",  "\"t\"", "if",    "else",     "while", "do",         "for", "var",
        "function", "return", "goto", "l:",    "print", "tostring", "int",   "IN",         "OUT", "IN/OUT",
        "...",      "::",     ".",    "#",     "\n",    "/*c*/",    "f(",    "array_size",
    };
    constexpr size_t COUNT = sizeof(PIECES) / sizeof(PIECES[0]);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    int parsed = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::string script;
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const int pieces = 1 + static_cast<int>((x >> 33) % 60);
        for (int i = 0; i < pieces; ++i)
        {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            script += PIECES[(x >> 33) % COUNT];
            script += ' ';
        }
        const std::string result = parseScript(script);
        const bool ok = result.rfind("(PROGRAM ", 0) == 0 || result.rfind("ERRORS ", 0) == 0;
        EXPECT_TRUE(ok) << script << " gives " << result;
        parsed += result.rfind("(PROGRAM ", 0) == 0;
    }
    EXPECT_LT(parsed, 3000);
    // Random bytes, every value from 0 to 255.
    for (int round = 0; round < 1000; ++round)
    {
        std::string script;
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const int bytes = static_cast<int>((x >> 33) % 200);
        for (int i = 0; i < bytes; ++i)
        {
            x = x * 6364136223846793005ull + 1442695040888963407ull;
            script += static_cast<char>(x >> 56);
        }
        const std::string result = parseScript(script);
        EXPECT_TRUE(result.rfind("(PROGRAM ", 0) == 0 || result.rfind("ERRORS ", 0) == 0) << result;
    }
}

namespace
{

// Valid scripts of random shape, nested up to a given depth, for checking
// the depth bound against the tree's own depth. They lean on the longest
// runs of nodes one nesting level can hold: declarations with assignments
// and indexes in a for header, unary operators before calls and indexes.
class ShapeGenerator
{
public:
    explicit ShapeGenerator(uint64_t seed) : X(seed) {}

    std::string Statement(int depth)
    {
        if (depth <= 0) return "x = " + Operand(0) + ";";
        switch (Next(9))
        {
            case 0:
                return "{ " + Statement(depth - 1) + " }";
            case 1:
                return "if (" + Expression(depth - 1) + ") { " + Statement(depth - 1) + " } else { " +
                       Statement(depth - 1) + " }";
            case 2:
                return "for (var a[" + Simple(depth - 1) + "] = " + Expression(depth - 1) + "; " +
                       Expression(depth - 1) + "; i++) { " + Statement(depth - 1) + " }";
            case 3:
                return "var i = " + Expression(depth - 1) + ", b[4], l = {" + Expression(depth - 1) + ", 2};";
            case 4:
                return "function f(IN a, OUT b, IN/OUT c, d, ...) { " + Statement(depth - 1) + " return " +
                       Expression(depth - 1) + "; }";
            case 5:
                return "do { " + Statement(depth - 1) + " } while (" + Expression(depth - 1) + ");";
            case 6:
                return "print(" + Expression(depth - 1) + ", " + Expression(depth - 1) + ");";
            case 7:
                return "a[" + Simple(depth - 1) + "] += " + Expression(depth - 1) + ";";
            default:
                return "while (" + Expression(depth - 1) + ") { " + Statement(depth - 1) + " }";
        }
    }

    std::string Expression(int depth)
    {
        static const char* const OPS[] = {" + ", " || ", " * ", " == ", " && ", " - ", " ~ ", " < "};
        std::string e = Operand(depth);
        for (uint32_t n = Next(6); n > 0; --n)
            e += OPS[Next(8)] + Operand(depth);
        return e;
    }

private:
    std::string Operand(int depth)
    {
        const uint32_t kind = depth > 0 ? Next(9) : Next(3);
        switch (kind)
        {
            case 0:
                return "1";
            case 1:
                return "'s'";
            case 2:
                return "-y";
            case 3:
                return "-(" + Expression(depth - 1) + ")";
            case 4:
                return "!f(" + Expression(depth - 1) + ", 2)";
            case 5:
                return "-a[" + Simple(depth - 1) + "]";
            case 6:
                return "tostring(" + Expression(depth - 1) + ", " + Expression(depth - 1) + ")";
            case 7:
                return "int(" + Expression(depth - 1) + ")";
            default:
                return "(" + Expression(depth - 1) + ")";
        }
    }

    std::string Simple(int depth)
    {
        std::string e = depth > 0 && Next(2) ? "-(" + Simple(depth - 1) + ")" : "i";
        for (uint32_t n = Next(4); n > 0; --n)
            e += " * -" + std::string(depth > 0 && Next(2) ? "(" + Simple(depth - 1) + ")" : "2");
        return e;
    }

    uint32_t Next(uint32_t n)
    {
        X = X * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>((X >> 33) % n);
    }

    uint64_t X;
};

} // namespace

TEST(ScriptLimits, DepthBoundHoldsTheTreesDepth)
{
    // The front end walks a tree only when the bound it keeps while parsing
    // could pass the limit; a bound below the true depth would let a tree
    // too deep for the interpreter's walk through.
    ShapeGenerator shapes(7);
    uint32_t deepest = 0;
    for (int round = 0; round < 400; ++round)
    {
        const std::string script = shapes.Statement(1 + round % 7) + "\n" + shapes.Statement(round % 4);
        TqScriptSource source;
        ASSERT_EQ(source.OpenBytes(script, "shape"), nullptr);
        ASSERT_NE(source.Parse(), nullptr);
        ASSERT_EQ(source.Errors(), 0u) << script;
        const uint32_t depth = TqScriptTreeDepth(source.Tree, 1u << 30);
        EXPECT_GE(source.TreeDepthBound(), depth) << script;
        deepest = std::max(deepest, depth);
    }
    EXPECT_GT(deepest, 30u);
    // Nesting of every kind at its limit, and long chains.
    const Nesting kinds[] = {{"parentheses", parentheses}, {"blocks", blocks},     {"calls", calls},
                             {"conversions", conversions}, {"brackets", brackets}, {"mixed", mixed}};
    for (const Nesting& k : kinds)
    {
        TqScriptSource source;
        ASSERT_EQ(source.OpenBytes(k.Script(TQSCRIPT_MAX_NESTING), "nesting"), nullptr);
        ASSERT_NE(source.Parse(), nullptr);
        EXPECT_GE(source.TreeDepthBound(), TqScriptTreeDepth(source.Tree, 1u << 30)) << k.Kind;
    }
    TqScriptSource chain;
    ASSERT_EQ(chain.OpenBytes("x = 1" + repeat(" * 1 || 1", 300) + ";", "chain"), nullptr);
    ASSERT_NE(chain.Parse(), nullptr);
    EXPECT_GE(chain.TreeDepthBound(), TqScriptTreeDepth(chain.Tree, 1u << 30));
}
