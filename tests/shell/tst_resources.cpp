// Resource paths of commands and names.
#include "Resources.h"

#include <gtest/gtest.h>

#include <string>

TEST(Resources, IconPathJoinsPrefixNameAndExtension)
{
    EXPECT_STREQ(Resources::GetIconPath("check1", ".png"), ":Res/check1.png");
    EXPECT_STREQ(Resources::GetIconPath("Bookmark", Resources::ImageExt), ":Res/Bookmark.ico");
}

TEST(Resources, ActionIconPathOfRowsWithAndWithoutIcon)
{
    struct Case
    {
        int id;
        const char* path;
    };
    const Case cases[] = {
        {0, ":Res/New.ico"},
        {12, ":Res/LogPanel.ico"},
        {80, ":Res/Bookmark.ico"},
        {138, ":Res/Navigate_up2.ico"},
        {6, ""},
        {9, ""},
        {10, ""},
        {139, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(Resources::GetActionIconPath(c.id), c.path) << "command " << c.id;
    }
    EXPECT_TRUE(QIcon(QString(Resources::GetActionIconPath(139))).isNull());
    EXPECT_TRUE(Resources::GetIcon("NoSuchImage", Resources::ImageExt).isNull());
}

TEST(ResourcesDeathTest, ActionIconPathOutsideTheTableAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Resources::GetActionIconPath(140), "");
    EXPECT_DEATH(Resources::GetActionIconPath(-1), "");
}
