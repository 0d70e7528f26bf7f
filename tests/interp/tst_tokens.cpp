// The tokens of the script language: types, texts, channels and lines, the
// refused characters and the lexer's recovery.

#include "InterpTestUtil.h"
#include "TqScriptFront.h"
#include "TqScriptTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Default-channel tokens as "NAME:text" joined by blanks; hidden ones as
// "~NAME" when asked for.
std::string lex(const std::string& text, uint32_t* errors = nullptr, bool hidden = false)
{
    std::string out;
    for (const TqScriptToken& t : TqScriptTokenize(text, errors))
    {
        if (t.Channel != 0 && !hidden) continue;
        if (!out.empty()) out += ' ';
        out += t.Channel != 0 ? std::string("~") + TqScriptTokenName(t.Type)
                              : std::string(TqScriptTokenName(t.Type)) + ":" + t.Text;
    }
    return out;
}

struct LexCase
{
    const char* Text;
    const char* Tokens;
    uint32_t Errors;
};

void expectLexed(const LexCase* begin, const LexCase* end)
{
    for (const LexCase* c = begin; c != end; ++c)
    {
        AntlrLines lines;
        uint32_t errors = 0;
        EXPECT_EQ(lex(c->Text, &errors), c->Tokens) << c->Text;
        EXPECT_EQ(errors, c->Errors) << c->Text;
        // Every lexer error is reported on the "ANTLR" trace.
        EXPECT_EQ(lines.Lines.size(), c->Errors) << c->Text;
    }
}

} // namespace

TEST(ScriptTokens, Numbers)
{
    const LexCase cases[] = {
        {"12 1.5", "NUMBER:12 NUMBER:1.5", 0},
        {"3.", "NUMBER:3.", 0},
        {"3.)", "NUMBER:3. ')':)", 0},
        {"1..2 10.0.0.1", "NUMBER:1..2 NUMBER:10.0.0.1", 0},
        {"0x1F 0xab 0x0", "NUMBER:0x1F NUMBER:0xab NUMBER:0x0", 0},
        {"0x1F.2", "NUMBER:0x1F ONLY_DOT:. NUMBER:2", 0},
        {"0x1Fg", "NUMBER:0x1F IDENT:g", 0},
        {"0X1F", "NUMBER:0 IDENT:X1F", 0},
        {"1e5", "NUMBER:1 IDENT:e5", 0},
        {".5", "ONLY_DOT:. NUMBER:5", 0},
        {"-5", "ONLY_MINUS:- NUMBER:5", 0},
        // "0x" without a hexadecimal digit: the runtime drops the partial
        // token and the character it failed on.
        {"0x", "", 1},
        {"0xg 7", "NUMBER:7", 1},
    };
    expectLexed(std::begin(cases), std::end(cases));
}

TEST(ScriptTokens, Identifiers)
{
    const LexCase cases[] = {
        {"$x _a tab1.size", "IDENT:$x IDENT:_a IDENT:tab1.size", 0},
        {"a.b.c x.y.z", "IDENT:a.b.c IDENT:x.y.z", 0},
        {"v0x1F v1.5.x", "IDENT:v0x1F IDENT:v1.5.x", 0},
        {"a1", "IDENT:a1", 0},
        {".x", "ONLY_DOT:. IDENT:x", 0},
        {"a$b", "IDENT:a IDENT:$b", 0},
        {"math.sin(", "IDENT:math.sin '(':(", 0},
        // A number piece inside an identifier is a number: "0x" needs a
        // hexadecimal digit there too.
        {"a0x", "", 1},
    };
    expectLexed(std::begin(cases), std::end(cases));
}

TEST(ScriptTokens, KeywordsOnlyWhereNoIdentifierGoesOn)
{
    const char* keywords[] = {"array_size", "date", "datetime", "debug", "defined", "do",       "else",
                              "exit",       "fix",  "float",    "for",   "free",    "function", "goto",
                              "if",         "int",  "ipaddr",   "milli", "pause",   "print",    "return",
                              "second",     "time", "tostring", "undef", "var",     "while"};
    uint32_t type = TQS_KW_ARRAY_SIZE;
    for (const char* k : keywords)
    {
        const std::string w = k;
        const std::string kw = std::string("'") + k + "':" + k;
        uint32_t errors = 0;
        // Ended by a character that cannot continue an identifier.
        EXPECT_EQ(lex(w + "(", &errors), kw + " '(':(") << k;
        EXPECT_EQ(lex(w + " x", &errors), kw + " IDENT:x") << k;
        EXPECT_EQ(lex(w + ";", &errors), kw + " ';':;") << k;
        EXPECT_EQ(lex(w + "$", &errors), kw + " IDENT:$") << k;
        EXPECT_EQ(lex(w + "+", &errors), kw + " ONLY_PLUS:+") << k;
        EXPECT_EQ(lex(w, &errors), kw) << k;
        // Continued by a letter, a digit, "_" or ".": one identifier.
        for (const char* more : {"x", "1", "_", ".", ".y", "0x1F", "X"})
            EXPECT_EQ(lex(w + more, &errors), "IDENT:" + w + more) << k << more;
        // Matched with case.
        std::string upper = w;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        EXPECT_EQ(lex(upper, &errors), "IDENT:" + upper) << k;
        EXPECT_EQ(errors, 0u) << k;
        EXPECT_EQ(TqScriptTokenize(w)[0].Type, type++) << k;
    }
    EXPECT_EQ(type, TQS_KW_WHILE + 1u);
}

TEST(ScriptTokens, ParameterWords)
{
    const LexCase cases[] = {
        {"IN OUT IN/OUT ...", "PARAM_IN:IN PARAM_OUT:OUT PARAM_IN_OUT:IN/OUT PARAM_MULTI:...", 0},
        {"IN,OUT,IN/OUT,", "PARAM_IN:IN ',':, PARAM_OUT:OUT ',':, PARAM_IN_OUT:IN/OUT ',':,", 0},
        {"IN)", "PARAM_IN:IN ')':)", 0},
        {"INDEX OUTPUT IN_ OUT1 IN.x", "IDENT:INDEX IDENT:OUTPUT IDENT:IN_ IDENT:OUT1 IDENT:IN.x", 0},
        {"in out Out", "IDENT:in IDENT:out IDENT:Out", 0},
        // "IN" before "/" always starts "IN/OUT".
        {"IN/5", "", 1},
        {"IN/O x", "", 1},
        // A literal that fails part way drops the character after the
        // offending one too: the runtime's match and its token loop each
        // skip one.
        {"IN/out", "IDENT:t", 1},
        {"IN /OUT", "PARAM_IN:IN ONLY_DIV:/ PARAM_OUT:OUT", 0},
        // Two dots need a third.
        {"..", "", 1},
        {"..x y", "IDENT:y", 1},
        {". . .", "ONLY_DOT:. ONLY_DOT:. ONLY_DOT:.", 0},
    };
    expectLexed(std::begin(cases), std::end(cases));
}

TEST(ScriptTokens, Strings)
{
    const LexCase cases[] = {
        {"\"it's\"", "STRINGS:\"it's\"", 0},
        {"'say \"hi\"'", "COMA_STRINGS:'say \"hi\"'", 0},
        // No escapes: a backslash is an ordinary character.
        {"\"a\\\" x", "STRINGS:\"a\\\" IDENT:x", 0},
        {"'a\\' x", "COMA_STRINGS:'a\\' IDENT:x", 0},
        {"\"two\nlines\"", "STRINGS:\"two\nlines\"", 0},
        {"\"\" ''", "STRINGS:\"\" COMA_STRINGS:''", 0},
        {"\"/* not a comment */\"", "STRINGS:\"/* not a comment */\"", 0},
        {"\"open", "", 1},
        {"x 'open", "IDENT:x", 1},
    };
    expectLexed(std::begin(cases), std::end(cases));
}

TEST(ScriptTokens, Operators)
{
    const LexCase cases[] = {
        {"&& & || | == =~ = != !",
         "AND:&& BIT_AND:& OR:|| BIT_OR:| EQUAL:== REGEXP:=~ ONLY_EQUAL:= NOT_EQUAL:!= '!':!", 0},
        {"<= < >= > ++ += + -- -= -",
         "LESS_OR_EQUAL:<= LESS:< GREATER_OR_EQUAL:>= GREATER:> PLUS_PLUS:++ EQ_PLUS:+= "
         "ONLY_PLUS:+ MINIS_MINUS:-- EQ_MINUS:-= ONLY_MINUS:-",
         0},
        {"*= * %= % ~~ ~ :: : /= / ^",
         "EQ_MUL:*= ONLY_MUL:* EQ_MOD:%= ONLY_MOD:% WILDCMP:~~ SUBST:~ TWO_COM::: ':':: "
         "EQ_DIV:/= ONLY_DIV:/ ONLY_POWER:^",
         0},
        {"( ) , ; [ ] { }", "'(':( ')':) ',':, ';':; '[':[ ']':] '{':{ '}':}", 0},
        // The longest operator wins, decided on two characters.
        {"&&&", "AND:&& BIT_AND:&", 0},
        {"|||", "OR:|| BIT_OR:|", 0},
        {"===", "EQUAL:== ONLY_EQUAL:=", 0},
        {"=~~", "REGEXP:=~ SUBST:~", 0},
        {"+++", "PLUS_PLUS:++ ONLY_PLUS:+", 0},
        {"---1", "MINIS_MINUS:-- ONLY_MINUS:- NUMBER:1", 0},
        {":::", "TWO_COM::: ':'::", 0},
        {"!==", "NOT_EQUAL:!= ONLY_EQUAL:=", 0},
        {"a=b a==b a=~b", "IDENT:a ONLY_EQUAL:= IDENT:b IDENT:a EQUAL:== IDENT:b IDENT:a REGEXP:=~ IDENT:b",
         0},
        {"a = ~b", "IDENT:a ONLY_EQUAL:= SUBST:~ IDENT:b", 0},
    };
    expectLexed(std::begin(cases), std::end(cases));
}

TEST(ScriptTokens, CommentsAndBlanks)
{
    const LexCase cases[] = {
        {"a /* x */ b // y\nc", "IDENT:a IDENT:b IDENT:c", 0},
        {"a /* x \n y */ b", "IDENT:a IDENT:b", 0},
        {"a /* no /* nesting */ b */", "IDENT:a IDENT:b ONLY_MUL:* ONLY_DIV:/", 0},
        {"a //c\r\nb", "IDENT:a IDENT:b", 0},
        {"a\r\n\tb", "IDENT:a IDENT:b", 0},
        // A last-line comment without a line break is a comment.
        {"a // last", "IDENT:a", 0},
        {"//", "", 0},
        // A block comment without its end: one error, no comment token.
        {"a /* open", "IDENT:a", 1},
        // A carriage return without a line feed; the runtime also drops the
        // character it failed on.
        {"a\rb c", "IDENT:a IDENT:c", 1},
        {"a // c\rd\ne", "IDENT:a IDENT:e", 1},
    };
    expectLexed(std::begin(cases), std::end(cases));
    // One hidden token per run of blanks and line breaks, one per comment;
    // the line comment keeps its line break.
    EXPECT_EQ(lex("a  \t\n b/*x*/c//y\nd", nullptr, true),
              "IDENT:a ~WS IDENT:b ~COMMENT IDENT:c ~LINE_COMMENT IDENT:d");
    std::vector<TqScriptToken> tokens = TqScriptTokenize("a//y\r\nb");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].Text, "//y\r\n");
    EXPECT_EQ(tokens[1].Channel, 99u);
}

TEST(ScriptTokens, RefusedCharacters)
{
    // Each refused character is one error; the characters after it are read.
    const LexCase cases[] = {
        {"# x", "IDENT:x", 1},
        {"#1F", "NUMBER:1 IDENT:F", 1},
        {"a ? b", "IDENT:a IDENT:b", 1},
        {"@x", "IDENT:x", 1},
        {"\\n", "IDENT:n", 1},
        {"`a`", "IDENT:a", 2},
        {"x = \xE2\x80\x9C"
         "5\xE2\x80\x9D;",
         "IDENT:x ONLY_EQUAL:= NUMBER:5 ';':;", 6},
        {"\x7F"
         "a",
         "IDENT:a", 1},
        {"\x01\x08\x0B\x0C\x0E\x1F"
         "a",
         "IDENT:a", 6},
    };
    expectLexed(std::begin(cases), std::end(cases));
    // A NUL byte is a refused character like the others.
    uint32_t errors = 0;
    EXPECT_EQ(lex(std::string("a\0b", 3), &errors), "IDENT:a IDENT:b");
    EXPECT_EQ(errors, 1u);
    // Inside strings and comments every byte is kept as it is.
    EXPECT_EQ(lex(std::string("\"\xE4\0\xFF#\" /* \x80 */", 14), &errors),
              std::string("STRINGS:\"\xE4\0\xFF#\"", 14));
    EXPECT_EQ(errors, 0u);
}

TEST(ScriptTokens, Lines)
{
    const std::vector<TqScriptToken> tokens = TqScriptTokenize("a\n\nb /* x\ny */ c\r\n'd\ne' f");
    std::string lines;
    for (const TqScriptToken& t : tokens)
        if (t.Channel == 0) lines += t.Text.substr(0, 1) + std::to_string(t.Line) + " ";
    EXPECT_EQ(lines, "a1 b3 c4 '5 f6 ");
}
