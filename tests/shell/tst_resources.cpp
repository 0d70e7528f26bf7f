// Resource paths of commands and names.
#include "Resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
    // Rows without an icon must give an empty string and not a null pointer; EXPECT_STREQ tells
    // the two apart. Row 139 is the last of the table.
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
    // The empty path can go straight into a QIcon and gives a null icon, so callers need no
    // special case for commands without an image.
    EXPECT_TRUE(QIcon(QString(Resources::GetActionIconPath(139))).isNull());
    EXPECT_TRUE(Resources::GetIcon("NoSuchImage", Resources::ImageExt).isNull());
}

TEST(ResourcesDeathTest, ActionIconPathOutsideTheTableAborts)
{
    // The threadsafe style starts the test program anew for each death check instead of only
    // forking, which matters once the application object may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The valid numbers run from 0 to 139, so 140 and -1 are the nearest ones outside. The empty
    // pattern accepts whatever the dying process prints.
    EXPECT_DEATH(Resources::GetActionIconPath(140), "");
    EXPECT_DEATH(Resources::GetActionIconPath(-1), "");
}

namespace
{

// Every image name the program reads, with its extension.
std::vector<std::pair<std::string, const char*>> namesInUse()
{
    // Names may occur twice: "Bookmark" is the icon of row 80 and is also in the list below. A
    // repeat merely loads the image again.
    std::vector<std::pair<std::string, const char*>> names;
    for (int id = 0; id < Resources::ComActionTableSize; ++id)
    {
        const ComActionData& row = Resources::ComActionTable[id];
        for (const char* name : {row.icon, row.disabledIcon})
            if (name) names.emplace_back(name, Resources::ImageExt);
    }
    // These names are not taken from the command table, so an image that is read by name elsewhere
    // has to be added by hand here or it goes untested.
    for (const char* name : {"appmain", "play", "pause", "stop", "Bookmark", "Close", "MenuDown"})
        names.emplace_back(name, Resources::ImageExt);
    for (const char* name : {"check1", "check2", "Sync2left", "Sync2leftOff"})
        names.emplace_back(name, ".png");
    return names;
}

} // namespace

TEST(Resources, EveryImageInUseLoadsAtSixteenAndThirtyTwoPixels)
{
    const auto names = namesInUse();
    // Keeps the loop from passing over a nearly empty list. Eleven names are written out by hand,
    // so at least 70 must come from the table.
    ASSERT_GT(names.size(), 80u);
    for (const auto& [name, extension] : names)
    {
        // Structured bindings name the pair's parts; a null icon ends the test here, since the
        // size checks below would say nothing useful about it.
        const QIcon icon = Resources::GetIcon(name.c_str(), extension);
        ASSERT_FALSE(icon.isNull()) << name << extension;
        // Drawn at both sizes, not one image scaled: an icon file holds
        // both, a PNG has its large drawing beside it as "@2x".
        const QList<QSize> sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << name << extension;
        if (std::string(extension) == ".png")
            EXPECT_EQ(QImage(QString(":Res/%1@2x.png").arg(name.c_str())).size(), QSize(32, 32)) << name;
        else
            EXPECT_TRUE(sizes.contains(QSize(32, 32))) << name << extension;
        // GetPixmap hands over a new pixmap that the caller must delete, which the unique_ptr does
        // on each pass.
        std::unique_ptr<QPixmap> pixmap(Resources::GetPixmap(name.c_str(), extension));
        EXPECT_FALSE(pixmap->isNull()) << name << extension;
    }
}
