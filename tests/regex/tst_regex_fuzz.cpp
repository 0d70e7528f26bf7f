// Bounded random fuzz run: patterns stitched from syntax fragments, matched
// against short texts. Every result must be well formed; under the
// sanitizers this also shows that no input crashes or overruns.
#include "regexp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Many entries are only half a construct, such as "[", "(?<n>" or "\\x{", so joined pieces give
// malformed patterns as well as valid ones. The test accepts both and judges nothing but the
// result.
const char* const kFragments[] = {
    "a",       "b",       "c",     "ab",        "(",          ")",     "(?:",  "(?=",     "(?!",   "(?<=",
    "(?<!",    "(?>",     "(?<n>", "(?'n'",     "(?P<m>",     "(?R)",  "(?1)", "(?R<n>)", "(?(1)", "(?(n)",
    "(?(?=a)", "|",       "*",     "+",         "?",          "*?",    "+?",   "*+",      "{",     "}",
    ",",       "0",       "1",     "2",         "{2,3}",      "{,2}",  "{1,}", "{999}",   "[",     "]",
    "[^",      "^",       "-",     "[:alpha:]", "[:^digit:]", "[[:",   "\\",   "\\1",     "\\2",   "\\k<n>",
    "\\k",     "\\g'1'",  "\\b",   "\\B",       "\\w",        "\\W",   "\\s",  "\\d",     "\\D",   "\\x",
    "\\xff",   "\\x{10}", "\\x{",  "\\u00",     "\\Q",        "\\E",   "\\U",  "\\L",     "\\A",   "\\Z",
    "\\z",     "\\G",     ".",     "$",         "#",          "(?#",   ":",    "<",       ">",     "=",
    "!",       "'",       "P",     "R",         "(?i)",       "(?-i)", "(?s)", "(?m)",    "(?g",   " ",
    "\n",      "\xff",    "\x80",  "\xe9",
};

// Zero fills three of the twelve slots, so about a quarter of the patterns run without flags.
const int kFlags[] = {0, 0, 0, 1, 2, 4, 8, 16, 32, 8 | 2, 16 | 8, 32 | 1};

// Checks the layout of a result against the text it came from.
::testing::AssertionResult WellFormed(const MatchResult& result, int length)
{
    // An empty result is how a match that did not succeed reports itself, so there is no layout to
    // check.
    if (result.GetSize() == 0) return ::testing::AssertionSuccess();
    const int groups = result.MaxGroupNumber();
    // The array holds a matched flag, the group count and a start/end pair for group 0 and every
    // numbered group: 2 + 2 * (groups + 1). Two groups therefore take 8 entries.
    if (result[0] != 1 || groups < 0 || result.GetSize() != 2 * groups + 4)
        return ::testing::AssertionFailure() << "bad header";
    if (result.GetStart() != 0 || result.GetEnd() != length)
        return ::testing::AssertionFailure() << "group 0 is not the whole text";
    for (int g = 1; g <= groups; ++g)
    {
        const int start = result.GetGroupStart(g);
        const int end = result.GetGroupEnd(g);
        // Both ends must be -1 together. A pair such as -1..3 or 2..-1 is not unset and then fails
        // the range test.
        const bool unset = start == -1 && end == -1;
        if (!unset && !(0 <= start && start <= end && end <= length))
            return ::testing::AssertionFailure() << "group " << g << " spans " << start << ".." << end;
    }
    return ::testing::AssertionSuccess();
}

bool SameResult(const MatchResult& a, const MatchResult& b)
{
    if (a.GetSize() != b.GetSize()) return false;
    for (int i = 0; i < a.GetSize(); ++i)
    {
        if (a[i] != b[i]) return false;
    }
    return true;
}

TEST(RegexFuzz, RandomPatternsGiveWellFormedResults)
{
    std::mt19937 rng(777);
    // Returns 0 to n - 1, so n must be at least 1.
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const int fragments = static_cast<int>(sizeof kFragments / sizeof kFragments[0]);
    const int flagChoices = static_cast<int>(sizeof kFlags / sizeof kFlags[0]);
    const std::string alphabet = std::string("abc\n [:]-_1") + "\xff\x80\xe9";
    // One context serves all patterns, so anything a match leaves behind in it meets the next,
    // unrelated pattern.
    CContext context;
    int matched = 0;
    for (int p = 0; p < 15000; ++p)
    {
        std::string pattern;
        const int pieces = 1 + pick(12);
        for (int i = 0; i < pieces; ++i)
            pattern += kFragments[pick(fragments)];
        const int flags = kFlags[pick(flagChoices)];
        const CRegexpT<char> regexp(pattern.c_str(), flags);
        for (int t = 0; t < 4; ++t)
        {
            std::string text;
            const int length = pick(10);
            for (int i = 0; i < length; ++i)
                text += alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))];
            const MatchResult first = regexp.MatchExact(text.data(), length);
            ASSERT_TRUE(WellFormed(first, length)) << "pattern \"" << pattern << "\" flags " << flags;
            // The same match is repeated with the shared context; the outcome must not depend on
            // which context did the work.
            const MatchResult again = regexp.MatchExact(text.data(), length, &context);
            ASSERT_TRUE(SameResult(first, again)) << "pattern \"" << pattern << "\" flags " << flags;
            matched += first.IsMatched();
        }
    }
    // Empty results pass WellFormed, so without this floor a run in which nothing matched would
    // succeed. There are 15000 * 4 = 60000 texts in all.
    EXPECT_GT(matched, 500);
}
} // namespace
