// The syntax trees of the script grammar.

#include "InterpTestUtil.h"

#include <gtest/gtest.h>

namespace
{

struct TreeCase
{
    const char* Script;
    const char* Tree;
};

} // namespace

TEST(ScriptTrees, Smoke)
{
    EXPECT_EQ(parseScript("x = 1;"), "(PROGRAM (STMT_ASSIGN (IDENT_STMT x) = 1))");
}
