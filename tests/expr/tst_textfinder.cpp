// The prepared substring search, against the base library's plain search.

#include "TextFinder.h"
#include "str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

// Compares TextFinder with strstr and stristr on random texts and needles in both case modes, then
// checks fixed edge cases. A finder is built from a needle and a case flag; Find returns a pointer
// to the first match in the text it is given, or null, so the results are compared as addresses in
// the same text.
TEST(ScriptTextFinder, AgreesWithPlainSearch)
{
    // A small alphabet in both cases makes near-misses and overlaps common.
    const char alphabet[] = "aAbB\xE4";
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto randomText = [&](size_t maxLength)
    {
        // The length runs from 0 to maxLength, so empty texts and empty needles occur too.
        std::string s(rng() % (maxLength + 1), 'a');
        for (char& c : s)
            c = alphabet[rng() % 5];
        return s;
    };
    for (int i = 0; i < 20000; ++i)
    {
        const std::string text = randomText(40);
        const std::string needle = randomText(6);
        for (bool matchCase : {false, true})
        {
            const char* expected = matchCase ? strstr(text.c_str(), needle.c_str())
                                             : Halvo::StrBase::stristr(text.c_str(), needle.c_str());
            const TextFinder finder(needle.c_str(), matchCase);
            ASSERT_EQ(finder.Find(text.c_str()), expected)
                << text << " / " << needle << " case " << matchCase;
        }
    }
}

TEST(ScriptTextFinder, Edges)
{
    const std::string longNeedle(300, 'x');
    const std::string longText = std::string(500, 'y') + std::string(300, 'X') + "z";
    const TextFinder finder(longNeedle.c_str(), false);
    // The lower-case needle has to match the 300 capitals that follow the 500 y's.
    EXPECT_EQ(finder.Find(longText.c_str()), longText.c_str() + 500);
    EXPECT_EQ(finder.Find("xx"), nullptr);
    EXPECT_EQ(finder.Find(nullptr), nullptr);
    const TextFinder empty("", false);
    const char* text = "abc";
    EXPECT_EQ(empty.Find(text), text);
    EXPECT_EQ(TextFinder("C", false).Find(text), text + 2);
}
