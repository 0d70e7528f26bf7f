// The tokens of the search-expression language: types, texts and channels,
// and the lexer errors that go to the "ANTLR" trace.

#include "LogicalExpFront.h"
#include "ScriptTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Channel-0 tokens as "TYPE:text" joined by blanks; hidden ones as "~TYPE".
std::string lex(const char* text, bool hidden = false, uint32_t* errors = nullptr)
{
    std::string out;
    for (const LogicalExpToken& t : LogicalExpTokenize(text, errors))
    {
        // Hidden tokens are skipped before the separator is added, so they leave no double blank
        // behind.
        if (t.Channel != 0 && !hidden) continue;
        if (!out.empty()) out += ' ';
        out += t.Channel != 0 ? std::string("~") + std::to_string(t.Type)
                              : std::to_string(t.Type) + ":" + t.Text;
    }
    return out;
}

// Tokens is written in the form that lex() returns; Error tells whether the text must give at
// least one lexer error.
struct LexCase
{
    const char* Text;
    const char* Tokens;
    bool Error;
};

} // namespace

TEST(ScriptTokens, TypesAndTexts)
{
    // The longest match wins: "int" alone is keyword 63, while "int2" is one identifier of type
    // 29. Where a token cannot go on, the next one starts without a blank, so "1e5" gives the
    // number 1 and the identifier e5, and "=~~" gives =~ and then ~.
    const LexCase cases[] = {
        {"a==1", "29:a 11:== 35:1", false},
        {"a == 1", "29:a 11:== 35:1", false},
        {"10.0.0.1", "35:10.0.0.1", false},
        {"0x1f 0xFF", "35:0x1f 35:0xFF", false},
        {"1e5", "35:1 29:e5", false},
        {"1. 1..2", "35:1. 35:1..2", false},
        {"0X1F", "35:0 29:X1F", false},
        {"-5", "37:- 35:5", false},
        {"int(", "63:int 55:(", false},
        {"int2(", "29:int2 55:(", false},
        {"Int(", "29:Int 55:(", false},
        {"time", "67:time", false},
        {"dates datet datetimes date) datetime", "29:dates 29:datet 29:datetimes 58:date 56:) 59:datetime",
         false},
        {"time_x INT Date", "29:time_x 29:INT 29:Date", false},
        {"gui.print(", "62:gui.print 55:(", false},
        {"gui.debugx", "61:gui.debug 29:x", false},
        {"=~~", "44:=~ 49:~", false},
        {"&&&", "4:&& 5:&", false},
        {"|||", "42:|| 6:|", false},
        {"'a\"b'", "7:'a\"b'", false},
        {"\"a\\b\"", "48:\"a\\b\"", false},
        {"/= -= %= *= += != <= >= < > ! , ^ %",
         "12:/= 13:-= 14:%= 15:*= 16:+= 34:!= 31:<= 27:>= 30:< 26:> 54:! 57:, 41:^ 38:%", false},
        {"a /* x */ + b", "29:a 40:+ 29:b", false},
        {"a // c\n+ b", "29:a 40:+ 29:b", false},
        {"a\r\nb", "29:a 29:b", false},
        {"milli second float ipaddr tostring gui.debug",
         "65:milli 66:second 60:float 64:ipaddr 68:tostring 61:gui.debug", false},
        // Lexer errors: the offending input is skipped.
        {"0x", "", true},
        {"=", "", true},
        {"# $ . ;", "", true},
        {"gui.x", "29:ui 29:x", true}, // the runtime goes on after the g
        {"a\rb", "29:a", true},        // the recovery skips the b
        {"\"abc", "", true},
        {"/* open", "", true},
        {"a // no end", "29:a", true},
        {"math.cos", "29:math 29:cos", true},
        {"5 \xC3\xA9", "35:5", true},
    };
    for (const LexCase& c : cases)
    {
        // A capture made anew for each case keeps the reports of one text from counting for the
        // next.
        AntlrCapture capture;
        uint32_t errors = 0;
        EXPECT_EQ(lex(c.Text, false, &errors), c.Tokens) << c.Text;
        // The error counter and the trace are checked against the same flag, so an error that
        // reaches only one of them fails the case.
        EXPECT_EQ(errors != 0, c.Error) << c.Text;
        EXPECT_EQ(!capture.Lines.empty(), c.Error) << c.Text;
    }
}

TEST(ScriptTokens, HiddenTokens)
{
    // Each run of blanks is one hidden token; comments are hidden too.
    EXPECT_EQ(lex("a  ==\t\n1", true), "29:a ~53 11:== ~53 35:1");
    // The line comment, type 32, takes the newline with it, as no blank token 53 follows. Without
    // that newline the comment is an error, as "a // no end" shows above.
    EXPECT_EQ(lex("a/*x*/b//y\n", true), "29:a ~8 29:b ~32");
}

TEST(ScriptTokens, HighBytesInsideStringsAndComments)
{
    uint32_t errors = 0;
    // Bytes above 0x7F pass unchanged inside a string and raise no error in a comment, while
    // outside both they are lexer errors, as in the case "5 \xC3\xA9". The comment is hidden, so
    // only the string is listed.
    EXPECT_EQ(lex("\"\xE4\xF6\xFC\" /* \xFF */", false, &errors), "48:\"\xE4\xF6\xFC\"");
    EXPECT_EQ(errors, 0u);
}

TEST(ScriptTokens, Names)
{
    // The types are the numbers used in the cases above: 4 is the type of &&. Some tokens have a
    // symbolic name, while others, such as 54 and 68, give their literal text in single quotes.
    EXPECT_STREQ(LogicalExpTokenName(4), "LE_AND");
    EXPECT_STREQ(LogicalExpTokenName(53), "LE_WS");
    EXPECT_STREQ(LogicalExpTokenName(54), "'!'");
    EXPECT_STREQ(LogicalExpTokenName(68), "'tostring'");
    // This is -1 as an unsigned 32-bit number, the type ANTLR gives to the end of input.
    EXPECT_STREQ(LogicalExpTokenName(0xFFFFFFFFu), "<EOF>");
}
