// Differential test: random patterns from the syntax this engine shares with
// PCRE2, matched against random short texts; whole-string outcome and group
// spans must agree.
#include "regexp.h"

// Must come before the header, which uses it to map the generic names such as pcre2_compile to
// their 8-bit versions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Builds patterns from the shared syntax (plus look-ahead, atomic groups and
// possessive quantifiers, which both define alike), without what the engine
// defines apart from PCRE2 on purpose:
// quantified items that may match empty, stacked quantifiers, counts beyond a
// few, back references into repeated or still open groups, line feeds.
class PatternGenerator
{
public:
    explicit PatternGenerator(unsigned seed) : m_rng(seed) {}

    // Group numbers restart at 1 for each pattern, so the records of the previous one must be
    // cleared or a back reference could name a group that does not exist. Whether the whole
    // pattern may match empty is of no interest here.
    std::string Next()
    {
        m_groups = 0;
        m_closed.clear();
        bool nullable = false;
        return Alternation(0, false, nullable);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    // Gives one branch three times out of four, otherwise two or three. The result may match empty
    // as soon as one branch may.
    std::string Alternation(int depth, bool repeated, bool& nullable)
    {
        const int branches = 1 + (Pick(4) == 0 ? 1 + Pick(2) : 0);
        std::string out;
        nullable = false;
        for (int i = 0; i < branches; ++i)
        {
            if (i) out += '|';
            bool branchNullable = false;
            out += Sequence(depth, repeated, branchNullable);
            nullable = nullable || branchNullable;
        }
        return out;
    }

    std::string Sequence(int depth, bool repeated, bool& nullable)
    {
        const int items = 1 + Pick(depth == 0 ? 4 : 3);
        std::string out;
        // Starts true because a sequence of nothing matches empty; a single item that must consume
        // a character makes it false for good.
        nullable = true;
        for (int i = 0; i < items; ++i)
        {
            bool itemNullable = false;
            out += Item(depth, repeated, itemNullable);
            nullable = nullable && itemNullable;
        }
        return out;
    }

    std::string Item(int depth, bool repeated, bool& nullable)
    {
        // Decided before the atom is built, because groups inside it must know that they will be
        // repeated. If the atom turns out nullable the quantifier is dropped, yet those groups
        // stay marked as repeated; that only costs some back references.
        const bool quantify = Pick(3) == 0;
        std::string atom = Atom(depth, repeated || quantify, nullable);
        if (!quantify || nullable) return atom;
        static const char* const kQuantifiers[] = {"*",    "+",   "?",     "*?",    "+?",
                                                   "??",   "{2}", "{1,2}", "{0,2}", "{1,3}?",
                                                   "{2,}", "*+",  "++",    "?+",    "{1,2}+"};
        // The 15 must equal the number of entries above.
        const std::string q = kQuantifiers[Pick(15)];
        // The atom itself cannot match empty here, so only a minimum count of zero matters. "*?",
        // "?+" and "{0,2}" qualify, "{1,2}+" does not.
        nullable = q[0] == '*' || q[0] == '?' || q.compare(0, 3, "{0,") == 0;
        return atom + q;
    }

    std::string Atom(int depth, bool repeated, bool& nullable)
    {
        nullable = false;
        // Below depth 3, kinds 8 to 11 open a group, one atom in three. At depth 3 they are out of
        // reach, which ends the recursion.
        const int kind = Pick(depth < 3 ? 12 : 8);
        switch (kind)
        {
            case 0:
            case 1:
            case 2:
            case 3:
                return std::string(1, "abc"[Pick(3)]);
            case 4:
                return ".";
            case 5:
            {
                static const char* const kClasses[] = {"[ab]", "[^b]", "[a-c]", "[bc]", "[^ac]"};
                return kClasses[Pick(5)];
            }
            case 6:
                // Anchors consume nothing; reporting them as nullable keeps Item from quantifying
                // them.
                nullable = true;
                return Pick(2) ? "^" : "$";
            case 7:
            {
                std::vector<int> usable;
                for (size_t g = 0; g < m_closed.size(); ++g)
                {
                    if (m_closed[g] == 1) usable.push_back(static_cast<int>(g) + 1);
                }
                // With no group to refer to, a literal stands in and stays quantifiable, as
                // nullable is still false.
                if (usable.empty()) return "a";
                // The group may have captured an empty string, so the reference may match empty
                // too.
                nullable = true;
                // No item begins with a digit and a nullable atom gets no quantifier, so the
                // number cannot run into following text and turn "\\1" into "\\12".
                return "\\" +
                       std::to_string(usable[static_cast<size_t>(Pick(static_cast<int>(usable.size())))]);
            }
            default:
            {
                const bool capturing = Pick(3) != 0;
                int number = 0;
                if (capturing)
                {
                    // The number is taken before the body is built, so nested groups get higher
                    // ones, in the order of the opening parentheses. The 0 keeps the body from
                    // referring to its own open group.
                    number = ++m_groups;
                    m_closed.push_back(0);
                }
                std::string body = Alternation(depth + 1, repeated, nullable);
                // Repeated also covers a quantifier on any enclosing group, since the flag is
                // handed down through every level.
                if (capturing) m_closed[static_cast<size_t>(number - 1)] = repeated ? 2 : 1;
                const int form = Pick(8);
                if (!capturing && form == 0)
                {
                    // A look-ahead consumes nothing whatever its body needs, so this overrides the
                    // value Alternation set. The atomic group below keeps that value.
                    nullable = true;
                    return "(?=" + body + ")";
                }
                if (!capturing && form == 1)
                {
                    nullable = true;
                    return "(?!" + body + ")";
                }
                if (!capturing && form == 2) return "(?>" + body + ")";
                return (capturing ? "(" : "(?:") + body + ")";
            }
        }
    }

    std::mt19937 m_rng;
    int m_groups = 0;
    std::vector<int> m_closed; // per group: 0 open, 1 closed, 2 closed but repeated
};

class Pcre2Pattern
{
public:
    explicit Pcre2Pattern(const std::string& pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // PCRE2's automatic possessification and start-of-match optimisations
        // lose matches on some of these patterns (10.42: "a?(?:(b)?+)aa"
        // against "aa", "(?=ca?)(a*(?:(?!a$a)|c+))c(b??\\1|c{2,})" against
        // "c"); with them off it answers by plain backtracking.
        const uint32_t options = PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_DOLLAR_ENDONLY |
                                 PCRE2_NO_AUTO_POSSESS | PCRE2_NO_START_OPTIMIZE;
        // The two anchoring options in the set make PCRE2 accept only whole-string matches, as
        // MatchExact does. If compilation fails, both pointers stay null and Valid reports it.
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(), options, &error,
                               &offset, nullptr);
        if (m_code) m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    }
    ~Pcre2Pattern()
    {
        // Both PCRE2 functions ignore a null pointer, so a pattern that failed to compile needs no
        // special case.
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    // A copy would free the same code and match data twice.
    Pcre2Pattern(const Pcre2Pattern&) = delete;
    Pcre2Pattern& operator=(const Pcre2Pattern&) = delete;

    bool Valid() const { return m_code != nullptr; }

    // The result array in this engine's layout; false when PCRE2 gave up.
    bool Match(const std::string& text, std::vector<int>& out) const
    {
        out.clear();
        const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                                   m_data, nullptr);
        // No match is a proper answer: true with an empty array, which equals what EngineMatch
        // returns for it.
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        // Other negative codes, such as an exceeded match limit, give no answer to compare, so the
        // caller skips the text.
        if (rc < 0) return false;
        uint32_t groups = 0;
        pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
        out.push_back(1);
        out.push_back(static_cast<int>(groups));
        for (uint32_t g = 0; g <= groups; ++g)
        {
            // The return code is one more than the highest group set. For "(a)|(b)" on "a" it is
            // 2, so group 2 is written as -1, -1; on "b" it is 3, and group 1 is recognised by
            // PCRE2_UNSET.
            const bool set = static_cast<int>(g) < rc && ovector[2 * g] != PCRE2_UNSET;
            out.push_back(set ? static_cast<int>(ovector[2 * g]) : -1);
            out.push_back(set ? static_cast<int>(ovector[2 * g + 1]) : -1);
        }
        return true;
    }

private:
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
};

// A search that gave up also has no entries, so it shows as a mismatch whenever PCRE2 found a
// match.
std::vector<int> EngineMatch(const CRegexpT<char>& regexp, const std::string& text)
{
    const MatchResult result = regexp.MatchExact(text.data(), static_cast<int>(text.size()));
    std::vector<int> out;
    for (int i = 0; i < result.GetSize(); ++i)
        out.push_back(result[i]);
    return out;
}

TEST(RegexDifferential, AgreesWithPcre2OnSharedSyntax)
{
    PatternGenerator generator(1);
    // Texts have their own random source, so changing how they are drawn leaves the sequence of
    // patterns as it was.
    std::mt19937 textRng(4242);
    int compared = 0;
    int matched = 0;
    int mismatches = 0;
    // The limit is checked between patterns only, so the 16 texts of the current one are still
    // finished and slightly more than 10 failures may be reported.
    for (int p = 0; p < 6000 && mismatches < 10; ++p)
    {
        const std::string pattern = generator.Next();
        Pcre2Pattern reference(pattern);
        // The generator should produce only valid syntax, so a pattern PCRE2 rejects ends the test
        // instead of being skipped.
        ASSERT_TRUE(reference.Valid()) << pattern;
        const CRegexpT<char> regexp(pattern.c_str());
        for (int t = 0; t < 16; ++t)
        {
            std::string text;
            const int length = std::uniform_int_distribution<int>(0, 8)(textRng);
            for (int i = 0; i < length; ++i)
                text += "abc"[std::uniform_int_distribution<int>(0, 2)(textRng)];
            std::vector<int> expected;
            if (!reference.Match(text, expected)) continue;
            const std::vector<int> actual = EngineMatch(regexp, text);
            ++compared;
            matched += expected.empty() ? 0 : 1;
            if (actual != expected)
            {
                ++mismatches;
                ADD_FAILURE() << "pattern \"" << pattern << "\" text \"" << text << "\"\n  engine "
                              << ::testing::PrintToString(actual) << "\n  pcre2  "
                              << ::testing::PrintToString(expected);
            }
        }
    }
    // The generator must produce a useful share of matches, or the test proves little.
    EXPECT_GT(compared, 80000);
    // At most 6000 * 16 = 96000 texts are compared; at that count more than 4800 must match.
    EXPECT_GT(matched, compared / 20);
}
} // namespace
