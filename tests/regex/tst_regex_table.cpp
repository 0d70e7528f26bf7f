// Whole-string matches of a table of patterns, texts and expected result
// arrays: the pattern language, the matcher, classes and repetition.
#include "regexp.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
// Rows fill the fields by position, so reordering them or adding one anywhere but the end would
// shift the values of the whole table.
struct Case
{
    // A C string ends at its first zero byte, so a pattern that needs one spells it as an escape:
    // the C++ literal "\\x00" is four characters, and the regex compiler turns them into the byte.
    const char* pattern;
    // Handed unchanged to the CRegexpT constructor. Under 32 the pattern "a b # note", newline,
    // "c" matches abc, as blanks and the remark are dropped; with 0 the same pattern matches its
    // own 12 characters literally.
    int flags;
    // The length travels with the string, so Bytes({0}) is a text of one zero byte, where a C
    // string would look empty.
    std::string text;
    // The layout is 1 for success, the highest group number, start and end of the whole match,
    // then a pair per group, which makes 4 + 2 * groups values. Ends are exclusive, and a group
    // that took no part holds -1, -1. With a named group b between (a) and (c), the text abc gives
    // 1, 3, 0, 3, then 0, 1 for a, 2, 3 for c and 1, 2 for b, because named groups are numbered
    // after the unnamed ones.
    std::vector<int> expected; // the whole result array; empty: no match
};

// Copies the matcher's result array into a vector, which gtest can compare and print as a whole,
// so one comparison covers success, group count and every capture. A failed match has size 0; the
// loop then runs no rounds and the vector stays empty, which is what kNo stands for.
std::vector<int> Result(const char* pattern, int flags, const std::string& text)
{
    CRegexpT<char> regexp(pattern, flags);
    // Passing the size keeps zero bytes inside the text. The match must span all of it: for a|ab
    // on ab the first branch ends at 1, so the matcher has to go on to the second branch, which
    // reaches 2.
    const MatchResult result = regexp.MatchExact(text.data(), static_cast<int>(text.size()));
    std::vector<int> out;
    // The bound is the array's own size, not the expected one, so surplus or lacking entries show
    // up as a mismatch.
    for (int i = 0; i < result.GetSize(); ++i)
        out.push_back(result[i]);
    return out;
}

// Rows copy this vector while the table is being initialised. Both are built at program start in
// order of definition within this file, so it has to stay above kCases.
const std::vector<int> kNo;

// Builds texts from byte values 0 to 255. A plain literal would not do for a zero byte, since its
// conversion to std::string stops there.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string text;
    // Where char is signed, 0xff turns into -1 here with its bits intact. The rows on bytes from
    // 0x80 up rely on this: [\x80-\xff] must accept 0xff and refuse 0x7f, which fails if the
    // matcher compares signed values.
    for (int b : bytes)
        text += static_cast<char>(b);
    return text;
}

// Rows do not depend on each other, so new ones can go into any group. Several pin results that
// are easy to change by accident: x{1000} matches 100 x but not 1000, x{3,1} matches xxx, a{,3}
// matches the empty text but not a, and the second star of a** is a literal. In (?:a*[^ac]|a)+bc
// on aaabc the first iteration takes aaab, which leaves no b for the tail; giving back step by
// step ends with the iterations a, a, a and then bc, from 0 to 5.
const Case kCases[] = {
    // Compiler: empty pattern, empty branches, group numbering.
    {"", 0, "", {1, 0, 0, 0}},
    {"", 0, "a", kNo},
    {"a|", 0, "", {1, 0, 0, 0}},
    {"|a", 0, "a", {1, 0, 0, 1}},
    {"()", 0, "", {1, 1, 0, 0, 0, 0}},
    {"(a)(?<n>b)(c)", 0, "abc", {1, 3, 0, 3, 0, 1, 2, 3, 1, 2}},
    {"(?<x>a)(?<X>b)", 0, "ab", {1, 1, 0, 2, 1, 2}},
    {"(?<2>a)", 0, "a", {1, 2, 0, 1, -1, -1, 0, 1}},
    {"(?<n>a)(b)", 0, "ab", {1, 2, 0, 2, 1, 2, 0, 1}},
    {"(?P<n>a)(?P=n)", 0, "a", {1, 2, 0, 1, 0, 1, 1, 1}}, // (?P= opens a group named "n)"
    // Quantifier forms.
    {"x{2}?", 0, "xx", {1, 0, 0, 2}},
    {"x{2}+", 0, "xx", {1, 0, 0, 2}},
    {"x{3,1}", 0, "xxx", {1, 0, 0, 3}},
    {"x{3,1}", 0, "x", kNo},
    {"x{0}", 0, "", {1, 0, 0, 0}},
    {"x{0,0}", 0, "x", kNo},
    {"x{1000}", 0, std::string(100, 'x'), {1, 0, 0, 100}},
    {"x{1000}", 0, std::string(1000, 'x'), kNo},
    {"x{2,}", 0, "xxxxx", {1, 0, 0, 5}},
    {"x{ 2 , 3 }", 0, "xxx", {1, 0, 0, 3}},
    {"a{x}", 0, "", {1, 0, 0, 0}},
    {"a{,3}", 0, "", {1, 0, 0, 0}},
    {"a{,3}", 0, "a", kNo},
    {"a{", 0, "", {1, 0, 0, 0}},
    {"*a", 0, "*a", {1, 0, 0, 2}},
    {"a**", 0, "aa*", {1, 0, 0, 3}},
    {"a**", 0, "aa", kNo},
    {"a}", 0, "a}", {1, 0, 0, 2}},
    // Inline flags hold for the rest of the branch and later branches.
    {"a(?i)b|c", 0, "aB", {1, 0, 0, 2}},
    {"a(?i)b|c", 0, "C", {1, 0, 0, 1}},
    {"a(?i)b|c", 0, "Ab", kNo},
    {"(?i:a)b", 0, "Ab", {1, 0, 0, 2}},
    {"(?i:a)b", 0, "aB", kNo},
    {"(?i)a(?-i)b", 0, "Ab", {1, 0, 0, 2}},
    {"(?i)a(?-i)b", 0, "AB", kNo},
    {"(?s-m:.)", 2, "\n", {1, 0, 0, 1}},
    {"(?|a)", 0, "", {1, 0, 0, 0}},
    {"(?x)", 0, "", {1, 0, 0, 0}},
    {"(?i(a)b)", 0, "AB", {1, 1, 0, 2, 0, 1}},
    // Quoting, escapes and comments.
    {"\\Qa.b\\E", 0, "a.b", {1, 0, 0, 3}},
    {"\\Qa.b\\E", 0, "axb", kNo},
    {"\\Uab\\E", 0, "AB", {1, 0, 0, 2}},
    {"\\Uab\\E", 0, "ab", kNo},
    {"\\LAB", 0, "ab", {1, 0, 0, 2}},
    {"a\\Eb", 0, "ab", {1, 0, 0, 2}},
    {"\\x41", 0, "A", {1, 0, 0, 1}},
    {"\\x{41}", 0, "A", {1, 0, 0, 1}},
    {"\\u0041", 0, "A", {1, 0, 0, 1}},
    {"\\x{141}", 0, "A", {1, 0, 0, 1}},
    {"\\x4", 0, Bytes({4}), {1, 0, 0, 1}},
    {"\\x", 0, "x", {1, 0, 0, 1}},
    {"\\x00", 0, Bytes({0}), {1, 0, 0, 1}},
    {"a\\tb\\n", 0, "a\tb\n", {1, 0, 0, 4}},
    {"\\", 0, "\\", {1, 0, 0, 1}},
    {"\\c\\p\\.", 0, "cp.", {1, 0, 0, 3}},
    {"a b # note\nc", 32, "abc", {1, 0, 0, 3}},
    {"a b # note\nc", 0, "a b # note\nc", {1, 0, 0, 12}},
    {"(?#note)a", 0, "a", {1, 0, 0, 1}},
    {"a(?#note", 0, "a", {1, 0, 0, 1}},
    {"ab)cd", 0, "ab", {1, 0, 0, 2}},
    {"ab)cd", 0, "abcd", kNo},
    {"(ab", 0, "ab", {1, 1, 0, 2, 0, 2}},
    {"[ab", 0, "b", {1, 0, 0, 1}},
    // Back references.
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\12", 0, "abcdefghijkll", {1, 12, 0, 13, 0,  1,  1,  2, 2, 3,
                                                                      3, 4,  4, 5,  5,  6,  6,  7, 7, 8,
                                                                      8, 9,  9, 10, 10, 11, 11, 12}},
    {"(a)\\k<1>\\g'1'", 0, "aaa", {1, 1, 0, 3, 0, 1}},
    {"(?<name>a)\\k<name>", 0, "aa", {1, 1, 0, 2, 0, 1}},
    {"a\\k", 0, "aa", {1, 0, 0, 2}},
    {"(a)\\1234", 0, "aa234", kNo},
    {"\\k<nope>", 0, "", kNo},
    {"\\1(a)", 0, "aa", kNo},
    {"(a)\\1", 0, "aa", {1, 1, 0, 2, 0, 1}},
    {"(?i)(a)\\1", 0, "aA", {1, 1, 0, 2, 0, 1}},
    {"(a)\\1", 0, "aA", kNo},
    // Into a repeated group: the latest iteration's capture is repeated.
    {"(a|b)*\\1", 0, "abb", {1, 1, 0, 3, 1, 2}},
    {"(a|b)*\\1", 0, "aba", kNo},
    {"(?:(a)|b)*\\1", 0, "aba", {1, 1, 0, 3, 0, 1}},
    // A group's latest capture entry decides, also after a look-ahead's
    // captures were cut away: group 1 has not taken part here.
    {"(?:(?=(a))x|(a))\\1", 0, "aa", kNo},
    {"(?:(?=(a))x|(a))(?(1)a|b)", 0, "ab", {1, 2, 0, 2, -1, -1, 0, 1}},
    {"(?:(?=(a))x|(a))(?(1)a|b)", 0, "aa", kNo},
    // Conditions.
    {"(?(1)a|b|c)", 0, "c", {1, 0, 0, 1}},
    {"(?(1)a|b|c)", 0, "a", kNo},
    {"(?(ab)abc|d)", 0, "abc", {1, 0, 0, 3}},
    {"(?(ab)abc|d)", 0, "d", {1, 0, 0, 1}},
    {"(?(ab)abc|d)", 0, "abd", kNo},
    {"(?(name)x)", 0, "", {1, 0, 0, 0}},
    {"(?(name)x)", 0, "x", kNo},
    {"(?<n>a)?(?(n)b|c)", 0, "ab", {1, 1, 0, 2, 0, 1}},
    {"(a)?(?(1)b|c)", 0, "ab", {1, 1, 0, 2, 0, 1}},
    {"(a)?(?(1)b|c)", 0, "c", {1, 1, 0, 1, -1, -1}},
    {"(a)?(?(1)b|c)", 0, "ac", kNo},
    {"(a)?(?(1)b|c)", 0, "b", kNo},
    {"(?(?=a)ab|cd)", 0, "cd", {1, 0, 0, 2}},
    // Recursion.
    {"(a|(?R))", 0, "a", {1, 1, 0, 1, 0, 1}},
    {"(a|(?R))", 0, "b", kNo},
    {"(?R<nope>)a", 0, "a", {1, 0, 0, 1}},
    {"\\((?:[^()]|(?R))*\\)", 0, "(a(b)(c(d)))", {1, 0, 0, 12}},
    {"\\((?:[^()]|(?R))*\\)", 0, "(a(b)(c(d))", kNo},
    {"(x(?1)?y)", 0, "xxyy", {1, 1, 0, 4, 0, 4}},
    // Matcher: whole-string, alternation order, captures of the way taken.
    {"abc", 0, "abcd", kNo},
    {"ab", 0, "abc", kNo},
    {"a|ab", 0, "ab", {1, 0, 0, 2}},
    {"(a)|b", 0, "b", {1, 1, 0, 1, -1, -1}},
    {"(a)*", 0, "aa", {1, 1, 0, 2, 1, 2}},
    {"(?=a)a", 0, "a", {1, 0, 0, 1}},
    {"(?!b)a", 0, "a", {1, 0, 0, 1}},
    {"(?<=a)b", 0, "b", kNo},
    {"a(?<=a)b", 0, "ab", {1, 0, 0, 2}},
    {"a(?<=(a))b", 0, "ab", {1, 1, 0, 2, 0, 1}},
    {"ab(?<=(?<x>a)b)c", 0, "abc", {1, 1, 0, 3, 0, 1}},
    {"(?>a*)a", 0, "aa", kNo},
    {"a*a", 0, "aa", {1, 0, 0, 2}},
    // Anchors.
    {"^a$", 0, "a", {1, 0, 0, 1}},
    {"a$", 0, "a\n", kNo},
    {"(?m)a$\\n^b", 0, "a\nb", {1, 0, 0, 3}},
    {"a$\\n^b", 0, "a\nb", kNo},
    {"(?m)a$\\r\\n^b", 0, "a\r\nb", {1, 0, 0, 4}},
    {"a\\Z\\n", 0, "a\n", {1, 0, 0, 2}},
    {"a\\Z\\r\\n", 0, "a\r\n", {1, 0, 0, 3}},
    {"a\\z\\n", 0, "a\n", kNo},
    {"\\Aa\\b \\Bb", 0, "a b", kNo},
    {"\\Aa\\b b\\b", 0, "a b", {1, 0, 0, 3}},
    {"a\\Bb", 0, "ab", {1, 0, 0, 2}},
    {"\\Ga", 4, "a", {1, 0, 0, 1}},
    {"a\\G", 4, "a", kNo},
    {"a\\G", 0, "a", {1, 0, 0, 1}},
    // Right to left: the match starts at the end and must reach 0.
    {"abc", 16, "abc", {1, 0, 0, 3}},
    {"(a)(b)", 16, "ab", {1, 2, 0, 2, 0, 1, 1, 2}},
    {"a*b", 16, "aab", {1, 0, 0, 3}},
    {"bc", 16, "abc", kNo},
    // Classes.
    {"[a-c]", 0, "b", {1, 0, 0, 1}},
    {"[a-c]", 0, "d", kNo},
    {"[^a-c]", 0, "d", {1, 0, 0, 1}},
    {"[^a-c]", 0, "b", kNo},
    {"[c-a]", 0, "b", kNo},
    {"[-a]", 0, "-", {1, 0, 0, 1}},
    {"[a-]", 0, "-", {1, 0, 0, 1}},
    {"[a\\-z]", 0, "-", {1, 0, 0, 1}},
    {"[a\\-z]", 0, "b", kNo},
    {"[a-\\d]", 0, "-", {1, 0, 0, 1}},
    {"[a-\\d]", 0, "7", {1, 0, 0, 1}},
    {"[a-\\d]", 0, "b", kNo},
    {"[]a]", 0, "a]", kNo},
    {"[^]", 0, "\n", {1, 0, 0, 1}},
    {"[\\b]", 0, "\b", {1, 0, 0, 1}},
    {"[.*$]+", 0, ".*$", {1, 0, 0, 3}},
    {"[:alpha:]", 0, "q", {1, 0, 0, 1}},
    {"[:alpha:]", 0, "1", kNo},
    {"[[:alpha:]]", 0, "q", {1, 0, 0, 1}},
    {"[:^digit:]", 0, "x", {1, 0, 0, 1}},
    {"[:^digit:]", 0, "5", kNo},
    {"[[:alpha:][:digit:]]", 0, "5", {1, 0, 0, 1}},
    {"[[:alpha:][:digit:]]", 0, "-", kNo},
    {"[[:alpha:]-]", 0, "-", {1, 0, 0, 1}},
    {"[:foo:]", 0, "f", {1, 0, 0, 1}},
    {"[:foo:]", 0, ":", {1, 0, 0, 1}},
    {"[:foo:]", 0, "x", kNo},
    {"[:^foo:]", 0, "^", {1, 0, 0, 1}},
    {"[:^foo:]", 0, "x", kNo},
    {"[^[:digit:]]", 0, "5", kNo},
    {"[^[:digit:]]", 0, "x", {1, 0, 0, 1}},
    {"a(?<=[[:alpha:]])b", 0, "ab", {1, 0, 0, 2}},
    {"[\\d_]+", 0, "1_2", {1, 0, 0, 3}},
    {"(?i)[a-c]", 0, "B", {1, 0, 0, 1}},
    {"(?i)[x]", 0, "X", {1, 0, 0, 1}},
    {"(?i)[\\d]", 0, "5", {1, 0, 0, 1}},
    {"(?i)[^a]", 0, "A", kNo},
    {".", 0, "\n", kNo},
    {"(?s).", 0, "\n", {1, 0, 0, 1}},
    {"\\w\\W\\s\\S\\d\\D", 0, "_- x1y", {1, 0, 0, 6}},
    {"b(?<=[ab])c", 0, "bc", {1, 0, 0, 2}},
    {"b(?<=[xy])c", 0, "bc", kNo},
    // Bytes compare as unsigned everywhere.
    {"[\\x00-\\xff]", 0, Bytes({0}), {1, 0, 0, 1}},
    {"[\\x00-\\xff]", 0, Bytes({0xff}), {1, 0, 0, 1}},
    {"[\\x00-\\xff]+", 0, Bytes({0x80, 0x7f, 0x01, 0xfe}), {1, 0, 0, 4}},
    {"[\\x80-\\xff]", 0, Bytes({0x80}), {1, 0, 0, 1}},
    {"[\\x80-\\xff]", 0, Bytes({0xff}), {1, 0, 0, 1}},
    {"[\\x80-\\xff]", 0, Bytes({0x7f}), kNo},
    {"[\\x80-\\xff]", 0, "a", kNo},
    {"[^\\x80-\\xff]", 0, Bytes({0xc3}), kNo},
    {"(?i)[\\x80-\\xff]", 0, Bytes({0x90}), {1, 0, 0, 1}},
    {"\\xe9+", 0, Bytes({0xe9, 0xe9}), {1, 0, 0, 2}},
    {"(?i)\\xe9", 0, Bytes({0xe9}), {1, 0, 0, 1}},
    {"(?i)a\\xe9", 0, Bytes({'A', 0xe9}), {1, 0, 0, 2}},
    // Repetition.
    {"a{2,3}", 0, "aa", {1, 0, 0, 2}},
    {"a{2,3}", 0, "aaa", {1, 0, 0, 3}},
    {"a{2,3}", 0, "a", kNo},
    {"a{2,3}", 0, "aaaa", kNo},
    {"a{2}", 0, "aaa", kNo},
    {"a*a", 0, "aaa", {1, 0, 0, 3}},
    {"a*+a", 0, "aaa", kNo},
    {"(?>a*)a", 0, "aaa", kNo},
    {"a++", 0, "aaa", {1, 0, 0, 3}},
    {"a*?b", 0, "aaab", {1, 0, 0, 4}},
    {"(a+?)(a*)", 0, "aaa", {1, 2, 0, 3, 0, 1, 1, 3}},
    {"(a*?)(a?)", 0, "aa", {1, 2, 0, 2, 0, 1, 1, 2}},
    {"(a{1,3}?)(a+)", 0, "aaaa", {1, 2, 0, 4, 0, 1, 1, 4}},
    {"()*", 0, "", {1, 1, 0, 0, -1, -1}},
    {"(a?)*", 0, "", {1, 1, 0, 0, -1, -1}},
    {"(a?)*", 0, "aa", {1, 1, 0, 2, 1, 2}},
    {"(a*)*", 0, "aaa", {1, 1, 0, 3, 0, 3}},
    {"(a*)*", 0, "aaab", kNo},
    {"(a*)+", 0, "aaa", {1, 1, 0, 3, 0, 3}},
    {"(a|ab)*c", 0, "abc", {1, 1, 0, 3, 0, 2}},
    {"(a|ab)*c", 0, "aabc", {1, 1, 0, 4, 1, 3}},
    {"(?:)+", 0, "", {1, 0, 0, 0}},
    {"(?:)+", 0, "a", kNo},
    {"(?:a?)+", 0, "aa", {1, 0, 0, 2}},
    {"(?:a*)*", 0, "aab", kNo},
    {"(?:ab)*ab", 0, "ababab", {1, 0, 0, 6}},
    {"(ab){2}", 0, "abab", {1, 1, 0, 4, 2, 4}},
    {"(ab){2}", 0, "ababab", kNo},
    {"(?:ab)+?(ab)*", 0, "ababab", {1, 1, 0, 6, 4, 6}},
    {"(ab|a)*?b", 0, "abab", {1, 1, 0, 4, 2, 3}},
    {"(?:ab)*+ab", 0, "abab", kNo},
    {"(a)++", 0, "aaa", {1, 1, 0, 3, 2, 3}},
    {"(?:a|b)*?c", 0, "abbac", {1, 0, 0, 5}},
    {"x?x?x?xxx", 0, "xxx", {1, 0, 0, 3}},
    // A repeat gives back every way in order: the ways beyond an end that
    // was already tried are not skipped wholesale.
    {"(?:a*[^ac]|a)+bc", 0, "aaabc", {1, 0, 0, 5}},
    {"(a((?:b.c{1,3}?).|a*[^ac]|a)+)b.", 0, "aaaabc", {1, 2, 0, 6, 0, 4, 3, 4}},
    // Ways that end at the start do not end the search.
    {"(?:c?|b?|a)", 0, "a", {1, 0, 0, 1}},
    {"x?|y?|z", 0, "z", {1, 0, 0, 1}},
    // An iteration's empty ways are passed over, its later ways still tried.
    {"(?:|b?|a)*", 0, "aa", {1, 0, 0, 2}},
    {"(|b?|a)+", 0, "a", {1, 1, 0, 1, 0, 1}},
    {".*error.*", 0, "an error here", {1, 0, 0, 13}},
    {".*error.*", 0, "an erro here", kNo},
    {".*?(error|fatal).*", 0, "fatal error", {1, 1, 0, 11, 0, 5}},
    {".*(error|fatal).*", 0, "fatal error", {1, 1, 0, 11, 6, 11}},
    {"[a-z]*?[0-9]", 0, "abc1", {1, 0, 0, 4}},
    {"(\\w+)\\s(\\w+)", 0, "hello world", {1, 2, 0, 11, 0, 5, 6, 11}},
};

// Runs the whole table in one test. The expectation inside the loop records a failure and carries
// on, so one broken row neither hides the others nor skips the restoring of the locale at the end.
TEST(RegexTable, MatchesAsExpected)
{
    // Case mapping and the POSIX names follow the locale; the expectations
    // are those of the C locale.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The old name had to be copied into a std::string first, because this call may overwrite the
    // buffer that setlocale returned.
    std::setlocale(LC_ALL, "C");
    for (const Case& c : kCases)
    {
        // The row has no name of its own, so pattern, flags and text are printed to identify it
        // when it fails.
        EXPECT_EQ(Result(c.pattern, c.flags, c.text), c.expected)
            << "pattern \"" << c.pattern << "\" flags " << c.flags << " text \"" << c.text << "\"";
    }
    // The locale belongs to the whole process; left at "C" it would carry over into tests that run
    // later in the same program.
    std::setlocale(LC_ALL, previous.c_str());
}
} // namespace
