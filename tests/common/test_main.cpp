// The main of every test program that has no main of its own.
#include "test_env.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    vantrelTestEnvironment(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
