// Scripts run in-process: each gives its printed lines and how it ended.

#include "RunScript.h"

#include <gtest/gtest.h>

namespace
{

struct ScriptCase
{
    const char* Script;
    const char* Expected;
};

void expectRuns(std::initializer_list<ScriptCase> cases)
{
    for (const ScriptCase& c : cases)
        EXPECT_EQ(runText(c.Script), c.Expected) << c.Script;
}

} // namespace

TEST(Interpreter, VariablesAndScopes)
{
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

TEST(Interpreter, Operators)
{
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

TEST(Interpreter, SixtyFourBitIntegers)
{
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

TEST(Interpreter, ConversionsAndToString)
{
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
    });
}

TEST(Interpreter, Regexp)
{
    expectRuns({
        {"var x = 'abc' =~ 'a(b)(c)'; print(x, $n, $1, $2);", "12bc|# completed"},
        {"var p = 'a(b)(c)'; var x = 'abc' =~ p; print(x, $1);", "1b|# completed"},
        // Arguments are evaluated last to first: $1 is read before the match.
        {"var $1 = '-'; print('abc' =~ 'a(b)c', $1);", "1-|# completed"},
        {"var x = 'abd' =~ 'a(b)(c)'; print(x, $n);", "00|# completed"},
        {"var x = 'ab' =~ 'a(x)?(b)'; print(x, '[', $1, ']', $2);", "1[]b|# completed"},
        // A pattern that does not compile and one that spends the engine's
        // step budget both fail the match.
        {"print('abc' =~ 'a(b');", "0|# completed"},
        {"var s = 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab'; print(s =~ '(a*)*c');", "0|# completed"},
        {"print(5 =~ '5');", "1|# completed"},
        {"print('a' =~ 5);", "# error: Error: This operation only with strings , Line: 1"},
    });
}

TEST(Interpreter, Functions)
{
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
        {"function f(OUT y) { a[5] = 2; y = 1; }\nvar a = {0}; f(a[0]); print(a[0], a[5]);", "12|# completed"},
        {"function f(OUT y) { y = 1; x = 1 / 0; }\nvar v = 0; var x = 0; f(v);",
         "# error: Error: Divide by zero , Line: 1"},
        {"function g(a) { a[0] = 9; }\nvar a = {1}; g(a); print(a[0]);", "1|# completed"},
        {"function f() { return; }\nvar x = f();",
         "# error: Error: Return with no arguments in function: f at Line: 2 But waiting for return at , Line: 2"},
    });
}
