// The syntax trees of the search-expression grammar, and its syntax errors.

#include "LogicalExpFront.h"
#include "ParserStack.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{

// The tree of text, or "ERROR n" with the parser's error count.
std::string tree(const char* text)
{
    AntlrCapture capture;
    LogicalExpSource source;
    if (source.Open(text, "test")) return "OPEN FAILED";
    auto* root = source.ParseExpression();
    if (source.ParserErrors())
    {
        if (capture.Lines.empty()) return "ERROR WITHOUT REPORT";
        return "ERROR";
    }
    return LogicalExpTreeString(root);
}

// Runs fn on a thread whose stack holds stackBytes.
void onSmallStack(size_t stackBytes, const std::function<void()>& fn)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
    pthread_t thread;
    auto call = [](void* arg) -> void*
    {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, call, const_cast<std::function<void()>*>(&fn)), 0);
    pthread_attr_destroy(&attr);
    pthread_join(thread, nullptr);
}

struct TreeCase
{
    const char* Text;
    const char* Tree;
};

} // namespace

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
    ASSERT_EQ(balanced.size(), 1099u);
    EXPECT_EQ(tree(balanced.c_str()), "a");
    // Deeper than 549 levels no text of 1,099 characters can close, so the
    // parser stops there, by brackets and by calls alike.
    const std::string tooDeep = std::string(550, '(') + "a" + std::string(550, ')');
    EXPECT_EQ(tree(tooDeep.c_str()), "ERROR");
    std::string calls, callsTooDeep;
    for (int i = 0; i < 549; ++i)
        calls += "f(";
    calls += "1" + std::string(549, ')');
    callsTooDeep = "f(" + calls + ")";
    EXPECT_EQ(tree(calls.c_str()).rfind("(LE_USER_CALL f (LE_USER_CALL f ", 0), 0u);
    EXPECT_EQ(tree(callsTooDeep.c_str()), "ERROR");
    // A level left and entered again counts once: siblings are not nested.
    std::string siblings = "1";
    for (int i = 0; i < 600; ++i)
        siblings += "+(1)";
    EXPECT_NE(tree(siblings.c_str()), "ERROR");
    // Deep operator nesting: -(-(-(...5))).
    std::string unary;
    for (int i = 0; i < 360; ++i)
        unary += "-(";
    unary += "5" + std::string(360, ')');
    const std::string t = tree(unary.c_str());
    EXPECT_EQ(t.rfind("(LE_UNARY (LE_UNARY ", 0), 0u);
}

TEST(ScriptGrammar, DeepNestingOnASmallCallerStack)
{
    // A caller whose stack cannot hold the deepest texts (the sanitizer
    // build needs about 1 MB for 549 levels): the parse moves to a stack of
    // its own instead of overflowing the caller's.
    const std::string balanced = std::string(549, '(') + "a" + std::string(549, ')');
    const std::string open(1098, '(');
    std::string balancedTree, openTree;
    size_t left = 0;
    onSmallStack(256u << 10,
                 [&]
                 {
                     left = ParserStackLeft();
                     balancedTree = tree(balanced.c_str());
                     openTree = tree(open.c_str());
                 });
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 256u << 10);
    EXPECT_EQ(balancedTree, "a");
    EXPECT_EQ(openTree, "ERROR");
}

TEST(ScriptGrammar, ParserStackRunsShallowCallsInPlace)
{
    // Enough stack left: fn runs on the caller's thread, no thread is made.
    const pthread_t caller = pthread_self();
    struct Probe
    {
        pthread_t Caller;
        bool Same = false;
    } probe{caller};
    auto fn = [](void* arg)
    {
        auto* p = static_cast<Probe*>(arg);
        p->Same = pthread_equal(p->Caller, pthread_self()) != 0;
    };
    ASSERT_TRUE(ParserStackRun(64u << 10, fn, &probe));
    EXPECT_TRUE(probe.Same);
    // More than the caller has: a thread of its own.
    ASSERT_TRUE(ParserStackRun(ParserStackLeft() + (16u << 20), fn, &probe));
    EXPECT_FALSE(probe.Same);
    // No stack of that size can be had: refused, fn not run.
    probe.Same = true;
    auto mark = [](void* arg) { static_cast<Probe*>(arg)->Same = false; };
    EXPECT_FALSE(ParserStackRun(SIZE_MAX / 2, mark, &probe));
    EXPECT_TRUE(probe.Same);
}
