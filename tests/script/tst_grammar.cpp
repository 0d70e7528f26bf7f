// The syntax trees of the search-expression grammar, and its syntax errors.

#include "LogicalExpFront.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The tree of text, or "ERROR n" with the parser's error count.
std::string tree(const char* text)
{
    // Stands before the source so that it already exists when opening and parsing produce their
    // reports.
    AntlrCapture capture;
    LogicalExpSource source;
    if (source.Open(text, "test")) return "OPEN FAILED";
    auto* root = source.ParseExpression();
    if (source.ParserErrors())
    {
        // A counted error must also leave a captured line. This separate string makes a silent
        // error fail the comparison with "ERROR".
        if (capture.Lines.empty()) return "ERROR WITHOUT REPORT";
        return "ERROR";
    }
    return LogicalExpTreeString(root);
}

// The expected tree is in prefix form: a node prints as its operator and operands in brackets, a
// leaf as its bare text.
struct TreeCase
{
    const char* Text;
    const char* Tree;
};

} // namespace

// The trees pin how operators bind, which is not as in C: PID + 1 == 5 becomes (+ PID (== 1 5)),
// so the comparison groups first. Equal operators group to the left. Some trailing text is left
// unread without an error, as in 1 2, which yields 1.
TEST(ScriptGrammar, Trees)
{
    const TreeCase cases[] = {
        {"STIME > 5 && TID == 0x1F || TEXT ~ 'abc'", "(|| (&& (> STIME 5) (== TID 0x1F)) (~ TEXT 'abc'))"},
        {"PID + 1 == 5", "(+ PID (== 1 5))"},
        {"(PID + 1) == 5", "(== (+ PID 1) 5)"},
        {"int(NUM1) * 2 > 10", "(> (* (LE_GF_INT NUM1) 2) 10)"},
        {"-(PID) == -5", "(== (LE_UNARY PID) (LE_UNARY 5))"},
        {"!TID == 1", "(== (LE_NOT TID) 1)"},
        {"a - -b", "(- a (LE_UNARY b))"},
        {"tostring(PID, 16)", "(LE_GF_TOSTRING PID 16)"},
        {"gui.print(TEXT, 1)", "(LE_STMT_PRINT TEXT 1)"},
        {"gui.print(1, 2, 3)", "(LE_STMT_PRINT 1 2 3)"},
        {"gui.debug(x)", "(LE_STMT_DEBUG x)"},
        {"f()", "(LE_USER_CALL f)"},
        {"f(1, 2)", "(LE_USER_CALL f 1 2)"},
        {"Int(1)", "(LE_USER_CALL Int 1)"},
        {"1 2", "1"},
        {"a == 1 b", "(== a 1)"},
        {"a == 1 ) || b == 2", "(== a 1)"},
        {"1 /= 2", "1"},
        {"-(-5)", "(LE_UNARY (LE_UNARY 5))"},
        {"a || b || c", "(|| (|| a b) c)"},
        {"a - b + c", "(+ (- a b) c)"},
        {"a == b == c", "(== (== a b) c)"},
        {"A && B == 1", "(&& A (== B 1))"},
        {"A == 1 & B", "(& (== A 1) B)"},
        {"((a))", "a"},
        {"TIME", "TIME"},
        {"milli(1) second(2) ", "(LE_GF_MILLI 1)"},
        {"date(\"x\") + time('y') + datetime(a) + ipaddr(b) + float(c)",
         "(+ (+ (+ (+ (LE_GF_DATE \"x\") (LE_GF_TIME 'y')) (LE_GF_DATETIME a)) (LE_GF_IPADDR b)) "
         "(LE_GF_DOUBLE c))"},
        {"TEXT =~ \".*x\" && A ~~ \"*\" || A != 1 % 2 ^ 3",
         "(|| (&& (=~ TEXT \".*x\") (~~ A \"*\")) (^ (% (!= A 1) 2) 3))"},
        {"5 $", "5"},
        {"a /* c */ == // x\n 1", "(== a 1)"},
    };
    for (const TreeCase& c : cases)
        EXPECT_EQ(tree(c.Text), c.Tree) << c.Text;
}

// Empty input and a lone comment belong here too: there is no tree for an empty expression.
TEST(ScriptGrammar, SyntaxErrors)
{
    const char* cases[] = {
        "",
        "  /* only */ ",
        "a == b c",
        "(a == 1",
        "a /= 2",
        "--5",
        "-!a",
        "f(,1)",
        "f(1,)",
        "gui.print()",
        "gui.debug()",
        "tostring(1)",
        "tostring(1, 2, 3)",
        "int(1, 2)",
        "int",
        "time + 1",
        "date",
        "math.cos(1)",
        "a ==",
        "== 1",
        ")",
    };
    for (const char* c : cases)
        EXPECT_EQ(tree(c), "ERROR") << c;
}

TEST(ScriptGrammar, DeepNestingWithinCapacity)
{
    // 1,098 unclosed brackets: a syntax error, reported, no stack overflow.
    std::string open(1098, '(');
    EXPECT_EQ(tree(open.c_str()), "ERROR");
    // 549 balanced levels around one identifier: the identifier's leaf.
    std::string balanced = std::string(549, '(') + "a" + std::string(549, ')');
    // 549 + 1 + 549 characters; the assertion stops the test before parsing if the input no longer
    // has the intended size.
    ASSERT_EQ(balanced.size(), 1099u);
    EXPECT_EQ(tree(balanced.c_str()), "a");
    // Deep operator nesting: -(-(-(...5))).
    std::string unary;
    // Each round adds two characters, so the text has 720 + 1 + 360 = 1,081 of them.
    for (int i = 0; i < 360; ++i)
        unary += "-(";
    unary += "5" + std::string(360, ')');
    const std::string t = tree(unary.c_str());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // if the two outermost nodes are there, npos for "ERROR".
    EXPECT_EQ(t.rfind("(LE_UNARY (LE_UNARY ", 0), 0u);
}
