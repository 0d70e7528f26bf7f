// Values own their texts and arrays: nothing changes by itself, nothing is
// cut, and everything is freed once.

#include "CodeParser.h"
#include "RunScript.h"
#include "VarValue.h"

#include <gtest/gtest.h>

TEST(Lifetimes, StringSurvivesFurtherStringWork)
{
    EXPECT_EQ(runText("var keep = 'n=' + 42;\nvar t = '';\n"
                      "for (var i = 0; i < 10000; i++) { t = 'x' + i + tostring(i, 0); }\nprint(keep);"),
              "n=42|# completed");
}

TEST(Lifetimes, ArraysAreValues)
{
    EXPECT_EQ(runText("var a = {1, 2}; var b[]; b = a; b[0] = 9; a[1] = 8; print(a[0], a[1], b[0], b[1]);"),
              "1892|# completed");
    EXPECT_EQ(runText("var a = {1, 2}; var b = {0}; b[0] = a; a[0] = 5; var c[] = b[0]; print(c[0], a[0]);"),
              "15|# completed");
    // An array stored into itself keeps the value it had.
    EXPECT_EQ(runText("var a = {1}; a[1] = a; var c[] = a[1]; print(array_size(a), array_size(c));"),
              "21|# completed");
    EXPECT_EQ(runText("function f(IN/OUT v) { v[0] = 3; a[0] = 4; }\nvar a = {1}; f(a); print(a[0]);"),
              "3|# completed");
}

TEST(Lifetimes, LongJoinsAreWhole)
{
    // One growing text up to 2 MB.
    const PrintedRun result = runScript("var t = '0123456789abcdef';\n"
                                        "for (var i = 0; i < 17; i++) { t = t + t; }\nprint(t);");
    ASSERT_EQ(result.End, "# completed");
    ASSERT_EQ(result.Lines.size(), 1u);
    EXPECT_EQ(result.Lines[0].size(), 16u << 17);
    EXPECT_EQ(result.Lines[0].substr(result.Lines[0].size() - 4), "cdef");
    // 10 MB strings pass through variables, arrays and functions whole.
    const PrintedRun big =
        runScript("function id(s) { return s; }\nvar t = 'abcdefghij';\n"
                  "for (var i = 0; i < 20; i++) { t = t + t; }\nvar a = {t}; print(id(a[0]) ~ 'jab');");
    EXPECT_EQ(big.End, "# completed");
    EXPECT_EQ(big.Lines, std::vector<std::string>{"1"});
}

TEST(Lifetimes, ReusedTextMemoryKeepsEveryText)
{
    // Texts of every length up to 300 bytes are made and dropped in turns,
    // so freed memory is taken again by longer and shorter texts.
    const PrintedRun result =
        runScript("var t = ''; var u = ''; var a = {'', '', '', '', '', '', ''};\n"
                  "for (var i = 1; i <= 300; i++) { t = t + 'x'; a[i % 7] = t; u = 'y' + i; }\n"
                  "for (var k = 0; k < 7; k++) { print(a[k]); }\nprint(u);");
    ASSERT_EQ(result.End, "# completed");
    ASSERT_EQ(result.Lines.size(), 8u);
    for (size_t k = 0; k < 7; ++k)
    {
        // The last i with i % 7 == k.
        const size_t length = 300 - (300 - k) % 7;
        EXPECT_EQ(result.Lines[k], std::string(length, 'x')) << k;
    }
    EXPECT_EQ(result.Lines[7], "y300");
}

TEST(Lifetimes, TextsHaveALimit)
{
    // 10 bytes doubled 25 times pass the 256 MB a text may hold.
    EXPECT_EQ(runText("var t = 'abcdefghij';\nfor (var i = 0; i < 25; i++) {\n t = t + t;\n}"),
              "# error: Error: Allocation overflow , Line: 3");
}

TEST(Lifetimes, MemoryIsFlatAndFreed)
{
    installScriptLibraries();
    const int64_t before = CountedText::Live;
    std::unique_ptr<CodeParser> parser(
        CodeParser::CreateFromText("var a = '01234567890123456789012345678901234567890123456789';\n"
                                   "var b = 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij';\n"
                                   "var t; var k = {a, b}; var s = fix(a);\n"
                                   "for (var i = 0; i < 100000; i++) { t = a + b; }\n"));
    ASSERT_TRUE(parser);
    const int64_t literals = CountedText::Live - before;
    parser->Run();
    // The joins left no text behind; the fixed copy stays until the
    // interpreter goes.
    EXPECT_EQ(CountedText::Live - before, literals + 1);
    parser.reset();
    EXPECT_EQ(CountedText::Live, before);
}
