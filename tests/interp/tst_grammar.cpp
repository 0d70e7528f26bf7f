// The syntax trees of the script grammar, its syntax errors, the lines its
// nodes carry and its token names.

#include "InterpTestUtil.h"
#include "TqScriptFront.h"
#include "TqScriptTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// One row of a table-driven test, pairing a script with the tree text it must give. The text is
// compared character for character, so a changed space or bracket in either string fails the row.
struct TreeCase
{
    // Script source as raw bytes. It ends at the first zero byte, so a case cannot contain one.
    const char* Script;
    // The statements' trees without the enclosing PROGRAM node, which program() adds. Several
    // statements stand side by side with one space between them, as in "STMT_EXIT STMT_PAUSE" for
    // "exit; pause;".
    const char* Tree;
};

// The tree of one statement inside (PROGRAM ...).
std::string program(const std::string& stmts)
{
    // The wrapper always leaves a space after PROGRAM, so an empty argument would give "(PROGRAM
    // )". Each table row therefore names at least one statement.
    return "(PROGRAM " + stmts + ")";
}

// Checks the rows of the half-open range from begin up to, but not including, end. A script that
// fails to parse comes back from parseScript as "ERRORS n" instead of a tree, so it shows up here
// as an ordinary mismatch.
void expectTrees(const TreeCase* begin, const TreeCase* end)
{
    // EXPECT_EQ does not stop the test, so one wrong row still lets the later rows run. The script
    // is added to the message because the row has no other name.
    for (const TreeCase* c = begin; c != end; ++c)
        EXPECT_EQ(parseScript(c->Script), program(c->Tree)) << c->Script;
}

} // namespace

// Pins the tree shape of the simple statements. A node without children prints as its bare name,
// so "return;" gives STMT_RETURN while "return x + 1;" gives a bracketed node. A dotted name such
// as a.b is a single identifier, not a member access with two operands.
TEST(ScriptTrees, Statements)
{
    // Assignment targets are wrapped in IDENT_STMT, but increments, labels, goto and undef carry
    // the plain name. Only the increment rows show a statement ending without its semicolon: "i--
    // --j ++k k++" splits into four statements, each operator going to the name it touches.
    // SyntaxErrors holds the limits of this, such as "i++ (x)", where what follows starts no
    // statement.
    const TreeCase cases[] = {
        {"x = 1;", "(STMT_ASSIGN (IDENT_STMT x) = 1)"},
        {"x += 1; x -= 2; x *= 3; x /= 4; x %= 5;",
         "(STMT_ASSIGN (IDENT_STMT x) += 1) (STMT_ASSIGN (IDENT_STMT x) -= 2) (STMT_ASSIGN (IDENT_STMT x) *= "
         "3) "
         "(STMT_ASSIGN (IDENT_STMT x) /= 4) (STMT_ASSIGN (IDENT_STMT x) %= 5)"},
        {"a[i] = 2;", "(STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT i)) = 2)"},
        {"a[] = 2;", "(STMT_ASSIGN (IDENT_STMT a ARRAY_STMT) = 2)"},
        {"a.b = 1;", "(STMT_ASSIGN (IDENT_STMT a.b) = 1)"},
        {"label1: goto label1;", "(STMT_LABEL label1) (STMT_GOTO label1)"},
        {"return;", "STMT_RETURN"},
        {"return x + 1;", "(STMT_RETURN (+ (IDENT_STMT x) 1))"},
        {"undef a, b;", "(STMT_UNDEF a b)"},
        {"exit; pause;", "STMT_EXIT STMT_PAUSE"},
        {"f(1, 2);", "(USER_CALL f 1 2)"},
        {"print(x);", "(STMT_PRINT (IDENT_STMT x))"},
        {"int(x);", "(GF_INT (IDENT_STMT x))"},
        {"{ }", "BLOCK"},
        {"{ x = 1; { y = 2; } }",
         "(BLOCK (STMT_ASSIGN (IDENT_STMT x) = 1) (BLOCK (STMT_ASSIGN (IDENT_STMT y) = 2)))"},
        // Increments with and without their semicolon.
        {"i++;", "(STMT_PLUS_PLUS_POST i)"},
        {"i++ j = 0;", "(STMT_PLUS_PLUS_POST i) (STMT_ASSIGN (IDENT_STMT j) = 0)"},
        {"i++", "(STMT_PLUS_PLUS_POST i)"},
        {"i-- --j ++k k++", "(STMT_MINUS_MINUS_POST i) (STMT_MINUS_MINUS_PREF j) (STMT_PLUS_PLUS_PREF k) "
                            "(STMT_PLUS_PLUS_POST k)"},
        {"{ i++ }", "(BLOCK (STMT_PLUS_PLUS_POST i))"},
        {"++i; --i;", "(STMT_PLUS_PLUS_PREF i) (STMT_MINUS_MINUS_PREF i)"},
        {"i++ if (c) { }", "(STMT_PLUS_PLUS_POST i) (IF_COND (IDENT_STMT c) BLOCK)"},
    };
    // The table is a local array, so std::begin and std::end take its bounds from its type, and
    // added rows are picked up without a count to maintain.
    expectTrees(std::begin(cases), std::end(cases));
}

// Pins the order of children in the control statements, which code walking the tree by child index
// depends on. It does not always follow the source: a do loop puts its condition first and its
// body second, although the script writes the body first.
TEST(ScriptTrees, ControlStatementsAndFunctions)
{
    // A for loop has four children: start, condition, step and body. An empty body still yields a
    // BLOCK node, so the count stays at four. A parameter holds its mode before its name, so "IN
    // a" has two children but plain "d" has one, and "..." stands alone without a name.
    const TreeCase cases[] = {
        {"if (c) { }", "(IF_COND (IDENT_STMT c) BLOCK)"},
        {"if (c) { x = 1; } else { x = 2; }", "(IF_COND (IDENT_STMT c) (BLOCK (STMT_ASSIGN (IDENT_STMT x) = "
                                              "1)) (BLOCK (STMT_ASSIGN (IDENT_STMT x) = 2)))"},
        {"while (c) { }", "(WHILE_CYCLE (IDENT_STMT c) BLOCK)"},
        {"do { i++; } while (i < 3);", "(DO_CYCLE (< (IDENT_STMT i) 3) (BLOCK (STMT_PLUS_PLUS_POST i)))"},
        {"for (var i = 0; i < 3; i++) { }", "(FOR_CYCLE (STMT_VAR (STMT_ASSIGN (IDENT_STMT i) = 0)) (< "
                                            "(IDENT_STMT i) 3) (STMT_PLUS_PLUS_POST i) "
                                            "BLOCK)"},
        {"for (i = 0; i; i += 2) { }", "(FOR_CYCLE (STMT_ASSIGN (IDENT_STMT i) = 0) (IDENT_STMT i) "
                                       "(STMT_ASSIGN (IDENT_STMT i) += 2) BLOCK)"},
        {"for (i = 0; i; --i) { }",
         "(FOR_CYCLE (STMT_ASSIGN (IDENT_STMT i) = 0) (IDENT_STMT i) (STMT_MINUS_MINUS_PREF i) BLOCK)"},
        {"for (i = 0; i; a[i] = 1) { }", "(FOR_CYCLE (STMT_ASSIGN (IDENT_STMT i) = 0) (IDENT_STMT i) "
                                         "(STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT i)) = 1) "
                                         "BLOCK)"},
        {"function f() { }", "(FUNC_DEF (FUNC_HDR f) BLOCK)"},
        {"function f(IN a, OUT b, IN/OUT c, d, ...) { }",
         "(FUNC_DEF (FUNC_HDR f (FUNC_VAR_DECL IN a) (FUNC_VAR_DECL OUT b) (FUNC_VAR_DECL IN/OUT c) "
         "(FUNC_VAR_DECL d) (FUNC_VAR_DECL ...)) BLOCK)"},
        {"{ function g(x) { return x; } }",
         "(BLOCK (FUNC_DEF (FUNC_HDR g (FUNC_VAR_DECL x)) (BLOCK (STMT_RETURN (IDENT_STMT x)))))"},
    };
    expectTrees(std::begin(cases), std::end(cases));
}

// Pins how var lists are built: one STMT_VAR with a child per declared name. A name with a value
// becomes a STMT_ASSIGN, a name without one stays a bare IDENT_STMT, and a brace list becomes
// STMT_ARRAY_ASSIGN with the name first and the elements after it.
TEST(ScriptTrees, Declarations)
{
    // What may stand between the brackets depends on whether a value follows. "var a[n] = 0;" and
    // "var a[1 + 2] = 0;" parse, while "var a[n];" and "var a[1 + 2];" are in the SyntaxErrors
    // list. Without a value, these rows use a plain number or empty brackets. The parser must
    // therefore look past the opening bracket before it can choose the form.
    const TreeCase cases[] = {
        {"var x;", "(STMT_VAR (IDENT_STMT x))"},
        {"var a[10];", "(STMT_VAR (IDENT_STMT a (ARRAY_STMT 10)))"},
        {"var a[];", "(STMT_VAR (IDENT_STMT a ARRAY_STMT))"},
        {"var x = 5, y;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT x) = 5) (IDENT_STMT y))"},
        {"var a = {1, 2};", "(STMT_VAR (STMT_ARRAY_ASSIGN a 1 2))"},
        {"var x += 1;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT x) += 1))"},
        // Decided by the fourth and the fifth token.
        {"var a[n] = 0;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT n)) = 0))"},
        {"var a[-1] = 0;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT (UNARY 1))) = 0))"},
        {"var a[] = 0, b[], c[2];", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a ARRAY_STMT) = 0) (IDENT_STMT b "
                                    "ARRAY_STMT) (IDENT_STMT c (ARRAY_STMT "
                                    "2)))"},
        {"var a[1 + 2] = 0;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT (+ 1 2))) = 0))"},
        {"var a[1] = 0;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT 1)) = 0))"},
        {"var a[1] *= 0;", "(STMT_VAR (STMT_ASSIGN (IDENT_STMT a (ARRAY_STMT 1)) *= 0))"},
        {"var a[1], b;", "(STMT_VAR (IDENT_STMT a (ARRAY_STMT 1)) (IDENT_STMT b))"},
        {"var x = -1, s = 'a', t = \"b\", u = !x, v = (1), w = f(), z = int(1);",
         "(STMT_VAR (STMT_ASSIGN (IDENT_STMT x) = (UNARY 1)) (STMT_ASSIGN (IDENT_STMT s) = 'a') "
         "(STMT_ASSIGN (IDENT_STMT t) = \"b\") (STMT_ASSIGN (IDENT_STMT u) = (NOT (IDENT_STMT x))) "
         "(STMT_ASSIGN (IDENT_STMT v) = 1) (STMT_ASSIGN (IDENT_STMT w) = (USER_CALL f)) "
         "(STMT_ASSIGN (IDENT_STMT z) = (GF_INT 1)))"},
    };
    expectTrees(std::begin(cases), std::end(cases));
}

// Pins operator binding, which differs from C. The operators +, - and ^ bind loosest of the
// arithmetic ones, && binds tighter than they do, and comparisons, bit operators, matches and * /
// % share one still tighter level. Hence "a + b == c" compares b with c first and then adds a.
// Changing this grouping would change what existing scripts compute.
TEST(ScriptTrees, OperatorLevels)
{
    // Operators of one level group from the left, so "a - b - c" is (a - b) - c. In "a && b + c -
    // d ^ e" the && is taken first, then +, - and ^ each wrap the result so far, leaving ^ as the
    // root. Brackets leave no node of their own: "(1 + 2) * 3" shows only in the nesting. Unary
    // minus is named UNARY, and a second sign needs brackets, as in "-(-1)".
    const TreeCase cases[] = {
        {"x = -2;", "(STMT_ASSIGN (IDENT_STMT x) = (UNARY 2))"},
        {"x = a - -1;", "(STMT_ASSIGN (IDENT_STMT x) = (- (IDENT_STMT a) (UNARY 1)))"},
        {"x = -(-1);", "(STMT_ASSIGN (IDENT_STMT x) = (UNARY (UNARY 1)))"},
        {"x = !y == 1;", "(STMT_ASSIGN (IDENT_STMT x) = (== (NOT (IDENT_STMT y)) 1))"},
        {"x = (1 + 2) * 3;", "(STMT_ASSIGN (IDENT_STMT x) = (* (+ 1 2) 3))"},
        {"x = 1 + 2 * 3;", "(STMT_ASSIGN (IDENT_STMT x) = (+ 1 (* 2 3)))"},
        {"x = a + b == c;",
         "(STMT_ASSIGN (IDENT_STMT x) = (+ (IDENT_STMT a) (== (IDENT_STMT b) (IDENT_STMT c))))"},
        {"x = a < b + 1;", "(STMT_ASSIGN (IDENT_STMT x) = (+ (< (IDENT_STMT a) (IDENT_STMT b)) 1))"},
        {"x = a || b && c;",
         "(STMT_ASSIGN (IDENT_STMT x) = (|| (IDENT_STMT a) (&& (IDENT_STMT b) (IDENT_STMT c))))"},
        {"x = 2 ^ 3 * 4;", "(STMT_ASSIGN (IDENT_STMT x) = (^ 2 (* 3 4)))"},
        {"x = a - b - c;",
         "(STMT_ASSIGN (IDENT_STMT x) = (- (- (IDENT_STMT a) (IDENT_STMT b)) (IDENT_STMT c)))"},
        {"x = a || b || c;",
         "(STMT_ASSIGN (IDENT_STMT x) = (|| (|| (IDENT_STMT a) (IDENT_STMT b)) (IDENT_STMT c)))"},
        {"if (a == 1 && b < 2) { }", "(IF_COND (&& (== (IDENT_STMT a) 1) (< (IDENT_STMT b) 2)) BLOCK)"},
        // Every operator of the third level, left to right.
        {"x = a & b | c == d != e > f >= g < h <= i * j / k % l =~ m ~ n ~~ o;",
         "(STMT_ASSIGN (IDENT_STMT x) = (~~ (~ (=~ (% (/ (* (<= (< (>= (> (!= (== (| (& (IDENT_STMT a) "
         "(IDENT_STMT b)) "
         "(IDENT_STMT c)) (IDENT_STMT d)) (IDENT_STMT e)) (IDENT_STMT f)) (IDENT_STMT g)) (IDENT_STMT h)) "
         "(IDENT_STMT "
         "i)) (IDENT_STMT j)) (IDENT_STMT k)) (IDENT_STMT l)) (IDENT_STMT m)) (IDENT_STMT n)) (IDENT_STMT "
         "o)))"},
        {"x = a && b + c - d ^ e;", "(STMT_ASSIGN (IDENT_STMT x) = (^ (- (+ (&& (IDENT_STMT a) (IDENT_STMT "
                                    "b)) (IDENT_STMT c)) (IDENT_STMT d)) "
                                    "(IDENT_STMT e)))"},
        {"x = \"s\" + 's' + 0x1F + 1.5;", "(STMT_ASSIGN (IDENT_STMT x) = (+ (+ (+ \"s\" 's') 0x1F) 1.5))"},
    };
    expectTrees(std::begin(cases), std::end(cases));
}

// Pins index expressions and the built-in functions. Inside index brackets a name is a bare leaf,
// so "a[i + 1]" holds (+ i 1), whereas outside them it would be (IDENT_STMT i). Code that
// evaluates an index must accept both forms of a name.
TEST(ScriptTrees, IndexesAndFunctionForms)
{
    // Built-ins have node types of their own instead of USER_CALL, and some names differ from the
    // keyword: float gives GF_DOUBLE. array_size takes a bare name, not an expression. The same
    // node appears whether the call is a statement or part of an expression. Calls and nested
    // indexes inside brackets, such as "a[f(1)]" and "a[b[1]]", are refused in SyntaxErrors.
    const TreeCase cases[] = {
        {"x = a[i + 1];", "(STMT_ASSIGN (IDENT_STMT x) = (IDENT_STMT a (ARRAY_STMT (+ i 1))))"},
        {"x = a[];", "(STMT_ASSIGN (IDENT_STMT x) = (IDENT_STMT a ARRAY_STMT))"},
        {"x = a[-(i) * !j || 'k' && \"l\"];", "(STMT_ASSIGN (IDENT_STMT x) = (IDENT_STMT a (ARRAY_STMT (|| "
                                              "(* (UNARY i) (NOT j)) (&& 'k' \"l\")))))"},
        {"x = a[i] + b[0x1];", "(STMT_ASSIGN (IDENT_STMT x) = (+ (IDENT_STMT a (ARRAY_STMT i)) (IDENT_STMT b "
                               "(ARRAY_STMT 0x1))))"},
        {"f();", "(USER_CALL f)"},
        {"math.sin(1);", "(USER_CALL math.sin 1)"},
        {"print(\"a\", 'b', 0x1F, 1.5);", "(STMT_PRINT \"a\" 'b' 0x1F 1.5)"},
        {"debug(x, 1);", "(STMT_DEBUG (IDENT_STMT x) 1)"},
        {"n = array_size(a);", "(STMT_ASSIGN (IDENT_STMT n) = (ARRAY_SIZE a))"},
        {"s = tostring(x, y);", "(STMT_ASSIGN (IDENT_STMT s) = (GF_TOSTRING (IDENT_STMT x) (IDENT_STMT y)))"},
        {"y = int(f(x)) + 1;", "(STMT_ASSIGN (IDENT_STMT y) = (+ (GF_INT (USER_CALL f (IDENT_STMT x))) 1))"},
        {"x = defined(a) + free(b) + fix(c);", "(STMT_ASSIGN (IDENT_STMT x) = (+ (+ (STMT_DEFINED "
                                               "(IDENT_STMT a)) (STMT_FREE (IDENT_STMT b))) (STMT_FIX "
                                               "(IDENT_STMT c))))"},
        {"x = float(1) + ipaddr(2) + datetime(3) + date(4) + time(5) + second(6) + milli(7);",
         "(STMT_ASSIGN (IDENT_STMT x) = (+ (+ (+ (+ (+ (+ (GF_DOUBLE 1) (GF_IPADDR 2)) (GF_DATETIME 3)) "
         "(GF_DATE 4)) "
         "(GF_TIME 5)) (GF_SECOND 6)) (GF_MILLI 7)))"},
        {"defined(a); free(b); fix(c); array_size(d); tostring(1, 2); float(1); ipaddr(1); datetime(1); "
         "date(1); "
         "time(1); second(1); milli(1);",
         "(STMT_DEFINED (IDENT_STMT a)) (STMT_FREE (IDENT_STMT b)) (STMT_FIX (IDENT_STMT c)) (ARRAY_SIZE d) "
         "(GF_TOSTRING 1 2) (GF_DOUBLE 1) (GF_IPADDR 1) (GF_DATETIME 1) (GF_DATE 1) (GF_TIME 1) (GF_SECOND "
         "1) "
         "(GF_MILLI 1)"},
        {"x = -f(1) + !g();",
         "(STMT_ASSIGN (IDENT_STMT x) = (+ (UNARY (USER_CALL f 1)) (NOT (USER_CALL g))))"},
    };
    expectTrees(std::begin(cases), std::end(cases));
}

// Scripts that must be refused, many of them close neighbours of accepted ones in the tables
// above. A grammar change that loosens a rule shows up here, even when the accepted trees stay the
// same.
TEST(ScriptTrees, SyntaxErrors)
{
    // Plain strings suffice because a refused script has no tree to compare. Bodies of if, else,
    // loops and functions must be blocks, so even "else if" is refused. The error count is not
    // checked here; ErrorsOfLexerAndParserAddUp does that for chosen scripts.
    const char* cases[] = {
        // No statement at all.
        "",
        "   ",
        "/* only */ // comments\n",
        "+ x;",
        // Statement choices.
        "x;",
        "x + 1;",
        "x",
        "x y;",
        "x == 1;",
        "print(x)",
        "print(x) y = 1;",
        "i++ else",
        "i++ (x)",
        "++5;",
        "++;",
        "exit(0);",
        "pause(1);",
        "return 1",
        "goto;",
        "goto 5;",
        "undef;",
        "undef a,;",
        "x = ;",
        "x = 1",
        "1 = x;",
        "do { } while (x)",
        "do x = 1; while (x);",
        "if (c) { } else if (d) { }",
        "if (c) x = 1;",
        "if c { }",
        "if (c) { } else",
        "while (c) x++;",
        "for (;;) { }",
        "for (i = 0; ; i++) { }",
        "for (i = 0; i < 3; ) { }",
        "for (i = 0; i < 3; i++) x++;",
        "for (x; i; i++) { }",
        "for (i = 0; i; f()) { }",
        "function f() x = 1;",
        "function (a) { }",
        "function f(a b) { }",
        "function f(IN) { }",
        "function f(IN ...) { }",
        "function f(a,) { }",
        "function f(OUT 1) { }",
        "{ x = 1; ; }",
        "{ x = 1;",
        "x = {1, 2};",
        "var a[] = {1};",
        "var a = {};",
        "var a = {1,};",
        "var a[n];",
        "var a[1 + 2];",
        "var a[1] 5;",
        "var a[1]] = 0;",
        "var 5;",
        "var;",
        "var x y;",
        "var x = ;",
        "x . y = 1;",
        "a::b = 1;",
        ". = 1;",
        "label1:: x = 1;",
        // Expressions.
        "x = - -1;",
        "x = !!y;",
        "x = -!y;",
        "if (x = 1) { }",
        "y = x++;",
        "x = y z;",
        "x = a[1][2];",
        "x = a[b[1]];",
        "x = a[f(1)];",
        "x = a[int(1)];",
        "x = (1;",
        "x = 1);",
        "x = (1 + );",
        "x = 1 +;",
        "x = f(,1);",
        "x = f(1,);",
        "x = f(1;",
        "print();",
        "debug();",
        "tostring(x);",
        "tostring(1, 2, 3);",
        "int(1, 2);",
        "int();",
        "x = int;",
        "array_size(a[1]);",
        "array_size(1);",
        "array_size();",
        "x = a . b;",
        "x = 1 ? 2 : 3;",
        "x = a ::b;",
        // Whatever follows the last statement (refused since nothing of a
        // script that does not parse whole may run).
        "x = 1; ;",
        "x = 1; ; y = 2;",
        "x = 1; }",
        "x = 1; )",
        "x = 1; else { }",
        "x = 1; 5",
        // A refused character or a lexer error.
        "x = 1; # y = 2;",
        "x = \xE2\x80\x9C"
        "5\xE2\x80\x9D;",
        "x = \"open;",
        "x = 1; /* open",
        "x = 1;\ry = 2;",
        "function f(IN/x) { }",
    };
    // rfind with position 0 works as a starts-with test: it returns 0 if the result begins with
    // "ERRORS " and npos otherwise. The second parseScript call sits in the failure message, so it
    // runs only when the check fails, and then shows the tree that was wrongly accepted.
    for (const char* c : cases)
        EXPECT_EQ(parseScript(c).rfind("ERRORS ", 0), 0u) << "[" << c << "] gives " << parseScript(c);
}

// The number reported for a script is the sum of both stages' errors. A character the lexer
// refuses is counted and dropped, and the parser goes on with the remaining tokens.
TEST(ScriptTrees, ErrorsOfLexerAndParserAddUp)
{
    // Two refused characters and a parser error (no statement follows).
    EXPECT_EQ(parseScript("x = 1; @ ?"), "ERRORS 2");
    // Differs from the script above only by the final semicolon, which begins no statement. That
    // adds one parser error to the two already counted, giving 3.
    EXPECT_EQ(parseScript("x = 1; @ ? ;"), "ERRORS 3");
    // Each typographic quote is three bytes in UTF-8, and every byte is refused on its own, so two
    // quotes give 6 errors. What remains reads as "x = 5;" and adds none. The literal is split
    // before the 5 because a hex escape takes all hex digits that follow, and would otherwise
    // swallow it.
    EXPECT_EQ(parseScript("x = \xE2\x80\x9C"
                          "5\xE2\x80\x9D;"),
              "ERRORS 6");
}

// Inputs that look risky but must parse, the counterparts of refused scripts in SyntaxErrors.
TEST(ScriptTrees, AcceptedEdges)
{
    // A carriage return is accepted before a line feed, while one standing alone between
    // statements is refused. The last row checks that the longest name wins over a keyword at its
    // start: if1, dates and INDEX are identifiers although they begin with if, date and IN.
    const TreeCase cases[] = {
        // A last-line comment without a line break.
        {"x = 1; // done", "(STMT_ASSIGN (IDENT_STMT x) = 1)"},
        // High bytes inside strings are kept.
        {"x = \"\xE4\xF6\xFC\";", "(STMT_ASSIGN (IDENT_STMT x) = \"\xE4\xF6\xFC\")"},
        {"x = 1;\r\ny = 2;\r\n", "(STMT_ASSIGN (IDENT_STMT x) = 1) (STMT_ASSIGN (IDENT_STMT y) = 2)"},
        {"if1 = 1; print.x = 2; dates = 3; INDEX = 4;",
         "(STMT_ASSIGN (IDENT_STMT if1) = 1) (STMT_ASSIGN (IDENT_STMT print.x) = 2) (STMT_ASSIGN (IDENT_STMT "
         "dates) = "
         "3) (STMT_ASSIGN (IDENT_STMT INDEX) = 4)"},
    };
    expectTrees(std::begin(cases), std::end(cases));
}

TEST(ScriptTrees, NodesCarryLines)
{
    AntlrLines lines;
    // The source owns the tree, and closing it or opening another script releases the nodes. It
    // must outlive root and the pointers held in pending.
    TqScriptSource source;
    ASSERT_EQ(source.OpenBytes("\n"
                               "function f(a)\n"
                               "{\n"
                               "    return a\n"
                               "        + 1;\n"
                               "}\n"
                               "\n"
                               "x =\n"
                               "  f(2);\n"
                               "{\n"
                               "}\n",
                               "lines"),
              nullptr);
    ANTLR3_BASE_TREE_struct* root = source.Parse();
    // A fatal check, since walking the tree makes sense only after a parse without errors.
    ASSERT_EQ(source.Errors(), 0u);
    // Each node as TYPE@line, depth first.
    std::string out;
    // A stack of nodes still to visit, used instead of recursion. The last node pushed is visited
    // next, which gives the depth-first order.
    std::vector<ANTLR3_BASE_TREE_struct*> pending{root};
    while (!pending.empty())
    {
        // The node is taken off before its children are pushed; popping afterwards would remove a
        // child instead.
        ANTLR3_BASE_TREE_struct* n = pending.back();
        pending.pop_back();
        // Every entry ends with a space, the last one too, so the expected string also ends with
        // one.
        out += TqScriptNodeText(n) + "@" + std::to_string(TqScriptNodeLine(n)) + " ";
        // Children are pushed last to first so that the first is popped next. For PROGRAM the
        // order pushed is BLOCK, STMT_ASSIGN, FUNC_DEF, and the whole function is written before
        // the assignment. The index counts down from the child count and is used as i - 1, because
        // an unsigned i would never fall below 0; a leaf skips the loop.
        for (uint32_t i = TqScriptChildCount(n); i > 0; --i)
            pending.push_back(TqScriptChild(n, i - 1));
    }
    // Token nodes carry their token's line; imaginary nodes their first
    // child's (so the return statement reports the line of its operator),
    // and 0 without children.
    EXPECT_EQ(out, "PROGRAM@2 FUNC_DEF@2 FUNC_HDR@2 f@2 FUNC_VAR_DECL@2 a@2 BLOCK@5 STMT_RETURN@5 +@5 "
                   "IDENT_STMT@4 a@4 1@5 STMT_ASSIGN@8 IDENT_STMT@8 x@8 =@8 USER_CALL@9 f@9 2@9 BLOCK@0 ");
    // The walk compared names only; this checks the number that code switches on.
    EXPECT_EQ(TqScriptNodeType(root), TQS_PROGRAM);
}

// The position in the table is the type number: IDENT stands at 37 and WS at 90, the numbers
// tqscript --tokens prints. Inserting or removing a name shifts every type after it, so the order
// matters as much as the spelling.
TEST(ScriptTrees, TokenNamesAreTheLanguageTable)
{
    // The 128 names, typed from the language's table of token types.
    const char* names[] = {
        "<invalid>",
        "<EOR>",
        "<DOWN>",
        "<UP>",
        "AND",
        "ARRAY_SIZE",
        "ARRAY_STMT",
        "BIT_AND",
        "BIT_OR",
        "BLOCK",
        "COMA_STRINGS",
        "COMMENT",
        "COND_EXP",
        "DOUBLE",
        "DO_CYCLE",
        "EQUAL",
        "EQ_DIV",
        "EQ_MINUS",
        "EQ_MOD",
        "EQ_MUL",
        "EQ_PLUS",
        "FOR_CYCLE",
        "FUNC_DEF",
        "FUNC_HDR",
        "FUNC_VAR_DECL",
        "GF_DATE",
        "GF_DATETIME",
        "GF_DOUBLE",
        "GF_INT",
        "GF_IPADDR",
        "GF_MILLI",
        "GF_SECOND",
        "GF_TIME",
        "GF_TOSTRING",
        "GREATER",
        "GREATER_OR_EQUAL",
        "HEX_DIGITS",
        "IDENT",
        "IDENT_STMT",
        "IF_COND",
        "LESS",
        "LESS_OR_EQUAL",
        "LINE_COMMENT",
        "MINIS_MINUS",
        "NOT",
        "NOT_EQUAL",
        "NUMBER",
        "ONLY_DIV",
        "ONLY_DOT",
        "ONLY_EQUAL",
        "ONLY_MINUS",
        "ONLY_MOD",
        "ONLY_MUL",
        "ONLY_PLUS",
        "ONLY_POWER",
        "OR",
        "OTHER_HEX_DIGITS",
        "PARAM_IN",
        "PARAM_IN_OUT",
        "PARAM_MULTI",
        "PARAM_OUT",
        "PLUS_PLUS",
        "PROGRAM",
        "QUESTION_MARK",
        "REGEXP",
        "STMT_ARRAY_ASSIGN",
        "STMT_ASSIGN",
        "STMT_DEBUG",
        "STMT_DEFINED",
        "STMT_EXIT",
        "STMT_FIX",
        "STMT_FREE",
        "STMT_GOTO",
        "STMT_LABEL",
        "STMT_MINUS_MINUS_POST",
        "STMT_MINUS_MINUS_PREF",
        "STMT_PAUSE",
        "STMT_PLUS_PLUS_POST",
        "STMT_PLUS_PLUS_PREF",
        "STMT_PRINT",
        "STMT_RETURN",
        "STMT_UNDEF",
        "STMT_VAR",
        "STRINGS",
        "SUBST",
        "TWO_COM",
        "UNARY",
        "USER_CALL",
        "WHILE_CYCLE",
        "WILDCMP",
        "WS",
        "'!'",
        "'('",
        "')'",
        "','",
        "':'",
        "';'",
        "'['",
        "']'",
        "'array_size'",
        "'date'",
        "'datetime'",
        "'debug'",
        "'defined'",
        "'do'",
        "'else'",
        "'exit'",
        "'fix'",
        "'float'",
        "'for'",
        "'free'",
        "'function'",
        "'goto'",
        "'if'",
        "'int'",
        "'ipaddr'",
        "'milli'",
        "'pause'",
        "'print'",
        "'return'",
        "'second'",
        "'time'",
        "'tostring'",
        "'undef'",
        "'var'",
        "'while'",
        "'{'",
        "'}'",
    };
    // The array takes its size from its entries, so a missing or extra name stops the build here.
    // Without this check, a short table would let the loop below read past its end.
    static_assert(sizeof(names) / sizeof(names[0]) == TQS_TYPE_COUNT, "128 names");
    for (uint32_t type = 0; type < TQS_TYPE_COUNT; ++type)
        EXPECT_STREQ(TqScriptTokenName(type), names[type]) << type;
    // The count itself is the first number past the table, the edge where an off-by-one in the
    // range check would show.
    EXPECT_STREQ(TqScriptTokenName(TQS_TYPE_COUNT), "<unknown>");
    // The end-of-input type is the largest 32-bit value, far outside the table, so it needs
    // handling of its own before the range check answers "<unknown>".
    EXPECT_STREQ(TqScriptTokenName(0xFFFFFFFFu), "<EOF>");
    // The published constants name the same types.
    EXPECT_STREQ(TqScriptTokenName(TQS_STMT_ASSIGN), "STMT_ASSIGN");
    // Keywords and punctuation are named with their quotes. The quoted keyword is type 99, while
    // ARRAY_SIZE, the tree node for the call, is type 5; the two must not be mixed up.
    EXPECT_STREQ(TqScriptTokenName(TQS_KW_ARRAY_SIZE), "'array_size'");
    // The last entry, type 127, so a constant shifted by a change earlier in the table is caught
    // here.
    EXPECT_STREQ(TqScriptTokenName(TQS_LIT_RBRACE), "'}'");
}
