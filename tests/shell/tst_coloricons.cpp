// The drawn colour icons: frame and band geometry, and every key colour of
// the images taking its colour while all other pixels stay as drawn.
#include "ColorIcons.h"
#include "Resources.h"

#include <QImage>

#include <gtest/gtest.h>

#include <map>

namespace
{

// actualSize may be smaller than the square asked for: a 20 by 10 icon asked for at 20 comes back
// as 20 by 10, not stretched. The fixed format lets pixels of different sources be compared by
// value.
QImage imageOf(const QIcon& icon, int size)
{
    return icon.pixmap(icon.actualSize(QSize(size, size))).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceImage(const char* name, const char* extension, int size)
{
    return imageOf(Resources::GetIcon(name, extension), size);
}

// Compares a recoloured image with the image as drawn: a pixel of a key
// colour must have become the mapped colour, every other pixel is unchanged.
// Returns the number of recoloured pixels per key.
std::map<QRgb, int> checkRecolouring(const QImage& drawn, const QImage& result,
                                     const std::map<QRgb, QRgb>& keys)
{
    // A key that is never met gets no entry. Callers that use at() therefore throw for it, while
    // count() gives 0.
    std::map<QRgb, int> counts;
    EXPECT_EQ(drawn.size(), result.size());
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
        {
            const QRgb before = drawn.pixel(x, y);
            const QRgb after = result.pixel(x, y);
            const auto key = keys.find(before);
            // A pixel that is not fully opaque counts as one of the others, even if its value were
            // listed as a key, and must come out unchanged.
            if (qAlpha(before) == 255 && key != keys.end())
            {
                ++counts[key->first];
                EXPECT_EQ(after, key->second) << "key pixel " << x << "," << y;
            }
            else
            {
                EXPECT_EQ(after, before) << "other pixel " << x << "," << y;
            }
        }
    return counts;
}

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

} // namespace

TEST(ColorIcons, PrefButtonIconIsASwatchInAOnePixelFrame)
{
    const QColor colour(30, 160, 90);
    const QImage image = imageOf(ColorIcons::GetPrefButtonIcon(colour), 20);
    ASSERT_EQ(image.size(), QSize(20, 10));
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
        {
            // In an image of 20 by 10 the last column is 19 and the last row 9, so the frame
            // leaves a swatch of 18 by 8 pixels.
            const bool frame = x == 0 || y == 0 || x == 19 || y == 9;
            EXPECT_EQ(image.pixel(x, y), frame ? qRgb(0, 0, 0) : colour.rgb()) << x << "," << y;
        }
}

TEST(ColorIcons, BaseButtonIconGetsABandOfFourRows)
{
    struct Case
    {
        const char* path;
        QSize size;
    };
    // A 16-pixel image, and a command icon whose 32-pixel drawing is taken.
    const Case cases[] = {{":Res/check1.png", QSize(16, 20)}, {":Res/Select.ico", QSize(32, 36)}};
    const QColor band(200, 30, 170);
    // The sizes asked for are those of the drawing plus four rows: 16 by 16 becomes 16 by 20, and
    // 32 by 32 becomes 32 by 36.
    for (const Case& c : cases)
    {
        const QIcon icon = ColorIcons::GetBaseButtonIcon(band, Qt::black, c.path);
        const QImage image = icon.pixmap(c.size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), c.size) << c.path;
        // First row of the band. For the 16 by 20 icon it is 16, so rows 16 to 19 must be filled
        // from edge to edge.
        const int h = c.size.height() - 4;
        // Counts filled rows over the expected start, so that a band of five rows or more fails
        // too. This relies on a band colour that fills no row of the drawings themselves.
        int bandRowsAbove = 0;
        for (int y = 0; y < image.height(); ++y)
        {
            bool whole = true;
            for (int x = 0; x < image.width(); ++x)
                whole = whole && image.pixel(x, y) == band.rgb();
            if (y >= h)
                EXPECT_TRUE(whole) << c.path << " row " << y;
            else if (whole)
                ++bandRowsAbove;
        }
        EXPECT_EQ(bandRowsAbove, 0) << c.path;
        EXPECT_FALSE(icon.pixmap(c.size, QIcon::Selected, QIcon::On).isNull());
    }
    // A path without an image gives a null icon rather than a lone band.
    EXPECT_TRUE(ColorIcons::GetBaseButtonIcon(band, Qt::black, ":Res/NoSuchImage.ico").isNull());
}

TEST(ColorIcons, ColorIconRecoloursTheSwatchAndOnDarkColoursTheMark)
{
    const QImage check1 = resourceImage("check1", ".png", 16);
    const QImage check2 = resourceImage("check2", ".png", 16);
    ASSERT_EQ(check1.size(), QSize(16, 16));
    struct Case
    {
        QColor colour;
        bool dark;
    };
    // (140, 0, 5) is dark and equals the mark's key: the swatch takes it,
    // and only the mark turns light red.
    const Case cases[] = {
        {QColor(255, 220, 120), false}, {QColor(20, 40, 120), true}, {QColor(140, 0, 5), true}};
    for (const Case& c : cases)
    {
        const QList<QIcon> icons = ColorIcons::GetColorIcon(c.colour);
        ASSERT_EQ(icons.size(), 2);
        const QRgb chosen = c.colour.rgb();
        // The first icon is the unchecked one, the second the checked one. Here the swatch is the
        // one key, so everything else in the drawing has to stay as it was.
        const auto unchecked =
            checkRecolouring(check1, imageOf(icons[0], 16), {{ColorIcons::SwatchKey, chosen}});
        // Guards against a comparison that passes because nothing was recoloured: over 60 of the
        // 256 pixels must be swatch.
        EXPECT_GT(unchecked.at(ColorIcons::SwatchKey), 60) << c.colour.name().toStdString();

        // Both keys are looked up in the image as drawn. With (140, 0, 5) a drawn swatch pixel
        // must end as (140, 0, 5) and a drawn mark pixel as CheckOnDark. Replacing the swatch
        // first and then searching the result for the mark's key would turn the new swatch light
        // as well, and fail here.
        std::map<QRgb, QRgb> keys = {{ColorIcons::SwatchKey, chosen}};
        // On a light colour the mark's key stays out of the map, so checkRecolouring demands that
        // the mark keeps its drawn colour.
        if (c.dark) keys[ColorIcons::CheckKey] = ColorIcons::CheckOnDark;
        const auto checked = checkRecolouring(check2, imageOf(icons[1], 16), keys);
        EXPECT_GT(checked.at(ColorIcons::SwatchKey), 30);
        // The drawn mark itself carries the key colour.
        int markPixels = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                markPixels += check2.pixel(x, y) == ColorIcons::CheckKey;
        // Without mark pixels in the drawing the dark cases would pass with no mark ever compared.
        EXPECT_GT(markPixels, 8);
        EXPECT_FALSE(icons[1].pixmap(QSize(16, 16), QIcon::Selected, QIcon::On).isNull());
    }
}

TEST(ColorIcons, BookmarkIconRecoloursItsThreeKeysAtBothSizes)
{
    const QColor colour(30, 140, 200);
    // The three shades derive from one colour by its HSV value: 200 for (30, 140, 200) becomes 220
    // with lighter(110) and about 182 with darker(110). Hue and saturation stay, so the bookmark
    // keeps its shading.
    const std::map<QRgb, QRgb> keys = {{ColorIcons::BookmarkLightKey, colour.lighter(110).rgb()},
                                       {ColorIcons::BookmarkBodyKey, colour.rgb()},
                                       {ColorIcons::BookmarkDarkKey, colour.darker(110).rgb()}};
    QPixmap small;
    // The second argument receives the 16-pixel pixmap besides the returned icon. It may be null
    // when just the icon is wanted, as the last check of this test does.
    const QIcon icon = ColorIcons::GetBookmarkIcon(colour, &small);
    ASSERT_EQ(small.size(), QSize(16, 16));
    const auto smallCounts = checkRecolouring(resourceImage("Bookmark", ".ico", 16),
                                              small.toImage().convertToFormat(QImage::Format_ARGB32), keys);
    const auto largeCounts = checkRecolouring(resourceImage("Bookmark", ".ico", 32), imageOf(icon, 32), keys);
    // checkRecolouring accepts a key that occurs nowhere, so the presence of all three is checked
    // separately at both sizes.
    for (const auto& key : keys)
    {
        EXPECT_GT(smallCounts.count(key.first), 0u) << std::hex << key.first;
        EXPECT_GT(largeCounts.count(key.first), 0u) << std::hex << key.first;
    }
    EXPECT_EQ(imageOf(icon, 32).size(), QSize(32, 32));
    EXPECT_FALSE(ColorIcons::GetBookmarkIcon(colour, nullptr).isNull());
}

TEST(ColorIcons, KeyColoursOfTheImagesAreExact)
{
    // Rgb values as the images are drawn; a drawing that blurs them would
    // leave the icons uncoloured.
    const struct
    {
        const char* name;
        const char* extension;
        std::vector<QRgb> keys;
    } images[] = {
        {"check1", ".png", {rgb(255, 242, 0)}},
        {"check2", ".png", {rgb(255, 242, 0), rgb(140, 0, 5)}},
        {"Bookmark", ".ico", {rgb(254, 63, 63), rgb(193, 77, 77), rgb(180, 5, 5)}},
    };
    for (const auto& image : images)
        for (int size : {16, 32})
        {
            const QImage drawn =
                image.extension == std::string(".png")
                    ? QImage(QString(":Res/%1%2.png").arg(image.name).arg(size == 32 ? "@2x" : ""))
                    : resourceImage(image.name, image.extension, size);
            ASSERT_EQ(drawn.width(), size) << image.name;
            for (QRgb key : image.keys)
            {
                int found = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        found += drawn.pixel(x, y) == key;
                // The least count grows with the image: more than 4 pixels at size 16 and more
                // than 8 at size 32. A few stray pixels are not enough.
                EXPECT_GT(found, size / 4) << image.name << " " << size << " " << std::hex << key;
            }
        }
}
