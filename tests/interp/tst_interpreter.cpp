// Scripts run in-process: each gives its printed lines and how it ended.

#include "RunScript.h"
#include "TqScriptLimits.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace
{

// Runs small scripts through the interpreter and compares the printed lines and the ending with
// literal text. Most tests pass a table of script and expected text to expectRuns, which hands
// each script to runText. Tests of limits and deep expressions build long scripts in loops, and
// use runScript when they need the printed lines and the ending apart. Error texts name a script
// line, so moving a line break inside a script changes what must be expected.
struct ScriptCase
{
    const char* Script;
    // Each printed line followed by "|", then the ending: "# completed", "# exit" or "# error: "
    // with the message. So "1|# exit" means that 1 was printed and the script then left by exit.
    const char* Expected;
};

// Compares with EXPECT, so a failing case does not hide the ones after it in the table.
void expectRuns(std::initializer_list<ScriptCase> cases)
{
    // The script is added to the failure message because the cases share one source line, which
    // could not tell them apart.
    for (const ScriptCase& c : cases)
        EXPECT_EQ(runText(c.Script), c.Expected) << c.Script;
}

} // namespace

// Covers declaring, assigning, copying and undefining. Repeating a declaration is accepted when
// the second one gives a plain value, but refused for a bare "var x;" and for an array literal.
TEST(Interpreter, VariablesAndScopes)
{
    // print joins its arguments without separators, so "45" is a size of 4 followed by the element
    // 5. The number in "var a[3]" is the highest index, not the count, hence size 4. Writing past
    // the end grows an array, and reading past it is an error. Asking defined(a[2]) leaves the
    // size as it was. Assigning an array copies it, so b[0] = 9 leaves a[0] at 1 and prints "19".
    expectRuns({
        {"var x = 1; print(x);", "1|# completed"},
        {"var x = 1; var x = 2; print(x);", "2|# completed"},
        {"var x; var x;", "# error: Error: Variable redetermination x, Line: 1"},
        {"x = 1;", "# error: Error: Variable not defined x, Line: 1"},
        {"print(y);", "# error: Error: Unknown variable y, Line: 1"},
        {"var x;\nprint(x);", "# error: Error: Variable is undefined x, Line: 2"},
        // A function sees its caller's variables; an inner block binds its own.
        {"function f() { print(v); v = 9; }\nvar v = 3; f(); print(v);", "3|9|# completed"},
        {"var v = 1; { var v = 2; print(v); } print(v);", "2|1|# completed"},
        {"var v = 1; { v = 2; } print(v);", "2|# completed"},
        {"var a = {7, 8}; print(a[0], ',', a[1]);", "7,8|# completed"},
        {"var a = {1}; var a = {2};", "# error: Error: Variable redetermination a, Line: 1"},
        {"var a[3]; print(array_size(a), ' ', defined(a[2]), ' ', array_size(a));", "4 0 4|# completed"},
        {"var a = {1, 2, 3};\n\n\n\n\n\nprint(a[3]);",
         "# error: Error: An array index 3 exceeds size 3 of array  a, Line: 7"},
        {"var a = {1}; a[3] = 5; print(array_size(a), a[3]);", "45|# completed"},
        {"var a = {1}; a = 5;", "# error: Error: You can not assign value to array variable  a, Line: 1"},
        {"var b = 1; var a = {1}; b = a;",
         "# error: Error: You can not assign array to non array variable  b, Line: 1"},
        {"var a = {1, 2}; var b[]; b = a; b[0] = 9; print(a[0], b[0]);", "19|# completed"},
        {"var x = 5; undef x; print(defined(x)); print(x);",
         "0|# error: Error: Variable is undefined x, Line: 1"},
        {"print(COLOR_RED);", "# error: Error: Unknown variable COLOR_RED, Line: 1"},
        {"var s = 'x'; print(array_size(s));", "# error: Error: s is not an array , Line: 1"},
    });
}

// Covers how operators choose between integers, doubles and strings, and which mixtures they
// refuse. The result type follows the operands: 7 / 2 is 3, but 7 / 2.0 is 3.500000.
TEST(Interpreter, Operators)
{
    // Truth depends on where a value is used: "-1 && 1" gives 0 and "!(-3)" gives 1, yet "if (-3)"
    // takes its branch. With strings, "==" reads the right side as a pattern while "!=" compares
    // the plain text, so 'abc' gives 1 for both against 'a*'. An address keeps its first part in
    // the lowest byte: 1 + 2 * 256 + 3 * 65536 + 4 * 16777216 = 67305985.
    expectRuns({
        {"print(7 / 2, ' ', 7 / 2.0);", "3 3.500000|# completed"},
        {"print(1 / 0);", "# error: Error: Divide by zero , Line: 1"},
        {"print(7 % 0);", "# error: Error: Divide by zero , Line: 1"},
        {"var x = 7; x %= 0;", "# error: Error: Divide by zero , Line: 1"},
        {"print(3 == 3.0);", "1|# completed"},
        {"print('a' == 1);", "# error: Error: Invalid arguments types , Line: 1"},
        {"print(1 == '1');", "1|# completed"},
        {"print('abc' == 'a*', 'abd' > 'abb', 'abc' != 'a*');", "111|# completed"},
        {"print('n=' + 5, ' ', 'v=' + 1.5, ' ', 5 + 'a');", "n=5 v=1.500000 5a|# completed"},
        {"print('hello world' ~ 'lo w', 'abc' ~~ 'a?c', 12 ~ 2);", "111|# completed"},
        {"print(-1 && 1, 0.5 || 0);", "01|# completed"},
        {"print(0.0 || 1);", "# error: Error: Operand cannot be floating number , Line: 1"},
        {"print(4294967296 && 1, 0xFFFFFFFF, 5000000000);", "142949672955000000000|# completed"},
        {"print(!(-3), !0.0, !'', !'a');", "1110|# completed"},
        {"if (-3) { print('yes'); }", "yes|# completed"},
        // "^" binds like "+", looser than ">".
        {"print(6 & 3, 6 | 3, 2 ^ 10, 2 ^ 0.5 > 1.41);", "2710241|# completed"},
        {"print(-5 % 3, ' ', 5.5 % 2);", "-2 1.500000|# completed"},
        {"print(second(1.5), ' ', milli(2));", "1500000.000000 2000|# completed"},
        {"print(milli('5'));", "# error: Error: This operation is only for numbers , Line: 1"},
        {"print(int(5));", "# error: Error: This operation is only for strings , Line: 1"},
        {"print(int('42x'), int('x'), ' ', float('2.5'), ' ', ipaddr('1.2.3.4'));",
         "420 2.500000 67305985|# completed"},
        {"var s = 'ab'; s += 'c';", "# error: Error: This operation only with numbers , Line: 1"},
        {"var a = {1, 2, 4}; a[2] += 1; print(a[2]);", "5|# completed"},
        {"var i = 1; i++; ++i; i--; print(i);", "2|# completed"},
        {"var d = 1.5; d++; print(d);", "2.500000|# completed"},
        {"var s = 'a'; s++;", "# error: Error: This operation only with numbers , Line: 1"},
        {"print(1 + 2 == 3);", "1|# completed"},
        {"print('x' - 1);", "# error: Error: This operation only with numbers , Line: 1"},
        {"var a = {1}; print(a + 1);", "# error: Error: Invalid arguments types , Line: 1"},
    });
}

// Integer results must be exact or end the run with "Number error"; they may neither wrap around
// nor pass through a double on the way.
TEST(Interpreter, SixtyFourBitIntegers)
{
    // The smallest integer is built by a subtraction because its digits without the sign do not
    // fit. C++ leaves both m / -1 and m % -1 undefined for it, so neither may reach the plain
    // operator: the first is refused, the second gives 0. 3037000499 is the largest integer whose
    // square fits. 9007199254740993 is 2^53 + 1, which a double would round to its neighbour,
    // making the comparison give 1 instead of 0.
    expectRuns({
        {"print(9223372036854775807 + 0);", "9223372036854775807|# completed"},
        {"print(9223372036854775807 + 1);", "# error: Error: Number error , Line: 1"},
        {"var m = -9223372036854775807 - 1; print(m);", "-9223372036854775808|# completed"},
        {"var m = -9223372036854775807 - 1; print(m / -1);", "# error: Error: Number error , Line: 1"},
        {"var m = -9223372036854775807 - 1; print(m % -1);", "0|# completed"},
        {"var m = -9223372036854775807 - 1; print(-m);", "# error: Error: Number error , Line: 1"},
        {"var m = -9223372036854775807 - 1; m--;", "# error: Error: Number error , Line: 1"},
        {"var m = 9223372036854775807; m++;", "# error: Error: Number error , Line: 1"},
        {"print(4611686018427387904 * 2);", "# error: Error: Number error , Line: 1"},
        {"print(3037000499 * 3037000499);", "9223372030926249001|# completed"},
        {"print(2 ^ 63);", "# error: Error: Number error , Line: 1"},
        {"print(2 ^ 62);", "4611686018427387904|# completed"},
        {"print(milli(9223372036854775807));", "# error: Error: Number error , Line: 1"},
        {"print(second(9223372036855));", "# error: Error: Number error , Line: 1"},
        {"print(int('9007199254740993'), ' ', 9007199254740993 == 9007199254740992);",
         "9007199254740993 0|# completed"},
        {"print(int('99999999999999999999'));", "# error: Error: Number error , Line: 1"},
        {"print(1.2.3);", "# error: Error: Number error , Line: 1"},
        {"print(192.168.0.1);", "16820416|# completed"},
        {"print(0x8000000000000000 & 1, 0x10 | 0x01);", "017|# completed"},
    });
}

// The second argument of tostring selects the output form, and one number can give very different
// texts: 1500000 becomes "1.500000" with 5 and "1.500" with 6.
TEST(Interpreter, ConversionsAndToString)
{
    // With 7, the value counts microseconds: 90061000000 is 90061 seconds, or 25 hours, 1 minute
    // and 1 second, and the hours run past 24. A selector outside the known ones gives an empty
    // text, and so does 1000000.0 ^ 400, which is beyond the range of a double. A fractional
    // selector is cut, so 7.9 acts as 7.
    expectRuns({
        {"print(tostring(90061000000, CONVERSION_TIME_SECOND));", "# error: Error: Unknown variable "
                                                                  "CONVERSION_TIME_SECOND, Line: 1"},
        {"print(tostring(90061000000, 7));", "25:01:01|# completed"},
        {"print(tostring(1500000, 5), ' ', tostring(1500000, 6), ' ', tostring(7.9, 0));",
         "1.500000 1.500 7|# completed"},
        {"print(tostring(67305985, 2), ' ', tostring(2.5, 1), ' ', tostring(5, 1));",
         "1.2.3.4 2.500000 5|# completed"},
        {"print('[' + tostring(5, 9) + ']', '[' + tostring(5, -1) + ']');", "[][]|# completed"},
        {"print(tostring('a', 1));", "# error: Error: Function arguments must be only numbers , Line: 1"},
        {"print(tostring(-1500000, 5));", "-1.500000|# completed"},
        {"print('[' + tostring(5, 1000000.0 ^ 400) + ']', tostring(2.9, 7.9));", "[]0:00:00|# completed"},
    });
}

// A match gives 1 or 0 and also sets variables: $n to the number of groups, and $1, $2 and so on
// to their texts. Scripts read them as ordinary variables afterwards.
TEST(Interpreter, Regexp)
{
    // "12bc" is the result 1, two groups, then "b" and "c". A group that took no part, such as
    // (x)? here, leaves an empty text and the later groups keep their numbers. A failed match sets
    // $n to 0. The left side may be a number, which is matched as text, but the pattern must be a
    // string.
    expectRuns({
        {"var x = 'abc' =~ 'a(b)(c)'; print(x, $n, $1, $2);", "12bc|# completed"},
        {"var p = 'a(b)(c)'; var x = 'abc' =~ p; print(x, $1);", "1b|# completed"},
        // Arguments are evaluated last to first: $1 is read before the match.
        {"var $1 = '-'; print('abc' =~ 'a(b)c', $1);", "1-|# completed"},
        {"var x = 'abd' =~ 'a(b)(c)'; print(x, $n);", "00|# completed"},
        {"var x = 'ab' =~ 'a(x)?(b)'; print(x, '[', $1, ']', $2);", "1[]b|# completed"},
        // A pattern that does not compile fails the match, and so does a
        // nested repeat that cannot match; one that spends the engine's step
        // budget stops the run with an error, neither branch taken.
        {"print('abc' =~ 'a(b');", "0|# completed"},
        {"var s = 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab'; print(s =~ '(a*)*c');", "0|# completed"},
        {"var s = 'xaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab';\nvar n = s =~ 'x(a)';\n"
         "if (s =~ 'x(.*.*.*.*.*.*.*.*.*.*=|a)') { print('matched'); } else { print('no'); "
         "}\nprint('after');",
         "# error: Error: Regular expression is too complex , Line: 3"},
        {"print(5 =~ '5');", "1|# completed"},
        // An over-long pattern: 16,384 nested groups.
        {"var p = '('; for (var i = 0; i < 14; i++) { p = p + p; }\nvar q = ')';\n"
         "for (var i = 0; i < 14; i++) { q = q + q; }\nvar r = p + 'a' + q; print('a' =~ r);",
         "0|# completed"},
        {"print('a' =~ 5);", "# error: Error: This operation only with strings , Line: 1"},
    });
}

// Covers argument counts, the parameter modes and return values. A wrong count is reported at the
// line of the function, an unsuitable argument at the line of the call.
TEST(Interpreter, Functions)
{
    // Extra arguments go to args_list: f(1, 2, 3) prints 1, the size 2, then 2 and 3, giving
    // "1223". Without extras args_list does not exist at all. A parameter without a mode behaves
    // like IN: it must have a value, and changes stay in the function, even those made to an
    // array's elements. OUT accepts an undefined variable and writes it back when the function
    // ends, so it needs a variable or an element, not a constant.
    expectRuns({
        {"function f(a, b) { return a + b; }\nprint(f(2, 3));", "5|# completed"},
        {"function f(a) { print(a); }\nf(1, 2);",
         "# error: Error: Arguments count in function call more than declared , Line: 1"},
        {"function f(a, b) { print(a); }\nf(1);",
         "# error: Error: Arguments count in function call less than declared , Line: 1"},
        {"function f(a, ...) { print(a, array_size(args_list), args_list[0], args_list[1]); }\nf(1, 2, 3);",
         "1223|# completed"},
        {"function f(a, ...) { print(defined(args_list)); }\nf(1);",
         "# error: Error: Unknown variable args_list, Line: 1"},
        {"function f(..., a) { }\nf(1);", "# error: Error: ... must be last parameter only , Line: 2"},
        {"function f(OUT y) { y = 7; }\nvar v; f(v); print(v);", "7|# completed"},
        {"function f(IN/OUT y) { y = y * 2; }\nvar v = 4; f(v); print(v);", "8|# completed"},
        {"function f(IN y) { y = 1; }\nvar v = 4; f(v); print(v);", "4|# completed"},
        {"function f(IN y) { }\nvar v; f(v);", "# error: Error: Parameter y undefined , Line: 2"},
        {"function f(y) { }\nvar v; f(v);", "# error: Error: Parameter y undefined , Line: 2"},
        {"function f(OUT y) { }\nf(5);", "# error: Error: Parameter y must be a variable , Line: 2"},
        {"function f(OUT y) { y = 3; return 1; }\nvar a = {0, 0}; var r = f(a[1]); print(a[1], r);",
         "31|# completed"},
        // The write-back finds the element as it stands when the function ends.
        {"function f(OUT y) { undef a; y = 1; }\nvar a = {0}; f(a[0]);",
         "# error: Error: Variable a is not an arrray , Line: 1"},
        {"function f(OUT y) { a[5] = 2; y = 1; }\nvar a = {0}; f(a[0]); print(a[0], a[5]);",
         "12|# completed"},
        {"function f(OUT y) { y = 1; x = 1 / 0; }\nvar v = 0; var x = 0; f(v);",
         "# error: Error: Divide by zero , Line: 1"},
        {"function g(a) { a[0] = 9; }\nvar a = {1}; g(a); print(a[0]);", "1|# completed"},
        {"function f() { return; }\nvar x = f();", "# error: Error: Return with no arguments in function: f "
                                                   "at Line: 2 But waiting for return at , Line: 2"},
    });
}

// Covers jumps, loops, return and exit. Labels, duplicate names and misplaced returns are checked
// before the first statement runs, so those cases print nothing.
TEST(Interpreter, ControlFlow)
{
    // A goto may leave blocks but not enter one, and a function does not see the labels outside
    // it. A function without any return whose value is wanted is refused before the run; one that
    // has a return but does not reach it fails when the call ends. exit inside a function ends the
    // whole script, and pause lets it continue.
    expectRuns({
        {"var i = 0; L: i++; if (i < 5) { goto L; } print(i);", "5|# completed"},
        {"var i = 0; while (1) { i++; if (i == 3) { goto out; } } out: print(i);", "3|# completed"},
        {"var s = 0; for (var i = 0; i < 4; i++) { s += i; } print(s);", "6|# completed"},
        {"var i = 0; do { i++; } while (i < 3); print(i);", "3|# completed"},
        {"var i = 5; do { i++; } while (i < 3); print(i);", "6|# completed"},
        {"if (0) { print(1); } else { print(2); }", "2|# completed"},
        {"while ('x') { print(1); } print(2);", "2|# completed"},
        {"function f() { goto L; }\nL: f();", "# error: Error: Goto without label:  L, Line: 1"},
        {"goto M; goto M;", "# error: Error: Goto without label:  M, Line: 1"},
        {"{ L: print(1); } goto L;", "# error: Error: Goto must be in it's label parent block:  L, Line: 1"},
        {"L: L:", "# error: Error: Found duplicate label L, Line: 1"},
        {"function f() { } function f() { }", "# error: Error: Found duplicate func name f, Line: 1"},
        {"return 1;", "# error: Error: <return> can be used only in function definition , Line: 1"},
        {"g();", "# error: Error: Unknown function call  g, Line: 1"},
        {"function f() { print(1); }\nvar x = f();",
         "# error: Error: Return not found in function: f But waiting for return at , Line: 2"},
        {"function f(a) { if (a) { return 1; } }\nvar x = f(0);",
         "# error: Error: Function do not return a value , Line: 2"},
        {"function f() { exit; }\nf(); print(1);", "# exit"},
        {"print(1); exit; print(2);", "1|# exit"},
        {"pause; print(1);", "1|# completed"},
        {"function f(n) { var i = 0; while (1) { i++; if (i > n) { return i; } } }\nprint(f(3));",
         "4|# completed"},
        // A run-time error inside a function called from a loop ends the run
        // with the failing line.
        {"function f(i) {\n  return 10 / i;\n}\nfor (var i = 2; i >= 0; i--) { print(f(i)); }",
         "5|10|# error: Error: Divide by zero , Line: 2"},
    });
}

// In the first script i reaches 3 and inner(5) gives 10, so 13 is printed. In the second, the
// return of inner must not count for outer, and the refusal comes before print(2) runs.
TEST(Interpreter, NestedDefinitions)
{
    // The pre-pass returns to the outer function after a nested definition:
    // its return and its gotos stay its own.
    expectRuns({
        {"function outer(a) {\n  function inner(b) { return b * 2; }\n  var i = 0;\n  L: i++;\n"
         "  if (i < 3) { goto L; }\n  return inner(a) + i;\n}\nprint(outer(5));",
         "13|# completed"},
        {"function outer() {\n  function inner() { return 1; }\n  print(2);\n}\nvar x = outer();",
         "# error: Error: Return not found in function: outer But waiting for return at , Line: 5"},
    });
}

// Checks fixed capacities mostly in pairs, the last size that fits and the first that does not, so
// changing a capacity means changing the numbers here.
TEST(Interpreter, Limits)
{
    // Recursion is bounded by the scope limit: the main program holds one
    // scope and each call two.
    const char* chain = "function f5() { return 5; }\nfunction f4() { return f5(); }\n"
                        "function f3() { return f4(); }\nfunction f2() { return f3(); }\n"
                        "function f1() { return f2(); }\n";
    // Four calls deep, f2 to f5: 1 + 4 * 2 = 9 scopes, within the ten allowed.
    EXPECT_EQ(runText(std::string(chain) + "print(f2());"), "5|# completed");
    EXPECT_EQ(runText(std::string(chain) + "print(f1());"),
              "# error: Error: Error in variable stack , Line: 1");
    // The recursive call stands inside the block of the if, which holds a scope of its own, so a
    // level that recurses takes three scopes instead of two.
    const char* recursion = "function f(n) { if (n > 0) { return f(n - 1); } return 0; }\n";
    // f(2) and f(1) take three scopes each, f(0) two and the main program one, 9 in all.
    EXPECT_EQ(runText(std::string(recursion) + "print(f(2));"), "0|# completed");
    // A further level brings the need to 1 + 3 * 3 + 2 = 12 scopes, over the limit.
    EXPECT_EQ(runText(std::string(recursion) + "print(f(3));"),
              "# error: Error: Error in variable stack , Line: 1");
    EXPECT_EQ(runText("function g(n) { return n; }\nfunction f() { return g(1); }\nprint(f());"),
              "1|# completed");
    // An eleventh scope is refused before any of its statements runs.
    EXPECT_EQ(runText("{{{{{{{{{ print(9); { print(10); } }}}}}}}}}"),
              "9|# error: Error: Error in variable stack , Line: 1");

    // A 21st goto refuses the script; a 21st label is ignored.
    std::string gotos = "var i = 0;\nL: i++;\n";
    for (int i = 0; i < 21; ++i)
        gotos += "if (i > 100) { goto L; }\n";
    EXPECT_EQ(runText(gotos), "# error: Error: Allocation overflow , Line: 23");
    std::string labels;
    for (int i = 0; i < 21; ++i)
        labels += "L" + std::to_string(i) + ": ";
    // L19 is the twentieth label, the last one kept. Jumping back to it raises k from 1 to 3
    // before the print.
    EXPECT_EQ(runText("var k = 0; " + labels + "k++; if (k < 3) { goto L19; } print(k);"), "3|# completed");
    // An ignored label gives no error by itself; it shows only when a goto looks for it.
    EXPECT_EQ(runText(labels + "goto L20;"), "# error: Error: Goto without label:  L20, Line: 1");

    // A 201st variable in one scope ends the run at its statement.
    std::string vars;
    for (int i = 0; i < 200; ++i)
        vars += "var v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    EXPECT_EQ(runText(vars + "print(v199);"), "199|# completed");
    EXPECT_EQ(runText(vars + "var extra = 1;"), "# error: Error: Allocation overflow , Line: 201");

    // Array indexes are bounded; negative ones read the whole variable.
    EXPECT_EQ(runText("var a = {1}; a[16777216] = 1;"), "# error: Error: Allocation overflow , Line: 1");
    // The largest integer as an index: the bound has to be tested on the index itself, since
    // adding one to get a size would overflow.
    EXPECT_EQ(runText("var a = {1}; a[9223372036854775807] = 1;"),
              "# error: Error: Allocation overflow , Line: 1");
    // A declared size meets the same bound as an assignment to an element.
    EXPECT_EQ(runText("var a[16777216];"), "# error: Error: Allocation overflow , Line: 1");
    EXPECT_EQ(runText("var a = {1, 2}; var b[] = a[-1]; print(array_size(b));"), "2|# completed");

    // More than 20 arguments to a library function: the first 20 are passed.
    std::string many = "var f = csv.open('/nonexistent/x', 0";
    // With the path and the 0 already there, the call has 27 arguments.
    for (int i = 0; i < 25; ++i)
        many += ", 1";
    // The error comes from opening the file, which shows that the long argument list was not
    // itself a reason to refuse the call.
    EXPECT_EQ(runText(many + ");"), "# error: File can't be created /nonexistent/x line 1");

    // A print of more values than the value stack holds.
    std::string wide = "print(1";
    // 211 values in one call. The print is refused as a whole, without a line of output.
    for (int i = 0; i < 210; ++i)
        wide += ", 1";
    EXPECT_EQ(runText(wide + ");"), "# error: Error: Function arguments error , Line: 1");
}

TEST(Interpreter, DeepExpressionFitsTheStack)
{
    // A chain of operators as deep as the grammar allows walks on the
    // calling thread's own stack (run under the sanitizers).
    std::string deep = "var x = 1";
    // Operators of equal rank group to the left, so each "+ 1" puts the tree so far one level
    // deeper on its left side: 1000 levels and the value 1001.
    for (int i = 0; i < 1000; ++i)
        deep += " + 1";
    EXPECT_EQ(runText(deep + "; print(x); debug(x);"), "1001|IDENT_STMT x = 1001|# completed");
    // debug writes the text of the whole deep expression.
    std::string chain = "1";
    for (int i = 0; i < 1000; ++i)
        chain += " + 1";
    // Read through runScript because the line is too long to spell out; only its end is compared.
    const PrintedRun shown = runScript("debug(" + chain + ");");
    ASSERT_EQ(shown.End, "# completed");
    ASSERT_EQ(shown.Lines.size(), 1u);
    EXPECT_EQ(shown.Lines[0].substr(shown.Lines[0].size() - 8), "1 = 1001");
    std::string nested = "var x = ";
    // Parentheses make the right operand the deep one, the opposite side from the chains above.
    // 250 additions around the innermost 1 give 251.
    for (int i = 0; i < 250; ++i)
        nested += "(1 + ";
    nested += "1";
    for (int i = 0; i < 250; ++i)
        nested += ")";
    EXPECT_EQ(runText(nested + "; print(x);"), "251|# completed");
}

// Compares the stack position at a shallow point of a script with the one at the bottom of a very
// deep expression, and scales the difference up to the full depth limit.
TEST(Interpreter, WalkStackPerLevel)
{
    // The stack the walk takes for the deepest tree the grammar lets through,
    // measured in this build (the sanitizers' frames are the largest): it
    // must stay well inside the interface thread's 8 MB.
    std::string deep = "var top = test.stack(); var at = test.stack()";
    // Stays 24 levels under the limit, which leaves room in the tree for the nodes around the
    // chain.
    const int levels = TQSCRIPT_MAX_TREE_DEPTH - 24;
    // The second test.stack() is the leftmost operand, so it runs below every addition. Adding 0
    // deepens the tree without changing the position it returned.
    for (int i = 0; i < levels; ++i)
        deep += " + 0";
    const PrintedRun result = runScript(deep + "; print(top - at);");
    ASSERT_EQ(result.End, "# completed");
    // The difference is positive only where the stack grows downwards. The division drops less
    // than one byte per level.
    const int64_t perLevel = std::stoll(result.Lines.at(0)) / levels;
    const int64_t whole = perLevel * TQSCRIPT_MAX_TREE_DEPTH;
    std::printf("walk stack: %lld bytes per level, %lld KB at the depth limit\n",
                static_cast<long long>(perLevel), static_cast<long long>(whole >> 10));
    // 2 << 20 is 2 MB, a quarter of the 8 MB named above.
    EXPECT_LT(whole, 2 << 20);
}

// A library call has to know its first argument's value before it can check the type, and that
// value must then be used again rather than worked out a second time. The counter n shows how
// often f ran.
TEST(Interpreter, LibraryArgumentsOnce)
{
    // A user call as a library call's first argument runs once.
    EXPECT_EQ(
        runText("var n = 0;\nfunction f() { n++; return 4.0; }\nvar r = math.sqrt(f()); print(n, ' ', r);"),
        "1 2.000000|# completed");
    // Each of the two arguments is its own call, so n must be 2: a 3 would mean that the first had
    // been evaluated twice.
    EXPECT_EQ(
        runText("var n = 0;\nfunction f() { n++; return 2; }\nvar r = math.pow(f(), f()); print(r, ' ', n);"),
        "4.000000 2|# completed");
    // Arguments are numbered from 0 in this message.
    EXPECT_EQ(runText("print(math.sqrt('a'));"),
              "# error: Error: Argument 0 has incorrect type STRING TYPE in function  math.sqrt, Line: 1");
    EXPECT_EQ(runText("print(math.pow(1));"),
              "# error: Error: Arguments count error in function math.pow, Line: 1");
    EXPECT_EQ(runText("var u; print(math.sqrt(u));"), "# error: Error: Variable is undefined u, Line: 1");
}

// fix makes a separate copy of a text and free gives it up, leaving the variable undefined. Only a
// text made by fix may be freed.
TEST(Interpreter, FixFreeUndefDefined)
{
    // Freeing s leaves both its source t and a copy taken from s intact. The second free of s
    // fails because the variable is already undefined, before it matters whether its text was
    // fixed. undef and defined need a declared name, though the variable may have no value.
    expectRuns({
        {"var t = 'abc'; var s = fix(t); free(s); print(defined(s), t);", "0abc|# completed"},
        {"var t = 'abc'; free(t);", "# error: Error: String is not fixed , Line: 1"},
        {"var s = fix('x'); var c = s; free(s); print(c);", "x|# completed"},
        {"var s = fix(5);", "# error: Error: Argument of fix() must be a string , Line: 1"},
        {"var s = 5; free(s);", "# error: Error: Argument of free() must be a string , Line: 1"},
        {"var s = fix('x'); free(s); free(s);", "# error: Error: Variable is undefined s, Line: 1"},
        {"undef nothing;", "# error: Error: Unknown variable nothing, Line: 1"},
        {"print(defined(nothing));", "# error: Error: Unknown variable nothing, Line: 1"},
        {"var a = {1, 2}; undef a; print(defined(a));", "0|# completed"},
    });
    // The copy is freed in each of the 201 passes and the run still ends with an overflow, so the
    // limit counts the fixes made, not the copies alive.
    std::string fixes = "var s;\nfor (var i = 0; i < 201; i++) { s = fix('x'); free(s); }";
    EXPECT_EQ(runText(fixes), "# error: Error: Allocation overflow , Line: 2");
}

// print writes values only, while debug writes the text of each expression followed by its value.
TEST(Interpreter, PrintAndDebug)
{
    // debug writes an operator before its operands, so a + 1 appears as "+", then a, then 1. An
    // array prints as its size, not its elements.
    expectRuns({
        {"var a = 5; debug(a, 2);", "IDENT_STMT a = 5, 2= 2|# completed"},
        {"var a = 5; debug(a + 1);", "+  IDENT_STMT a  1 = 6|# completed"},
        {"var a = {1, 2}; print(a, ' ', 1.5, ' ', 'x');", "Array type.Size:2 1.500000 x|# completed"},
        {"var f = csv.open('/nonexistent-dir/x.csv', 1);",
         "# error: File can't be created /nonexistent-dir/x.csv: No such file or directory line 1"},
    });
}

// Covers what the interpreter does with a library function's outcome: a failure, a handler, or a
// changed argument.
TEST(Interpreter, LibraryResults)
{
    // The 3 in the handler's text is the library's place among the installed ones, so installing
    // them in another order changes it. test.increment changes the caller's own variable, and an
    // array element works as well as a plain one.
    expectRuns({
        {"test.fail();", "# error: Error: Return error in function  test.fail, Line: 1"},
        // A handler result is wrapped with its library's index, and a call
        // whose first argument is a handler searches that library only.
        {"var h = test.handle(1); print(h, ' ', test.library(h));",
         "Handler type. Lib index:3 3|# completed"},
        {"var h = test.handle(0); print(test.library(h));", "# error: Main handler error  line 1"},
        {"var n = 4; test.increment(n); print(n);", "5|# completed"},
        {"var a = {4}; test.increment(a[0]); print(a[0]);", "5|# completed"},
    });
}
