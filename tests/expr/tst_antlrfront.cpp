// The steps both grammar front ends share: building and releasing the
// runtime's objects, token names, and the stack estimate for a parse.

#include "AntlrFront.h"
#include "LogicalExpFront.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <string>

TEST(AntlrFront, StackEstimateCountsOpeningBytesUpToTheLimit)
{
    const AntlrParseStack stack{1000, 10, 3, "({["};
    struct Case
    {
        std::string Text;
        size_t Need;
    };
    const Case cases[] = {
        {"", 1000},
        {"x = 1;", 1000},
        {"f(a[1])", 1020},
        {"{ ( ) }", 1020},
        {"((((((", 1030},               // stops at the limit
        {std::string("(\0(", 3), 1020}, // a NUL byte is no end
        {"\xFF(\x80", 1010},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stack.Need(c.Text.data(), c.Text.size()), c.Need) << c.Text;
}

TEST(AntlrFront, TokenNamesComeFromTheTable)
{
    unsigned char first[] = "FIRST";
    unsigned char second[] = "'('";
    unsigned char* names[] = {first, second};
    EXPECT_STREQ(AntlrTokenName(names, 2, 0), "FIRST");
    EXPECT_STREQ(AntlrTokenName(names, 2, 1), "'('");
    EXPECT_STREQ(AntlrTokenName(names, 2, 2), "<unknown>");
    EXPECT_STREQ(AntlrTokenName(names, 2, 0xFFFFFFFFu), "<EOF>");
}

TEST(AntlrFront, RecognizersAreBuiltAndReleasedTogether)
{
    LogicalExpSource source;
    EXPECT_EQ(source.Lexer(), nullptr);
    EXPECT_EQ(source.Parser(), nullptr);
    EXPECT_EQ(source.ParseExpression(), nullptr);
    ASSERT_EQ(source.Open("a && (b || c)", "test"), nullptr);
    EXPECT_NE(source.Lexer(), nullptr);
    EXPECT_NE(source.Parser(), nullptr);
    EXPECT_NE(source.Recognizers.Input, nullptr);
    EXPECT_NE(source.Recognizers.Tokens, nullptr);
    ASSERT_NE(source.ParseExpression(), nullptr);
    EXPECT_EQ(source.ParserErrors(), 0u);
    // Opening again releases what was built first (the sanitizers see any
    // leak), and closing leaves nothing.
    AntlrCapture capture;
    ASSERT_EQ(source.Open("a ==", "test"), nullptr);
    source.ParseExpression();
    EXPECT_GT(source.ParserErrors(), 0u);
    EXPECT_FALSE(capture.Lines.empty());
    source.Close();
    EXPECT_EQ(source.Recognizers.Input, nullptr);
    EXPECT_EQ(source.Recognizers.Tokens, nullptr);
    EXPECT_EQ(source.Lexer(), nullptr);
    EXPECT_EQ(source.Parser(), nullptr);
    EXPECT_EQ(source.ParserErrors(), 0u);
}
