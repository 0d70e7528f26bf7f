// The bounds of matching: step budget, machine stack, nesting of groups, and
// matching one compiled pattern from several threads.
#include "regexp.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Runs the work on a thread with a 1 MiB stack, as under "ulimit -s 1024".
void RunWithSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attr;
    // The fatal assertions return from this function only, so a failed setup skips the work while
    // the calling test carries on with its next statement.
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 1024 * 1024), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create wants; the
    // work itself travels through the void pointer.
    auto body = [](void* arg) -> void*
    {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&work)), 0);
    // The new thread holds only a pointer to the caller's function object, so it must finish
    // before this function returns. The join also makes everything the work wrote visible to the
    // caller.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// A plain no-match, a search that gave up and a rejected pattern all come back as false; tests
// that must tell them apart call MatchExact themselves.
bool Matches(const char* pattern, const std::string& text)
{
    CRegexpT<char> regexp(pattern);
    return regexp.MatchExact(text.data(), static_cast<int>(text.size())).IsMatched() != 0;
}

std::atomic<int> g_diagnostics{0};
// This string has no lock. The test thread reads it only after RunWithSmallStack has joined the
// thread that wrote it.
std::string g_lastDiagnostic;

void CountDiagnostic(const char* text)
{
    ++g_diagnostics;
    g_lastDiagnostic = text;
}

struct Pathological
{
    const char* pattern;
    std::string text;
    bool budgetSpent; // the search is exponential and must be cut off
};

TEST(RegexLimits, PathologicalPatternsEndWithoutMatchOnASmallStack)
{
    const std::string a40(40, 'a');
    // A spent budget does not mean that no match exists. "(a?){40}a{40}" fits forty a's if every
    // "a?" takes nothing, but greedy matching tries that last, and the budget runs out first.
    const std::vector<Pathological> cases = {
        {"(a*)*", "aaab", false},
        {"(a|(?R))", "b", false},
        {"(a?){40}a{40}", a40, true},
        {"(?:a|a)*b", a40, false},
        {"(x+x+)+y", std::string(40, 'x'), false},
        {"(a+)+b", a40, false},
        {"((a*)*)*b", a40, false},
        {"(?:(?:a|aa)+)+b", a40, false},
        {"(a|aa|(?R))*b", a40, true},
        {"(\\w+\\s?)*$!", std::string(40, 'w'), false},
        // Many capture entries: withdrawing one must not search the stack.
        {"(.)*(.)*(.)*c", std::string(100000, 'a'), true},
    };
    // The hook is set here but must also be called for matches on the small-stack thread, where
    // the counts are checked.
    SetRegexDiagnosticHook(CountDiagnostic);
    RunWithSmallStack(
        [&]
        {
            for (const Pathological& c : cases)
            {
                // The counter runs on across the cases, so each one is measured from its own
                // starting value: one diagnostic if the budget is spent, none otherwise.
                const int before = g_diagnostics;
                CRegexpT<char> regexp(c.pattern);
                const MatchResult result = regexp.MatchExact(c.text.data(), static_cast<int>(c.text.size()));
                EXPECT_FALSE(result.IsMatched()) << c.pattern;
                EXPECT_EQ(result.GaveUp(), c.budgetSpent) << c.pattern;
                EXPECT_EQ(g_diagnostics, before + (c.budgetSpent ? 1 : 0)) << c.pattern;
            }
        });
    SetRegexDiagnosticHook(nullptr);
    EXPECT_NE(g_lastDiagnostic.find("budget"), std::string::npos);
}

// A spent budget is a third outcome, not a no-match: the branch after the one
// that spent it is never taken for the answer, though it alone would match,
// and a context used again afterwards answers normally.
TEST(RegexLimits, SpentBudgetGivesUpInsteadOfTryingTheNextBranch)
{
    const std::string text(200, 'a');
    CRegexpT<char> alone("a+");
    // Shows that the second branch fits the whole text, so a give-up below cannot be put down to
    // "a+" failing.
    ASSERT_TRUE(alone.MatchExact(text.data(), static_cast<int>(text.size())).IsMatched());
    // No "=" occurs in the text, so the first branch can only fail. Its five ".*" can divide 200
    // characters in C(205,5), about 2.9 billion, ways.
    for (const char* pattern : {".*.*.*.*.*=|a+", "(.*.*.*.*.*=|a+)", "(?:.*.*.*.*.*=|a+)x?"})
    {
        CRegexpT<char> hostile(pattern);
        CContext context;
        const MatchResult result = hostile.MatchExact(text.data(), static_cast<int>(text.size()), &context);
        EXPECT_TRUE(result.GaveUp()) << pattern;
        EXPECT_FALSE(result.IsMatched()) << pattern;
        EXPECT_EQ(result.GetSize(), 0) << pattern;
        // With three characters there are only C(8,5) = 56 divisions, so the first branch fails
        // within the budget and "a+" gets its turn. The context is the one that has just given up.
        const MatchResult shortText = hostile.MatchExact("aaa", 3, &context);
        EXPECT_TRUE(shortText.IsMatched()) << pattern;
        EXPECT_FALSE(shortText.GaveUp()) << pattern;
    }
    CRegexpT<char> plain("b");
    EXPECT_FALSE(plain.MatchExact("a", 1).GaveUp());
    EXPECT_FALSE(plain.MatchExact("a", 1).IsMatched());
}

// Nested(2, "a") gives "((a))". The depth must not be negative, since it is cast to an unsigned
// size.
std::string Nested(int depth, const std::string& inner)
{
    return std::string(static_cast<size_t>(depth), '(') + inner +
           std::string(static_cast<size_t>(depth), ')');
}

TEST(RegexLimits, NestingBeyondTwoHundredGroupsNeverMatches)
{
    RunWithSmallStack(
        []
        {
            const std::string deepest = Nested(200, "a");
            CRegexpT<char> regexp(deepest.c_str());
            const MatchResult result = regexp.MatchExact("a", 1);
            EXPECT_TRUE(result.IsMatched());
            EXPECT_EQ(result.MaxGroupNumber(), 200);
            // Groups are numbered by their opening parenthesis, so 200 is the innermost one and
            // spans 0..1.
            EXPECT_EQ(result.GetGroupEnd(200), 1);

            EXPECT_FALSE(Matches(Nested(201, "a").c_str(), "a"));
            EXPECT_FALSE(Matches(Nested(100000, "a").c_str(), "a"));
            // The empty text tells a rejected pattern from an empty one: an empty pattern would
            // match here.
            EXPECT_FALSE(Matches(Nested(201, "a").c_str(), ""));
            // Classes nest through "[:" that is no POSIX name.
            std::string classes = "[";
            for (int i = 0; i < 150; ++i)
                classes += "[:";
            // No "]" ever closes these classes, so the check also relies on an unterminated class
            // being accepted.
            EXPECT_TRUE(Matches(classes.c_str(), ":"));
            // Adds to the 150 levels already in the string, which makes 5150.
            for (int i = 0; i < 5000; ++i)
                classes += "[:";
            EXPECT_FALSE(Matches(classes.c_str(), ":"));
        });
}

TEST(RegexLimits, DeepRecursionThroughNestedGroupsStaysOnTheStack)
{
    RunWithSmallStack(
        []
        {
            // Every recursion passes 150 groups, far more nesting than the stack
            // holds at the full recursion budget; the way that gets too deep fails.
            const std::string pattern = Nested(150, "a(?R)?b");
            CRegexpT<char> regexp(pattern.c_str());
            const std::string shallow = "aaabbb";
            // "aaabbb" needs the outer pass and two recursions, which enter 3 * 150 = 450 groups.
            EXPECT_TRUE(regexp.MatchExact(shallow.data(), static_cast<int>(shallow.size())).IsMatched());
            const std::string deep = std::string(100, 'a') + std::string(100, 'b');
            // This text has the same balanced form, but its 100 levels would enter 15000 groups.
            // The expected answer is therefore no match, although the pattern describes the text.
            EXPECT_FALSE(regexp.MatchExact(deep.data(), static_cast<int>(deep.size())).IsMatched());
        });
}

TEST(RegexLimits, NullPatternAndBadTextArguments)
{
    CRegexpT<char> none(nullptr);
    // A null pattern matches nothing, not even the empty text, unlike the empty pattern below.
    EXPECT_FALSE(none.MatchExact("", 0).IsMatched());
    EXPECT_EQ(none.MatchExact("", 0).GetSize(), 0);
    CRegexpT<char> empty("");
    // The empty pattern fits only an empty text, so these two matches show that a null pointer
    // with a length, and a negative length, both count as empty text.
    EXPECT_TRUE(empty.MatchExact(nullptr, 5).IsMatched());
    EXPECT_TRUE(empty.MatchExact("abc", -1).IsMatched());
}

TEST(RegexLimits, ResultReadsBeyondTheArrayAsMinusOne)
{
    CRegexpT<char> regexp("(a)(b)?");
    const MatchResult result = regexp.MatchExact("a", 1);
    ASSERT_TRUE(result.IsMatched());
    // Two groups give 2 * 2 + 4 = 8 entries, indices 0 to 7. Group 2 is stored as unset, whereas
    // group 3 would start at index 8, past the end.
    EXPECT_EQ(result.GetSize(), 8);
    EXPECT_EQ(result.GetGroupStart(2), -1);
    EXPECT_EQ(result.GetGroupStart(3), -1);
    EXPECT_EQ(result[100], -1);
    // By the layout, group -1 would land on index 0, which holds the matched flag 1, so negative
    // groups need a check of their own.
    EXPECT_EQ(result.GetGroupStart(-1), -1);

    // More groups than the result keeps inline.
    std::string many;
    std::string text;
    for (int g = 0; g < 40; ++g)
    {
        many += "(.)";
        text += static_cast<char>('a' + g % 26);
    }
    CRegexpT<char> wide(many.c_str());
    const MatchResult big = wide.MatchExact(text.data(), static_cast<int>(text.size()));
    ASSERT_TRUE(big.IsMatched());
    EXPECT_EQ(big.MaxGroupNumber(), 40);
    // Each group takes one character, so group g spans g - 1..g.
    EXPECT_EQ(big.GetGroupStart(40), 39);
    EXPECT_EQ(big.GetGroupEnd(40), 40);
    const MatchResult copy = big;
    // Group 33 lies far into the array, so a copy that carried over only the first entries would
    // show here.
    EXPECT_EQ(copy.GetGroupStart(33), 32);
}

// One compiled pattern, matched from several threads with the thread-local
// context and with contexts of their own, gives every thread the answers of
// a single-threaded run.
TEST(RegexLimits, OnePatternServesSeveralThreads)
{
    const CRegexpT<char> regexp(
        "(\\w{3}[\\d\\W]+)\\s(\\(?\\w+\\)?)\\s[\\w\\.]+?(\\w+)\\s([^:]+):?\\s(.*)\\r?\\n?");
    std::vector<std::string> lines;
    for (int i = 0; i < 64; ++i)
    {
        lines.push_back("Dec " + std::to_string(10 + i % 20) + " 08:54:" + std::to_string(10 + i % 50) +
                        " host" + std::to_string(i) + " kern.info app[" + std::to_string(i) + "]: message " +
                        std::string(static_cast<size_t>(i % 7), 'x'));
        // Every fifth line, 13 of the 64, is replaced by one without the expected structure, so
        // the threads meet failures as well as matches.
        if (i % 5 == 0) lines.back() = "garbage without structure " + std::to_string(i);
    }
    // Filled before the threads start and only read by them, so it needs no lock. A line that does
    // not match is kept as an empty vector.
    std::vector<std::vector<int>> expected;
    for (const std::string& line : lines)
    {
        const MatchResult r = regexp.MatchExact(line.data(), static_cast<int>(line.size()));
        std::vector<int> v;
        for (int i = 0; i < r.GetSize(); ++i)
            v.push_back(r[i]);
        expected.push_back(v);
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // The thread number is captured by value because the loop changes it while threads are
        // starting. The rest is captured by reference and outlives the threads through the joins
        // below.
        threads.emplace_back(
            [&, t]
            {
                CContext own;
                for (int round = 0; round < 200; ++round)
                {
                    for (size_t i = 0; i < lines.size(); ++i)
                    {
                        // Odd threads use their own context; even ones pass null and get the
                        // thread-local one.
                        const MatchResult r = regexp.MatchExact(
                            lines[i].data(), static_cast<int>(lines[i].size()), t % 2 ? &own : nullptr);
                        std::vector<int> v;
                        for (int k = 0; k < r.GetSize(); ++k)
                            v.push_back(r[k]);
                        if (v != expected[i]) ++wrong;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(expected[1].size() == 14 && expected[1][0] == 1);
    EXPECT_TRUE(expected[0].empty());
}
} // namespace
