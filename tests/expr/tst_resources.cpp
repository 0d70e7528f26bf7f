// Bad expressions against the runtime: errors stay in the traces, never on
// the standard streams; repeated matching and parsing do not grow the heap.

#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace
{

size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Repeats `cycle` until the heap in use stays the same over 25 cycles in a
// row, and tells whether it did: the allocator's caches fill in steps over
// the first cycles, with plateaus of a dozen cycles between them, and how
// many cycles that takes depends on the allocator (glibc's in the release
// build takes some seventy, the sanitizers' fewer). A leak never settles.
template <typename Cycle> bool warmUntilStable(Cycle cycle)
{
    constexpr int StableCycles = 25, MostCycles = 400;
    size_t last = heapInUse();
    int stable = 0;
    for (int i = 0; i < MostCycles && stable < StableCycles; ++i)
    {
        cycle();
        const size_t now = heapInUse();
        stable = now == last ? stable + 1 : 0;
        last = now;
    }
    return stable == StableCycles;
}

// Malformed texts of every kind the lexer and the parser report: characters
// that start no token, open strings and comments, missing, extraneous and
// unexpected tokens, empty rewrites, deep and over-long texts.
std::vector<std::string> badTexts()
{
    std::vector<std::string> texts = {
        "(a == 1",
        "a == 1))",
        "\"abc",
        "'abc",
        "/* open",
        "a // no end",
        "0x",
        "=",
        "# $ . ; ?",
        "\x01\x7F\x80\xFF",
        "gui.x(1)",
        "gui.debxg(1)",
        "a\rb",
        "a == b c",
        "f(,1)",
        "f(1,)",
        "gui.print()",
        "tostring(1)",
        "int(1, 2)",
        "--5",
        "-!a",
        "a /= 2",
        "== 1",
        ")",
        "TEXT =~ PNAME",
        "TEXT =~ \"([\"",
        "math.cos(1)",
        "unknownf(1) == 1",
        "1.2.3 == 1",
        "((a)",
        "f(1,",
        "\xC3\xA4\xFF == 1",
    };
    texts.push_back(std::string(1098, '('));
    texts.push_back(std::string(550, '(') + "a" + std::string(548, ')')); // one level too deep
    texts.push_back(std::string(1100, 'a'));
    std::string calls;
    while (calls.size() + 2 <= 1099)
        calls += "f(";
    texts.push_back(calls);
    return texts;
}

} // namespace

TEST(ScriptResources, RuntimeReportsStayOffTheStandardStreams)
{
    AntlrCapture capture;
    TestMsg rec;
    rec.Str(TQFLD_TEXT, "text");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    for (const std::string& text : badTexts())
    {
        Eval e = makeEval(text.c_str());
        (void)e->Match(rec.Msg());
        (void)e->TreeString();
    }
    fflush(stdout);
    fflush(stderr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
    EXPECT_GE(capture.Lines.size(), 20u); // the reports went to the trace
}

TEST(ScriptResources, RepeatedMatchingDoesNotGrowTheHeap)
{
    TestMsg rec;
    rec.Num(FIELD_LEVEL, 3).Num(FIELD_PID, 0).Str(TQFLD_TEXT, "Connection timeout");
    const char* exprs[] = {
        "LEVEL > 2 && TEXT ~ \"timeout\"",
        "TEXT =~ \".*time(out|d)\" || TEXT ~~ \"*x*\"",
        "tostring(LEVEL, 5) == \"0.0*\" || ipaddr(\"1.2.3.4\") > second(1)",
        "pow(2, 10) == 1024",              // an unknown function
        "10 / PID == 1",                   // an error on every record
        "gui.print(TEXT, LEVEL + 1) == 1", // too few values
        "int(\"12\") + milli(2) > TEXT",
    };
    AntlrCapture quiet;
    std::vector<Eval> evals;
    for (const char* x : exprs)
        evals.push_back(makeEval(x, false));
    EXPECT_TRUE(warmUntilStable(
        [&]
        {
            for (Eval& e : evals)
            {
                (void)e->Match(rec.Msg());
                (void)e->HitText(FIELD_TEXT);
            }
        }));
    const size_t before = heapInUse();
    for (Eval& e : evals)
        for (int i = 0; i < 20000; ++i)
        {
            (void)e->Match(rec.Msg());
            (void)e->HitText(FIELD_TEXT);
        }
    EXPECT_LE(heapInUse(), before + 4096);
}

TEST(ScriptResources, RepeatedParsingReleasesEverything)
{
    // Setting a new expression again and again (typing into the find box).
    const std::string deep = std::string(100, '(') + "TEXT ~ \"a\"" + std::string(100, ')');
    auto cycle = [&]
    {
        for (const char* x :
             {"LEVEL > 2 && TEXT ~ \"timeout\"", "TEXT =~ \"a(b|c)*\"", "(a == 1", deep.c_str()})
            makeEval(x);
    };
    AntlrCapture capture;
    capture.Lines.reserve(64);
    EXPECT_TRUE(warmUntilStable(
        [&]
        {
            cycle();
            capture.Lines.clear();
        }));
    const size_t before = heapInUse();
    for (int i = 0; i < 100; ++i)
    {
        cycle();
        capture.Lines.clear();
    }
    EXPECT_LE(heapInUse(), before + 4096);
}
