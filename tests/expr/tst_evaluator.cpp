// The search-expression evaluator: modes, values, errors, hits, and bad input.

#include "ScriptTestUtil.h"
#include "Fields.h"
#include "PrefTqTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// A record with LEVEL 3, PID 10, TID 0x1F, TEXT "Connection timeout", PNAME
// "server", TNAME "worker", NUM1 12.
TestMsg sampleRecord()
{
    // Expected results across the tests rest on these exact values. TID 0x1F shows as 31 and PID
    // as 10, so a search for "31" can find the one without also finding the other.
    TestMsg m;
    m.Num(FIELD_LEVEL, 3).Num(FIELD_PID, 10).Num(FIELD_TID, 0x1F).Num(FIELD_NUM1, 12);
    m.Str(TQFLD_TEXT, "Connection timeout").Str(TQFLD_PNAME, "server").Str(TQFLD_TNAME, "worker");
    return m;
}

// One row of a table run against the sample record. Match is the final answer, so in a row with an
// Error it is the result of the plain-text search that follows a failed walk. That is false here
// because the record's texts don't contain the expression.
struct ValueCase
{
    const char* Expr;
    bool Match;
    const char* Error; // a part of the walk's error text, or null
};

// Parses and matches each row in turn. A row that fails to parse ends the function through
// ASSERT_EQ, so the rows after it are not checked; a wrong result or error text is reported and
// the loop goes on.
void checkCases(const ValueCase* cases, size_t n, bool matchCase = true)
{
    TestMsg rec = sampleRecord();
    const TqdMsg& msg = rec.Msg();
    for (size_t i = 0; i < n; ++i)
    {
        const ValueCase& c = cases[i];
        // Starts at a value other than 0, so the check below passes only if the parse really
        // reported success.
        int parsed = -1;
        Eval e = makeEval(c.Expr, matchCase, false, &parsed);
        ASSERT_EQ(parsed, 0) << c.Expr << ": " << e->ErrorText();
        // Match runs the walk, so WalkError has to be read after it.
        EXPECT_EQ(e->Match(msg), c.Match) << c.Expr;
        if (c.Error)
            EXPECT_NE(std::string(e->WalkError()).find(c.Error), std::string::npos)
                << c.Expr << " gave \"" << e->WalkError() << "\"";
        else
            EXPECT_STREQ(e->WalkError(), "") << c.Expr;
    }
}

} // namespace

// The mode sums up the shape of the expression: 0 is a plain-text search, 1 a tree without && or
// ||, 2 tests joined by ||, 3 tests joined by &&, and 4 a mixture of both.
TEST(ScriptEvaluator, Modes)
{
    struct Case
    {
        const char* Expr;
        bool Simple;
        int Mode;
    };
    // The last two rows ask for a simple search, so the text is not held to the grammar: even the
    // unclosed bracket in "a > 1 (" gives mode 0. LEVEL gets the same mode without that flag,
    // because a lone identifier is taken as text.
    const Case cases[] = {
        {"LEVEL", false, 0},
        {"LEVEL > 2", false, 1},
        {"LEVEL > 2 && PID == 10", false, 3},
        {"LEVEL > 2 || PID == 10", false, 2},
        {"(A == 1 || B == 2) && C == 3", false, 4},
        {"LEVEL == 1 == 1", false, 1}, // evaluated, although no && or || joins the tests
        {"'abc'", true, 0},
        {"a > 1 (", true, 0},
    };
    for (const Case& c : cases)
    {
        Eval e = makeEval(c.Expr, true, c.Simple);
        EXPECT_EQ(e->GetMode(), c.Mode) << c.Expr;
    }
    // Two tests without && or || are evaluated all the same.
    TestMsg rec = sampleRecord();
    // Equal operators group from the left and a test yields 1 or 0. With LEVEL 3 this is (3 == 1)
    // == 1, so 0 == 1, which is false; the next line is (3 == 3) == 1, so 1 == 1, which is true.
    EXPECT_FALSE(makeEval("LEVEL == 1 == 1")->Match(rec.Msg()));
    EXPECT_TRUE(makeEval("LEVEL == 3 == 1")->Match(rec.Msg()));
    // A blank expression refuses every record.
    Eval blank = makeEval("  ");
    EXPECT_FALSE(blank->Match(rec.Msg()));
}

TEST(ScriptEvaluator, BlankAndOverlong)
{
    // Uses the parser directly, because the return values of Construct matter here: 0 for blank
    // text, -1 for text over the limit, and 1 for text that is ready for Parse.
    ScriptLogicalExpParser* p = new ScriptLogicalExpParser();
    EXPECT_EQ(p->Construct(" \t ", true, false), 0);
    EXPECT_EQ(p->GetMode(), -2);
    // A null text counts as blank, not as an error.
    EXPECT_EQ(p->Construct(nullptr, true, false), 0);
    // 1100 characters is one more than the limit. The 1099 used further down is the longest text
    // accepted, so the pair pins the boundary from both sides.
    const std::string longText(1100, 'a');
    EXPECT_EQ(p->Construct(longText.c_str(), true, false), -1);
    EXPECT_EQ(p->GetMode(), -2);
    EXPECT_NE(std::string(p->ErrorText()).find("too long"), std::string::npos);
    const std::string fits(1099, 'a');
    // The same object accepts a new text after it has refused one, so a failed Construct does not
    // spoil it.
    EXPECT_EQ(p->Construct(fits.c_str(), true, false), 1);
    EXPECT_EQ(p->Parse(), 0);
    EXPECT_EQ(p->GetMode(), 0); // one identifier: plain text
    // The parser made with new above is given up through Release, not delete.
    p->Release();
}

// Integers stay exact over 64 bits and are not passed through double. 4294967297 is 2^32 + 1 and
// would equal 1 if cut to 32 bits; 9007199254740993 is 2^53 + 1 and would round to its neighbour
// as a double. Results that don't fit end the walk with "Number error".
TEST(ScriptEvaluator, NumbersAndArithmetic)
{
    const ValueCase cases[] = {
        {"7 / 2 == 3", true, nullptr},
        {"7.0 / 2 == 3.5", true, nullptr},
        {"7 % 3 == 1", true, nullptr},
        {"-7 % 3 == -1", true, nullptr},
        {"7.5 % 2 == 1.5", true, nullptr},
        {"(2 ^ 10) == 1024", true, nullptr},
        {"10.0.0.1 == 16777226", true, nullptr},
        {"255.255.255.255 == 4294967295", true, nullptr}, // zero-extended
        {"0x10 == 16", true, nullptr},
        {"010 == 8", true, nullptr},
        {"4294967297 == 1", false, nullptr}, // 64-bit literals are not cut
        {"4294967297 == (4294967296 + 1)", true, nullptr},
        {"9007199254740993 == 9007199254740992", false, nullptr}, // beyond 2^53, still exact
        {"9007199254740993 > 9007199254740992", true, nullptr},
        {"0xFFFFFFFFFFFFFFFF == 18446744073709551615", true, nullptr},
        {"(0xF0F0F0F000000000 | 0x0F) == 0xF0F0F0F00000000F", true, nullptr},
        {"(0xF0F0F0F000000000 & 0xFF00000000000000) == 0xF000000000000000", true, nullptr},
        {"1.2.3 == 1", false, "Number error"},
        {"1.2.3.4.5 == 1", false, "Number error"},
        {"99999999999999999999 == 1", false, "Number error"},
        {"(1 / 0) == 1", false, "Divide by zero"},
        {"(1 % 0) == 1", false, "Divide by zero"},
        {"(1.5 % 0) == 1", false, "Divide by zero"},
        {"(1.5 / 0) == 1", false, "Divide by zero"},
        {"9223372036854775807 + 1 > 0", false, "Number error"},
        {"(2 ^ 70) > 0", false, "Number error"},
        {"-(0x8000000000000000) > 0", false, "Number error"},
        {"3 && 2.5", false, "Operand cannot be floating number"},
        {"(1 == 1) && 2.5", false, "Operand cannot be floating number"},
        {"0 && (1 / 0)", false, nullptr},
        {"1 || (1 / 0)", true, nullptr},
        {"-1 && 1", false, nullptr},
        {"1 && -1", true, nullptr},
        {"1 && 2", true, nullptr},
        {"0.5 || 1 == 0", true, nullptr},
        {"-0.5 || 1 == 0", false, "Operand cannot be floating number"},
        {"!0 == 1", true, nullptr},
        {"!2.5 == 1", false, nullptr},
        {"!\"\" == 1", true, nullptr},
        {"!\"x\" == 0", true, nullptr},
        {"-(\"a\") == 1", false, "This operation only with numbers"},
        {"\"a\" && 1", false, "This operation only with numbers"},
    };
    checkCases(cases, sizeof(cases) / sizeof(cases[0]));
}

// 0x20000000000001 is 2^53 + 1, the first whole number a double cannot hold, so comparing through
// double would make it equal to a neighbour. 0xFFFFFFFFFFFFFFFE has the top bit set and would read
// as -2 if taken as signed.
TEST(ScriptEvaluator, LargeKeysStayApart)
{
    TestMsg above53;
    above53.Num(FIELD_TQKEY, 0x20000000000001ull);
    TestMsg above63;
    above63.Num(FIELD_TQKEY, 0xFFFFFFFFFFFFFFFEull);
    struct Case
    {
        TestMsg* Rec;
        const char* Expr;
        bool Match;
    } cases[] = {
        {&above53, "TQKEY == 0x20000000000001", true},
        {&above53, "TQKEY == 0x20000000000000", false},
        {&above53, "TQKEY == 9007199254740994", false},
        {&above53, "TQKEY > 9007199254740992", true},
        {&above53, "(TQKEY & 0xFFFFFFFF00000000) == 0x20000000000000", true},
        {&above63, "TQKEY == 0xFFFFFFFFFFFFFFFE", true},
        {&above63, "TQKEY == 18446744073709551614", true},
        {&above63, "TQKEY == 0xFFFFFFFFFFFFFFFF", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(makeEval(c.Expr)->Match(c.Rec->Msg()), c.Match) << c.Expr;
}

// The quotes matter on the right of ==: "Conn*" is a wildcard pattern, while 'Conn*' is compared
// as it stands. An identifier that names no field stands for its own name, hence foo == "foo".
TEST(ScriptEvaluator, StringsAndFields)
{
    const ValueCase cases[] = {
        {"TEXT == \"Conn*\"", true, nullptr},
        {"TEXT == 'Conn*'", false, nullptr},
        {"TEXT == 'Connection timeout'", true, nullptr},
        {"\"b\" > \"a\"", true, nullptr},
        {"\"c\" > \"a\"", true, nullptr},
        {"\"a\" < \"b\" && \"b\" != \"c\"", true, nullptr},
        {"(\"10\" + 5) == '105'", true, nullptr},
        {"(\"10\" - 5) == 1", false, "This operation only with numbers"},
        {"foo == \"foo\"", true, nullptr},
        {"PNAME ~ \"erv\"", true, nullptr},
        {"PNAME ~~ \"s*r\"", true, nullptr},
        {"PNAME =~ \"s.*r\"", true, nullptr},
        {"PNAME =~ \"erv\"", false, nullptr}, // the whole text must match
        {"PID == 10 && TID == 0x1F", true, nullptr},
        {"PID ~ \"1\"", true, nullptr}, // the display string
        {"LEVEL > 2 && TEXT ~ \"timeout\"", true, nullptr},
        {"LEVEL > 3 || TNAME == \"work*\"", true, nullptr},
        {"tostring(1500000, 5) == '1.500000'", true, nullptr},
        {"tostring(1, 9) == ''", true, nullptr},
        {"tostring(1, -1) == ''", true, nullptr},
        {"tostring(\"a\", 5) == 1", false, "Function arguments must be only numbers"},
        {"tostring(float(\"1e300\"), 0) == 1", false, "Number error"},
        {"second(2) == 2000000", true, nullptr},
        {"milli(1.5) == 1500.0", true, nullptr},
        {"int(3) == 3", false, "This operation is only for strings"},
        {"milli(\"3\") == 1", false, "This operation is only for numbers"},
        {"int(\"0x10\") == 16", true, nullptr},
        {"int(\"4294967297\") == 4294967297", true, nullptr},
        {"float(\"2.5\") == 2.5", true, nullptr},
        {"ipaddr(\"255.0.0.1\") == 16777471", true, nullptr},
        {"unknownf(1) == 1", false, "Unknown function call unknownf"},
        {"1 == 1 == 1", true, nullptr},
        {"LEVEL == 3 == 0", false, nullptr},
        {"gui.print(TEXT, 1) == 1", false, "Too few arguments for operation"},
        {"TEXT > 1 > \"x\"", false, nullptr},
        {"3 && 1 == 1", true, nullptr},
    };
    checkCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ScriptEvaluator, MatchCase)
{
    TestMsg rec = sampleRecord();
    Eval sensitive = makeEval("TEXT ~ \"TIMEOUT\"", true);
    Eval insensitive = makeEval("TEXT ~ \"TIMEOUT\"", false);
    EXPECT_FALSE(sensitive->Match(rec.Msg()));
    EXPECT_TRUE(insensitive->Match(rec.Msg()));
    // The hit text is the record's own spelling, not the capitals of the pattern.
    EXPECT_STREQ(insensitive->HitText(FIELD_TEXT), "timeout");
    Eval wild = makeEval("PNAME == \"SERV*\"", false);
    EXPECT_TRUE(wild->Match(rec.Msg()));
}

// A hit is kept per field. A substring search marks the part it found, while tests on the whole
// value mark the cell.
TEST(ScriptEvaluator, Hits)
{
    TestMsg rec = sampleRecord();
    const TqdMsg& msg = rec.Msg();
    {
        Eval e = makeEval("TEXT ~ \"time\"");
        ASSERT_TRUE(e->Match(msg));
        EXPECT_TRUE(e->IsHit(FIELD_TEXT));
        EXPECT_EQ(e->HitKind(FIELD_TEXT), SCRIPT_HIT_PART);
        EXPECT_STREQ(e->HitText(FIELD_TEXT), "time");
        EXPECT_FALSE(e->IsHit(FIELD_PNAME));
    }
    // Wildcards and regular expressions must cover the whole text, which is why both patterns need
    // their leading and trailing wildcards and why the hit is the full cell.
    for (const char* expr : {"TEXT ~~ \"*time*\"", "TEXT =~ \".*time.*\""})
    {
        Eval e = makeEval(expr);
        ASSERT_TRUE(e->Match(msg)) << expr;
        EXPECT_EQ(e->HitKind(FIELD_TEXT), SCRIPT_HIT_CELL) << expr;
        EXPECT_STREQ(e->HitText(FIELD_TEXT), "Connection timeout") << expr;
    }
    {
        // A test under ! leaves no hit, whichever way it turns out: here the inner test finds
        // "time" and the record is refused, and below nothing is found and the record passes.
        Eval e = makeEval("!(TEXT ~ \"time\")");
        EXPECT_FALSE(e->Match(msg));
        EXPECT_FALSE(e->IsHit(FIELD_TEXT));
        Eval n = makeEval("!(TEXT ~ \"nothing\")");
        EXPECT_TRUE(n->Match(msg));
        EXPECT_FALSE(n->IsHit(FIELD_TEXT));
    }
    {
        // A comparison marks the cell with the field's operand.
        Eval e = makeEval("LEVEL > 2 && 10 == PID");
        ASSERT_TRUE(e->Match(msg));
        EXPECT_EQ(e->HitKind(FIELD_LEVEL), SCRIPT_HIT_CELL);
        EXPECT_STREQ(e->HitText(FIELD_LEVEL), "3");
        // The field is marked even though it stands on the right of the comparison.
        EXPECT_STREQ(e->HitText(FIELD_PID), "10");
        EXPECT_FALSE(e->IsHit(FIELD_TID));
    }
    {
        // The root identifier: a plain-text search for "worker".
        Eval e = makeEval("worker");
        EXPECT_EQ(e->GetMode(), 0);
        // A field name alone is searched as the word "TNAME" and is not replaced by the field's
        // value, so the record, which holds "worker", doesn't match.
        Eval field = makeEval("TNAME");
        EXPECT_EQ(field->GetMode(), 0);
        EXPECT_FALSE(field->Match(msg));
        ASSERT_TRUE(e->Match(msg));
        EXPECT_EQ(e->HitKind(FIELD_TNAME), SCRIPT_HIT_PART);
        EXPECT_STREQ(e->HitText(FIELD_TNAME), "worker");
    }
}

TEST(ScriptEvaluator, PlainSearchOfNumbers)
{
    // Numeric cells are searched in the table's formats.
    TestMsg rec = sampleRecord();
    // TID is 0x1F, shown as 31 in the default decimal format, so the digits are found there. PID
    // shows 10 and stays unmarked.
    Eval dec = makeEval("31", false, true);
    ASSERT_TRUE(dec->Match(rec.Msg()));
    EXPECT_TRUE(dec->IsHit(FIELD_TID));
    EXPECT_FALSE(dec->IsHit(FIELD_PID));
    // The same number written in hex is not found while the column shows decimal. It matches once
    // the format changes below, on the same evaluator and without a new parse.
    Eval hex = makeEval("0x1F", false, true);
    EXPECT_FALSE(hex->Match(rec.Msg()));
    PrefTqTableFields formats = PrefTqTable::DefaultFormats();
    formats.format[FIELD_TID] = FIELDFORMAT_HEX;
    hex->SetFormats(formats.format);
    ASSERT_TRUE(hex->Match(rec.Msg()));
    EXPECT_STREQ(hex->HitText(FIELD_TID), "0x1F");
    Eval word = makeEval("x31 y", false, true); // no number shows this
    EXPECT_FALSE(word->Match(rec.Msg()));
}

TEST(ScriptEvaluator, TimeTexts)
{
    // The numbers are microseconds. 90000000 is 90 seconds, so 0:01:30; 3725000000 is 3725
    // seconds, so 1:02:05. -1500 is -0.0015 seconds and is cut toward zero to -0.001. "12:30" is
    // 45000 seconds, so 45000000000.
    const ValueCase cases[] = {
        {"tostring(90000000, 8) == '0:01:30'", true, nullptr},
        {"tostring(3725000000, 7) == '1:02:05'", true, nullptr},
        {"tostring(-1500, 6) == '-0.001'", true, nullptr},
        {"time(\"12:30\") == 45000000000", true, nullptr},
        {"time(\"12:30:00.5\") == 45000500000", true, nullptr},
        {"datetime(\"1700000000000000\") == 1700000000000000", true, nullptr},
    };
    checkCases(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ScriptEvaluator, PlainSearch)
{
    TestMsg rec = sampleRecord();
    Eval simple = makeEval("TIMEOUT", false, true);
    ASSERT_TRUE(simple->Match(rec.Msg()));
    EXPECT_EQ(simple->HitKind(FIELD_TEXT), SCRIPT_HIT_PART);
    EXPECT_STREQ(simple->HitText(FIELD_TEXT), "timeout");
    Eval sensitive = makeEval("TIMEOUT", true, true);
    EXPECT_FALSE(sensitive->Match(rec.Msg()));
    // An error falls back to the plain search of the whole text.
    TestMsg other;
    // The text holds the failing expression word for word, so the fallback search has something to
    // find.
    other.Str(TQFLD_TEXT, "value 1 / 0 == 1 here");
    Eval e = makeEval("1 / 0 == 1");
    EXPECT_TRUE(e->Match(other.Msg()));
    EXPECT_NE(std::string(e->WalkError()).find("Divide by zero"), std::string::npos);
    EXPECT_STREQ(e->HitText(FIELD_TEXT), "1 / 0 == 1");
}

TEST(ScriptEvaluator, PreparedEntriesAreBounded)
{
    // Every field test takes two prepared entries; 101 tests need 202.
    std::string many = "PID==1";
    for (int i = 0; i < 100; ++i)
        many += "||PID==1";
    // 6 + 100 * 8 = 806 characters, well under the length limit, so the failure below comes from
    // the prepared entries and not from the length.
    ASSERT_LE(many.size(), 1099u);
    int parsed = -1;
    Eval e = makeEval(many.c_str(), true, false, &parsed);
    EXPECT_EQ(parsed, 1);
    EXPECT_NE(std::string(e->ErrorText()).find("Allocation overflow"), std::string::npos) << e->ErrorText();
    // 100 tests (200 entries) still fit.
    const std::string fits = many.substr(0, many.size() - 8);
    Eval f = makeEval(fits.c_str(), true, false, &parsed);
    EXPECT_EQ(parsed, 0);
    EXPECT_EQ(f->GetMode(), 2);
}

TEST(ScriptEvaluator, ParseFailures)
{
    // Parse returns 1 both for broken syntax and for text that the grammar can read but the
    // evaluator refuses, such as a regular expression taken from a field.
    const char* cases[] = {"TEXT =~ PNAME", "(a == 1", "a == b c", "", "f(,1)", "TEXT ~ \"x"};
    for (const char* c : cases)
    {
        int parsed = -1;
        Eval e = makeEval(c, true, false, &parsed);
        if (*c)
        {
            EXPECT_EQ(parsed, 1) << c;
        }
    }
}

TEST(ScriptEvaluator, MatchingNeverAsksTheParserRuntime)
{
    // Texts and literals were taken once: the runtime makes no string per
    // record, so searching over and over does not grow the process.
    TestMsg rec = sampleRecord();
    Eval e = makeEval(
        "LEVEL > 2 && TEXT ~ \"time\" || PNAME == 'x' || tostring(PID, 0) == \"1*\" || 0x10 == 16.0");
    // A mode above 0 makes sure that the loop walks the tree and is not a plain-text search.
    ASSERT_GT(e->GetMode(), 0);
    const uint32_t before = e->RuntimeStrings();
    // Guards the final comparison, which would prove nothing if the counter simply stayed at zero.
    ASSERT_GT(before, 0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(e->Match(rec.Msg()));
    EXPECT_EQ(e->RuntimeStrings(), before);
}

TEST(ScriptEvaluator, BothOperandsFieldsMarkTheRightOne)
{
    TestMsg rec = sampleRecord();
    // With a field on both sides, the right operand gets the mark.
    Eval e = makeEval("PID != TID");
    ASSERT_TRUE(e->Match(rec.Msg()));
    EXPECT_FALSE(e->IsHit(FIELD_PID));
    EXPECT_TRUE(e->IsHit(FIELD_TID));
    EXPECT_STREQ(e->HitText(FIELD_TID), "31");
}

TEST(ScriptEvaluator, RepeatedMatchesAreIndependent)
{
    // An error on one record leaves nothing behind for the next.
    TestMsg a = sampleRecord();
    TestMsg zero;
    zero.Num(FIELD_PID, 0).Str(TQFLD_TEXT, "x");
    // With PID 0 the division fails, and the fallback search finds nothing in "x". With PID 10 it
    // is 10 / 10 == 1. Alternating 300 times would expose an error or leftover values carried from
    // an aborted walk into the next record.
    Eval e = makeEval("10 / PID == 1");
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_FALSE(e->Match(zero.Msg()));
        EXPECT_TRUE(e->Match(a.Msg()));
    }
}

TEST(ScriptEvaluator, BadInputsFailCleanly)
{
    AntlrCapture capture;
    // 1098 brackets stay within the length limit, so it is the parser that refuses them. The
    // balanced text is 549 + 1 + 549 = 1099 characters, exactly at the limit.
    const std::string unclosed(1098, '(');
    const std::string balanced = std::string(549, '(') + "a" + std::string(549, ')');
    const char* const oneError = "The parser returned 1 errors, tree walking aborted";
    struct Case
    {
        std::string Text;
        int Parsed;        // Parse's result
        const char* Error; // ErrorText after it, or null for none
        int Mode;          // the mode after a successful parse
    };
    // Parsing stops at the end of the first complete expression and ignores the rest: "a == 1) ||
    // b" becomes a == 1 with mode 1, not 2. An unknown function passes the parse and fails later,
    // in the walk.
    const Case cases[] = {
        {unclosed, 1, oneError, 0},
        {balanced, 0, nullptr, 0}, // the identifier alone: plain text
        {"\"abc", 1, oneError, 0},
        {"'abc", 1, oneError, 0},
        {"((a)", 1, oneError, 0},
        {"a))", 0, nullptr, 0},
        {"(a == 1", 1, oneError, 0},
        {"a == 1) || b", 0, nullptr, 1},
        {"\xC3\xA4\xFF == 1", 1, oneError, 0},
        {"5 \xFF", 0, nullptr, 0}, // lexical faults alone are not counted
        {"f(1,", 1, oneError, 0},
        {"=~ \"[\"", 1, oneError, 0},
        {"TEXT =~ PNAME", 1, "Error: Regular expression must be string constant , Line: 1", 0},
        {"unknownf(1) == 1", 0, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        int parsed = -1;
        Eval e = makeEval(c.Text.c_str(), true, false, &parsed);
        // Keeps failure messages readable, as some of the texts run to about 1100 characters.
        const std::string shown = c.Text.substr(0, 40);
        EXPECT_EQ(parsed, c.Parsed) << shown;
        if (c.Error)
            EXPECT_STREQ(e->ErrorText(), c.Error) << shown;
        else
            EXPECT_EQ(e->GetMode(), c.Mode) << shown;
    }
    // Over the capacity: refused whole, never cut.
    ScriptLogicalExpParser* longOne = new ScriptLogicalExpParser();
    EXPECT_EQ(longOne->Construct(std::string(1100, '(').c_str(), true, false), -1);
    EXPECT_STREQ(longOne->ErrorText(), "Search expression too long: 1100 characters, at most 1099");
    longOne->Release();
    // An unknown function is a walk error; the plain search decides.
    TestMsg rec = sampleRecord();
    Eval unknown = makeEval("unknownf(1) == 1");
    EXPECT_FALSE(unknown->Match(rec.Msg()));
    EXPECT_STREQ(unknown->WalkError(), "Error: Unknown function call unknownf, Line: 1");
    // Grows to 1079 characters, which is 540 ones and 539 plus signs, so size / 2 + 1 gives the
    // expected sum of 540. Stopping at 1080 leaves room for the brackets and the comparison within
    // 1099. Putting a 1 in front of the sum makes 1540, which must not match.
    std::string deepAdd = "1";
    while (deepAdd.size() + 2 <= 1080)
        deepAdd += "+1";
    // A long chain of operators: == binds tighter than +, hence the brackets.
    const std::string sum = std::to_string(deepAdd.size() / 2 + 1);
    EXPECT_TRUE(makeEval(("(" + deepAdd + ") == " + sum).c_str())->Match(rec.Msg()));
    EXPECT_FALSE(makeEval(("(" + deepAdd + ") == 1" + sum).c_str())->Match(rec.Msg()));
    // More values than the stack and an argument list hold.
    std::string many = "gui.print(1";
    for (int i = 0; i < 210; ++i)
        many += ",1";
    Eval full = makeEval((many + ") == 1").c_str());
    EXPECT_FALSE(full->Match(rec.Msg()));
    EXPECT_NE(std::string(full->WalkError()).find("Function arguments error"), std::string::npos);
    // The grammar asks only for a string constant here and does not look into the pattern, so the
    // fault first shows while matching.
    Eval bad = makeEval("TEXT =~ \"([\"");
    (void)bad->Match(rec.Msg()); // a malformed pattern is the engine's business
    EXPECT_FALSE(capture.Lines.empty());
}

TEST(ScriptEvaluator, DiagnosticsNeverReachStandardError)
{
    AntlrCapture capture;
    // The captured stream is taken back before the checks, so their own output does not mix with
    // it.
    testing::internal::CaptureStderr();
    Eval e = makeEval("a == $ b c (");
    Eval f = makeEval("#");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    // Stops the test here if too few lines were captured, because the next line reads the first
    // one.
    ASSERT_GE(capture.Lines.size(), 2u);
    EXPECT_NE(capture.Lines[0].find("LogicalExp"), std::string::npos); // the stream's name first
}
