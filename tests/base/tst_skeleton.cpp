/*
 * Checks that TQCLASS passes trace levels up to its own Level, negatives included.
 */
#include "tq.h"

#include <gtest/gtest.h>

TEST(TraceClass, LevelFilterPassesLevelsUpToTheClassLevel)
{
    Halvo::TQCLASS cls("TEST");
    cls.Level = 1;
    EXPECT_TRUE(cls.Passes(1));
    EXPECT_TRUE(cls.Passes(-6));
    EXPECT_FALSE(cls.Passes(2));
}
