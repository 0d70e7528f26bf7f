// Bad expressions against the runtime: errors stay in the traces, never on
// the standard streams; repeated matching and parsing do not grow the heap.

#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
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

// Whether cycles that should free all they take leave the heap as it was.
// A leak grows the heap by the same bytes in every cycle, so the second of
// two runs of n cycles grows it as much as the first. The allocator's caches
// grow it too, in steps that come more and more rarely and then stop (in
// glibc's allocator over the first thousand or so cycles, which a warm-up of
// a fixed number of cycles cannot know), so the second run grows it by less
// than half what the first did, or by a few steps at most. The first cycles
// pay for what is set up once and are left out.
template <typename Cycle> testing::AssertionResult freesWhatItTakes(Cycle cycle, int n)
{
    constexpr int WarmUp = 20;
    constexpr long FewSteps = 4096;
    for (int i = 0; i < WarmUp; ++i)
        cycle();
    const size_t start = heapInUse();
    for (int i = 0; i < n; ++i)
        cycle();
    const size_t middle = heapInUse();
    for (int i = 0; i < n; ++i)
        cycle();
    const long first = static_cast<long>(middle) - static_cast<long>(start);
    const long second = static_cast<long>(heapInUse()) - static_cast<long>(middle);
    if (second <= std::max(first / 2, 0L) + FewSteps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the heap grew by " << first << " bytes over " << n
                                       << " cycles and by " << second << " bytes over the next " << n;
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
    EXPECT_TRUE(freesWhatItTakes(
        [&]
        {
            for (Eval& e : evals)
            {
                (void)e->Match(rec.Msg());
                (void)e->HitText(FIELD_TEXT);
            }
        },
        10000));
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
    EXPECT_TRUE(freesWhatItTakes(
        [&]
        {
            cycle();
            capture.Lines.clear();
        },
        1000));
}
